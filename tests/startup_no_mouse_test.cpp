#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rig.h"

namespace pk::test {
namespace {

// Screen rows with their trailing blanks cut, as a person reads them.
std::string row_text(const Rig& rig, int row) {
  std::string s = rig.screen_row(row);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct ShownRow {
  int row;
  std::string text;
};

void expect_rows(const Rig& rig, const std::vector<ShownRow>& rows) {
  for (const auto& r : rows) EXPECT_EQ(row_text(rig, r.row), r.text) << "row " << r.row;
}

}  // namespace

// Without a mouse driver the editor explains how to install one, a key
// between the two pages, and ends; the second page and the farewell stay.
TEST(StartupNoMouse, ShowsBothPagesAndEnds) {
  RigOptions o;
  o.mouse_present = false;
  Rig rig(o);
  rig.start({"map.txt"});
  ASSERT_FALSE(rig.exited()) << "the first page waits for a key";
  expect_rows(
      rig,
      {
          {0, ""},
          {1, std::string(26, ' ') + "マウスが使用出来ません！！！"},
          {2, ""},
          {3, "　　申し訳ございません！　『ぷろっときっと』はマウスドライバを"},
          {4, "　　内蔵しておりません．従いましてマウスドライバを登録して頂かないと動作させ"},
          {5, "　　る事は出来ません．"},
          {6, ""},
          {7, "　　ＭＳ－ＤＯＳに付属のＮＥＣ製マウスドライバとマイクロソフト社から提供され"},
          {8, "　　ていますマウスドライバの両者に対応しておりますので，どちらでも結構ですか"},
          {9, "　　ら登録して下さいマセ！"},
          {10, ""},
          {11, "　　●ＮＥＣ製マウスドライバ　MOUSE.SYS の登録方法"},
          {12, ""},
          {13, "　　　起動ドライブのルートに MOUSE.SYS をコピーして下さい．そしてルートに在り"},
          {14, "　　　ます CONFIG.SYS に DEVICE = X:\\MOUSE.SYS の１行を追加します．"},
          {15, std::string(34, ' ') + "~(起動ドライブ番号)"},
          {16, ""},
          {17, "　　　リセットによる再起動の必要があります．"},
          {18, ""},
          {19, ""},
          {20, ""},
          {21, std::string(28, ' ') + "何かキーを押して下さい！"},
          {22, ""},
          {23, ""},
      });
  // The heading blinks on red.
  EXPECT_NE(rig.screen_attr(1, 26), rig.screen_attr(3, 4));

  rig.type("x");
  ASSERT_TRUE(rig.exited());
  EXPECT_EQ(rig.exit_code(), 0);
  expect_rows(
      rig, {
               {0, ""},
               {1, "　　●マイクロソフト・マウスドライバ MOUSE.COM の登録方法"},
               {2, ""},
               {3, "　　　コマンドラインから実行すれば登録出来ます．リセットによる再起動の必要は"},
               {4, "　　　ありません．"},
               {5, ""},
               {6, ""},
               {7, "　　※フリーソフトウエアにも多数のマウスドライバが登録されており，そのほとん"},
               {8, "　　　どがマイクロソフト仕様に準拠しています．これらのマウスドライバでも使用"},
               {9, "　　　可能です．登録方法などの詳細はそれぞれのマウスドライバに添付されていま"},
               {10, "　　　すドキュメントを参照して下さい．"},
               {11, ""},
               {12, ""},
               {13, "          Good by ! Enjoy your life."},
               {14, ""},
           });
  // Nothing was loaded and the screen is handed back in its usual state.
  EXPECT_TRUE(rig.ed().files.current_name.empty());
  EXPECT_TRUE(rig.machine().console.cursor_visible);
  EXPECT_TRUE(rig.machine().console.function_keys_shown);
}

}  // namespace pk::test
