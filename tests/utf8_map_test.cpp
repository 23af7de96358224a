// Map files as UTF-8: every map plotkit writes goes there and back byte for
// byte, UTF-8 from elsewhere reads the natural way, and text that no map
// can hold is refused with its line and column before anything is written.
#include "files/utf8_map.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/map_convert.h"
#include "e2e/tmux_session.h"
#include "platform/dos_files.h"
#include "platform/sjis.h"
#include "rig.h"
#include "stamping_support.h"
#include "text_file_support.h"

namespace pk::test {
namespace {

namespace fs = std::filesystem;

std::string fixture(const std::string& name) {
  return Rig::read_file(std::string(PLOTKIT_TEST_DATA) + "/maps/" + name);
}

// The private-use character that carries byte `b` as UTF-8.
std::string raw(int b) {
  // The three-byte form is put together by hand, so the expected text does not rest on the
  // encoder. It fits characters from U+0800 to U+FFFF, and the shifts bind tighter than the masks
  // and ors around them.
  const char32_t ch = kRawByteBase + static_cast<char32_t>(b);
  return {static_cast<char>(0xE0 | ch >> 12), static_cast<char>(0x80 | (ch >> 6 & 0x3F)),
          static_cast<char>(0x80 | (ch & 0x3F))};
}

// The lines must already be Shift_JIS. An empty list gives the end mark alone, which is the blank
// sheet.
std::string map_of(const std::vector<std::string>& sjis_lines) {
  std::string out;
  for (const auto& l : sjis_lines) out += map_line(l);
  return out + "\x1a";
}

// A town drawn in the editor and saved by it.
std::string editor_written_map() {
  // The order of the steps matters: the right click puts the stamping tool away, so that the next
  // click opens character input instead of placing another piece. The typed line mixes full-width,
  // half-width kana and ASCII, and the diagonal road supplies the slashes looked for in the
  // export.
  Rig rig;
  rig.start();
  pick_road(rig, MenuItem::NormalRoad, RoadDirection::Horizontal);
  rig.drag({{6, 4}, {6, 20}});
  pick_road(rig, MenuItem::LargeRoad, RoadDirection::RightDiagonal);
  rig.drag({{9, 40}, {12, 40}});
  pick(rig, MenuItem::LargeHouse);
  rig.drag({{12, 60}, {12, 62}});
  pick(rig, MenuItem::LargeCrossing);
  rig.drag({{3, 10}, {3, 12}});
  rig.click(12, 70, Btn::Right);
  rig.click(15, 2);
  rig.type("本町通り ﾎﾝﾏﾁ 1-2\r");
  save_as(rig, "town.txt");
  return Rig::read_file(rig.data_path("town.txt"));
}

TEST(Utf8Map, EveryMapGoesToUtf8AndBackByteForByte) {
  std::vector<std::pair<std::string, std::string>> maps;
  for (const auto& entry : fs::directory_iterator(std::string(PLOTKIT_TEST_DATA) + "/maps"))
    maps.emplace_back(entry.path().filename().string(), Rig::read_file(entry.path().string()));
  maps.emplace_back("drawn in the editor", editor_written_map());
  maps.emplace_back("blank sheet", "\x1a");
  // A lone right half saves as a blank: the last line may be all blanks.
  maps.emplace_back("last line blank", map_of({"a", ""}));
  // Three maps are added by hand above, so a fourth shows that the fixture directory held at least
  // one file.
  ASSERT_GE(maps.size(), 4u);
  // The third entry from the end is the map drawn in the editor; a map appended after it would
  // shift this index.
  const std::string town = map_to_utf8(maps[maps.size() - 3].second);
  EXPECT_NE(town.find("本町通り ﾎﾝﾏﾁ 1-2"), std::string::npos) << town;
  EXPECT_NE(town.find("／     ／"), std::string::npos) << town;
  // The trip starts from the map's bytes, not from text, because different texts may import to the
  // same map: CR LF and LF do, for instance.
  for (const auto& [name, bytes] : maps) {
    const std::string text = map_to_utf8(bytes);
    const Utf8Import back = utf8_to_map(text);
    ASSERT_TRUE(back.ok) << name << ": " << back.line << ":" << back.column << " " << back.reason;
    EXPECT_EQ(back.map_bytes, bytes) << name;
  }
}

TEST(Utf8Map, CellKindsReadNaturallyAndStayDistinct) {
  const std::string text = map_to_utf8(fixture("every_cell_kind.txt"));
  std::vector<std::string> lines;
  std::istringstream in(text);
  // Splitting at LF is sound here because a 0x0A byte inside a map line is exported as a
  // private-use character, not as a line end. The count of 57 would come out higher otherwise.
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 57u);
  // The ruled lines are the box characters; code page 932's own twelve
  // with the same glyphs are raw bytes, the rest of its box set as it is.
  std::string own_box;
  // Twelve codes, 84 9F to 84 AA, each written as two private-use characters, one for the lead
  // byte and one for the trail byte. That keeps them apart from the ruled lines with the same
  // glyphs when the text is read back.
  for (int t = 0x9F; t <= 0xAA; ++t) own_box += raw(0x84) + raw(t);
  EXPECT_EQ(lines[0], "─━│┌┐└┘├┤┬┴┼" + own_box);
  EXPECT_EQ(lines[1], "┃┏┓┛┗┣┳┫┻╋┠┯┨┷┿┝┰┥┸╂");
  EXPECT_EQ(lines[2].substr(0, 6), "｡｢");
  // Lengths here count UTF-8 bytes, not cells: nine raw characters of three bytes, one byte for
  // the tab and three for the raw 0x0A make 31. The tab stays itself while the control bytes
  // around it are carried as raw characters.
  EXPECT_EQ(lines[3].substr(0, 3 * 9 + 1 + 3), raw(0) + raw(1) + raw(2) + raw(3) + raw(4) + raw(5) +
                                                   raw(6) + raw(7) + raw(8) + "\t" + raw(0x0A));
  EXPECT_EQ(lines[4].substr(0, 12), "ＡＢＣ　");
  EXPECT_EQ(lines[56], "終わり");
  EXPECT_EQ(lines[7], "");

  // Natural text, with its ruled lines and kana, reads back as the codes.
  const Utf8Import back = utf8_to_map("┌─┐ ｱｲ\t漢\n");
  ASSERT_TRUE(back.ok);
  // Box characters in plain text take the codes with lead byte 86, so ┌ becomes 86 AE and not its
  // twin under 84. The half-width kana become the single bytes B1 and B2.
  EXPECT_EQ(back.map_bytes, map_of({"\x86\xAE\x86\xA2\x86\xB2 \xB1\xB2\t" + sjis("漢")}));
}

TEST(Utf8Map, TextFromElsewhere) {
  const struct {
    const char* name;
    std::string text;
    std::string map;
  } cases[] = {
      {"LF", "ab\ncd\n", map_of({"ab", "cd"})},
      {"CR LF", "ab\r\ncd\r\n", map_of({"ab", "cd"})},
      {"CR", "ab\rcd\r", map_of({"ab", "cd"})},
      {"no last line end", "ab\ncd", map_of({"ab", "cd"})},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "ab\n",
       map_of({"ab"})},
      {"blank lines inside kept", "a\n\n\nb\n", map_of({"a", "", "", "b"})},
      {"trailing blanks past the sheet", std::string(78, 'x') + "     \n",
       map_of({std::string(78, 'x')})},
      {"yen sign is the backslash", "¥\n", map_of({"\\"})},
      {"empty text is a blank sheet", "", "\x1a"},
      {"end mark ends the text",
       "ab\n\x1a"
       "cd\n",
       map_of({"ab"})},
      {"blank lines past line 57", std::string(57, '\n') + "\n  \n",
       map_of(std::vector<std::string>(57, ""))},
  };
  for (const auto& c : cases) {
    const Utf8Import r = utf8_to_map(c.text);
    ASSERT_TRUE(r.ok) << c.name << ": " << r.reason;
    EXPECT_EQ(r.map_bytes, c.map) << c.name;
  }
}

TEST(Utf8Map, RefusalsNameLineAndColumn) {
  const struct {
    const char* name;
    std::string text;
    int line, column;
    const char* reason;
  } cases[] = {
      {"no Shift_JIS form", "ok\nabé\n", 2, 3, "U+00E9 'é' has no Shift_JIS form"},
      {"emoji", "x\ny\n\U0001F600", 3, 1, "U+1F600"},
      {"not UTF-8", "abc\xFF", 1, 4, "not UTF-8"},
      {"overlong form", "\xC0\xAF", 1, 1, "not UTF-8"},
      {"79 cells", std::string(79, 'x'), 1, 79, "wider than 78 cells"},
      {"full-width past column 77", std::string(77, 'x') + "漢", 1, 78, "wider than 78 cells"},
      {"58 lines", std::string(57, '\n') + "x\n", 58, 1, "57 lines"},
  };
  // Lines and columns count from 1, and the column is not a byte offset. After 77 letters a
  // full-width character would need cells 78 and 79, so the refusal names 78, where it begins. The
  // reason is matched as a fragment, which leaves the wording around it free.
  for (const auto& c : cases) {
    const Utf8Import r = utf8_to_map(c.text);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.line, c.line) << c.name;
    EXPECT_EQ(r.column, c.column) << c.name;
    EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.name << ": " << r.reason;
  }
}

TEST(Utf8Map, ExportOfAFileNotInSavedFormShowsWhatTheLoadReads) {
  // Short lines, LF alone inside, no end mark: read as the load reads it.
  const std::string loose = "ab\r\n" + sjis("道") + "\r\nx\ny";
  // A map file's line ends at CR LF, so the lone LF between x and y is a byte of the third line
  // and is exported as a raw character. The import differs: there a lone LF does end a line. The
  // last line gets its line end although the file had none.
  EXPECT_EQ(map_to_utf8(loose), "ab\n道\nx" + raw(0x0A) + "y\n");
}

struct Command {
  int status;
  std::string out, err;
};

// Runs the conversion inside the test process, with strings in place of the standard streams. The
// names still go to real files through DosFiles, so callers pass full paths.
Command convert(MapConversion kind, const std::vector<std::string>& names,
                const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  DosFiles files;
  const int status = run_map_conversion(kind, names, in, out, err, files);
  return {status, out.str(), err.str()};
}

TEST(Utf8MapCommand, FilesAndStandardStreams) {
  Rig rig;
  const std::string map = fixture("every_cell_kind.txt");
  const std::string map_path = rig.data_path("m.txt");
  const std::string utf8_path = rig.data_path("m.utf8");
  const std::string back_path = rig.data_path("back.txt");
  Rig::write_file(map_path, map);

  EXPECT_EQ(convert(MapConversion::ExportUtf8, {map_path, utf8_path}).status, 0);
  EXPECT_EQ(convert(MapConversion::ImportUtf8, {utf8_path, back_path}).status, 0);
  EXPECT_EQ(Rig::read_file(back_path), map);

  // Without a second name the result goes to standard output. The comparison needs the file
  // exported above, and the captured text then serves as the input of the next import.
  const Command to_stdout = convert(MapConversion::ExportUtf8, {map_path});
  EXPECT_EQ(to_stdout.out, Rig::read_file(utf8_path));
  const Command from_stdin = convert(MapConversion::ImportUtf8, {"-"}, to_stdout.out);
  EXPECT_EQ(from_stdin.status, 0);
  EXPECT_EQ(from_stdin.out, map);
  // With no names at all, both standard streams are used.
  EXPECT_EQ(convert(MapConversion::ImportUtf8, {}, "a\n").out, map_of({"a"}));
}

TEST(Utf8MapCommand, RefusedOrUnreadableWritesNothing) {
  Rig rig;
  const std::string bad = rig.data_path("bad.utf8");
  const std::string out = rig.data_path("out.txt");
  Rig::write_file(bad, "fine\nbut é here\n");
  // The target does not exist yet, so this run shows that a refusal creates nothing; the next one
  // shows that an existing target keeps its old content.
  const Command refused = convert(MapConversion::ImportUtf8, {bad, out});
  EXPECT_EQ(refused.status, 1);
  // The message begins with file, line and column: é is the fifth character of the second line.
  EXPECT_NE(refused.err.find(bad + ":2:5: U+00E9"), std::string::npos) << refused.err;
  EXPECT_FALSE(Rig::file_exists(out));

  Rig::write_file(out, "old map");
  EXPECT_EQ(convert(MapConversion::ImportUtf8, {bad, out}).status, 1);
  EXPECT_EQ(Rig::read_file(out), "old map");
  const Command to_stdout = convert(MapConversion::ImportUtf8, {bad});
  EXPECT_EQ(to_stdout.status, 1);
  EXPECT_EQ(to_stdout.out, "");

  const Command missing = convert(MapConversion::ExportUtf8, {rig.data_path("none.txt"), out});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
  EXPECT_EQ(Rig::read_file(out), "old map");
  // Too many names give status 2, which tells a wrong call from a refused or unreadable file,
  // status 1.
  EXPECT_EQ(convert(MapConversion::ExportUtf8, {"a", "b", "c"}).status, 2);
  // No temporary file is left beside the target.
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(rig.data_dir())) ++files;
  // The two are bad.utf8 and out.txt; none.txt was named but never made.
  EXPECT_EQ(files, 2);
}

TEST(Utf8MapCommand, ExportPipedIntoImportInTheShell) {
  Rig rig;
  const std::string map = fixture("every_cell_kind.txt");
  Rig::write_file(rig.data_path("m.txt"), map);
  const std::string bin = e2e::shell_quote(e2e::plotkit_binary());
  const std::string cmd = "cd " + e2e::shell_quote(rig.data_dir()) + " && " + bin +
                          " --export-utf8 m.txt | " + bin + " --import-utf8 - back.txt";
  // The shell reports the status of the last command in a pipe, so 0 speaks for the import alone.
  // The comparison of the files below covers the export as well.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(Rig::read_file(rig.data_path("back.txt")), map);
  // A refusal in the pipe: status 1 and the position on standard error.
  const std::string refuse = "cd " + e2e::shell_quote(rig.data_dir()) +
                             " && printf 'a\\n\\342\\202\\254x\\n' | " + bin +
                             " --import-utf8 - never.txt 2>err.txt";
  EXPECT_EQ(WEXITSTATUS(std::system(refuse.c_str())), 1);
  EXPECT_NE(Rig::read_file(rig.data_path("err.txt")).find("(standard input):2:1: U+20AC"),
            std::string::npos);
  EXPECT_FALSE(Rig::file_exists(rig.data_path("never.txt")));
}

}  // namespace
}  // namespace pk::test
