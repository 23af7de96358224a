// Headless Chromium driven through its DevTools protocol over a pipe (no
// port to find, nothing fetched), and a static server for the page, as
// `python3 -m http.server -d build/web` would serve it.
import { spawn, spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';

export function findChromium() {
  for (const name of [process.env.CHROMIUM, 'chromium', 'chromium-browser', 'google-chrome']) {
    if (!name) continue;
    const r = spawnSync('sh', ['-c', 'command -v "$1"', 'sh', name], { encoding: 'utf8' });
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  return null;
}

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// Serves `dir` on a free port of 127.0.0.1; resolves to { url, close,
// requests, misses (the paths not found) }.
export function serve(dir) {
  const requests = [], misses = [];
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    requests.push(path);
    const file = normalize(join(dir, path === '/' ? 'index.html' : path));
    if (!file.startsWith(normalize(dir))) {
      res.writeHead(403).end();
      return;
    }
    try {
      if (!statSync(file).isFile()) throw new Error('not a file');
      res.writeHead(200, { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream' });
      res.end(readFileSync(file));
    } catch {
      misses.push(path);
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        requests,
        misses,
        // Stops serving: the page's connections go too.
        close: () => new Promise((r) => {
          server.close(r);
          server.closeAllConnections();
        }),
      });
    });
  });
}

export class Browser {
  static async launch({ width = 800, height = 600, scale = 1, args: extra = [] } = {}) {
    const b = new Browser();
    b.profile = mkdtempSync(join(tmpdir(), 'plotkit-chromium-'));
    const args = ['--headless', '--remote-debugging-pipe', `--user-data-dir=${b.profile}`,
      `--window-size=${width},${height}`, `--force-device-scale-factor=${scale}`,
      '--no-first-run', '--no-default-browser-check', '--disable-gpu', '--mute-audio',
      '--disable-background-networking', '--disable-extensions', '--disable-sync',
      '--use-mock-keychain', ...extra, 'about:blank'];
    if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
    b.proc = spawn(findChromium(), args, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    b.stderr = '';
    b.proc.stdio[2].on('data', (d) => { b.stderr = (b.stderr + d).slice(-4000); });
    b.writer = b.proc.stdio[3];
    b.next = 1;
    b.pending = new Map();
    b.listeners = [];
    let buffer = Buffer.alloc(0);
    b.proc.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      for (let end; (end = buffer.indexOf(0)) >= 0;) {
        const msg = JSON.parse(buffer.subarray(0, end).toString('utf8'));
        buffer = buffer.subarray(end + 1);
        b.dispatch(msg);
      }
    });
    b.exited = new Promise((r) => b.proc.on('exit', r));
    return b;
  }

  dispatch(msg) {
    if (msg.id && this.pending.has(msg.id)) {
      const { resolve, reject, method } = this.pending.get(msg.id);
      this.pending.delete(msg.id);
      if (msg.error) reject(new Error(`${method}: ${msg.error.message}`));
      else resolve(msg.result);
      return;
    }
    for (const l of this.listeners) l(msg);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.next++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.writer.write(JSON.stringify(msg) + '\0');
    });
  }

  // The next event named `method` (of the session, when given).
  event(method, sessionId, timeoutMs = 30000) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.listeners = this.listeners.filter((x) => x !== l);
        reject(new Error(`no ${method} within ${timeoutMs} ms`));
      }, timeoutMs);
      const l = (msg) => {
        if (msg.method !== method || (sessionId && msg.sessionId !== sessionId)) return;
        clearTimeout(timer);
        this.listeners = this.listeners.filter((x) => x !== l);
        resolve(msg.params);
      };
      this.listeners.push(l);
    });
  }

  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId);
    page.targetId = targetId;
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 2000))]);
    } catch { /* gone already */ }
    const timer = setTimeout(() => this.proc.kill('SIGKILL'), 5000);
    await this.exited;
    clearTimeout(timer);
    rmSync(this.profile, { recursive: true, force: true });
  }
}

export class Page {
  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.errors = [];
    this.dialogs = [];
    browser.listeners.push((msg) => {
      if (msg.sessionId !== sessionId) return;
      // "Leave the page?" is answered yes, and noted.
      if (msg.method === 'Page.javascriptDialogOpening') {
        this.dialogs.push(msg.params.type);
        this.send('Page.handleJavaScriptDialog', { accept: true }).catch(() => {});
      }
      if (msg.method === 'Runtime.exceptionThrown')
        this.errors.push(msg.params.exceptionDetails.exception?.description ||
          msg.params.exceptionDetails.text);
      if (msg.method === 'Runtime.consoleAPICalled' &&
          (msg.params.type === 'error' || msg.params.type === 'warning'))
        this.errors.push(msg.params.args.map((a) => a.value ?? a.description).join(' '));
    });
  }

  send(method, params) { return this.browser.send(method, params, this.sessionId); }

  async goto(url) {
    const loaded = this.browser.event('Page.loadEventFired', this.sessionId);
    await this.send('Page.navigate', { url });
    await loaded;
  }

  async reload() {
    const loaded = this.browser.event('Page.loadEventFired', this.sessionId);
    await this.send('Page.reload', {});
    await loaded;
  }

  async evaluate(expression) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails)
      throw new Error(`${expression}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
    return r.result.value;
  }

  // Polls `expression` until it is truthy.
  async waitFor(expression, timeoutMs = 20000, what = expression) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const v = await this.evaluate(expression);
      if (v) return v;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await new Promise((r) => setTimeout(r, 20));
    }
  }

  mouse(type, x, y, { button = 'left', buttons = 0 } = {}) {
    return this.send('Input.dispatchMouseEvent', {
      type, x, y, button: type === 'mouseMoved' && !buttons ? 'none' : button, buttons,
      clickCount: type === 'mouseMoved' ? 0 : 1, pointerType: 'mouse',
    });
  }

  static pause(ms) { return new Promise((r) => setTimeout(r, ms)); }

  // A click as a hand makes it: the press held for `holdMs`.
  async click(x, y, { button = 'left', holdMs = 100 } = {}) {
    const bits = button === 'left' ? 1 : 2;
    await this.mouse('mouseMoved', x, y);
    await this.mouse('mousePressed', x, y, { button, buttons: bits });
    await Page.pause(holdMs);
    await this.mouse('mouseReleased', x, y, { button, buttons: 0 });
  }

  // A fast drag: pressed, moved in `steps` steps without waiting, let go.
  async drag(x1, y1, x2, y2, { steps = 5, holdMs = 90 } = {}) {
    await this.mouse('mouseMoved', x1, y1);
    await this.mouse('mousePressed', x1, y1, { buttons: 1 });
    await Page.pause(holdMs);
    for (let i = 1; i <= steps; i++) {
      await this.mouse('mouseMoved', Math.round(x1 + (x2 - x1) * i / steps),
        Math.round(y1 + (y2 - y1) * i / steps), { buttons: 1 });
    }
    await Page.pause(holdMs);
    await this.mouse('mouseReleased', x2, y2, { buttons: 0 });
  }

  // A key pressed and let go quickly; `text` is what it types.
  async key(key, { code = key, keyCode = 0, text, modifiers = 0, holdMs = 40, commands } = {}) {
    await this.send('Input.dispatchKeyEvent', {
      type: text ? 'keyDown' : 'rawKeyDown', key, code, windowsVirtualKeyCode: keyCode,
      text, unmodifiedText: text, modifiers, commands,
    });
    await Page.pause(holdMs);
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode, modifiers });
  }

  async type(text) {
    for (const ch of text) {
      if (ch === '\r') await this.key('Enter', { keyCode: 13, text: '\r' });
      else await this.send('Input.insertText', { text: ch });
      await Page.pause(15);
    }
  }

  // The canvas's 640 x 400 pixels as 0xRRGGBB numbers.
  async screen() {
    const b64 = await this.evaluate(`(() => {
      const c = document.getElementById('screen');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const out = new Uint8Array(d.length / 4 * 3);
      for (let i = 0, j = 0; i < d.length; i += 4) { out[j++] = d[i]; out[j++] = d[i + 1]; out[j++] = d[i + 2]; }
      let s = ''; for (let i = 0; i < out.length; i += 8192) s += String.fromCharCode.apply(null, out.subarray(i, i + 8192));
      return btoa(s);
    })()`);
    const rgb = Buffer.from(b64, 'base64');
    const pixels = new Uint32Array(rgb.length / 3);
    for (let i = 0; i < pixels.length; i++) pixels[i] = rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
    return { width: 640, height: 400, pixels };
  }

  async screenshot(path) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    const { writeFileSync } = await import('node:fs');
    writeFileSync(path, Buffer.from(data, 'base64'));
  }
}
