// The page around the editor: the canvas at a whole-number scale, the
// pointer, keys and typed text queued for the editor in the order they
// come, the open and download controls, and the wake of an editor that
// sleeps until something happens. The editor (plotkit.js) takes the
// queue through Module.page.
'use strict';

(function () {
  const kWidth = 640, kHeight = 400;
  const canvas = document.getElementById('screen');
  const typing = document.getElementById('typing');
  const notice = document.getElementById('notice');
  const ctx = canvas.getContext('2d', { alpha: false });
  const params = new URLSearchParams(location.search);
  const fixedScale = params.get('scale') === '1';

  // Event kinds, as the host reads them (page_bridge.h).
  const Move = 1, Button = 2, Key = 3, Text = 4, Edit = 5, Blur = 6, Hidden = 7,
    Open = 8, Download = 9, Restart = 10, OpenKept = 11, Paste = 12,
    DiscardKept = 13;
  // The longest paste handed on; the editor takes a block of 80 x 15 at most.
  const kPasteMaxBytes = 64 * 1024;
  // Keys the editor senses; every other key types through the text field.
  const kSensed = new Set(['Escape', 'Enter', 'Backspace', 'ArrowUp', 'ArrowDown',
    'ArrowLeft', 'ArrowRight', 'Shift', 'Control', 'Alt', 'AltGraph']);

  const page = {
    queue: [],
    wake: null,
    eventBytes: null,
    frames: 0,
    syncs: 0,
    unsaved: false,
    ended: false,

    push(e) {
      this.queue.push(e);
      // A pause of the editor ends early for anything but a move, so that a
      // click is answered at once; a wait for a person ends for anything.
      if (this.wake && (e.kind !== Move || this.waiting)) {
        const w = this.wake;
        this.wake = null;
        w();
      }
    },
    next() {
      const e = this.queue.shift();
      if (e && e.bytes) this.eventBytes = e.bytes;
      return e;
    },
    takeEventBytes() {
      const b = this.eventBytes;
      this.eventBytes = null;
      return b;
    },
    // A pause of the editor. The shortest ones only give the browser its
    // turn: a timer would take at least 4 ms each.
    sleep(ms) {
      return new Promise((resolve) => {
        if (ms <= 1) {
          const ch = new MessageChannel();
          ch.port1.onmessage = () => resolve();
          ch.port2.postMessage(0);
          return;
        }
        if (this.queue.some((e) => e.kind !== Move)) {
          resolve();
          return;
        }
        this.until(ms, false, resolve);
      });
    },
    waitForEvent(timeoutMs) {
      if (this.queue.length) return Promise.resolve();
      return new Promise((resolve) => this.until(timeoutMs, true, resolve));
    },
    // Resolves after `ms` (never, if negative) or at the wake of an event.
    until(ms, waiting, resolve) {
      let timer = null;
      this.waiting = waiting;
      this.wake = () => {
        if (timer !== null) clearTimeout(timer);
        resolve();
      };
      if (ms >= 0) {
        timer = setTimeout(() => {
          this.wake = null;
          resolve();
        }, ms);
      }
    },
    drawImage(image, x, y, w, h) {
      ctx.putImageData(image, 0, 0, x, y, w, h);
      this.frames++;
      // What the page's figures read: when the first frame came, and how
      // long after a button's press its frame followed.
      const now = performance.now();
      if (this.firstFrameAt === undefined) this.firstFrameAt = now;
      if (this.buttonAt !== undefined) {
        this.buttonToFrame.push(now - this.buttonAt);
        if (this.buttonToFrame.length > 100) this.buttonToFrame.shift();
        this.buttonAt = undefined;
      }
    },
    buttonToFrame: [],
    showNotice(text) { notice.textContent = text; },
    offerDownload(name, bytes) {
      const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      const a = document.createElement('a');
      a.href = url;
      a.download = name;
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(url), 60000);
    },
    setUnsaved(unsaved) { this.unsaved = unsaved; },
    // The text field has the keyboard only while the editor reads a line
    // (its cursor shows): an input method needs it then, and a field in
    // focus costs a caret's blink while the page is idle.
    typing: false,
    setTyping(on) {
      this.typing = on;
      if (on) typing.focus({ preventScroll: true });
      else if (document.activeElement === typing) typing.blur();
    },
    // A block copied in the editor goes to the system's clipboard, where
    // the browser allows it (a page of its own origin, in focus).
    copyText(text) {
      this.copied = text;
      if (!navigator.clipboard) return;
      navigator.clipboard.writeText(text).catch((err) => {
        this.showNotice('The block could not be put on the clipboard: ' + err.message);
      });
    },
    showEnded(ended) {
      this.ended = ended;
      // The machine's screen has been given back: nothing of it is current.
      if (ended) {
        ctx.fillStyle = '#000';
        ctx.fillRect(0, 0, kWidth, kHeight);
      }
      document.getElementById('ended').hidden = !ended;
    },
    listRecoveryCopies(text) {
      const kept = document.getElementById('kept');
      kept.replaceChildren();
      const paths = text.split('\n').filter((p) => p);
      kept.hidden = paths.length === 0;
      for (const path of paths) {
        const line = document.createElement('div');
        line.append('Unsaved edits of an earlier visit are kept in ' + path + ' ');
        const button = (label, kind, attr) => {
          const b = document.createElement('button');
          b.type = 'button';
          b.textContent = label;
          b.dataset[attr] = path;
          b.addEventListener('click', () => {
            this.push({ kind, text: path });
            if (kind === DiscardKept) line.remove();
            kept.hidden = !kept.children.length;
          });
          line.append(b, ' ');
          return b;
        };
        button('Open it', OpenKept, 'open');
        button('Discard it', DiscardKept, 'discard');
        kept.append(line);
      }
    },
    // The text screen as UTF-8 lines.
    screenText() { return Module.UTF8ToString(Module._plotkit_screen_text()); },
    driveError(what, err) { this.showNotice('The browser\'s storage ' + what + ': ' + err); },
  };

  // ---- the canvas at a whole-number scale of device pixels ----
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    let scale = 1;
    if (!fixedScale) {
      const bar = document.getElementById('bar').offsetHeight + 8;
      scale = Math.max(1, Math.floor(Math.min(window.innerWidth * dpr / kWidth,
        (window.innerHeight - bar) * dpr / kHeight)));
    }
    const w = kWidth * scale / dpr, h = kHeight * scale / dpr;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    for (const id of ['stage', 'bar', 'ended', 'kept'])
      document.getElementById(id).style.width = w + 'px';
    document.body.classList.toggle('centred', !fixedScale);
  }
  window.addEventListener('resize', fit);
  // A change of pixel density (a window moved to another display, zoom).
  (function watchDensity() {
    matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)')
      .addEventListener('change', () => { fit(); watchDensity(); }, { once: true });
  })();
  fit();

  // ---- pointer: machine pixels, buttons by what is held ----
  let buttons = 0;  // bit 0 left, bit 1 right, as the editor was told
  function machinePoint(e) {
    const r = canvas.getBoundingClientRect();
    return {
      x: Math.floor((e.clientX - r.left) * kWidth / r.width),
      y: Math.floor((e.clientY - r.top) * kHeight / r.height),
    };
  }
  // Chorded presses (the second button while the first is down) come as
  // moves, so the held buttons are compared at every event.
  function pointer(e) {
    const points = e.type === 'pointermove' && e.getCoalescedEvents ? e.getCoalescedEvents() : [];
    for (const c of points.length ? points : [e]) {
      const p = machinePoint(c);
      page.push({ kind: Move, x: p.x, y: p.y });
    }
    const p = machinePoint(e);
    const held = e.buttons & 3;
    for (const [bit, button] of [[1, 0], [2, 1]]) {
      if ((held & bit) !== (buttons & bit)) {
        page.push({ kind: Button, a: button, b: held & bit ? 1 : 0, x: p.x, y: p.y });
        if (held & bit) page.buttonAt = e.timeStamp;
      }
    }
    buttons = held;
  }
  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    canvas.setPointerCapture(e.pointerId);
    pointer(e);
  });
  canvas.addEventListener('pointermove', pointer);
  canvas.addEventListener('pointerup', pointer);
  const letGo = (e) => {
    const p = machinePoint(e);
    for (const [bit, button] of [[1, 0], [2, 1]])
      if (buttons & bit) page.push({ kind: Button, a: button, b: 0, x: p.x, y: p.y });
    buttons = 0;
  };
  canvas.addEventListener('pointercancel', letGo);
  canvas.addEventListener('lostpointercapture', (e) => { if (buttons && !e.buttons) letGo(e); });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // ---- keys and typed text ----
  function editKey(e) {
    if (!e.ctrlKey || e.altKey || e.metaKey) return 0;
    const k = e.key.toLowerCase();
    if (k === 'z') return e.shiftKey ? 2 : 1;
    if (k === 'y') return 2;
    return 0;
  }
  document.addEventListener('keydown', (e) => {
    if (e.isComposing || e.keyCode === 229) return;  // the input method has it
    const edit = editKey(e);
    if (edit) {
      e.preventDefault();
      if (!e.repeat) page.push({ kind: Edit, a: edit });
      return;
    }
    if (!kSensed.has(e.key)) return;
    // Backspace would go back a page, Alt to the browser's menu.
    e.preventDefault();
    page.push({ kind: Key, text: e.key, a: 1, b: e.repeat ? 1 : 0 });
  });
  document.addEventListener('keyup', (e) => {
    if (kSensed.has(e.key)) page.push({ kind: Key, text: e.key, a: 0, b: 0 });
  });
  function typed(text) {
    for (let i = 0; i < text.length; i += 256) page.push({ kind: Text, text: text.slice(i, i + 256) });
  }
  typing.addEventListener('input', (e) => {
    if (e.isComposing) return;
    if (typing.value) typed(typing.value);
    typing.value = '';
  });
  typing.addEventListener('compositionend', (e) => {
    if (e.data) typed(e.data);
    typing.value = '';
  });
  // Ctrl+V (or the browser's own paste) hands the clipboard's text to the
  // editor, which makes it the paste buffer.
  document.addEventListener('paste', (e) => {
    const text = e.clipboardData ? e.clipboardData.getData('text/plain') : '';
    e.preventDefault();
    if (!text) return;
    let bytes = new TextEncoder().encode(text);
    const whole = bytes.length <= kPasteMaxBytes;
    if (!whole) bytes = bytes.subarray(0, kPasteMaxBytes);
    page.push({ kind: Paste, a: bytes.length, b: whole ? 0 : 1, bytes });
  });
  window.addEventListener('blur', () => page.push({ kind: Blur }));
  window.addEventListener('focus', () => page.setTyping(page.typing));

  // ---- the page hidden or closed: a copy of unsaved edits ----
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') page.push({ kind: Hidden });
  });
  window.addEventListener('pagehide', () => page.push({ kind: Hidden }));
  window.addEventListener('beforeunload', (e) => {
    if (!page.unsaved) return;
    page.push({ kind: Hidden });
    e.preventDefault();
    e.returnValue = '';
  });

  // ---- maps from the computer, and the map as a download ----
  // A map is a few kilobytes; a file far larger is no map and would only
  // fill the drive.
  const kOpenMaxBytes = 1024 * 1024;
  async function openFile(file) {
    if (!file) return;
    if (file.size > kOpenMaxBytes) {
      page.showNotice(file.name + ' is ' + Math.round(file.size / 1024) +
        ' KiB: too large for a map file (at most 1024 KiB), so it was not opened.');
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    page.push({ kind: Open, text: file.name, a: bytes.length, bytes });
  }
  const picker = document.getElementById('open');
  picker.addEventListener('change', () => {
    openFile(picker.files[0]);
    picker.value = '';
  });
  document.addEventListener('dragover', (e) => e.preventDefault());
  document.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length) openFile(e.dataTransfer.files[0]);
  });
  document.getElementById('download').addEventListener('click', () => page.push({ kind: Download }));
  document.getElementById('restart').addEventListener('click', () => page.push({ kind: Restart }));

  window.Module = {
    page,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
})();
