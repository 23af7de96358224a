// The external editor launch as the user runs it with a right click on
// 終　了: the question, the editor's name, the screen given to the command
// interpreter and taken back, and the reload. The interpreter is a stand-in
// that notes what it was asked and how the screen stood, and edits the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/settings.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

// What the screen looked like when the interpreter got it.
struct Handover {
  ProgramRequest request;
  bool text_blank, cursor_on, function_keys_on, pointer_hidden;
};

class EditorLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Rig::write_file(rig.data_path("town.txt"), map_line("ABC") + "\x1a");
    rig.machine().host_set_runner([this](const ProgramRequest& r) {
      const Machine& m = rig.machine();
      bool blank = true;
      for (int i = 0; i < kScreenCells; ++i) blank = blank && m.text_code(i) == kBlankCell;
      runs.push_back({r, blank, m.console.cursor_visible, m.console.function_keys_shown,
                      !m.mouse.pointer_shown});
      // The editor adds a line to the map.
      if (!r.command.empty()) Rig::write_file(rig.data_path("town.txt"), edited);
      return 0;
    });
  }
  void launch() { rig.click(22, 74, Btn::Right); }
  std::string question() const { return rig.screen_text(18, 4, 70); }
  std::string editor_in_settings() const {
    const auto& b = rig.ed().settings.bytes;
    return std::string(b.begin() + SettingsBlock::kEditor,
                       b.begin() + SettingsBlock::kEditor + b[SettingsBlock::kEditorLength]);
  }

  const std::string edited = map_line("ABC") + map_line("EDITED") + "\x1a";
  const std::string ask_launch =
      "エディタを起動しますか？　　　Ｙｅｓ：左クリック　Ｎｏ：右クリック    ";
  const std::string ask_name =
      "起動するエディタ名を入力して下さい．　　　　　　　　　　　　　　　　  ";
  const std::string ask_reload =
      "ファイルを再ロードしますか？　Ｙｅｓ：左クリック　Ｎｏ：右クリック    ";
  Rig rig;
  std::vector<Handover> runs;
};

TEST_F(EditorLaunchTest, TheFirstLaunchAsksForTheEditorAndTheSecondOnlyTheQuestion) {
  rig.start({"town.txt"});
  launch();
  EXPECT_EQ(question(), ask_launch);
  EXPECT_TRUE(runs.empty());
  rig.click(10, 40);
  EXPECT_EQ(question(), ask_name);
  rig.type("myedit\r");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].request.command, "myedit");
  EXPECT_EQ(runs[0].request.file, "town.txt");
  EXPECT_EQ(runs[0].request.tail(), "/c myedit town.txt");
  EXPECT_TRUE(runs[0].text_blank);
  EXPECT_TRUE(runs[0].cursor_on);
  EXPECT_TRUE(runs[0].function_keys_on);
  EXPECT_TRUE(runs[0].pointer_hidden);
  EXPECT_EQ(editor_in_settings(), "myedit");

  // The screen is back; the reload shows what the editor wrote.
  EXPECT_EQ(question(), ask_reload);
  EXPECT_EQ(rig.screen_text(22, 72, 6), "終　了");
  EXPECT_FALSE(rig.machine().console.cursor_visible);
  rig.click(10, 40);
  EXPECT_EQ(rig.sheet_text(2, 0, 6), "EDITED");
  EXPECT_EQ(rig.screen_text(3, 0, 6), "EDITED");
  EXPECT_EQ(rig.screen_text(18, 2, 78), std::string(78, ' '));
  EXPECT_TRUE(rig.machine().mouse.pointer_shown);
  EXPECT_EQ(rig.ed().dispatch.tool_mode, ToolMode::None);
  EXPECT_EQ(rig.ed().dispatch.tool_active, 0);

  launch();
  EXPECT_EQ(question(), ask_launch);
  rig.click(10, 40);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].request.command, "myedit");
  // A right click on the reload keeps the sheet.
  rig.set_sheet_text(5, 0, "KEEP");
  rig.click(10, 40, Btn::Right);
  EXPECT_EQ(rig.sheet_text(5, 0, 4), "KEEP");
}

// No file, a refused launch and an empty name all start a plain shell; the
// reload is offered only when there is a file.
TEST_F(EditorLaunchTest, WithoutAFileOrAnEditorTheShellStarts) {
  struct Case {
    const char* what;
    bool with_file;
    Btn answer;
    const char* typed;  // at the name prompt, or nullptr
  };
  const Case cases[] = {
      {"no current file", false, Btn::Left, nullptr},
      {"launch refused", true, Btn::Right, nullptr},
      {"empty editor name", true, Btn::Left, "\r"},
  };
  for (const auto& c : cases) {
    Rig r;
    std::vector<ProgramRequest> seen;
    r.machine().host_set_runner([&](const ProgramRequest& req) {
      seen.push_back(req);
      return 0;
    });
    Rig::write_file(r.data_path("town.txt"), map_line("ABC") + "\x1a");
    r.start(c.with_file ? std::vector<std::string>{"town.txt"} : std::vector<std::string>{});
    r.click(22, 74, Btn::Right);
    if (c.with_file) r.click(10, 40, c.answer);
    if (c.typed) r.type(c.typed);
    ASSERT_EQ(seen.size(), 1u) << c.what;
    EXPECT_EQ(seen[0].tail(), "") << c.what;
    EXPECT_EQ(r.screen_text(18, 4, 70).find("ファイルを再ロードしますか？") == 0, c.with_file)
        << c.what;
    if (c.with_file) r.click(10, 40, Btn::Right);
    EXPECT_EQ(r.screen_text(18, 2, 78), std::string(78, ' ')) << c.what;
    EXPECT_EQ(r.sheet_text(1, 0, 3), c.with_file ? "ABC" : "   ") << c.what;
    EXPECT_EQ(r.ed().settings.bytes[SettingsBlock::kEditorLength], 0) << c.what;
  }
}

// A name longer than the settings' 12 bytes runs as typed, serves the rest
// of this run, and is not written into the info file where it would be cut
// into another command.
TEST_F(EditorLaunchTest, ALongEditorNameIsKeptForThisRunOnly) {
  const std::string name = "emacsclient -nw -a ''";
  rig.start({"town.txt"});
  launch();
  rig.click(10, 40);
  rig.type(name + "\r");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].request.command, name);
  EXPECT_EQ(rig.ed().settings.bytes[SettingsBlock::kEditorLength], 0);
  rig.click(10, 40, Btn::Right);

  launch();
  rig.click(10, 40);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].request.command, name);
  rig.click(10, 40, Btn::Right);

  rig.click(22, 74);  // 終　了: the sheet is unedited, the program ends
  ASSERT_TRUE(rig.exited());
  const std::string info = rig.program_dir() + "/plotkit.usr";
  if (Rig::file_exists(info)) {
    EXPECT_EQ(Rig::read_file(info)[SettingsBlock::kEditorLength], '\0');
  }
}

// The reload's own messages stand from column 12, right of where the
// question began: the answered question goes first, or its first word
// stays in front of them ("ファイルファイルが存在しません").
TEST_F(EditorLaunchTest, TheReloadsMessagesDoNotRunOnFromTheQuestion) {
  struct Case {
    const char* message;
    bool edited;     // the sheet differs from the file
    bool file_gone;  // the editor removed the file
  };
  const Case cases[] = {
      {"編集内容が破棄されます", true, false},
      {"ファイルが存在しません", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Rig r;
    Rig::write_file(r.data_path("town.txt"), map_line("ABC") + "\x1a");
    r.machine().host_set_runner([&](const ProgramRequest&) {
      if (c.file_gone) std::remove(r.data_path("town.txt").c_str());
      return 0;
    });
    r.start({"town.txt"});
    if (c.edited) r.set_sheet_text(9, 0, "MINE");
    r.click(22, 74, Btn::Right);
    r.click(10, 40);
    r.type("ed\r");
    r.click(10, 40);  // reload: yes
    EXPECT_EQ(prompt_line(r).find(c.message), 0u);
    EXPECT_EQ(r.screen_text(18, 2, 10), std::string(10, ' '));
  }
}

TEST_F(EditorLaunchTest, AReloadOverEditsAsksFirst) {
  rig.start({"town.txt"});
  rig.set_sheet_text(9, 0, "MINE");
  launch();
  rig.click(10, 40);
  rig.type("ed\r");
  rig.click(10, 40);  // reload: yes
  EXPECT_NE(prompt_line(rig).find("編集内容が破棄されます"), std::string::npos);
  rig.click(10, 40, Btn::Right);
  EXPECT_EQ(rig.sheet_text(9, 0, 4), "MINE");
  EXPECT_EQ(rig.sheet_text(2, 0, 6), "      ");
}

// A host that runs no programs (a web page): the launch says so on the
// prompt row, runs nothing and leaves the screen and the sheet as they were.
TEST_F(EditorLaunchTest, WhereNoProgramRunsTheLaunchSaysSoAndLeavesEverything) {
  for (const bool with_file : {true, false}) {
    SCOPED_TRACE(with_file ? "with a file" : "without a file");
    Rig r;
    r.machine().host_set_programs_available(false);
    int ran = 0;
    r.machine().host_set_runner([&](const ProgramRequest&) { return ++ran, 0; });
    if (with_file) Rig::write_file(r.data_path("town.txt"), map_line("ABC") + "\x1a");
    r.start(with_file ? std::vector<std::string>{"town.txt"} : std::vector<std::string>{});
    r.set_sheet_text(5, 0, "MINE");
    // The screen below the status bar, whose line number follows the pointer.
    const auto below_status = [&] { return r.screen().substr(r.screen().find('\n')); };
    const std::string before = below_status();
    r.click(22, 74, Btn::Right);
    EXPECT_EQ(r.screen_text(18, 4, 70),
              "外部エディタはここでは起動出来ません．　　マウスをクリックして下さい  ");
    r.click(10, 40);
    EXPECT_EQ(below_status(), before);
    EXPECT_EQ(r.sheet_text(5, 0, 4), "MINE");
    EXPECT_EQ(ran, 0);
  }
}

}  // namespace
}  // namespace pk::test
