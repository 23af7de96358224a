// Each pump takes the page's queued events in order: pointer positions are
// machine pixels already (the page takes off the canvas's place and scale),
// keys become key-state changes and type-ahead bytes, text from the
// keyboard or an input method becomes Shift_JIS. A present composes what
// changed and copies that rectangle onto the canvas, at most about 60
// times a second.
#include "hosts/browser/browser_host.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <utility>

#include "hosts/browser/key_map.h"
#include "hosts/browser/page_bridge.h"
#include "hosts/common/host_setup.h"
#include "hosts/common/recovery.h"
#include "hosts/common/window_title.h"
#include "platform/dos_files.h"
#include "platform/host_names.h"
#include "platform/machine.h"
#include "platform/sjis.h"
#include "platform/utf8.h"

namespace pk::web {
namespace {

constexpr KeyBit kAllKeys[] = {kKeyShift,  kKeyCtrl, kKeyGrph, kKeyEsc,
                               kKeyReturn, kKeyUp,   kKeyDown};
// A wake a little after a change to the sheet, so that its recovery copy is
// written even while the editor then waits: a little over its quiet time.
constexpr int kRecoveryWakeMs = 2100;
// Where the load asks before it discards edits.
constexpr int kPromptRow = 18, kPromptCol = 12, kScreenCols = 80;
constexpr const char* kDiscardQuestion =
    "編集内容が破棄されます．　Ｏｋ：左クリック　Ｎｏ：右クリック";

bool read_file(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A plain file name for the drive from what the computer called the file:
// its last part, without controls, drive colons or a leading dot.
std::string drive_file_name(const std::string& name) {
  std::string base = name.substr(name.find_last_of("/\\") + 1);
  std::string out;
  for (size_t i = 0; i < base.size();) {
    const size_t start = i;
    const char32_t ch = next_utf8(base, i);
    if (ch < 0x20 || ch == 0x7F || ch == 0xFFFD) continue;
    out += ch == ':' ? std::string("_") : base.substr(start, i - start);
  }
  while (!out.empty() && (out[0] == '.' || out[0] == ' ')) out.erase(0, 1);
  if (out.size() > 200) out.erase(0, out.size() - 200);  // the end keeps the extension
  if (out.empty() || !utf8_name_to_sjis(out)) out = "map.txt";
  return out;
}

// The drive's files by a name that says where they are, so that the data
// directory the user set is not put in front of it.
std::string on_program_drive(const std::string& utf8_name) {
  const auto sjis_name = utf8_name_to_sjis(utf8_name);
  return sjis_name ? std::string(1, kProgramDrive) + ":\\" + *sjis_name : std::string();
}

}  // namespace

std::string copy_into_drive(Machine& m, const std::string& name, const std::string& bytes,
                            std::string* error) {
  const std::string base = drive_file_name(name);
  const size_t dot = base.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
  const std::string ext = stem.size() == base.size() ? std::string() : base.substr(dot);
  const std::string dir = m.dos().working();
  std::string chosen = base;
  for (int k = 2;; ++k) {
    std::string old;
    if (!exists(dir + "/" + chosen)) break;
    // The same map opened again is the file already there.
    if (read_file(dir + "/" + chosen, &old) && old == bytes) return on_program_drive(chosen);
    chosen = stem + "-" + std::to_string(k) + ext;
  }
  const std::string dos_name = on_program_drive(chosen);
  if (const int rc = m.dos().save_file(dos_name, bytes); rc != 0) {
    *error = "cannot copy " + chosen + " into the drive (error " + std::to_string(rc) + ")";
    return {};
  }
  return dos_name;
}

std::string kept_copy_name(const std::string& path) {
  const std::string folder = std::string(RecoveryKeeper::kFolder) + "/";
  if (path.rfind(folder, 0) != 0) return {};
  const std::string name = path.substr(folder.size());
  if (name.empty() || name[0] == '.' || name.find_first_of("/\\:") != std::string::npos) return {};
  return on_program_drive(std::string(RecoveryKeeper::kFolder) + "\\" + name);
}

BrowserHost::BrowserHost(std::string drive_dir, PageHooks hooks, std::string link_map)
    : drive_dir_(std::move(drive_dir)),
      hooks_(std::move(hooks)),
      link_map_(std::move(link_map)),
      rgba_(static_cast<size_t>(kGraphicsWidthPx) * kGraphicsHeightPx * 4, 0xFF),
      start_ms_(now_ms()) {}

void BrowserHost::handle(Machine& m, const PageEvent& e) {
  switch (e.kind) {
    case PageEvent::Move:
      m.host_mouse_move(e.x, e.y);
      got_input_ = true;
      break;
    case PageEvent::Button: {
      if (e.a != 0 && e.a != 1) break;
      m.host_mouse_move(e.x, e.y);
      (e.a == 0 ? left_ : right_) = e.b != 0;
      m.host_mouse_button(e.a, e.b != 0);
      got_input_ = true;
      break;
    }
    case PageEvent::Key: {
      const auto k = page_key(e.text);
      if (!k) break;
      const bool down = e.a != 0;
      if (!e.b) m.host_key(k->key, down);
      if (down && !k->typed.empty()) m.host_type(k->typed);
      got_input_ = true;
      break;
    }
    case PageEvent::Text: {
      // A character without a Shift_JIS form is left out.
      const std::string bytes = sjis(e.text);
      if (!bytes.empty()) m.host_type(bytes);
      got_input_ = true;
      break;
    }
    case PageEvent::Paste:
      m.host_paste(take_event_bytes(e.a), e.b == 0);
      got_input_ = true;
      break;
    case PageEvent::Edit:
      m.host_edit_key(e.a == 1 ? EditKey::Undo : EditKey::Redo);
      got_input_ = true;
      break;
    case PageEvent::Blur:
      // Keys let go outside the page never come back as releases.
      for (KeyBit k : kAllKeys) m.host_key(k, false);
      break;
    case PageEvent::Hidden:
      if (hooks_.on_hidden) hooks_.on_hidden();
      break;
    case PageEvent::Open: {
      const std::string bytes = take_event_bytes(e.a);
      std::string error;
      const std::string dos_name = copy_into_drive(m, e.text, bytes, &error);
      if (dos_name.empty()) {
        show_notice(error);
        break;
      }
      if (!ask_discard(m)) {
        show_notice(e.text + " was not opened: the sheet keeps its edits.");
        break;
      }
      throw OpenMap{dos_name, {}};
    }
    case PageEvent::OpenLink: {
      std::string bytes = take_event_bytes(e.a);
      if (!ask_discard(m)) {
        show_notice("The map of the link was not opened: the sheet keeps its edits.");
        break;
      }
      throw OpenMap{{}, std::move(bytes)};
    }
    case PageEvent::Picture:
      download_picture(m);
      break;
    case PageEvent::CopyLink:
      offer_link(m.recovery_copy().map_bytes ? m.recovery_copy().map_bytes() : std::string(),
                 e.a == 1);
      break;
    case PageEvent::Wheel:
      m.host_wheel(e.a);
      got_input_ = true;
      break;
    case PageEvent::OpenKept:
      if (const std::string dos_name = kept_copy_name(e.text); !dos_name.empty() && ask_discard(m))
        throw OpenMap{dos_name, {}};
      break;
    case PageEvent::DiscardKept:
      if (const std::string dos_name = kept_copy_name(e.text); !dos_name.empty())
        m.dos().remove(dos_name);
      break;
    case PageEvent::Download:
      download(m);
      break;
    default:
      break;
  }
}

// The current map file, byte for byte as it is in the drive.
void BrowserHost::download(Machine& m) {
  const RecoveryCopy& sheet = m.recovery_copy();
  int error = 0;
  const std::string path =
      sheet.map_name.empty() ? std::string() : m.dos().existing_host_path(sheet.map_name, &error);
  std::string bytes;
  if (path.empty() || error != 0 || !read_file(path, &bytes)) {
    show_notice(
        "There is no map file to download yet: save the map with \xE3\x82\xBB\xE3\x83\xBC"
        "\xE3\x83\x96 first.");
    return;
  }
  offer_download(path.substr(path.rfind('/') + 1), bytes);
  show_notice(
      sheet.unsaved ? "The download is the map as last saved; the edits since are not in it." : "");
}

// The name the map is known by, without its folders, or "map".
std::string picture_name(const RecoveryCopy& sheet) {
  std::string name = sjis_name_to_utf8(sheet.map_name).value_or("");
  name = name.substr(name.find_last_of("/\\:") + 1);
  if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  return (name.empty() ? std::string("map") : name) + ".png";
}

// The sheet as it stands, saved or not, as --render draws its map file.
void BrowserHost::download_picture(Machine& m) {
  if (!hooks_.picture) return;
  const Image image = hooks_.picture();
  std::vector<uint8_t> rgba(image.pixels.size() * 4);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    rgba[4 * i] = static_cast<uint8_t>(image.pixels[i] >> 16);
    rgba[4 * i + 1] = static_cast<uint8_t>(image.pixels[i] >> 8);
    rgba[4 * i + 2] = static_cast<uint8_t>(image.pixels[i]);
    rgba[4 * i + 3] = 0xFF;
  }
  offer_picture(picture_name(m.recovery_copy()), rgba.data(), image.width_px, image.height_px);
}

// Before a map from the computer or a link replaces an edited sheet, the
// question the load asks, where it asks it: left gives the edits up, right
// keeps them. The prompt row and the console are put back as they stood,
// whatever the editor was waiting for, and the clicks never reach it.
bool BrowserHost::ask_discard(Machine& m) {
  if (!m.recovery_copy().unsaved) return true;
  const int first = kPromptRow * kScreenCols;
  uint16_t codes[kScreenCols], attrs[kScreenCols];
  for (int c = 0; c < kScreenCols; ++c) {
    codes[c] = m.text_code(first + c);
    attrs[c] = m.text_attr(first + c);
  }
  const ConsoleState console = m.console;
  m.print_text("\x1b[>5h\x1b[0m");  // no text cursor while it asks
  m.move_cursor(kPromptRow, kPromptCol);
  m.print_text(sjis(kDiscardQuestion));
  // The answer is a press after both buttons are up, then its release.
  bool answered = false, yes = false;
  while (!answered || left_ || right_) {
    draw(m);
    wait_for_event(-1);
    for (PageEvent e = next_event(); e.kind != PageEvent::None; e = next_event()) {
      if (e.kind == PageEvent::Move || e.kind == PageEvent::Button) m.host_mouse_move(e.x, e.y);
      if (e.kind == PageEvent::Hidden && hooks_.on_hidden) hooks_.on_hidden();
      if (e.kind == PageEvent::Open || e.kind == PageEvent::OpenLink || e.kind == PageEvent::Paste)
        take_event_bytes(e.a);  // another map meanwhile: this question is for the first
      if (e.kind != PageEvent::Button || (e.a != 0 && e.a != 1)) continue;
      const bool was_up = !left_ && !right_;
      (e.a == 0 ? left_ : right_) = e.b != 0;
      if (!answered && was_up && e.b != 0) {
        answered = true;
        yes = e.a == 0;
      }
    }
  }
  m.write_text_codes(first, codes, kScreenCols);
  m.write_text_attrs(first, attrs, kScreenCols);
  m.console = console;
  draw(m);
  return yes;
}

void BrowserHost::pump(Machine& m, bool wants_input) {
  got_input_ = false;
  for (PageEvent e = next_event(); e.kind != PageEvent::None; e = next_event()) handle(m, e);
  idle_.note_pump(m, wants_input, got_input_);
  if (m.clipboard.generation != clipboard_seen_) {
    clipboard_seen_ = m.clipboard.generation;
    copy_to_clipboard(m.clipboard.copied);
  }
  if (m.recovery_copy().unsaved != unsaved_shown_) {
    unsaved_shown_ = m.recovery_copy().unsaved;
    set_unsaved(unsaved_shown_);
  }
  if (std::string title = win::window_title(m.recovery_copy()); title != title_) {
    title_ = std::move(title);
    set_title(title_);
  }
}

void BrowserHost::draw(Machine& m) {
  const PixelRect r =
      compositor_.compose(m, blink_shown_at(static_cast<int64_t>(now_ms() - start_ms_)));
  if (!r.empty()) {
    // The canvas takes bytes in the order red, green, blue, alpha.
    const Image& img = compositor_.image();
    for (int y = r.y; y < r.y + r.h; ++y) {
      const uint32_t* src = img.pixels.data() + y * img.width_px + r.x;
      uint8_t* dst = rgba_.data() + (static_cast<size_t>(y) * img.width_px + r.x) * 4;
      for (int x = 0; x < r.w; ++x, dst += 4) {
        dst[0] = static_cast<uint8_t>(src[x] >> 16);
        dst[1] = static_cast<uint8_t>(src[x] >> 8);
        dst[2] = static_cast<uint8_t>(src[x]);
      }
    }
    draw_frame(rgba_.data(), r.x, r.y, r.w, r.h);
    ++frames_;
  }
}

// The canvas takes a changed rectangle cheaply and the browser shows it at
// its next paint, so every change is drawn at once: a click's answer is on
// the page as soon as the editor has drawn it.
void BrowserHost::present(Machine& m) {
  draw(m);
  if (m.console.cursor_visible != typing_) {
    typing_ = m.console.cursor_visible;
    set_typing(typing_);
  }
}

bool BrowserHost::idle(const Machine& m) const { return idle_.waiting(m, left_ || right_); }

void BrowserHost::wait(Machine& m, int ms) {
  if (!idle(m)) {
    sleep_ms(ms);
    return;
  }
  // The map of a link goes on the sheet once the new start waits for a
  // person, that is in the main loop.
  if (!link_map_.empty()) {
    if (hooks_.put_link_map) hooks_.put_link_map(link_map_);
    link_map_.clear();
    pump(m, true);
    draw(m);
    return;
  }
  // Nothing is held and the editor found nothing new: it cannot change
  // until an event comes, so the page sleeps until one does. Only the
  // blink, or a recovery copy coming due, wakes it before that.
  int timeout = -1;
  if (compositor_.blinks()) {
    const auto t = static_cast<int64_t>(now_ms() - start_ms_);
    timeout = static_cast<int>(kBlinkHalfPeriodMs - t % kBlinkHalfPeriodMs) + 1;
  }
  if (m.recovery_copy().generation != recovery_seen_) {
    recovery_seen_ = m.recovery_copy().generation;
    if (m.recovery_copy().unsaved && (timeout < 0 || timeout > kRecoveryWakeMs))
      timeout = kRecoveryWakeMs;
  }
  wait_for_event(timeout);
  pump(m, true);
  draw(m);
}

}  // namespace pk::web
