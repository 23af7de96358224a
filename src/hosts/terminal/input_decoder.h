// The input decoder: the bytes a terminal sends, as events of the machine's
// mouse and keyboard. It keeps a sequence cut off at the end of a read until
// the rest arrives, and tells the ESC key from the start of a sequence by a
// short timeout. Typed text arrives in the terminal's character set (UTF-8,
// EUC-JP or Shift_JIS) and leaves as Shift_JIS.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/terminal/charset.h"
#include "hosts/terminal/paste_reader.h"
#include "platform/machine.h"

namespace pk::term {

struct TermInput {
  enum Kind {
    Move,     // the pointer is over cell (col, row), counted from 0
    Button,   // button 0 left, 1 right, with down
    KeyTap,   // a key arrived; the terminal will not say when it is let go
    KeyDown,  // real press and release events (kitty keyboard protocol)
    KeyUp,
    Text,              // typed bytes in Shift_JIS (Backspace 0x08, Return 0x0D, ESC 0x1B,
                       // a key without a character 0x00)
    ModeReport,        // DECRQM answer: mode and value
    KittyFlags,        // answer to the kitty keyboard query
    DeviceAttributes,  // answer to the primary device attributes query; value 1 when it
                       // lists attribute 4 (sixel graphics)
    GraphicsReply,     // a kitty graphics answer: mode the image id, value 1 when OK
    SizeReport,        // answer to CSI 14 t (mode 4, the window) or CSI 16 t (mode 6, a
                       // cell): col its width, row its height, in pixels
    CursorReport,      // answer to the cursor position query: row, col from 1
    Interrupt,         // Ctrl+C sent as a key event
    Edit,              // Ctrl+Z (undo), Ctrl+Y or Ctrl+Shift+Z (redo), in `edit`
    Paste,             // a bracketed paste: `pasted` as UTF-8, `whole` unless cut short
    Wheel,             // a wheel notch: `value` -1 up (away from the user), 1 down
  } kind;
  int col = 0, row = 0;
  int button = 0;
  bool down = false;
  KeyBit key{};
  std::string sjis;
  int mode = 0, value = 0;
  EditKey edit = EditKey::None;
  std::string pasted;
  bool whole = true;
};

class InputDecoder {
 public:
  static constexpr int kEscTimeoutMs = 25;
  static constexpr size_t kMaxSequenceBytes = 64;
  // A kitty graphics answer carries a message: it may be longer.
  static constexpr size_t kMaxAnswerBytes = 512;
  // A paste whose end mark has not come after this long never will (the
  // terminal was reset): it is dropped, and input is keys and clicks again.
  static constexpr int kPasteTimeoutMs = 3000;

  // Decodes bytes that arrived at `now_ms`.
  void feed(std::string_view bytes, int64_t now_ms, std::vector<TermInput>& out);
  // Once the timeout has passed, a lone ESC is the ESC key and a cut-off
  // sequence is dropped.
  void expire(int64_t now_ms, std::vector<TermInput>& out);
  bool pending() const { return !buf_.empty() || paste_.is_open(); }
  int64_t deadline_ms() const {
    return paste_.is_open() ? paste_since_ms_ + kPasteTimeoutMs : since_ms_ + kEscTimeoutMs;
  }
  // With the kitty protocol agreed, key sequences are presses and releases;
  // without it every key is only a tap and a release report is ignored.
  void set_key_events(bool on) { key_events_ = on; }
  void set_charset(Charset c) { charset_ = c; }

 private:
  // Decodes one item at the start of `s`; returns the bytes used, 0 when
  // the item is cut off (and `final` is false).
  size_t decode_one(std::string_view s, bool final, std::vector<TermInput>& out);
  size_t decode_csi(std::string_view s, bool final, std::vector<TermInput>& out);
  size_t decode_apc(std::string_view s, bool final, std::vector<TermInput>& out);
  size_t decode_utf8(std::string_view s, bool final, std::vector<TermInput>& out);
  size_t decode_euc(std::string_view s, bool final, std::vector<TermInput>& out);
  size_t decode_sjis(std::string_view s, bool final, std::vector<TermInput>& out);
  void csi_mouse(int code, int x, int y, bool release, std::vector<TermInput>& out);
  void csi_key(std::string_view params, char final_byte, std::vector<TermInput>& out);
  void kitty_key(std::string_view params, std::vector<TermInput>& out);
  // A key's event (press, repeat, release) and the byte it types; a key
  // without a KeyBit of its own (`k` null) only types.
  void key(const KeyBit* k, int event, const std::string& typed, std::vector<TermInput>& out);
  void drain(bool final, std::vector<TermInput>& out);

  std::string buf_;
  int64_t since_ms_ = 0;
  PasteReader paste_;
  int64_t paste_since_ms_ = 0;  // when the open paste's last bytes came
  bool key_events_ = false;
  Charset charset_ = Charset::Utf8;
  bool held_[2] = {false, false};  // buttons pressed, for reports that do not say which was let go
};

}  // namespace pk::term
