#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/terminal/input_decoder.h"

namespace pk::test {
namespace {

using term::InputDecoder;
using term::TermInput;

std::string key_name(KeyBit k) {
  if (k.group == kKeyEsc.group && k.bit == kKeyEsc.bit) return "ESC";
  if (k.group == kKeyReturn.group && k.bit == kKeyReturn.bit) return "RET";
  if (k.group == kKeyUp.group && k.bit == kKeyUp.bit) return "UP";
  if (k.group == kKeyDown.group && k.bit == kKeyDown.bit) return "DOWN";
  return "?";
}

std::string describe(const std::vector<TermInput>& events) {
  std::string s;
  for (const TermInput& e : events) {
    if (!s.empty()) s += ' ';
    switch (e.kind) {
      case TermInput::Move:
        s += "move:" + std::to_string(e.col) + "," + std::to_string(e.row);
        break;
      case TermInput::Button:
        s += std::string(e.down ? "down:" : "up:") + (e.button ? "R" : "L");
        break;
      case TermInput::KeyTap:
        s += "tap:" + key_name(e.key);
        break;
      case TermInput::KeyDown:
        s += "press:" + key_name(e.key);
        break;
      case TermInput::KeyUp:
        s += "release:" + key_name(e.key);
        break;
      case TermInput::Text: {
        s += "text:";
        char buf[4];
        for (unsigned char c : e.sjis) {
          std::snprintf(buf, sizeof buf, "%02x", c);
          s += buf;
        }
        break;
      }
      case TermInput::ModeReport:
        s += "mode:" + std::to_string(e.mode) + "=" + std::to_string(e.value);
        break;
      case TermInput::KittyFlags:
        s += "kitty:" + std::to_string(e.value);
        break;
      case TermInput::DeviceAttributes:
        s += e.value ? "da:sixel" : "da";
        break;
      case TermInput::GraphicsReply:
        s += "graphics:" + std::to_string(e.mode) + (e.value ? "=OK" : "=error");
        break;
      case TermInput::SizeReport:
        s += "size:" + std::to_string(e.mode) + "=" + std::to_string(e.col) + "x" +
             std::to_string(e.row);
        break;
      case TermInput::CursorReport:
        s += "at:" + std::to_string(e.row) + "," + std::to_string(e.col);
        break;
      case TermInput::Interrupt:
        s += "interrupt";
        break;
      case TermInput::Edit:
        s += e.edit == EditKey::Undo ? "undo" : "redo";
        break;
      case TermInput::Wheel:
        s += e.value < 0 ? "wheel:up" : "wheel:down";
        break;
      case TermInput::Paste:
        s += e.whole ? "paste:" : "cut-short-paste:";
        for (char c : e.pasted) s += c == '\x1b' ? std::string("^[") : std::string(1, c);
        break;
    }
  }
  return s;
}

// Feeds `bytes` in reads of `chunk` bytes (0: one read), then lets the ESC
// timeout pass.
std::string decode(const std::string& bytes, size_t chunk = 0, bool key_events = false,
                   term::Charset charset = term::Charset::Utf8) {
  InputDecoder d;
  d.set_key_events(key_events);
  d.set_charset(charset);
  std::vector<TermInput> out;
  if (chunk == 0) chunk = bytes.size() ? bytes.size() : 1;
  for (size_t i = 0; i < bytes.size(); i += chunk) d.feed(bytes.substr(i, chunk), 0, out);
  d.expire(InputDecoder::kEscTimeoutMs, out);
  EXPECT_FALSE(d.pending());
  return describe(out);
}

struct Case {
  const char* name;
  std::string bytes;
  const char* events;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"sgr click", "\x1b[<0;10;5M\x1b[<0;10;5m", "move:9,4 down:L move:9,4 up:L"},
      {"sgr right", "\x1b[<2;1;1M\x1b[<2;1;1m", "move:0,0 down:R move:0,0 up:R"},
      {"sgr motion", "\x1b[<35;80;25M", "move:79,24"},
      {"sgr drag", "\x1b[<32;3;3M", "move:2,2"},
      {"sgr wheel up", "\x1b[<64;3;3M", "move:2,2 wheel:up"},
      {"sgr wheel down with ctrl", "\x1b[<81;3;3M", "move:2,2 wheel:down"},
      {"sgr wheel sideways", "\x1b[<66;3;3M\x1b[<67;3;3M", "move:2,2 move:2,2"},
      {"x10 wheel down", std::string("\x1b[M") + char(32 + 65) + char(35) + char(35),
       "move:2,2 wheel:down"},
      {"sgr middle", "\x1b[<1;3;3M", "move:2,2"},
      {"sgr modifiers", "\x1b[<16;4;4M", "move:3,3 down:L"},
      {"sgr too few numbers", "\x1b[<0;5M", ""},
      // Past the window's edge in a drag: the release still counts, at the edge.
      {"sgr release at 0", "\x1b[<0;5;5M\x1b[<0;0;0m", "move:4,4 down:L move:0,0 up:L"},
      {"sgr negative", "\x1b[<2;-3;7M\x1b[<34;12;-1M\x1b[<2;-20;-4m",
       "move:0,6 down:R move:11,0 move:0,0 up:R"},
      // Motion that says no button is down: the release was lost.
      {"motion with no button", "\x1b[<0;5;5M\x1b[<35;6;5M\x1b[<35;7;5M",
       "move:4,4 down:L move:5,4 up:L move:6,4"},
      {"x10 click",
       std::string("\x1b[M") + char(32) + char(42) + char(37) + "\x1b[M" + char(35) + char(42) +
           char(37),
       "move:9,4 down:L move:9,4 up:L"},
      {"decimal click", "\x1b[34;10;5M\x1b[35;10;5M", "move:9,4 down:R move:9,4 up:R"},
      // Keys without a character type a zero byte, ESC its code: "press any key".
      {"arrows", "\x1b[A\x1bOB\x1b[1;5A", "tap:UP text:00 tap:DOWN text:00 tap:UP text:00"},
      {"function and editing keys", "\x1bOP\x1b[15~\x1b[3~\x1b[H\x1b[C\x1b[1;2P",
       "text:00 text:00 text:00 text:00 text:00 text:00"},
      // ← types its PC-98 code, which a line input takes as Backspace.
      {"left arrow", "\x1b[D\x1bOD\x1b[1;5D", "text:08 text:08 text:08"},
      {"return and backspace", "\r\x7f\x08\n", "tap:RET text:0d text:08 text:08 tap:RET text:0d"},
      // Alt with a key comes as ESC then the key: a key of no character, not ESC.
      {"alt with a key", "\x1bx\x1b \x1b~\x1b!", "text:00 text:00 text:00 text:00"},
      {"esc then a control", "\x1b\t", "tap:ESC text:1b text:09"},
      {"double esc", "\x1b\x1b", "tap:ESC text:1b tap:ESC text:1b"},
      // Kitty forms from a terminal that did not agree to the protocol
      // (tmux passes them on): taps, and no release is waited for.
      {"kitty esc unasked", "\x1b[27;1:1u\x1b[27;1:3u", "tap:ESC text:1b"},
      {"kitty arrow unasked", "\x1b[1;1:1A\x1b[1;1:3A", "tap:UP text:00"},
      {"kitty enter unasked", "\x1b[13u\x1b[13;1:3u", "tap:RET text:0d"},
      {"kitty ctrl", "\x1b[99;5u\x1b[122;5u\x1b[121;5u\x1b[122;6u", "interrupt undo redo redo"},
      {"kitty ctrl+z let go", "\x1b[122;5:3u", ""},
      {"ctrl+z and ctrl+y bytes",
       "\x1a\x19"
       "q",
       "undo redo text:71"},
      {"kitty text", "\x1b[97;;97u\x1b[97;1:3u\x1b[97;2;65u\x1b[12354;;12354u",
       "text:61 text:41 text:82a0"},
      {"kitty text of two characters", "\x1b[97;;97:12354u", "text:61 text:82a0"},
      {"kitty text without its field", "\x1b[98u\x1b[97:65;2u", "text:62 text:41"},
      {"kitty modifier alone", "\x1b[57441;2u\x1b[57441;2:3u", ""},
      {"kitty functional key", "\x1b[57376u", "text:00"},
      {"ascii", "Ab~", "text:41 text:62 text:7e"},
      {"kana and kanji", "あ漢ｱ", "text:82a0 text:8abf text:b1"},
      {"no shift_jis form", "é😀x", "text:78"},
      {"invalid utf8", "a\xff\xc0\xafz", "text:61 text:7a"},
      {"broken sequence", "\xe3\x81z", "text:7a"},
      {"surrogate", "\xed\xa0\x80y", "text:79"},
      {"decrqm", "\x1b[?1006;0$y\x1b[?1006;2$y", "mode:1006=0 mode:1006=2"},
      {"kitty flags", "\x1b[?0u", "kitty:0"},
      {"device attributes", "\x1b[?62;22c", "da"},
      // Attribute 4 is sixel graphics; the first number is the class.
      {"device attributes with sixel", "\x1b[?63;1;2;4;6c\x1b[?4;6c", "da:sixel da"},
      {"kitty graphics answers", "\x1b_Gi=31;OK\x1b\\\x1b_Gi=31;EINVAL:bad data\x1b\\",
       "graphics:31=OK graphics:31=error"},
      {"cell and window size in pixels", "\x1b[6;16;8t\x1b[4;400;640t\x1b[8;25;80t",
       "size:6=8x16 size:4=640x400"},
      {"alt with underscore", "\x1b_", "text:00"},
      {"alt with underscore, then a letter", "\x1b_x", "text:00 text:78"},
      {"cursor report", "\x1b[1;3R\x1b[0;3R", "at:1,3"},
      // Between the paste marks everything is text: no click, key or
      // report, whatever the bytes look like.
      {"bracketed paste", "\x1b[200~町XY\rZ\x1b[201~q", "paste:町XY\rZ text:71"},
      {"paste of keys and reports",
       "\x1b[200~\x1b[<0;10;5M\x1a\x03\x1b[A\x1b[200~\r\x1b[201~\x1b[A",
       "paste:^[[<0;10;5M\x1a\x03^[[A^[[200~\r tap:UP text:00"},
      {"paste with a broken end mark", "\x1b[200~a\x1b[20x\x1b\x1b[201~",
       "paste:a^[[20x^["},
      {"empty paste", "\x1b[200~\x1b[201~", "paste:"},
      {"end mark alone and unknown csi", "\x1b[201~\x1b[99Xq", "text:71"},
      {"csi broken by a byte", "\x1b[12\x01q", "text:01 text:71"},
      {"controls", "\x01\x02\t", "text:01 text:02 text:09"},
      {"lone esc", "\x1b", "tap:ESC text:1b"},
      {"cut-off sgr", "\x1b[<0;10", ""},
      {"cut-off utf8", "\xe6\xbc", ""},
  };
  return table;
}

TEST(TerminalDecoder, EveryFormWholeSplitAndByteByByte) {
  for (const Case& c : cases()) {
    EXPECT_EQ(decode(c.bytes), c.events) << c.name;
    EXPECT_EQ(decode(c.bytes, 1), c.events) << c.name << " byte by byte";
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      InputDecoder d;
      std::vector<TermInput> out;
      d.feed(c.bytes.substr(0, cut), 0, out);
      d.feed(c.bytes.substr(cut), 0, out);
      d.expire(InputDecoder::kEscTimeoutMs, out);
      EXPECT_EQ(describe(out), c.events) << c.name << " cut at " << cut;
    }
  }
}

TEST(TerminalDecoder, PastedTextInTheLocalesJapaneseSetArrivesAsUtf8) {
  const std::string euc = "\x1b[200~\xC6\xBB\x8E\xB1" "a\x8F\xB0\xA1\x1b[201~";
  EXPECT_EQ(decode(euc, 1, false, term::Charset::EucJp), "paste:道ｱa\xEF\xBF\xBD");
  const std::string sjis = "\x1b[200~\x93\xB9\xB1" "b\x1b[201~";
  EXPECT_EQ(decode(sjis, 1, false, term::Charset::ShiftJis), "paste:道ｱb");
}

// A paste whose end never comes holds input only for a while: then the
// terminal's bytes are keys and clicks again.
TEST(TerminalDecoder, APasteWithoutItsEndIsDroppedAfterItsTimeout) {
  InputDecoder d;
  std::vector<TermInput> out;
  d.feed("\x1b[200~abc", 0, out);
  d.expire(InputDecoder::kPasteTimeoutMs - 1, out);
  EXPECT_TRUE(d.pending());
  d.feed("\x1b[<0;3;3M", 1000, out);  // new bytes keep it open
  d.expire(1000 + InputDecoder::kPasteTimeoutMs - 1, out);
  EXPECT_TRUE(d.pending());
  d.expire(1000 + InputDecoder::kPasteTimeoutMs, out);
  EXPECT_FALSE(d.pending());
  d.feed("q", 5000, out);
  EXPECT_EQ(describe(out), "text:71");
}

TEST(TerminalDecoder, AVeryLongPasteIsHandedOverAsCutShort) {
  InputDecoder d;
  std::vector<TermInput> out;
  d.feed("\x1b[200~", 0, out);
  const std::string block(64 * 1024, 'x');
  for (size_t n = 0; n <= term::PasteReader::kMaxPasteBytes; n += block.size()) d.feed(block, 0, out);
  d.feed("\x1b[201~q", 0, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].kind, TermInput::Paste);
  EXPECT_FALSE(out[0].whole);
  EXPECT_EQ(describe({out[1]}), "text:71");
}

TEST(TerminalDecoder, MergedReadsLoseNothing) {
  std::string all, expected;
  for (const Case& c : cases()) {
    if (c.bytes.back() == '\x1b' || std::string(c.name).find("cut-off") == 0)
      continue;  // complete items only
    all += c.bytes;
    if (*c.events) expected += (expected.empty() ? "" : " ") + std::string(c.events);
  }
  EXPECT_EQ(decode(all), expected);
  EXPECT_EQ(decode(all, 3), expected);
}

TEST(TerminalDecoder, EscWaitsForTheTimeoutBeforeItCounts) {
  InputDecoder d;
  std::vector<TermInput> out;
  d.feed("\x1b", 100, out);
  d.expire(100 + InputDecoder::kEscTimeoutMs - 1, out);
  EXPECT_EQ(describe(out), "");
  EXPECT_TRUE(d.pending());
  d.feed("[A", 110, out);  // the rest came in time: a sequence, not ESC
  EXPECT_EQ(describe(out), "tap:UP text:00");
  d.feed("\x1b", 200, out);
  d.expire(200 + InputDecoder::kEscTimeoutMs, out);
  EXPECT_EQ(describe(out), "tap:UP text:00 tap:ESC text:1b");
  EXPECT_FALSE(d.pending());
}

TEST(TerminalDecoder, CutOffSequenceIsDroppedAndWhatFollowsIsKept) {
  InputDecoder d;
  std::vector<TermInput> out;
  d.feed("\x1b[<0;10", 0, out);
  d.expire(InputDecoder::kEscTimeoutMs, out);
  d.feed("a\x1b[<0;1;1M", 50, out);
  EXPECT_EQ(describe(out), "text:61 move:0,0 down:L");
}

TEST(TerminalDecoder, EndlessSequenceIsDroppedAtItsLimit) {
  InputDecoder d;
  std::vector<TermInput> out;
  d.feed("\x1b[" + std::string(200, '1'), 0, out);
  EXPECT_FALSE(d.pending());
  d.feed("b", 0, out);
  EXPECT_EQ(describe(out), "text:62");
}

TEST(TerminalDecoder, WithKittyEventsKeysArePresses) {
  EXPECT_EQ(decode("\x1b[27u\x1b[27;1:2u\x1b[27;1:3u\x1b[A", 0, true),
            "press:ESC text:1b press:ESC text:1b release:ESC press:UP text:00");
}

// kitty 0.26 and foot 1.13 under the flags asked for (every key an event,
// with its text): one Backspace, one Return and one letter, each pressed,
// held long enough to repeat once, and let go, type once per press or repeat.
TEST(TerminalDecoder, WithKittyEventsEachKeyTypesOncePerPress) {
  EXPECT_EQ(decode("\x1b[127u\x1b[127;1:2u\x1b[127;1:3u", 0, true), "text:08 text:08");
  EXPECT_EQ(decode("\x1b[13u\x1b[13;1:3u", 0, true), "press:RET text:0d release:RET");
  EXPECT_EQ(decode("\x1b[97;;97u\x1b[97;1:3u", 0, true), "text:61");
  EXPECT_EQ(decode("\x1b[9u\x1b[9;1:3u", 0, true), "text:09");
}

// Return keeps its old form under the kitty flags and its release is never
// reported: taken as a press it would stay held for good.
TEST(TerminalDecoder, WithKittyEventsKeysInTheirOldFormAreTaps) {
  EXPECT_EQ(decode("\r\n\x1bOM\x1bOA\x1b", 0, true),
            "tap:RET text:0d tap:RET text:0d tap:RET text:0d tap:UP text:00 tap:ESC text:1b");
}

// A terminal in a Japanese locale that is not UTF-8 types in its own set.
TEST(TerminalDecoder, TextInTheLocalesJapaneseSet) {
  struct SetCase {
    term::Charset charset;
    std::string bytes;
    const char* events;
  };
  const SetCase cases[] = {
      {term::Charset::EucJp, "a\xa4\xa2\xb4\xc1\x8e\xb1", "text:61 text:82a0 text:8abf text:b1"},
      {term::Charset::EucJp, "\x8f\xb0\xa1x", "text:78"},  // JIS X 0212: no Shift_JIS form
      {term::Charset::EucJp, "\xa4z", "text:7a"},          // a broken pair is dropped
      {term::Charset::ShiftJis, "a\x82\xa0\x8a\xbf\xb1", "text:61 text:82a0 text:8abf text:b1"},
      {term::Charset::ShiftJis, "\x82 ", "text:20"},  // no trail byte: the lead is dropped
  };
  for (const SetCase& c : cases) {
    EXPECT_EQ(decode(c.bytes, 0, false, c.charset), c.events) << c.bytes;
    EXPECT_EQ(decode(c.bytes, 1, false, c.charset), c.events) << c.bytes << " byte by byte";
  }
}

TEST(TerminalDecoder, ReleaseWithoutButtonLetsGoOfWhatIsHeld) {
  // The oldest form says only "released": the buttons pressed are let go.
  const std::string press_r = std::string("\x1b[M") + char(34) + char(33) + char(33);
  const std::string release = std::string("\x1b[M") + char(35) + char(33) + char(33);
  EXPECT_EQ(decode(press_r + release + release), "move:0,0 down:R move:0,0 up:R move:0,0");
}

}  // namespace
}  // namespace pk::test
