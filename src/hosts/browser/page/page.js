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
  const ctx = canvas.getContext('2d', { alpha: false, desynchronized: true });
  const params = new URLSearchParams(location.search);
  const fixedScale = params.get('scale') === '1';

  // Event kinds, as the host reads them (page_bridge.h).
  const Move = 1, Button = 2, Key = 3, Text = 4, Edit = 5, Blur = 6, Hidden = 7,
    Open = 8, Download = 9, Restart = 10, OpenKept = 11, Paste = 12,
    DiscardKept = 13, Wheel = 14, Picture = 15, CopyLink = 16, OpenLink = 17;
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
      // click is answered at once; a wait for a person ends for anything;
      // a move ends a pause that owes nothing (motion first, pace after).
      if (this.wake && (e.kind !== Move || this.waiting || this.moveEnds)) {
        if (e.kind === Move && !this.waiting && this.moveEnds) this.moveEnds();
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
        // Motion first, pace after: a pointer move ends a pause at once, so
        // the pass that follows it draws it within the frame. What the pause
        // had left is owed: the next pause first sleeps that long, which no
        // move shortens, so a drag makes as many passes a second as the
        // pace says; after that a move ends it at once again.
        const owed = this.owedMs;
        this.owedMs = 0;
        const paced = () => {
          if (this.queue.length) {
            this.owedMs = ms;
            resolve();
            return;
          }
          const start = performance.now();
          this.until(ms, false, resolve, () => { this.owedMs = Math.max(0, ms - (performance.now() - start)); });
        };
        if (owed > 0) this.until(owed, false, (byTimer) => (byTimer ? paced() : resolve()));
        else paced();
      });
    },
    owedMs: 0,
    waitForEvent(timeoutMs) {
      if (this.queue.length) return Promise.resolve();
      return new Promise((resolve) => this.until(timeoutMs, true, resolve));
    },
    // Resolves after `ms` (never, if negative) or at the wake of an event.
    // `moveEnds`, when given, lets a move end it and is told so; `resolve`
    // learns whether the time ran out.
    until(ms, waiting, resolve, moveEnds = null) {
      let timer = null;
      this.waiting = waiting;
      this.moveEnds = moveEnds;
      this.wake = () => {
        if (timer !== null) clearTimeout(timer);
        this.moveEnds = null;
        resolve(false);
      };
      if (ms >= 0) {
        timer = setTimeout(() => {
          this.wake = null;
          this.moveEnds = null;
          resolve(true);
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
      // A pointer move's answer is on the screen with the frame after it.
      if (this.moveAt !== undefined) {
        const at = this.moveAt;
        this.moveAt = undefined;
        requestAnimationFrame(() => {
          this.moveToFrame.push(performance.now() - at);
          if (this.moveToFrame.length > 100) this.moveToFrame.shift();
        });
      }
    },
    buttonToFrame: [],
    moveToFrame: [],
    showNotice(text) { notice.textContent = text; },
    offerDownload(name, bytes, type = 'application/octet-stream') {
      const url = URL.createObjectURL(new Blob([bytes], { type }));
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
    // A click or a tap on the canvas: the keys are the editor's again.
    takeKeys() {
      if (this.typing && document.activeElement !== typing) typing.focus({ preventScroll: true });
      else if (!this.typing && document.activeElement && document.activeElement !== document.body)
        document.activeElement.blur();
    },
    // A block copied in the editor goes to the system's clipboard, where
    // the browser allows it (a page of its own origin, in focus).
    copyText(text) {
      this.copied = text;
      putOnClipboard(text, 'The range');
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
  // The whole screen fits the part of the page a person sees (on a phone
  // the visual viewport, narrower than the layout one), at the largest
  // whole number of device pixels per machine pixel; Ctrl+wheel steps
  // from there.
  let scaleStep = 0;  // whole steps from the fit that Ctrl+wheel chose
  function fittedScale() {
    const dpr = window.devicePixelRatio || 1;
    const view = window.visualViewport;
    const width = view ? view.width : document.documentElement.clientWidth;
    const height = view ? view.height : window.innerHeight;
    const bar = document.getElementById('bar').offsetHeight + 8;
    return Math.max(1, Math.floor(Math.min(width * dpr / kWidth, (height - bar) * dpr / kHeight)));
  }
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    const scale = fixedScale ? 1 : Math.max(1, fittedScale() + scaleStep);
    page.scale = scale;
    const w = kWidth * scale / dpr, h = kHeight * scale / dpr;
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
    for (const id of ['stage', 'bar', 'ended', 'kept', 'help'])
      document.getElementById(id).style.width = w + 'px';
    document.body.classList.toggle('centred', !fixedScale);
  }
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);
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
  // Tells the editor of a change of the held buttons (bit 0 left, bit 1
  // right) at machine point p.
  function setButtons(held, p, at) {
    for (const [bit, button] of [[1, 0], [2, 1]]) {
      if ((held & bit) !== (buttons & bit)) {
        page.push({ kind: Button, a: button, b: held & bit ? 1 : 0, x: p.x, y: p.y });
        if (held & bit) page.buttonAt = at;
      }
    }
    buttons = held;
  }
  function moves(e) {
    const points = e.type === 'pointermove' && e.getCoalescedEvents ? e.getCoalescedEvents() : [];
    for (const c of points.length ? points : [e]) {
      const p = machinePoint(c);
      page.push({ kind: Move, x: p.x, y: p.y });
    }
    if (e.type === 'pointermove') page.moveAt = e.timeStamp;
  }
  // A mouse or a pen: chorded presses (the second button while the first
  // is down) come as moves, so the held buttons are compared at every event.
  function pointer(e) {
    moves(e);
    setButtons(e.buttons & 3, machinePoint(e), e.timeStamp);
  }

  // Fingers have no second button: a long press is the right button, a
  // second finger while one is held adds the other button (so a finger
  // held with a second one down stamps continuously), and a tap of two
  // fingers is a right click.
  const kLongPressMs = 500, kPairTapMs = 300, kSlopPx = 10;
  const touch = {
    fingers: new Map(),  // pointerId -> { x, y, x0, y0 } in CSS pixels
    first: null,         // the pointerId that moves the pointer
    state: 'idle',       // idle | pending | held | pair | done
    timer: null,
    second: 0,           // the button the second finger added (bit)
  };
  function touchPoint(id) {
    const f = touch.fingers.get(id);
    return machinePoint({ clientX: f.x, clientY: f.y });
  }
  function touchTimer(ms, then) {
    clearTimeout(touch.timer);
    touch.timer = ms === null ? null : setTimeout(then, ms);
  }
  function touchDown(e) {
    touch.fingers.set(e.pointerId, { x: e.clientX, y: e.clientY, x0: e.clientX, y0: e.clientY });
    if (touch.fingers.size === 1) {
      touch.first = e.pointerId;
      touch.state = 'pending';
      page.push({ kind: Move, ...touchPoint(e.pointerId) });
      // Held still long enough: the right button.
      touchTimer(kLongPressMs, () => {
        if (touch.state !== 'pending') return;
        touch.state = 'held';
        setButtons(2, touchPoint(touch.first), performance.now());
      });
      return;
    }
    if (touch.fingers.size !== 2) return;
    const p = touchPoint(touch.first);
    if (touch.state === 'pending') {
      // Either a tap of two fingers or a finger held with another: the
      // two let go soon is the tap, else both buttons are held.
      touch.state = 'pair';
      touchTimer(kPairTapMs, () => {
        if (touch.state !== 'pair') return;
        touch.state = 'held';
        touch.second = 2;
        setButtons(3, touchPoint(touch.first), performance.now());
      });
    } else if (touch.state === 'held') {
      touch.second = 3 & ~buttons;
      setButtons(3, p, e.timeStamp);
    }
  }
  function touchMove(e) {
    const f = touch.fingers.get(e.pointerId);
    if (!f) return;
    f.x = e.clientX;
    f.y = e.clientY;
    if (e.pointerId !== touch.first) return;
    if (touch.state === 'pending' && Math.hypot(f.x - f.x0, f.y - f.y0) > kSlopPx) {
      // A drag: the left button from where the finger went down.
      touch.state = 'held';
      touchTimer(null);
      setButtons(1, machinePoint({ clientX: f.x0, clientY: f.y0 }), e.timeStamp);
    }
    if (touch.state === 'held' || touch.state === 'pending') moves(e);
  }
  function touchUp(e) {
    if (!touch.fingers.has(e.pointerId)) return;
    const p = touchPoint(e.pointerId);
    // The pointer stays where the first finger is, while it is down.
    const at = touch.fingers.has(touch.first) ? touchPoint(touch.first) : p;
    touch.fingers.delete(e.pointerId);
    if (touch.state === 'pending') {
      touchTimer(null);
      setButtons(1, p, e.timeStamp);  // a tap: a left click
      setButtons(0, p, e.timeStamp);
      touch.state = 'idle';
    } else if (touch.state === 'pair') {
      touchTimer(null);
      setButtons(2, at, e.timeStamp);  // a tap of two fingers: a right click
      setButtons(0, at, e.timeStamp);
      touch.state = touch.fingers.size ? 'done' : 'idle';
    } else if (touch.state === 'held') {
      if (e.pointerId === touch.first || e.type === 'pointercancel') {
        setButtons(0, at, e.timeStamp);
        touch.state = touch.fingers.size ? 'done' : 'idle';
      } else if (touch.second) {
        setButtons(buttons & ~touch.second, at, e.timeStamp);  // the second finger let go
        touch.second = 0;
      }
    }
    if (!touch.fingers.size) touch.state = 'idle';
  }

  const isTouch = (e) => e.pointerType === 'touch';
  canvas.addEventListener('pointerdown', (e) => {
    e.preventDefault();
    canvas.setPointerCapture(e.pointerId);
    // The keyboard goes back to the editor at a click or a tap on it.
    page.takeKeys();
    if (isTouch(e)) touchDown(e);
    else pointer(e);
  });
  canvas.addEventListener('pointermove', (e) => (isTouch(e) ? touchMove(e) : pointer(e)));
  canvas.addEventListener('pointerup', (e) => (isTouch(e) ? touchUp(e) : pointer(e)));
  const letGo = (e) => {
    if (isTouch(e)) {
      touchUp(e);
      return;
    }
    setButtons(0, machinePoint(e), e.timeStamp);
  };
  canvas.addEventListener('pointercancel', letGo);
  canvas.addEventListener('lostpointercapture', (e) => {
    if (!isTouch(e) && buttons && !e.buttons) letGo(e);
  });

  // ---- the wheel: a line a notch, as the arrows scroll; Ctrl+wheel the scale ----
  let wheelRest = 0;
  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    const px = e.deltaMode === 1 ? e.deltaY * 40 : e.deltaMode === 2 ? e.deltaY * 400 : e.deltaY;
    wheelRest += px;
    // A notch of a mouse wheel is 100 pixels in Chromium and Firefox;
    // a touchpad's small steps add up to one.
    const notches = Math.trunc(wheelRest / 100) || (Math.abs(px) >= 100 ? Math.sign(px) : 0);
    if (!notches) return;
    wheelRest = 0;
    if (e.ctrlKey) {
      const fitted = fittedScale();
      scaleStep = Math.min(8, Math.max(1, fitted + scaleStep - Math.sign(notches))) - fitted;
      fit();
      return;
    }
    page.push({ kind: Wheel, a: notches });
  }, { passive: false });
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
    // While the editor reads a line every key is its own: Tab would take
    // the focus to the page's buttons and the keys after it away from it.
    if (page.typing) {
      if (e.key === 'Tab') e.preventDefault();
      if (document.activeElement !== typing) typing.focus({ preventScroll: true });
    }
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

  // ---- the system's clipboard ----
  // navigator.clipboard is there only on https and localhost; elsewhere the
  // copy event of the click that asked still reaches the clipboard.
  let copying = null;
  document.addEventListener('copy', (e) => {
    if (copying === null) return;
    e.clipboardData.setData('text/plain', copying);
    e.preventDefault();
  });
  function copyByEvent(text) {
    copying = text;
    let done = false;
    try {
      done = document.execCommand('copy');
    } catch { /* not allowed here */ }
    copying = null;
    return done;
  }
  function putOnClipboard(text, what) {
    const failed = () => {
      if (!copyByEvent(text))
        page.showNotice(what + ' could not be put on the clipboard: copying needs the page ' +
          'served from https or localhost.');
    };
    if (!navigator.clipboard || !navigator.clipboard.writeText) {
      failed();
      return Promise.resolve();
    }
    return navigator.clipboard.writeText(text).catch(failed);
  }

  // ---- maps from the computer, and the map as a download ----
  // A map is a few kilobytes; a file far larger is no map and would only
  // fill the drive.
  const kOpenMaxBytes = 1024 * 1024;
  // Bytes that no map file holds: the load would put them on the sheet as
  // cells, so the user is told what was opened.
  function looksBinary(bytes) {
    let controls = 0;
    for (const b of bytes) {
      if (b === 0) return true;
      if ((b < 0x20 && b !== 0x09 && b !== 0x0A && b !== 0x0D && b !== 0x1A) || b === 0x7F) controls++;
    }
    return controls > bytes.length / 100;
  }
  async function openFile(file) {
    if (!file) return;
    if (file.size > kOpenMaxBytes) {
      page.showNotice(file.name + ' is larger than 1024 KiB: too large for a map file, so it was not opened.');
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    page.showNotice(looksBinary(bytes) ? file.name + ' holds bytes that are no text: it is opened as a ' +
      'map all the same, and its control bytes show as cells.' : '');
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
  const onClick = (id, then) => document.getElementById(id).addEventListener('click', then);
  onClick('download', () => page.push({ kind: Download }));
  onClick('picture', () => page.push({ kind: Picture }));
  onClick('link', () => page.push({ kind: CopyLink, a: 0 }));
  onClick('share', () => page.push({ kind: CopyLink, a: 1 }));
  document.getElementById('share').hidden = !navigator.share;
  onClick('restart', () => page.push({ kind: Restart }));

  // ---- maps that travel in the link: deflate-raw, then base64url ----
  const kLinkKey = 'map=';
  async function squeeze(bytes, stream) {
    const out = new Response(new Blob([bytes]).stream().pipeThrough(stream));
    return new Uint8Array(await out.arrayBuffer());
  }
  function base64url(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 8192) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return btoa(s).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function unbase64url(text) {
    const s = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(s, (c) => c.charCodeAt(0));
  }
  page.mapLink = async (bytes) => {
    const packed = await squeeze(bytes, new CompressionStream('deflate-raw'));
    const url = new URL(location.href);
    url.hash = kLinkKey + base64url(packed);
    return url.href;
  };
  page.offerLink = async (bytes, share) => {
    const link = await page.mapLink(bytes);
    page.link = link;
    history.replaceState(null, '', link);
    if (share && navigator.share) {
      navigator.share({ title: document.title, url: link }).catch(() => {});
      return;
    }
    await putOnClipboard(link, 'The link');
    if (!/could not/.test(notice.textContent))
      page.showNotice('The link to this map is on the clipboard (and in the address bar).');
  };
  // A link's map is opened as an unnamed sheet, not yet saved.
  async function openLink() {
    const hash = location.hash.slice(1);
    if (!hash.startsWith(kLinkKey)) return;
    if (page.link === location.href) return;  // the link this page made of its own map
    try {
      const bytes = await squeeze(unbase64url(hash.slice(kLinkKey.length)),
        new DecompressionStream('deflate-raw'));
      if (bytes.length > kOpenMaxBytes) throw new Error('larger than 1024 KiB');
      page.link = location.href;
      page.push({ kind: OpenLink, a: bytes.length, bytes });
    } catch (err) {
      page.showNotice('The map in this link cannot be read (' + err.message + '): the link is cut short or broken.');
    }
  }
  window.addEventListener('hashchange', openLink);
  page.openLink = openLink;

  // The picture as --render makes it, a PNG from the compositor's pixels.
  page.offerPicture = (name, rgba, width, height) => {
    const c = document.createElement('canvas');
    c.width = width;
    c.height = height;
    c.getContext('2d').putImageData(new ImageData(rgba, width, height), 0, 0);
    c.toBlob((blob) => {
      blob.arrayBuffer().then((b) => page.offerDownload(name, new Uint8Array(b), 'image/png'));
    }, 'image/png');
  };

  window.Module = {
    page,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };

  // ---- the start ----
  // Opened as a file the browser lets the page load no program beside it.
  if (location.protocol === 'file:') {
    const why = document.getElementById('cannot-start');
    why.hidden = false;
    document.getElementById('stage').hidden = true;
    document.getElementById('bar').hidden = true;
    return;
  }
  // The page's own files are kept for a visit without the network.
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('service-worker.js').catch((err) => {
      console.log('plotkit works without its offline copy here: ' + err.message);
    });
  }
  plotkitDrive.begin(page);
  const program = document.createElement('script');
  program.src = 'plotkit.js';
  document.body.append(program);
  openLink();
})();
