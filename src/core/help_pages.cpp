/*
 * Holds the help texts as constant tables and turns a page number into the Shift_JIS block the
 * viewer prints. A page is a title and a list of numbered lines; help_page_text looks each body
 * line up by its number, converts it from UTF-8 and pads it to its width. Widths are counted on
 * the converted bytes, where a full-width character is two bytes and two cells. The paging
 * functions only compute the neighbouring number; the caller keeps the current page.
 */
#include "core/help_pages.h"

#include "core/dispatch.h"
#include "platform/sjis.h"

namespace pk {
namespace {

// Both frame lines are 39 full-width characters, 78 cells, so add_line pads nothing; a longer text
// would not be cut.
constexpr std::string_view kFrameTop =
    "　　　　　　ぷろっときっと　　　　　　　　　ＨＥＬＰ！　メッセージ　　　　　　";
constexpr std::string_view kFrameBottom =
    "　　　左クリック：次ページ　　右クリック：前ページ　　ＥＳＣキー：終了　　　　";

// Texts of lines 4 to 14; lines not listed are blank.
constexpr HelpLine kNoticeLines[] = {
    {4, "    ぷろっときっとはフリーソフトウェアです．ＭＩＴライセンスに従って，誰でも"},
    {5, "　　自由に使用，複製，改変，結合，頒布，再許諾及び販売する事が出来ます．"},
    {6, "　　その際は著作権表示とライセンスの全文を添えて下さい．"},
    {8, "　　●無保証"},
    {9, "　　　本ソフトウェアは「現状のまま」提供され，いかなる保証もありません．"},
    {10, "　　　使用によって生じた損害について，作者は一切の責任を負いません．"},
    {12, "　　●ソースとライセンス"},
    {13, "　　　ソースは plotkit リポジトリにあります．ライセンスの全文は，その"},
    {14, "　　　ソースと同じ場所にある LICENSE ファイルをご覧下さい．"},
};

constexpr HelpLine kLoadLines[] = {
    {4, "    指定されたテキスト・ファイルを編集エリアへロードします．ロードしたい"},
    {5, "　　ファイル名をフルパスで入力して下さい．リターンキーのみでキャンセル"},
    {6, "　　出来ます．"},
    {8, "　　●簡易ファイラーについて"},
    {9, "　　　指定ファイル名にワイルド・カード（但し * のみ）を 使用する事が出来ます．"},
    {10, "　　　簡易ファイラーが起動しますのでカーソルキーでファイルを選択し，リターン"},
    {11, "　　　キーで決定して下さい．キャンセルはＥＳＣキーです．"},
    {13, "　　　ファイラーが取り込めるファイル数は１００までです．"},
};

constexpr HelpLine kSaveLines[] = {
    {4, "    編集エリアのデータを指定されたファイル名でセーブします．セーブしたい"},
    {5, "　　ファイル名をフルパスで入力して下さい．リターンキーのみでキャンセル"},
    {6, "　　出来ます．"},
    {8, "　【データ・ディレクトリの設定】"},
    {9, "　　ファイル・ロード及びセーブを行うディレクトリ名を設定する事が出来ます．"},
    {10, "　　メインメニューの「ロード」又は「セーブ」を右クリックしますと，ディレクトリ"},
    {11, "　　名を聞いてきますので，任意のディレクトリ名を入力して下さい．"},
    {12, "　　ディレクトリを生成する機能は持っていませんので既存のディレクトリ名に限りま"},
    {13, "　　す．", 74},
};

// Two entries of kPages share these lines, so an edit changes both.
constexpr HelpLine kLockLines[] = {
    {4, "    描画する位置をそれぞれの方向について固定化させる事が出来ます．"},
    {6, "　　●Free　：フリーモードです．"},
    {7, "　　●V-Lock：垂直方向固定モードです．"},
    {8, "　　●H-Lock：水平方向固定モードです．"},
    {10, "　　モードの変更は画面左上の現在のモードを表示している部分をクリックして変更さ"},
    {11, "　　せて下さい．"},
    {12, "　　描画エリア内の任意の位置で左クリックしますと，その位値で固定します．右クリ"},
    {13, "　　ックしますと，以前に設定した値で固定します．"},
};

constexpr HelpLine kRoadsLines[] = {
    {4, "    用意された３っつの大きさの道路を描く事が出来ます．"},
    {5, "　　方向も縦，横，左斜め，右斜めがあります．"},
    {7, "　　パーツは左ドラッグ操作で任意の場所まで引っ張る事が出来ます．"},
    {8, "　　また，左右ドラッグで連続描画させられます．"},
};

constexpr HelpLine kHousesLines[] = {
    {4, "    用意された３っつの大きさの建物を描く事が出来ます．"},
    {6, "　　パーツは左ドラッグ操作で任意の場所まで引っ張る事が出来ます．"},
    {7, "　　また，左右ドラッグ操作で連続描画させられます．"},
};

constexpr HelpLine kCutLines[] = {
    {4, "    ●１文字削除"},
    {5, "　　　カットを選択した時点で有効な機能です．マウス・カーソルを削除したい位置"},
    {6, "　　　へ移動させ，左クッリクで削除します．ドラッグ操作での連続削除も可能です．"},
    {8, "　　●範囲指定削除"},
    {9, "　　　任意の範囲を一括削除させる機能です．左クリックで始点，終点を決定し，左"},
    {10, "　　　クリックで削除します．削除したデータはペーストバッファに格納されます．"},
    {11, "　　　また，範囲指定後，右クリックをしますとデータの削除を行わずにペーストバ"},
    {12, "　　　ッファへの格納のみを行います．ペーストバッファ内のデータを描画するには"},
    {13, "　　　メニュー未選択状態で右クリックをする事により出来ます．"},
};

constexpr HelpLine kCrossingsLines[] = {
    {4, "    用意された３っつの大きさの交差点を描く事が出来ます．"},
    {6, "　　パーツは左ドラッグ操作で任意の場所まで引っ張る事が出来ます．"},
    {7, "　　また，左右ドラッグ操作で連続描画させられます．"},
};

constexpr HelpLine kSubMenuLines[] = {
    {4, "    ●点描画"},
    {5, "　　　メニューから１文字を選んで描画させられます．左ドラッグ操作で連続描画出来"},
    {6, "　　　ます．"},
    {7, "　　●線描画"},
    {8, "　　　選択された始点，終点を直線補間して描画します．"},
    {9, "　　●上下左右移動"},
    {10, "　　　編集データを指定方向へ全体移動させられます．編集エリア外へはみでたデータ"},
    {11, "　　　は切り捨てられます．"},
    {12, "　　●レイアウト表示"},
    {13, "　　　編集データのイメージ表示をします．"},
};

constexpr HelpLine kLayoutViewLines[] = {
    {4, "    ５７行分の編集データを一括してイメージ表示させます．"},
    {6, "　　レイアウト表示中に上下左右移動がさせられ，移動状態はリアルに表示され"},
    {7, "　　ますので，全体の位置決めをする事が出来ます．"},
};

constexpr HelpLine kColourLines[] = {
    {4, "    緑，赤，青のそれぞれの色の濃度を変更させる事により好みの背景色を設定"},
    {5, "　　する事が出来ます．"},
    {7, "　　それぞれの色設定エリアに表示されている数値は濃度を示しており，大きい程"},
    {8, "　　濃くなります．"},
    {9, "　　目盛り用の罫線の色は緑，赤，青の３色のみ選択出来ます．"},
    {11, "　　※背景色設定中はＥＳＣキーでプログラム自体を終了させる事が出来ます．"},
    {12, "　　　マウス・カーソルを見失ってしまうような色を設定してしまった場合などに"},
    {13, "　　　便利です．"},
};

constexpr HelpLine kUserPartsLines[] = {
    {4, "    ユーザーが描画した絵をパーツとして，登録，再利用する事が出来ます．"},
    {6, "　　●登録"},
    {7, "　　　パーツとして登録したい範囲を選択しますと，自動的に登録されます．"},
    {8, "　　●呼び出し"},
    {9, "　　　登録されたパーツを呼び出します．決定でパーツを選択しますと，ペースト"},
    {10, "　　　バッファにパーツをセットしますので，ペーストバッファ内データの描画と"},
    {11, "　　　方法で描く事が出来ます．"},
    {12, "　　●削除"},
    {13, "　　　登録したパーツを削除します．"},
};

constexpr HelpLine kCharEditingLines[] = {
    {4, "    サブ・メニューに登録された文字を任意の文字に変更する事が出来ます．"},
    {6, "　　１．サブ・メニューを右クリックで選択します．"},
    {7, "　　２．変更したい文字を左クリックで選択します．"},
    {8, "　　３．任意の文字をキーボードから入力します．"},
    {9, "　　４．右クリックで機能を終了させられます．"},
    {11, "　　サブ・メニューを右クリックした後，続けてサブ・メニューを左クリックしますと"},
    {12, "　　一括してデフォルトの文字に戻します．"},
};

// The position in the table is the page number, and show_help uses the ToolMode value as that
// number, so the order must follow the enum. Leaving out an entry still compiles and makes the
// last page empty.
constexpr HelpPage kPages[kHelpPageCount] = {
    {"【ご利用にあたって】", kNoticeLines},
    {"【ファイル・ロード】", kLoadLines},
    {"【ファイル・セーブ】", kSaveLines},
    {"【水平・垂直移動固定機能】", kLockLines, 1},  // never shown: paging skips it
    {"【水平・垂直移動固定機能】", kLockLines},
    {"【道路の描画】", kRoadsLines},
    {"【建物の描画】", kHousesLines},
    {"【カット（削除）機能】", kCutLines},
    {"【交差点の描画】", kCrossingsLines},
    {"【サブ・メニュー】", kSubMenuLines},
    {"【レイアウト表示】", kLayoutViewLines},
    {"【背景色設定機能】", kColourLines},
    {"【ユーザー・パーツ処理】", kUserPartsLines},
    {"【サブ・メニューの文字変更】", kCharEditingLines},
};

// Cells a Shift_JIS string takes: one per single byte, two per pair.
int cells_of(std::string_view sjis_bytes) {
  // The second byte of a pair is stepped over, because its value may lie in the lead range too and
  // would start a false pair. A lead byte at the very end counts as one cell.
  int cells = 0;
  for (size_t i = 0; i < sjis_bytes.size(); ++i) {
    if (is_sjis_lead(static_cast<uint8_t>(sjis_bytes[i])) && i + 1 < sjis_bytes.size()) {
      ++i;
      cells += 2;
    } else {
      cells += 1;
    }
  }
  return cells;
}

// The first entry with the number wins. An unlisted line yields an empty text and the full 78
// cells, so it is still printed as blanks and covers what lay under it.
std::string_view text_of_line(const HelpPage& page, int line, int* fill_cells) {
  for (const HelpLine& l : page.lines) {
    if (l.line == line) {
      *fill_cells = l.fill_cells;
      return l.text;
    }
  }
  *fill_cells = kHelpLineCells;
  return {};
}

}  // namespace

const HelpPage& help_page(int page) {
  return kPages[page >= 0 && page < kHelpPageCount ? page : 0];
}

std::string help_page_text(int page) {
  const HelpPage& p = help_page(page);
  const std::string full_space = sjis("　");
  std::string out;
  // One line: the indent, the text, then full-width spaces up to its width.
  auto add_line = [&](const std::string& sjis_text, int fill_cells) {
    // The indent is not counted in cells, so a page with indent 1 gives lines one cell wider than
    // fill_cells.
    out.append(p.indent, ' ');
    out += sjis_text;
    int cells = cells_of(sjis_text);
    for (; cells + 2 <= fill_cells; cells += 2) out += full_space;
    if (cells < fill_cells) out += ' ';  // an odd cell left over
    out += "\r\n";
  };
  add_line(sjis(kFrameTop), kHelpLineCells);
  add_line(std::string(18, ' '), kHelpLineCells);
  add_line("  " + sjis(p.title), kHelpLineCells);
  // Three lines are out by now, so the body runs from 4 to 14 and the frame's bottom line becomes
  // the fifteenth.
  for (int line = 4; line < kHelpPageLines; ++line) {
    int fill_cells = kHelpLineCells;
    const std::string_view text = text_of_line(p, line, &fill_cells);
    add_line(sjis(text), fill_cells);
  }
  add_line(sjis(kFrameBottom), kHelpLineCells);
  return out;
}

// The wrap comes before the skip: 13 goes to 0, and 2 goes to 3 and on to 4. The skip has no wrap
// of its own, so the skipped page must not be the last.
int next_help_page(int page) {
  page = page >= kHelpPageCount - 1 ? 0 : page + 1;
  return page == static_cast<int>(ToolMode::LockPage) ? page + 1 : page;
}

// The mirror of next_help_page: 0 goes to 13, and 4 goes to 3 and on to 2. Were the skipped page
// 0, the result would be -1.
int previous_help_page(int page) {
  page = page <= 0 ? kHelpPageCount - 1 : page - 1;
  return page == static_cast<int>(ToolMode::LockPage) ? page - 1 : page;
}

}  // namespace pk
