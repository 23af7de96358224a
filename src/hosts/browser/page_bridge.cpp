/*
 * Carries calls between the C++ and the page's script. The js_ bodies get plain numbers and
 * addresses and read or write the program's memory through the HEAP views; the C++ functions at
 * the end turn strings and structs into those arguments. Sleeping, waiting and mounting are
 * asynchronous bodies, so their C++ caller stays suspended until the promise resolves, while the
 * others finish within the same turn. Text goes over as a C string and ends at its first zero
 * byte; file bytes go with their length.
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
// The subarray keeps the copy within the caller's buffer when the page holds more than size bytes;
// when it holds fewer, the rest of the buffer keeps its zeros.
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
// The array is a view of the program's memory, not a copy, so rgba must point at a whole frame of
// 640 * 400 * 4 = 1024000 bytes even when the rectangle is small.
EM_JS(void, js_draw_frame, (const uint8_t* rgba, int x, int y, int w, int h), {
  var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 400 * 4), 640, 400);
  Module.page.drawImage(image, x, y, w, h);
});
// The drive lives in memory while the page runs; every change to it is
// written to the browser's storage soon after, one write at a time.
EM_ASYNC_JS(void, js_mount_drive, (const char* dir_utf8), {
  var dir = UTF8ToString(dir_utf8);
  var page = Module.page;
  // One tab at a time has the drive: a second one writing its own view of
  // it would take away what the first saved meanwhile.
  if (navigator.locks) {
    await new Promise(function(resolve) {
      // The lock is held for as long as the returned promise is pending. This one never settles,
      // so the tab keeps the drive until it goes away.
      var hold = function() { resolve(); return new Promise(function() {}); };
      navigator.locks.request("plotkit-drive", { ifAvailable: true }, function(lock) {
        if (lock) return hold();
        page.showNotice("plotkit is open in another tab of this browser; it starts here once that tab is closed.");
        // This second request waits in the queue; the mount below goes on only when it is granted.
        navigator.locks.request("plotkit-drive", function() { page.showNotice(""); return hold(); });
      });
    });
  }
  FS.mkdir(dir);
  FS.mount(IDBFS, {}, dir);
  await new Promise(function(resolve) {
    // True reads from storage into memory. The FS functions are wrapped only after this ends, so
    // reading the drive back does not count as a change to it.
    FS.syncfs(true, function(err) {
      if (err) page.driveError("could not be read", err);
      resolve();
    });
  });
  var busy = false, again = false, due = false;
  function store() {
    due = false;
    // Changes during a running write are remembered in one flag, so however many come, a single
    // further write follows and picks them all up.
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function(err) {
      busy = false;
      if (err) page.driveError("could not be written", err);
      page.syncs++;
      if (again) { again = false; store(); }
    });
  }
  function changed(path) {
    // Several changes in one turn share one timer: the first sets due, and the rest return here
    // until store clears it.
    if (String(path).indexOf(dir) !== 0 || due) return;
    due = true;
    setTimeout(store, 0);
  }
  // Every change to the drive passes through these.
  ["write", "rename", "unlink", "rmdir", "mkdir", "truncate", "ftruncate", "symlink"].forEach(
    function(name) {
      var inner = FS[name];
      FS[name] = function(first) {
        var result = inner.apply(FS, arguments);
        // The first argument may be an open stream, a descriptor number or a path. A number does
        // not tell the path, so it counts as a change inside the drive.
        changed(typeof first === "object" && first ? first.path : typeof first === "number" ? dir : first);
        return result;
      };
    });
  page.storeDrive = store;
});
EM_JS(void, js_show_notice, (const char* text), {
  Module.page.showNotice(UTF8ToString(text));
});
// The slice is a copy, so the page can keep the bytes after the caller's string is gone.
EM_JS(void, js_offer_download, (const char* name, const uint8_t* bytes, int size), {
  Module.page.offerDownload(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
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

// With nothing queued the script returns 0 and leaves the zeroed fields alone, which gives kind
// None and empty text. Text is cut to 1023 bytes and a terminator.
PageEvent next_event() {
  int fields[5] = {};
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

std::string take_event_bytes(int size) {
  std::string bytes(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) js_take_event_bytes(reinterpret_cast<uint8_t*>(bytes.data()), size);
  return bytes;
}

void sleep_ms(int ms) { js_sleep(ms); }
void wait_for_event(int timeout_ms) { js_wait_for_event(timeout_ms); }
void draw_frame(const uint8_t* rgba, int x, int y, int w, int h) {
  js_draw_frame(rgba, x, y, w, h);
}
void mount_drive(const char* dir) { js_mount_drive(dir); }
void show_notice(const std::string& text) { js_show_notice(text.c_str()); }
void offer_download(const std::string& name, const std::string& bytes) {
  js_offer_download(name.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()),
                    static_cast<int>(bytes.size()));
}
void copy_to_clipboard(const std::string& utf8) { js_copy_to_clipboard(utf8.c_str()); }
void set_typing(bool typing) { js_set_typing(typing); }
void set_title(const std::string& title) { js_set_title(title.c_str()); }
void set_unsaved(bool unsaved) { js_set_unsaved(unsaved); }
void show_ended(bool ended) { js_show_ended(ended); }
void list_recovery_copies(const std::string& paths) { js_list_recovery_copies(paths.c_str()); }
double now_ms() { return emscripten_get_now(); }

}  // namespace pk::web
