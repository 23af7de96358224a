// The page used as people use web pages, in headless Chromium: two tabs
// on an address that is no secure context, a map opened over edits,
// fingers, a phone's screen, Tab in a line input, maps that travel by link
// and as a picture, a visit without the server, and the page's manners.
// Each case starts its own browser with a fresh profile.
//   node app_test.mjs PAGE_DIR PLOTKIT
// Exit status 77 (skipped) where Chromium is missing.
import { spawnSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { Browser, Page, findChromium, serve } from './chromium.mjs';
import {
  cellX, cellY, clickElement, copyRange, driveFile, screenRows, waitForDownload, waitForRow,
} from './session.mjs';
import { imageDifference, readPng } from './png.mjs';

const [pageDir, plotkit] = process.argv.slice(2);
if (!findChromium()) {
  console.log('skipped: no chromium to run the page in (install the Debian package chromium)');
  process.exit(77);
}

const kept = mkdtempSync(join(tmpdir(), 'plotkit-app-'));
const kQuestion = '編集内容が破棄されます．　Ｏｋ：左クリック　Ｎｏ：右クリック';

const started = (page) => page.waitFor('Module.page.frames > 0 && !!Module.page.screenText().trim()', 20000,
  'the editor started');

// A word typed onto the sheet at (row, col): an edit.
async function typeAt(page, row, col, text) {
  await page.click(cellX(col), cellY(row));
  await waitForRow(page, 18, /文字/);
  await page.type(text + '\r');
  await waitForRow(page, row, new RegExp('^.{' + col + '}' + text));
}

// セーブ under `name` on a sheet never saved.
async function save(page, name) {
  await page.click(cellX(66), cellY(22));
  await waitForRow(page, 18, /ファイル名/);
  await page.type(name + '\r');
  await waitForRow(page, 18, /保存終了/);
  await page.click(cellX(40), cellY(10));
  await waitForRow(page, 18, /^\S{0,2}\s*$/);
  await page.waitFor(`Module.FS.analyzePath('/plotkit/${name}').exists`, 5000, name + ' in the drive');
}

// A file chosen in "Open a map…", as the file dialog gives it.
async function chooseFile(page, path) {
  const { root } = await page.send('DOM.getDocument', {});
  const { nodeId } = await page.send('DOM.querySelector', { nodeId: root.nodeId, selector: '#open' });
  await page.send('DOM.setFileInputFiles', { nodeId, files: [path] });
}

async function downloadsInto(page) {
  const dir = mkdtempSync(join(kept, 'downloads-'));
  await page.browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
  return dir;
}

async function withBrowser(options, body) {
  const browser = await Browser.launch(options);
  try {
    await body(browser);
  } finally {
    await browser.close();
  }
}

const cases = [];
const test = (name, body) => cases.push({ name, body });
let server = null;
// The page's address through a name of its own, so that it is no secure context.
const kHostRule = 'MAP plotkit.test 127.0.0.1';
const insecureUrl = () => server.url.replace('127.0.0.1', 'plotkit.test');

test('two tabs on an address that is no secure context keep both their maps', async () => {
  await withBrowser({ args: [`--host-resolver-rules=${kHostRule}`] }, async (browser) => {
    const a = await browser.newPage();
    await a.goto(insecureUrl() + '?scale=1');
    await started(a);
    if (await a.evaluate('window.isSecureContext')) throw new Error('plotkit.test counts as a secure context');
    await typeAt(a, 3, 4, 'AAA');
    await save(a, 'a.txt');
    // The second tab waits while the first has the drive.
    const b = await browser.newPage();
    await b.goto(insecureUrl() + '?scale=1');
    await b.waitFor("/another tab/.test(document.getElementById('notice').textContent)", 20000,
      'the notice of the tab that waits');
    if (await b.evaluate('Module.page.frames')) throw new Error('the second tab started beside the first');
    await browser.send('Target.closeTarget', { targetId: a.targetId });
    await started(b);
    if (!(await b.evaluate("Module.FS.analyzePath('/plotkit/a.txt').exists")))
      throw new Error('the second tab does not see the first one\'s map');
    await typeAt(b, 3, 4, 'BBB');
    await save(b, 'b.txt');
    await b.waitFor('Module.page.syncs > 0', 5000, 'the drive written');
    const syncs = await b.evaluate('Module.page.syncs');
    await b.waitFor(`Module.page.syncs >= ${syncs}`, 1000);
    await browser.send('Target.closeTarget', { targetId: b.targetId });
    const c = await browser.newPage();
    await c.goto(insecureUrl() + '?scale=1');
    await started(c);
    const names = await c.evaluate("Module.FS.readdir('/plotkit')");
    if (!names.includes('a.txt') || !names.includes('b.txt')) throw new Error(`the drive holds ${names}`);
  });
});

test('"Open a map…" over edits asks as ロード does; right keeps the sheet, left opens the map', async () => {
  await withBrowser({}, async (browser) => {
    const page = await browser.newPage();
    await page.goto(server.url + '?scale=1');
    await started(page);
    await typeAt(page, 3, 4, 'EDITED');
    const path = join(kept, 'other.txt');
    writeFileSync(path, Buffer.from('    OTHER MAP\r\n\x1a', 'latin1'));
    await chooseFile(page, path);
    await waitForRow(page, 18, new RegExp('^↓ {10}' + kQuestion));
    await page.click(cellX(40), cellY(10), { button: 'right' });
    await waitForRow(page, 18, /^\S{0,2}\s*$/);
    await waitForRow(page, 3, /^ {4}EDITED/);
    await page.waitFor("/not opened/.test(document.getElementById('notice').textContent)", 5000, 'the notice');
    await chooseFile(page, path);
    await waitForRow(page, 18, new RegExp('^↓ {10}' + kQuestion));
    await page.click(cellX(40), cellY(10));
    await page.mouse('mouseMoved', 320, 100);
    await waitForRow(page, 2, /^ {4}OTHER MAP/);
    if (/EDITED/.test((await screenRows(page))[3])) throw new Error('the edits stayed');
  });
});

// Fingers, as a touch screen reports them.
async function touch(page, type, points) {
  await page.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 1, radiusY: 1, force: 1 })),
  });
}

test('fingers: a long press ends a tool, a finger held with a second stamps continuously', async () => {
  await withBrowser({}, async (browser) => {
    const page = await browser.newPage();
    await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await page.goto(server.url + '?scale=1');
    await started(page);
    if (!/long press/.test(await page.evaluate("document.getElementById('help').textContent")))
      throw new Error('the page does not say how fingers click');
    const tap = async (x, y) => {
      await touch(page, 'touchStart', [[x, y]]);
      await Page.pause(80);
      await touch(page, 'touchEnd', []);
    };
    await tap(cellX(15), cellY(20));  // 大きな道
    await waitForRow(page, 18, /縦/);
    await tap(cellX(16), cellY(18));  // 横
    await Page.pause(300);
    // A finger held while a second one touches: both buttons, a road at every pass.
    await touch(page, 'touchStart', [[cellX(10), cellY(6)]]);
    await Page.pause(60);
    await touch(page, 'touchMove', [[cellX(12), cellY(6)]]);
    await Page.pause(60);
    await touch(page, 'touchStart', [[cellX(12), cellY(6)], [cellX(60), cellY(14)]]);
    for (let col = 13; col <= 50; col++) {
      await touch(page, 'touchMove', [[cellX(col), cellY(6)], [cellX(60), cellY(14)]]);
      await Page.pause(15);
    }
    await Page.pause(200);
    await touch(page, 'touchEnd', [[cellX(50), cellY(6)]]);
    await touch(page, 'touchEnd', []);
    const rows = (await screenRows(page)).slice(4, 10).join('\n');
    const longest = Math.max(...rows.split('\n').map((r) => (r.match(/-+/g) || ['']).reduce((m, s) => Math.max(m, s.length), 0)));
    if (longest < 30) throw new Error(`no continuous road along the way:\n${rows}`);
    // A long press is the right button: it ends the road tool, and its box goes.
    await touch(page, 'touchStart', [[cellX(40), cellY(12)]]);
    await Page.pause(700);
    await touch(page, 'touchEnd', []);
    await waitForRow(page, 18, /^[^縦]*$/);
    // A tap of two fingers is a right click: it ends the tool as well.
    await tap(cellX(15), cellY(20));
    await waitForRow(page, 18, /縦/);
    await tap(cellX(16), cellY(18));
    await Page.pause(300);
    await touch(page, 'touchStart', [[cellX(40), cellY(12)]]);
    await touch(page, 'touchStart', [[cellX(40), cellY(12)], [cellX(50), cellY(12)]]);
    await Page.pause(60);
    await touch(page, 'touchEnd', [[cellX(40), cellY(12)]]);
    await touch(page, 'touchEnd', []);
    await waitForRow(page, 18, /^[^縦]*$/);
  });
});

test('a phone of 412 x 915 CSS pixels at 2.625 shows the whole screen at a whole scale', async () => {
  await withBrowser({}, async (browser) => {
    const page = await browser.newPage();
    for (const [width, height] of [[412, 915], [915, 412]]) {  // upright, then turned
      await page.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 2.625, mobile: true });
      await page.goto(server.url);
      await started(page);
      const fit = await page.evaluate(`(() => {
        const r = document.getElementById('screen').getBoundingClientRect(), v = visualViewport;
        return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, vw: v.width, vh: v.height,
          scale: r.width * devicePixelRatio / 640 };
      })()`);
      if (Math.abs(fit.scale - Math.round(fit.scale)) > 1e-3 || Math.round(fit.scale) < 1)
        throw new Error(`not a whole scale: ${JSON.stringify(fit)}`);
      // The menu's last label ends at column 79 of row 22: inside means all inside.
      if (fit.left < 0 || fit.right > fit.vw + 0.01 || fit.bottom > fit.vh + 0.01)
        throw new Error(`the screen is cut off at ${width} x ${height}: ${JSON.stringify(fit)}`);
    }
  });
});

test('Tab in a line input keeps the keys with the editor; a click on the canvas brings them back', async () => {
  await withBrowser({}, async (browser) => {
    const page = await browser.newPage();
    await page.goto(server.url + '?scale=1');
    await started(page);
    await page.click(cellX(4), cellY(3));
    await waitForRow(page, 18, /文字/);
    // Keys as a keyboard gives them, to whatever has the focus.
    const press = async (text) => {
      for (const ch of text) await page.key(ch, { text: ch, keyCode: ch.toUpperCase().charCodeAt(0), code: 'Key' + ch });
    };
    await page.key('Tab', { keyCode: 9, code: 'Tab' });
    const focused = await page.evaluate('document.activeElement.id');
    if (focused !== 'typing') throw new Error(`Tab took the keys to ${focused || 'the page'}`);
    await press('AB');
    // A button of the page takes the focus; the canvas gives it back.
    await page.evaluate("document.getElementById('download').focus()");
    await page.click(cellX(40), cellY(10));
    await press('CD');
    await page.key('Enter', { keyCode: 13, text: '\r' });
    await waitForRow(page, 3, /^ {4}ABCD/);
  });
});

test('the wheel scrolls the sheet a line a notch, Ctrl+wheel steps the scale', async () => {
  await withBrowser({}, async (browser) => {
    const page = await browser.newPage();
    await page.goto(server.url);
    await started(page);
    const box = await page.evaluate("(() => { const r = document.getElementById('screen').getBoundingClientRect(); return { x: r.left, y: r.top }; })()");
    const at = (col, row) => ({ x: box.x + cellX(col), y: box.y + cellY(row) });
    const wheel = (deltaY, modifiers = 0) => page.send('Input.dispatchMouseEvent', {
      type: 'mouseWheel', ...at(40, 10), deltaX: 0, deltaY, modifiers, pointerType: 'mouse' });
    await page.click(at(4, 4).x, at(4, 4).y);
    await waitForRow(page, 18, /文字/);
    await page.type('LINE3\r');
    await waitForRow(page, 4, /^ {4}LINE3/);
    await wheel(100);
    await waitForRow(page, 3, /^ {4}LINE3/);
    await wheel(200);
    await waitForRow(page, 2, /^ {80}$/);
    await wheel(-300);
    await waitForRow(page, 4, /^ {4}LINE3/);
    const before = await page.evaluate('Module.page.scale');
    await wheel(-100, 2);  // Ctrl: a step larger
    await page.waitFor(`Module.page.scale === ${before + 1}`, 5000, 'the scale a step larger');
    await wheel(100, 2);
    await page.waitFor(`Module.page.scale === ${before}`, 5000, 'the scale back');
    await waitForRow(page, 4, /^ {4}LINE3/);  // Ctrl+wheel does not scroll
  });
});

test('a link made by "Copy link" opens in a fresh profile as the same map, unnamed and unsaved', async () => {
  let link = null, saved = null;
  await withBrowser({}, async (browser) => {
    const page = await browser.newPage();
    await page.browser.send('Browser.grantPermissions', {
      permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'], origin: new URL(server.url).origin,
    });
    await page.goto(server.url + '?scale=1');
    await started(page);
    await typeAt(page, 3, 4, '地図 Map');
    await typeAt(page, 12, 10, 'x');
    await save(page, 'town.txt');
    const dir = await downloadsInto(page);
    await clickElement(page, '#download');
    saved = await waitForDownload(dir, 'town.txt');
    await clickElement(page, '#link');
    link = await page.waitFor('Module.page.link', 5000, 'the link');
    const copied = await page.evaluate('navigator.clipboard.readText()');
    if (copied !== link) throw new Error(`the clipboard holds ${copied}`);
    if (!/#map=[A-Za-z0-9_-]+$/.test(link)) throw new Error(`the link: ${link}`);
  });
  await withBrowser({}, async (browser) => {
    const page = await browser.newPage();
    await page.goto(link);
    await started(page);
    await waitForRow(page, 3, /^ {4}地図 Map/);
    await page.waitFor('Module.page.unsaved', 5000, 'the sheet counted as unsaved');
    // Unnamed: セーブ asks for a name.
    await save(page, 'copy.txt');
    const bytes = await driveFile(page, '/plotkit/copy.txt');
    if (Buffer.compare(bytes, saved) !== 0)
      throw new Error(`the link's map (${bytes.length} bytes) is not the download (${saved.length} bytes)`);
  });
});

test('"Download picture" is the picture plotkit --render makes of the map', async () => {
  await withBrowser({}, async (browser) => {
    const page = await browser.newPage();
    await page.goto(server.url + '?scale=1');
    await started(page);
    await page.click(cellX(15), cellY(20));  // 大きな道, 横, a road
    await page.click(cellX(16), cellY(18));
    await page.drag(cellX(20), cellY(6), cellX(30), cellY(8));
    await page.click(cellX(40), cellY(12), { button: 'right' });
    await typeAt(page, 3, 4, '町 Town');
    await save(page, 'town.txt');
    const dir = await downloadsInto(page);
    await clickElement(page, '#download');
    const map = join(kept, 'render-town.txt');
    writeFileSync(map, await waitForDownload(dir, 'town.txt'));
    await clickElement(page, '#picture');
    const png = join(kept, 'page-town.png');
    writeFileSync(png, await waitForDownload(dir, 'town.png'));
    const home = mkdtempSync(join(kept, 'home-'));
    const out = join(kept, 'render-town.png');
    const r = spawnSync(plotkit, ['--render', map, out], { env: { ...process.env, PLOTKIT_HOME: home }, encoding: 'utf8' });
    if (r.status !== 0) throw new Error(`plotkit --render: ${r.status} ${r.stderr}`);
    const want = readPng(out), got = readPng(png);
    const diff = imageDifference(want, got);
    if (diff) throw new Error(`the picture differs from --render's: ${diff}`);
  });
});

test('after one visit the page opens and edits with the server stopped', async () => {
  const own = await serve(pageDir);
  await withBrowser({}, async (browser) => {
    const page = await browser.newPage();
    await page.goto(own.url + '?scale=1');
    await started(page);
    await page.waitFor('navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller || ' +
      'new Promise((r) => navigator.serviceWorker.addEventListener("controllerchange", () => r(true))))', 20000,
      'the service worker');
    await own.close();
    await page.reload();
    await started(page);
    await typeAt(page, 3, 4, 'OFFLINE');
  });
});

test('a new build replaces the kept files at the next visit', async () => {
  const copy = mkdtempSync(join(kept, 'build-'));
  cpSync(pageDir, copy, { recursive: true });
  const own = await serve(copy);
  await withBrowser({}, async (browser) => {
    const page = await browser.newPage();
    await page.goto(own.url + '?scale=1');
    await started(page);
    await page.waitFor('navigator.serviceWorker.ready.then(() => true)', 20000, 'the service worker');
    await page.reload();
    await started(page);
    // Another build: another script and another worker.
    writeFileSync(join(copy, 'page.js'), readFileSync(join(copy, 'page.js'), 'utf8') + '\nwindow.newBuild = true;\n');
    writeFileSync(join(copy, 'service-worker.js'), readFileSync(join(copy, 'service-worker.js'), 'utf8')
      .replace(/const kBuild = '[^']*'/, "const kBuild = 'another'"));
    await page.reload();  // the visit that finds the new worker
    await page.waitFor("caches.keys().then((k) => k.includes('plotkit-another') && k.length === 1)", 20000,
      'the new build kept and the old one gone');
    await page.reload();
    await started(page);
    if (!(await page.evaluate('window.newBuild === true'))) throw new Error('the old build still runs');
  });
  await own.close();
});

test('manners: a labelled canvas, noscript, file://, the icon, copying without navigator.clipboard', async () => {
  await withBrowser({ args: [`--host-resolver-rules=${kHostRule}`] }, async (browser) => {
    const page = await browser.newPage();
    await page.goto(server.url + '?scale=1');
    await started(page);
    const canvas = await page.evaluate("(() => { const c = document.getElementById('screen'); return [c.getAttribute('role'), c.getAttribute('aria-label')]; })()");
    if (!canvas[0] || !/plotkit/.test(canvas[1] || '')) throw new Error(`the canvas: ${canvas}`);
    if (!/needs JavaScript/.test(await page.evaluate("document.querySelector('noscript').textContent")))
      throw new Error('no noscript notice');
    const missing = server.misses.filter((p) => !p.startsWith('/#'));
    if (missing.length) throw new Error(`not found: ${missing}`);
    // A file that is no map, and one far too large.
    const binary = join(kept, 'picture.bin');
    writeFileSync(binary, Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x00, 0x00, 0x01, 0x02, 0x1B, 0x00]));
    await chooseFile(page, binary);
    await page.waitFor("/no text/.test(document.getElementById('notice').textContent)", 5000, 'the binary notice');
    const large = join(kept, 'large.txt');
    writeFileSync(large, Buffer.alloc(1024 * 1024 + 1, 0x41));
    await chooseFile(page, large);
    await page.waitFor("/is larger than 1024 KiB/.test(document.getElementById('notice').textContent)", 5000,
      'the size notice');

    // Where navigator.clipboard is missing, a copied range goes out by the copy event.
    const insecure = await browser.newPage();
    await browser.send('Target.closeTarget', { targetId: page.targetId });
    await insecure.goto(insecureUrl() + '?scale=1');
    await started(insecure);
    if (await insecure.evaluate('!!navigator.clipboard')) throw new Error('navigator.clipboard is there');
    await insecure.evaluate("document.addEventListener('copy', (e) => { window.copiedOut = e.clipboardData.getData('text/plain') || Module.page.copied; })");
    await typeAt(insecure, 10, 30, 'XY');
    await copyRange(insecure, [10, 30], [10, 31]);
    await insecure.waitFor("Module.page.copied === 'XY'", 10000, 'the range copied');
    const notice = await insecure.evaluate("document.getElementById('notice').textContent");
    const out = await insecure.evaluate('window.copiedOut');
    if (out !== 'XY' && !/https or localhost/.test(notice))
      throw new Error(`the copy neither went out (${out}) nor said why not (${notice})`);
  });
  // Opened as a file, the page says why it cannot start and how to serve it.
  await withBrowser({}, async (browser) => {
    const page = await browser.newPage();
    await page.goto('file://' + resolve(pageDir, 'index.html'));
    const why = await page.waitFor("!document.getElementById('cannot-start').hidden && document.getElementById('cannot-start').textContent", 5000, 'the notice');
    if (!/http\.server/.test(why)) throw new Error(`the page says: ${why}`);
  });
});

server = await serve(pageDir);
let failed = 0;
// PLOTKIT_PAGE_CASE=words plays only the cases whose names hold them.
const only = process.env.PLOTKIT_PAGE_CASE;
for (const c of cases) {
  if (only && !c.name.includes(only)) continue;
  try {
    await c.body();
    console.log(`ok: ${c.name}`);
  } catch (e) {
    failed++;
    console.log(`FAILED: ${c.name}\n  ${e.message}`);
  }
}
await server.close();
if (!failed) rmSync(kept, { recursive: true, force: true });
else console.log(`(files kept in ${kept})`);
process.exit(failed ? 1 : 0);
