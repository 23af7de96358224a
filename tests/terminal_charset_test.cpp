// Terminals in a Japanese locale that is not UTF-8: what is drawn goes out
// in the locale's set, with stand-ins of the same width where the set has
// no form, and a locale that cannot show Japanese is told apart.
#include <gtest/gtest.h>
#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <string>
#include <thread>

#include "hosts/common/screen_dump.h"
#include "hosts/terminal/charset.h"
#include "hosts/terminal/terminal_host.h"
#include "hosts/terminal/tty.h"
#include "platform/sjis.h"
#include "platform/text_code.h"
#include "rig.h"
#include "terminal_support.h"

namespace pk::test {
namespace {

using term::Charset;

TEST(TerminalCharset, CodesetNames) {
  struct Case {
    const char* codeset;
    Charset set;
  };
  const Case cases[] = {
      {"UTF-8", Charset::Utf8},
      {"utf8", Charset::Utf8},
      {"EUC-JP", Charset::EucJp},
      {"eucJP", Charset::EucJp},
      {"SHIFT_JIS", Charset::ShiftJis},
      {"SJIS", Charset::ShiftJis},
      {"CP932", Charset::ShiftJis},
      {"ANSI_X3.4-1968", Charset::Unsupported},
      {"ISO-8859-1", Charset::Unsupported},
      {"EUC-KR", Charset::Unsupported},
  };
  for (const Case& c : cases) EXPECT_EQ(term::charset_from_codeset(c.codeset), c.set) << c.codeset;
}

// The environment names the locale; one that is not installed still names
// the set the terminal speaks.
class LocaleEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* v = std::getenv(var);
      saved_.push_back(v ? v : "");
    }
    clear();
  }
  static void clear() {
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) ::unsetenv(var);
  }
  void TearDown() override {
    const char* vars[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i].empty()) {
        ::unsetenv(vars[i]);
      } else {
        ::setenv(vars[i], saved_[i].c_str(), 1);
      }
    }
  }
  std::vector<std::string> saved_;
};

TEST_F(LocaleEnvironment, TheSetComesFromTheLocaleOrItsName) {
  struct Case {
    const char* var;
    const char* value;
    Charset set;
  };
  const Case cases[] = {
      {"LANG", "C.UTF-8", Charset::Utf8},
      {"LANG", "xx_XX.EUC-JP", Charset::EucJp},  // never installed: by its name
      {"LC_CTYPE", "xx_XX.SJIS@euro", Charset::ShiftJis},
      {"LC_ALL", "xx_XX.ISO-8859-1", Charset::Unsupported},
      {"LANG", "C", Charset::Unsupported},
      {"LANG", "", Charset::Unsupported},
  };
  for (const Case& c : cases) {
    clear();
    ::setenv(c.var, c.value, 1);
    std::string name;
    EXPECT_EQ(term::charset_from_environment(&name), c.set) << c.var << "=" << c.value;
    EXPECT_FALSE(name.empty());
  }
}

// Installed by scripts/setup --tests; the set is then the locale's own.
TEST_F(LocaleEnvironment, InstalledJapaneseLocales) {
  struct Case {
    const char* locale;
    Charset set;
  };
  for (const Case& c :
       {Case{"ja_JP.eucJP", Charset::EucJp}, Case{"ja_JP.SJIS", Charset::ShiftJis}}) {
    if (!std::setlocale(LC_CTYPE, c.locale)) {
      std::setlocale(LC_CTYPE, "C");
      GTEST_SKIP() << c.locale << " is not installed (scripts/setup --tests generates it)";
    }
    std::setlocale(LC_CTYPE, "C");
    ::setenv("LC_ALL", c.locale, 1);
    EXPECT_EQ(term::charset_from_environment(nullptr), c.set) << c.locale;
  }
}

std::string hex(const std::string& s) {
  std::string out;
  char buf[4];
  for (unsigned char c : s) {
    std::snprintf(buf, sizeof buf, "%02x", c);
    out += buf;
  }
  return out;
}

TEST(TerminalCharset, DrawingInTheLocalesSet) {
  struct Case {
    const char* name;
    Charset set;
    std::string utf8;
    std::string bytes;
  };
  const Case cases[] = {
      {"kana and kanji", Charset::EucJp, "あ漢", "\xa4\xa2\xb4\xc1"},
      {"half-width kana", Charset::EucJp, "ｱ", "\x8e\xb1"},
      {"escapes pass", Charset::EucJp, "\x1b[1;2Hx\x1b[0m", "\x1b[1;2Hx\x1b[0m"},
      {"box pieces it has", Charset::EucJp, "─┼", "\xa8\xa1\xa8\xab"},
      {"wave dash in its JIS form", Charset::EucJp, "～", "\xa1\xc1"},
      {"no form, wide", Charset::EucJp, "①", "\xa2\xae"},
      // Only in JIS X 0212, which few terminals can show: taken as missing,
      // two cells wide as ambiguous characters are in these sets.
      {"no form, ambiguous", Charset::EucJp, "é", "\xa2\xae"},
      {"no form, narrow", Charset::EucJp, "ﾠ", "?"},
      {"braille", Charset::EucJp, "⠀⠁⡀⣿", " '.:"},
      {"box pieces it lacks", Charset::EucJp, "╭╌", "+-"},
      {"shift_jis", Charset::ShiftJis, "あ漢ｱ～", "\x82\xa0\x8a\xbf\xb1\x81\x60"},
      {"shift_jis braille", Charset::ShiftJis, "⠛⣤", "'."},
      {"utf-8 unchanged", Charset::Utf8, "あ⠁", "あ⠁"},
  };
  for (const Case& c : cases) {
    term::Transcoder t(c.set);
    std::string out;
    t.convert(c.utf8, out);
    EXPECT_EQ(hex(out), hex(c.bytes)) << c.name;
  }
}

std::string to_utf8(const std::string& bytes, const char* from) {
  iconv_t cd = iconv_open("UTF-8", from);
  std::string out(bytes.size() * 3 + 16, '\0');
  char* src = const_cast<char*>(bytes.data());
  size_t src_left = bytes.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  out.resize(out.size() - dst_left);
  EXPECT_EQ(src_left, 0u) << "bytes the terminal cannot read";
  return out;
}

// The machine's screen drawn by the terminal host into a pseudo-terminal
// that speaks `set`, read back as such a terminal shows it.
FakeTerminal drawn_in(const Machine& m, Charset set, const char* iconv_name) {
  int master = -1, slave = -1;
  EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  std::string sent;
  std::atomic<bool> done{false};
  std::thread terminal([&] {
    char buf[4096];
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) {
        if (done) break;
        continue;
      }
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      sent.append(buf, static_cast<size_t>(n));
    }
  });
  {
    term::TtySession tty(slave, slave);
    term::Transcoder out(set);
    term::TerminalHost host(tty, term::ColourDepth::Indexed256, false, term::UnsureWidth::Wide);
    host.set_charset(set, &out);
    host.pump(const_cast<Machine&>(m), true);
    host.present(const_cast<Machine&>(m));
  }
  done = true;
  terminal.join();
  ::close(master);
  ::close(slave);
  FakeTerminal shown(true);
  shown.feed(to_utf8(sent, iconv_name));
  return shown;
}

// A row as such a terminal must show it: each two-cell line piece as its
// one box glyph, drawn two cells wide there; the one-cell pieces as their
// ASCII stand-ins (one cell has no room for a wide one).
std::string expected_row(const Machine& m, int row) {
  const uint16_t* codes = m.text.codes.data() + row * kScreenCols;
  std::string out;
  for (int col = 0; col < kScreenCols; ++col) {
    const bool pair = col + 1 < kScreenCols && forms_pair(codes[col], codes[col + 1]);
    const std::string utf8 = cells_to_utf8(codes + col, pair ? 2 : 1);
    size_t used = 0;
    const char32_t ch = next_utf8(utf8, used);
    if (ch >= 0x2500 && ch <= 0x257F) {
      out += pair ? utf8.substr(0, used) : std::string(1, term::box_stand_in(ch));
    } else {
      out += utf8;
    }
    if (pair) ++col;
  }
  return out;
}

// Every character the editor prints (the frame, a help page) shows in its
// place in an EUC-JP or a Shift_JIS terminal.
TEST(TerminalCharset, TheEditorShowsInEucJpAndShiftJisTerminals) {
  struct Case {
    Charset set;
    const char* iconv_name;
  };
  Rig rig;
  rig.start();
  rig.click(0, 8);  // the Help box: a page of Japanese text over the window
  for (const Case& c : {Case{Charset::EucJp, "EUC-JP"}, Case{Charset::ShiftJis, "CP932"}}) {
    const FakeTerminal shown = drawn_in(rig.machine(), c.set, c.iconv_name);
    for (int row = 0; row < kScreenRows; ++row) {
      std::string got = shown.row_text(row);
      const std::string want = expected_row(rig.machine(), row);
      // Graphics under blank cells show as dots; only the text is compared.
      for (size_t i = 0; i < got.size() && i < want.size(); ++i)
        if (want[i] == ' ' && (got[i] == '\'' || got[i] == '.' || got[i] == ':')) got[i] = ' ';
      EXPECT_EQ(got, want) << c.iconv_name << " row " << row;
    }
  }
}

}  // namespace
}  // namespace pk::test
