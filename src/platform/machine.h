// The virtual PC-9801: the state a real machine keeps in its memory and I/O
// ports, and the display, input and DOS-like services the editor calls.
// Hosts read this state to show it and push input in through the named
// host_* entry points; the editor calls only the service functions.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clipboard.h"

namespace pk {

class DosFiles;
class Host;

inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCells = kScreenCols * kScreenRows;
// The longest line the keyboard line input hands back, in bytes.
inline constexpr int kLineInputMaxBytes = 40;
inline constexpr int kGraphicsWidthPx = 640;
inline constexpr int kGraphicsHeightPx = 400;
inline constexpr int kPlaneBytes = kGraphicsWidthPx / 8 * kGraphicsHeightPx;  // 32,000

// Graphics plane segments as the editor addresses them.
inline constexpr uint16_t kPlaneBlue = 0xA800;
inline constexpr uint16_t kPlaneRed = 0xB000;
inline constexpr uint16_t kPlaneGreen = 0xB800;
// The plane a segment addresses: 0 blue, 1 red, 2 green; -1 for any other.
constexpr int plane_index(uint16_t segment) {
  return segment == kPlaneBlue ? 0 : segment == kPlaneRed ? 1 : segment == kPlaneGreen ? 2 : -1;
}

// Attribute bytes of the text screen.
inline constexpr uint8_t kAttrNormal = 0xE1;
inline constexpr uint8_t kAttrReverse = 0xE5;

// Key-sense groups and bits the editor reads.
struct KeyBit {
  uint8_t group;
  uint8_t bit;
};
inline constexpr KeyBit kKeyEsc{0x0, 0};
inline constexpr KeyBit kKeyReturn{0x3, 4};
inline constexpr KeyBit kKeyUp{0x7, 2};
inline constexpr KeyBit kKeyDown{0x7, 5};
inline constexpr KeyBit kKeyShift{0xE, 0};
inline constexpr KeyBit kKeyGrph{0xE, 3};
inline constexpr KeyBit kKeyCtrl{0xE, 4};

// Thrown by dos_exit: ends the program from any depth; caught where the
// program was started (main, or a test rig).
struct ProgramExit {
  int code;
};

struct TextScreen {
  std::array<uint16_t, kScreenCells> codes{};
  std::array<uint16_t, kScreenCells> attrs{};
  uint64_t generation = 0;  // bumped on every write, so hosts skip unchanged frames
  uint32_t marked_rows = 0;  // a bit a row written since a host last took them
};

struct ConsoleState {
  int row = 0;
  int col = 0;
  uint8_t attr = kAttrNormal;
  bool cursor_visible = true;       // "\e[>5l" shows, "\e[>5h" hides
  bool function_keys_shown = true;  // "\e[>1l" shows, "\e[>1h" hides (frees row 24)
  bool graphic_mode = false;        // "\e)3": 0x80-0x9F, 0xE0-0xFF are one-cell graphics
};

struct PaletteEntry {
  uint8_t green = 0, red = 0, blue = 0;  // 0..15 each
};

struct GraphicsState {
  std::array<std::vector<uint8_t>, 3> planes;  // blue, red, green; 80 bytes a row
  bool shown = false;
  bool mode_640x400 = false;
  bool analog_mode = false;
  std::array<PaletteEntry, 16> palette{};
  uint64_t generation = 0;
};

// Keys that step through the sheet's history instead of typing: Ctrl+Z,
// and Ctrl+Y or Ctrl+Shift+Z.
enum class EditKey : uint8_t { None, Undo, Redo };

// What the host's mouse queue carries. An edit key and a paste travel in
// it too, so that they are seen after the clicks that came before them and
// not during them.
struct MouseEvent {
  enum Kind { Move, Button, Edit, Paste, Close, Wheel } kind;
  int x_px = 0, y_px = 0;  // Move
  int button = 0;          // Button: 0 left, 1 right
  bool down = false;
  EditKey edit = EditKey::None;  // Edit
  int lines = 0;                 // Wheel: notches, up (away from the user) negative
};

// A pointer position in the machine's pixels.
struct PointerPoint {
  int x_px = 0, y_px = 0;
};

struct MouseHardware {
  bool present = true;
  int buttons = 2;  // what the reset reports: 0 is the NEC driver
  int x_px = 0, y_px = 0;
  bool left = false, right = false;
  bool pointer_shown = false;
  int y_min_px = 0, y_max_px = kGraphicsHeightPx - 1;
  std::array<uint8_t, 64> pointer_shape{};
  bool custom_shape = false;
  bool was_reset = false;  // the editor has reset the driver (and so asked whether there is one)
  std::deque<MouseEvent> queue;  // pushed by the host, applied by mouse_read
  // Where the pointer went in the last read: where it stood before, then
  // every position it moved to, in order.
  std::vector<PointerPoint> path;
};

// What mouse function 3 returns. The NEC driver (0 buttons at reset) gives
// AX = FFFFh while the left button is down and BX = FFFFh while the right
// one is; a Microsoft-style driver gives BX bit 0 left, bit 1 right.
struct MouseRegisters {
  uint16_t ax = 0, bx = 0;
  int x_px = 0, y_px = 0;            // CX, DX
  EditKey edit_key = EditKey::None;  // an undo or redo key that arrived by this read
  int wheel_lines = 0;  // wheel notches that arrived by this read, up negative
  std::optional<PastedText> pasted;  // text pasted into the host by this read
};

struct KeyEvent {
  KeyBit key;
  bool down;
  bool forget = false;  // the press has had its window: no later sense reports it
};

struct KeyboardState {
  std::array<uint8_t, 16> held{};     // one bit per key of each group
  std::deque<KeyEvent> queue;         // transitions pushed by the host, applied where input is read
  std::array<uint8_t, 16> latched{};  // pressed since the last sense of the group
  std::deque<uint8_t> type_ahead;     // Shift_JIS bytes typed
};

// What the command interpreter is asked to run: the user's command with
// one file as its only argument, or, with no command, the interpreter
// itself for the user to type into.
struct ProgramRequest {
  std::string command;  // as the user typed it
  std::string file;     // a DOS path
  // The interpreter's command tail: "/c <command> <file>", or empty.
  std::string tail() const {
    return command.empty() ? std::string() : "/c " + command + " " + file;
  }
};

// What the editor says of its unsaved edits whenever they change, so that
// a host can keep a copy that survives it. The copy's bytes are asked for
// only when a host takes the change (unsaved_map_bytes).
struct RecoveryCopy {
  bool unsaved = false;     // the sheet differs from what was last saved or loaded
  std::string map_name;     // the current file name (Shift_JIS), empty if none
  uint64_t generation = 0;  // bumped at every change
  // The sheet as the save would write it, from the editor that runs here.
  std::function<std::string()> map_bytes;
};

struct ProgramContext {
  std::string command_tail;  // the text after the program name
  std::string program_path;  // DOS form of the executable's path, e.g. "A:\PLOTKIT.EXE"
  // The host's arguments, when the tail was made of them: each one is a
  // word as a whole, so a name with spaces in it stays one name. Empty: the
  // tail's own spaces part its words, as typed at a DOS prompt.
  std::vector<std::string> words;
};

class Machine {
 public:
  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // ---- display services ----
  void print_text(std::string_view sjis);  // console output: bytes, CR, LF, escapes
  void move_cursor(int row, int col);      // ESC [ rr ; cc H
  uint16_t text_code(int cell) const { return text.codes[cell]; }
  uint16_t text_attr(int cell) const { return text.attrs[cell]; }
  void set_text_code(int cell, uint16_t code);
  void set_text_attr(int cell, uint16_t attr);
  // A run of cells from `first_cell` on, as far as the screen goes. Every
  // write to the text screen goes through these calls, which mark it
  // changed; a host shows only what was marked.
  void write_text_codes(int first_cell, const uint16_t* codes, int count);
  void write_text_attrs(int first_cell, const uint16_t* attrs, int count);
  // The rows written since the last call, a bit a row; for a host that
  // checks it was told of every change.
  uint32_t take_marked_text_rows();
  void graphics_show();
  void graphics_hide();
  void graphics_mode_640x400();
  // One byte of a graphics plane addressed by segment and offset; any segment
  // other than the three planes is ignored.
  // Inline: the grid and the pictures are drawn a byte at a time.
  void plane_write(uint16_t segment, int offset, uint8_t bits) {
    const int p = plane_index(segment);
    if (p < 0 || offset < 0 || offset >= kPlaneBytes) return;
    graphics.planes[p][offset] = bits;
    ++graphics.generation;
  }
  uint8_t plane_read(uint16_t segment, int offset) const;
  void set_analog_mode(bool on);
  void set_palette(int entry, PaletteEntry levels);
  void graphics_view(int x1, int y1, int x2, int y2, int area_colour, int border_colour);
  void graphics_dot(int x, int y, int colour);
  bool palette_usable() const { return palette_available; }

  // ---- mouse ----
  bool mouse_reset(int* buttons);  // false when no driver answers
  void mouse_show();
  void mouse_hide();
  // Function 3: position and buttons in the registers the driver kind uses.
  // The pointer's way there is left in mouse_path(); while a button is held
  // it was all gone with the buttons as the read before left them.
  MouseRegisters mouse_read();
  const std::vector<PointerPoint>& mouse_path() const { return mouse.path; }
  void set_pointer_shape(const std::array<uint8_t, 64>& pattern);
  void set_pointer_y_range(int top_px, int bottom_px);

  // ---- keyboard ----
  uint8_t key_sense(uint8_t group);
  bool key_held(KeyBit key) { return key_sense(key.group) & (1u << key.bit); }
  // Presses no sense has reported yet are dropped; keys still down stay
  // down. For a loop that opens: a key pressed and let go before it (ESC in
  // the sub-menu, where nothing reads it) must not act in it.
  void forget_key_presses();
  void flush_type_ahead();
  // DOS 01h: the next byte typed (echo is the caller's business); Return
  // once a close is requested.
  uint8_t wait_key();
  // DOS 0Ah after a flush: at most `max_bytes` bytes, echoed at the cursor;
  // Backspace removes a whole character, Return ends the line, a close
  // request ends it empty, as Return alone would. With
  // `field_cells`, the echo keeps within that many cells from the cursor:
  // a longer line shows as its end, so it never runs on into the next row.
  std::string read_line(int max_bytes = kLineInputMaxBytes, int field_cells = 0);

  // ---- clipboard ----
  // The paste buffer's block as UTF-8 text for the system clipboard; the
  // host reads `clipboard` to hand it on.
  void clipboard_copy(std::string utf8);

  // ---- DOS-like services ----
  // The file services, behind their own header (platform/dos_files.h), which
  // only the files that call them include.
  DosFiles& dos() { return *files; }
  const ProgramContext& program() const { return context; }
  [[noreturn]] void dos_exit(int code);
  // Runs a program through the command interpreter and waits for it.
  int run_program(const ProgramRequest& request);

  // ---- pauses ----
  void pause_long() { pause_ms(70); }
  void pause_short() { pause_ms(35); }
  void pause_tiny() { pause_ms(12); }

  // ---- host entry points ----
  void attach(Host* h) { host = h; }
  Host* attached() const { return host; }
  // The editor's unsaved edits for the host to keep (see RecoveryCopy):
  // whether there are any and under which name, and where their bytes come
  // from (empty when no editor runs).
  void note_unsaved_edits(bool unsaved, std::string map_name);
  void set_unsaved_map_source(std::function<std::string()> map_bytes);
  const RecoveryCopy& recovery_copy() const { return recovery; }
  // The unsaved sheet as a map file; empty without a source. Asked for on
  // the editor's own thread, as a host takes a change.
  std::string unsaved_map_bytes() const { return recovery.map_bytes ? recovery.map_bytes() : ""; }
  void host_mouse_present(bool present, int buttons);
  void host_mouse_move(int x_px, int y_px);
  void host_mouse_button(int button, bool down);
  void host_key(KeyBit key, bool down);
  // Ctrl+Z (Undo), Ctrl+Y or Ctrl+Shift+Z (Redo): queued behind the mouse
  // events already pushed; a read hands over at most one.
  void host_edit_key(EditKey key);
  // Wheel notches over the screen: the sheet scrolls a line a notch, up
  // (away from the user) for a negative count, as the scroll arrows do.
  void host_wheel(int notches);
  // A press let go before any key sense is reported held by the next sense
  // only within its window; the host says when that window has passed.
  void host_key_window_over(KeyBit key);
  void host_type(std::string_view sjis);
  // Text pasted into the host (UTF-8), queued behind the mouse events
  // already pushed; a read hands over at most one. While a line is read,
  // its first line types into the line instead.
  void host_paste(std::string utf8, bool whole = true);
  void host_set_context(ProgramContext ctx) { context = std::move(ctx); }
  void host_set_palette_available(bool available) { palette_available = available; }
  // The pace in per cent that scales every pause ($PLOTKIT_PACE).
  void host_set_pace(int percent) { pace_percent = percent; }
  // Replaces how programs are run (tests, hosts that hand the terminal over).
  void host_set_runner(std::function<int(const ProgramRequest&)> runner) {
    run = std::move(runner);
  }
  // Whether the host can run programs at all (a web page cannot).
  void host_set_programs_available(bool available) { programs_available = available; }
  bool can_run_programs() const { return programs_available; }
  bool input_pending() const;
  // A move that arrived since the last read takes the pointer somewhere
  // else (within its limits): a pause ends for it.
  bool pointer_move_pending() const;
  // Whether a move to (x_px, y_px) after what has arrived would take the
  // pointer somewhere else.
  bool would_move_pointer(int x_px, int y_px) const;
  // The desktop asks the program to end (the window's close button): a
  // message kept until the editor takes it at one of its waits, never a
  // click. It is queued behind the clicks that came before it, which are
  // seen first; a line input ends at it as Return alone would.
  void host_close_request() { mouse.queue.push_back(MouseEvent{MouseEvent::Close}); }
  bool close_requested() const { return close_request; }
  void take_close_request() { close_request = false; }

  TextScreen text;
  ConsoleState console;
  GraphicsState graphics;
  MouseHardware mouse;
  KeyboardState keys;
  ClipboardState clipboard;

 private:
  void pause_ms(int ms);
  // Lets the host pump and present; throws if the host stops the editor.
  void service_input(bool wants_input);
  void put_cell(uint16_t code);
  void put_byte(uint8_t b);
  void line_feed();
  void run_escape(std::string_view seq);
  void show_line_field(const std::string& line, int row, int col, int cells);
  void move_pointer(int x_px, int y_px);
  // Every text write ends here: the rows of cells first_cell .. first_cell
  // + count - 1 are marked, and the screen's generation moves.
  void mark_text(int first_cell, int count);
  void settle_pending_input();  // applies queued mouse and key-state events at once
  void apply_key_events();
  void type_pasted_line(const std::string& utf8);

  Host* host = nullptr;
  RecoveryCopy recovery;
  std::unique_ptr<DosFiles> files;
  ProgramContext context;
  std::function<int(const ProgramRequest&)> run;
  bool palette_available = true;
  bool programs_available = true;
  int pace_percent = 100;
  // Motion first, pace after: what a pause cut short by a move still owes,
  // waited at the start of the next pause, so the passes of a loop keep
  // their pace however the hand moves.
  int pace_owed_ms = 0;
  bool poll_owed = false;  // the poll after a cut pause waits its time in the next pause
  int pending_lead = -1;  // a lead byte whose trail byte has not been printed yet
  bool reading_line = false;  // read_line is waiting: a paste types its first line
  bool close_request = false;
};

}  // namespace pk
