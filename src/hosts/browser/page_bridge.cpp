/*
 * Carries calls between the C++ host and the script object Module.page, which takes what it is
 * handed as plain numbers and addresses in the program's memory. Input is pulled: next_event takes
 * one queued event, and an event with a payload has its bytes fetched by a separate
 * take_event_bytes call. Output goes the other way, with strings decoded and byte blocks copied or
 * viewed on the script side. The two waits and the drive's mounting suspend the C++ caller until
 * the script's promise settles.
 */
#include "hosts/browser/page_bridge.h"

#include <emscripten.h>

namespace pk::web {
namespace {

// clang-format off
EM_JS(int, js_next_event, (int* fields, char* text, int text_cap), {
  var e = Module.page.next();
  if (!e) return 0;
  HEAP32[fields >> 2] = e.a | 0;
  HEAP32[(fields >> 2) + 1] = e.b | 0;
  HEAP32[(fields >> 2) + 2] = e.x | 0;
  HEAP32[(fields >> 2) + 3] = e.y | 0;
  stringToUTF8(e.text || "", text, text_cap);
  return e.kind;
});
// The cut to `size` keeps a longer array from writing past the end of `dst`; with no bytes
// waiting, `dst` stays as it was.
EM_JS(void, js_take_event_bytes, (uint8_t* dst, int size), {
  var bytes = Module.page.takeEventBytes();
  if (bytes) HEAPU8.set(bytes.subarray(0, size), dst);
});
EM_ASYNC_JS(void, js_sleep, (int ms), {
  await Module.page.sleep(ms);
});
EM_ASYNC_JS(void, js_wait_for_event, (int timeout_ms), {
  await Module.page.waitForEvent(timeout_ms);
});
// The frame's image over the program's memory is made again only when that
// memory grew: a blink then makes no garbage for the collector.
EM_JS(void, js_draw_frame, (const uint8_t* rgba, int x, int y, int w, int h), {
  var page = Module.page;
  if (!page.frameImage || page.frameImage.data.buffer !== HEAPU8.buffer || page.frameAt !== rgba) {
    // This is a view, not a copy: later frames drawn at the same address show through it. Growing
    // the memory replaces its buffer and leaves the old view detached.
    page.frameImage = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 400 * 4), 640, 400);
    page.frameAt = rgba;
  }
  page.drawImage(page.frameImage, x, y, w, h);
});
// The drive lives in memory while the page runs; one tab at a time has
// it, and each file changed is written to the browser's storage soon after
// (page/drive.js).
EM_ASYNC_JS(void, js_mount_drive, (const char* dir_utf8), {
  await plotkitDrive.mount(UTF8ToString(dir_utf8), FS, IDBFS, Module.page);
});
EM_JS(void, js_show_notice, (const char* text), {
  Module.page.showNotice(UTF8ToString(text));
});
// slice copies the bytes, so the page may still use them after the C++ string is gone.
EM_JS(void, js_offer_download, (const char* name, const uint8_t* bytes, int size), {
  Module.page.offerDownload(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
// The copy has a buffer of its own holding just w * h * 4 bytes, 1,024,000 for 640 x 400;
// HEAPU8.buffer would be the whole memory.
EM_JS(void, js_offer_picture, (const char* name, const uint8_t* rgba, int w, int h), {
  Module.page.offerPicture(UTF8ToString(name), new Uint8ClampedArray(HEAPU8.slice(rgba, rgba + w * h * 4).buffer), w, h);
});
EM_JS(void, js_offer_link, (const uint8_t* bytes, int size, int share), {
  Module.page.offerLink(HEAPU8.slice(bytes, bytes + size), share != 0);
});
EM_JS(void, js_copy_to_clipboard, (const char* text), {
  Module.page.copyText(UTF8ToString(text));
});
EM_JS(void, js_set_typing, (int typing), {
  Module.page.setTyping(typing != 0);
});
EM_JS(void, js_set_title, (const char* title), {
  document.title = UTF8ToString(title);
});
EM_JS(void, js_set_unsaved, (int unsaved), {
  Module.page.setUnsaved(unsaved != 0);
});
EM_JS(void, js_show_ended, (int ended), {
  Module.page.showEnded(ended != 0);
});
EM_JS(void, js_list_recovery_copies, (const char* paths), {
  Module.page.listRecoveryCopies(UTF8ToString(paths));
});
// clang-format on

constexpr int kTextCap = 1024;

}  // namespace

PageEvent next_event() {
  int fields[5] = {};
  // Zeroed because the script writes nothing when the queue is empty. The cap counts the closing
  // NUL, so at most 1023 bytes of text arrive.
  char text[kTextCap] = {};
  PageEvent e;
  e.kind = static_cast<PageEvent::Kind>(js_next_event(fields, text, kTextCap));
  e.a = fields[0];
  e.b = fields[1];
  e.x = fields[2];
  e.y = fields[3];
  e.text = text;
  return e;
}

// The string gets its full length first and the script fills it in place; a size of zero or less
// gives an empty string without asking the page.
std::string take_event_bytes(int size) {
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) js_take_event_bytes(reinterpret_cast<uint8_t*>(bytes.data()), size);
  return bytes;
}

void sleep_ms(int ms) { js_sleep(ms); }
void wait_for_event(int timeout_ms) { js_wait_for_event(timeout_ms); }
// `rgba` must be the start of the whole frame even when the rectangle is a small part of it.
void draw_frame(const uint8_t* rgba, int x, int y, int w, int h) {
  js_draw_frame(rgba, x, y, w, h);
}
void mount_drive(const char* dir) { js_mount_drive(dir); }
void show_notice(const std::string& text) { js_show_notice(text.c_str()); }
void offer_download(const std::string& name, const std::string& bytes) {
  // Passed with a length because a file may hold NUL bytes, while the name ends at its first NUL.
  js_offer_download(name.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()),
                    static_cast<int>(bytes.size()));
}
void offer_picture(const std::string& name, const uint8_t* rgba, int width_px, int height_px) {
  js_offer_picture(name.c_str(), rgba, width_px, height_px);
}
void offer_link(const std::string& bytes, bool share) {
  js_offer_link(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), share);
}
void copy_to_clipboard(const std::string& utf8) { js_copy_to_clipboard(utf8.c_str()); }
void set_typing(bool typing) { js_set_typing(typing); }
void set_title(const std::string& title) { js_set_title(title.c_str()); }
void set_unsaved(bool unsaved) { js_set_unsaved(unsaved); }
void show_ended(bool ended) { js_show_ended(ended); }
void list_recovery_copies(const std::string& paths) { js_list_recovery_copies(paths.c_str()); }
double now_ms() { return emscripten_get_now(); }

}  // namespace pk::web
