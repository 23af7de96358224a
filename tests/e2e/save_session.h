// The end of a terminal session that drew a new sheet: セーブ under a name
// typed at the prompt, the message acknowledged, then 終　了.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "e2e/tmux_session.h"

namespace pk::e2e {

inline void save_new_sheet_and_quit(TmuxSession& tmux, const std::string& name) {
  tmux.click(22, 66);
  ASSERT_TRUE(tmux.wait_for_text("ファイル名を入力して下さい")) << tmux.screen();
  tmux.send_bytes(name + "\r");
  ASSERT_TRUE(tmux.wait_for_text("保存終了")) << tmux.screen();
  tmux.click(10, 40);
  ASSERT_TRUE(tmux.wait_for([&] { return tmux.screen().find("保存終了") == std::string::npos; }));
  tmux.click(22, 74);
  ASSERT_TRUE(tmux.wait_for_text("EXIT=0")) << tmux.screen();
}

}  // namespace pk::e2e
