#include "core/erase_all.h"

#include "core/console_text.h"
#include "core/editor.h"
#include "core/screen_layout.h"
#include "core/sheet.h"
#include "core/waits.h"

namespace pk {
namespace {

// The question stands on the hint row from the cut box's column.
constexpr int kQuestionCol = 10;

}  // namespace

void erase_all_cells(Editor& ed, bool ask) {
  if (ask) {
    print_at(ed, kHintRow, kQuestionCol,
             "編集データを全部消去します．　Ｏｋ：左クリック　取消し：右クリック ");
    ed.pc.pause_long();
    // The answer acts as soon as its button goes down; the click is let go
    // once the cut tool has ended.
    if (wait_answer(ed) == Answer::Right) {
      blank_at(ed, kHintRow, kQuestionCol, kScreenCols - kQuestionCol);
      return;
    }
  }
  ed.sheet.edit_data.fill(kBlankCell);
  clear_highlight(ed);
  refresh_edit_window(ed);
  blank_at(ed, kHintRow, kQuestionCol, kScreenCols - kQuestionCol);
}

}  // namespace pk
