// The page's side of the browser host: what the C++ asks of the script
// around the canvas (page/page.js). Events are queued by the page and taken
// one at a time; the waits give the browser its turn until they end.
#pragma once

#include <cstdint>
#include <string>

namespace pk::web {

// What the page queues, in the order it happened.
struct PageEvent {
  enum Kind {
    None = 0,
    Move = 1,       // x, y: machine pixels
    Button = 2,     // a: 0 left, 1 right; b: down; x, y
    Key = 3,        // text: the DOM key name; a: down; b: a repeat of a held key
    Text = 4,       // text: typed or composed, UTF-8
    Edit = 5,       // a: 1 undo, 2 redo
    Blur = 6,       // the page lost the keyboard: every key is let go
    Hidden = 7,     // the page is hidden or closing
    Open = 8,       // text: a file's name; a: its size, its bytes by take_event_bytes
    Download = 9,   // the download button
    Restart = 10,   // the button that starts a new session after the end
    OpenKept = 11,  // text: a recovery copy in the drive to open ("recovery/NAME")
    Paste = 12,     // a: the size of the UTF-8 text pasted, taken by take_event_bytes; b: cut short
    DiscardKept = 13,  // text: a recovery copy in the drive to remove
    Wheel = 14,        // a: notches, down (toward the user) positive
    Picture = 15,      // the picture download button
    CopyLink = 16,     // the link button; a: 1 to share it instead
    OpenLink = 17,     // a: the size of the map in a link, its bytes by take_event_bytes
  } kind = None;
  int a = 0, b = 0, x = 0, y = 0;
  std::string text;
};

// The next queued event; kind None when there is none.
PageEvent next_event();
// The bytes of the Open, OpenLink or Paste event just taken.
std::string take_event_bytes(int size);
// Yields to the browser for about `ms` milliseconds (0: only its turn).
void sleep_ms(int ms);
// Yields until an event is queued, or `timeout_ms` passed (negative: no limit).
void wait_for_event(int timeout_ms);
// Copies the 640 x 400 RGBA frame's rectangle onto the canvas.
void draw_frame(const uint8_t* rgba, int x, int y, int w, int h);
// Mounts the drive kept in the browser's storage at `dir` and reads it back.
void mount_drive(const char* dir);
// A line beside the canvas for the user (UTF-8); empty clears it.
void show_notice(const std::string& text);
// Offers `bytes` for download as the file `name`.
void offer_download(const std::string& name, const std::string& bytes);
// Offers the RGBA picture for download as the PNG file `name`.
void offer_picture(const std::string& name, const uint8_t* rgba, int width_px, int height_px);
// Puts the map file `bytes` into a link (the page's address with the map
// in its fragment) and copies it, or shares it where the browser can.
void offer_link(const std::string& bytes, bool share);
// Puts UTF-8 text on the system clipboard.
void copy_to_clipboard(const std::string& utf8);
// Gives the keyboard to the page's text field while the editor reads a line.
void set_typing(bool typing);
// The page's title (UTF-8).
void set_title(const std::string& title);
// Tells the page whether the sheet holds unsaved edits, so that closing it asks.
void set_unsaved(bool unsaved);
// The session has ended: the page offers to start again.
void show_ended(bool ended);
// Kept recovery copies named for the page to open (paths in the drive, UTF-8).
void list_recovery_copies(const std::string& newline_separated);
double now_ms();

}  // namespace pk::web
