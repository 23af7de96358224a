// The page in headless Chromium, played as a user plays it: real pointer
// events with a hand's click lengths, fast drags, key presses and typed
// text, a reload, the download and files dropped on the page. Each screen
// is compared pixel for pixel with the window's golden images; the drive
// is read through the page.
//   node page_test.mjs PAGE_DIR GOLDEN_DIR
// Exit status 77 (skipped) where Chromium is missing.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { Browser, Page, findChromium, serve } from './chromium.mjs';
import {
  cellX, cellY, clickElement, copyRange, driveFile, screenRows, waitForDownload, waitForRow,
} from './session.mjs';
import { imageDifference, readPng, writePng } from './png.mjs';

const [pageDir, goldenDir] = process.argv.slice(2);
if (!findChromium()) {
  console.log('skipped: no chromium to run the page in (install the Debian package chromium)');
  process.exit(77);
}

const kept = mkdtempSync(join(tmpdir(), 'plotkit-page-'));
const golden = (name) => readPng(join(goldenDir, name + '.png'));

// Polls the canvas until it equals the golden image.
async function expectScreen(page, name, timeoutMs = 20000) {
  const want = golden(name);
  const end = Date.now() + timeoutMs;
  for (;;) {
    const got = await page.screen();
    const diff = imageDifference(want, got);
    if (!diff) return;
    if (Date.now() > end) {
      const path = join(kept, name + '.page.png');
      writePng(path, got);
      throw new Error(`${name}: ${diff} (the page: ${path})`);
    }
    await Page.pause(30);
  }
}

// The steps of the window's session, each ending on its golden screen.
const session = [
  ['window_start', (p) => p.mouse('mouseMoved', 320, 100)],
  ['window_road_box', (p) => p.click(cellX(15), cellY(20))],
  ['window_road_chosen', (p) => p.click(cellX(16), cellY(18))],
  ['window_road_stamped', async (p) => {
    await p.drag(cellX(20), cellY(6), cellX(30), cellY(8));
    await p.click(cellX(40), cellY(12), { button: 'right' });
  }],
  ['window_text_prompt', (p) => p.click(cellX(4), cellY(3))],
  ['window_text_typed', (p) => p.type('Main St 1\r')],
  // A tap: held longer than a pause, the arrow goes on to the next line.
  ['window_scrolled', (p) => p.click(cellX(0), cellY(18), { holdMs: 30 })],
  ['window_save_prompt', (p) => p.click(cellX(66), cellY(22))],
  ['window_save_done', (p) => p.type('town.txt\r')],
  ['window_saved', (p) => p.click(cellX(40), cellY(10))],
];

// The edit window's rows (2 to 16) of the screen text.
const editRows = (rows) => rows.slice(2, 17).join('\n');

// A file dropped on the page as a desktop drops it.
async function dropFile(page, path) {
  const at = { x: 320, y: 200 };
  const data = { items: [], files: [path], dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop'])
    await page.send('Input.dispatchDragEvent', { type, ...at, data });
}

const cases = [];
const test = (name, body) => cases.push({ name, body });

let typedRows = null;  // the edit window once the text is typed
let savedBytes = null;

test('the session of the window shows the same screens in the page', async (page) => {
  for (const [name, act] of session) {
    await act(page);
    await expectScreen(page, name);
    if (name === 'window_text_typed') typedRows = editRows(await screenRows(page));
  }
  if (await page.evaluate('document.title') !== 'town.txt — plotkit')
    throw new Error(`the title after the save: ${await page.evaluate('document.title')}`);
  savedBytes = await driveFile(page, '/plotkit/town.txt');
  if (savedBytes[savedBytes.length - 1] !== 0x1A) throw new Error('the saved map does not end with 0x1A');
});

test('a map saved before a reload is loaded again after it', async (page) => {
  // The drive is in the browser's storage once it has been written there.
  await page.waitFor('Module.page.syncs > 0', 20000, 'the drive written to storage');
  await page.reload();
  await page.mouse('mouseMoved', 320, 100);
  await expectScreen(page, 'window_start');
  await page.click(cellX(58), cellY(22));  // ロード
  await waitForRow(page, 18, /ファイル名/);
  await page.type('town.txt\r');
  await waitForRow(page, 18, /読み込み終了/);
  await page.click(cellX(40), cellY(10));
  await page.mouse('mouseMoved', 320, 100);
  const end = Date.now() + 20000;
  while (editRows(await screenRows(page)) !== typedRows) {
    if (Date.now() > end) throw new Error('the loaded map is not the one saved:\n' + editRows(await screenRows(page)));
    await Page.pause(30);
  }
});

test('the download is the saved file, byte for byte', async (page) => {
  const dir = mkdtempSync(join(kept, 'downloads-'));
  await page.browser.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
  await clickElement(page, '#download');
  const got = await waitForDownload(dir, 'town.txt');
  if (Buffer.compare(got, savedBytes) !== 0)
    throw new Error(`the download (${got.length} bytes) differs from the saved file (${savedBytes.length} bytes)`);
});

test('a dropped map file is copied into the drive and loaded', async (page) => {
  // The saved map under another name, dropped as a user drops it.
  const path = join(kept, 'dropped.txt');
  writeFileSync(path, savedBytes);
  await page.click(cellX(4), cellY(3));  // an edit, so that the drop has something to keep
  await waitForRow(page, 18, /文字/);
  await page.type('X\r');
  await page.waitFor('Module.page.unsaved', 20000, 'the edit seen as unsaved');
  await dropFile(page, path);
  // The edits are given up only when the load's question is answered yes.
  await waitForRow(page, 18, /^↓ {10}編集内容が破棄されます．　Ｏｋ：左クリック　Ｎｏ：右クリック/);
  await page.click(cellX(40), cellY(10));
  await page.mouse('mouseMoved', 320, 100);
  const end = Date.now() + 20000;
  while (editRows(await screenRows(page)) !== typedRows) {
    if (Date.now() > end) throw new Error('the dropped map is not shown:\n' + editRows(await screenRows(page)));
    await Page.pause(30);
  }
  const copied = await driveFile(page, '/plotkit/dropped.txt');
  if (Buffer.compare(copied, savedBytes) !== 0) throw new Error('the copy in the drive differs');
  // The edits given up leave no copy to name at the next visit.
  const copies = await page.evaluate("Module.FS.readdir('/plotkit/recovery').filter((n) => n.endsWith('.txt'))");
  if (copies.length !== 0) throw new Error(`recovery copies: ${copies}`);
});

test('a hostile dropped file neither escapes the drive nor stops the editor', async (page) => {
  const path = join(kept, '..\u0007evil:name.txt');
  writeFileSync(path, Buffer.from([0x1B, 0x5B, 0x32, 0x4A, 0x00, 0xFF, 0x81, 0x0D, 0x0A, 0x07, 0x1A]));
  await dropFile(page, path);
  await page.mouse('mouseMoved', 320, 100);
  await page.waitFor("Module.FS.readdir('/plotkit').includes('evil_name.txt')", 20000, 'the copy named evil_name.txt');
  // The editor still answers: 大きな道 opens its direction box.
  await page.click(cellX(15), cellY(20));
  await waitForRow(page, 18, /縦/);
  await page.click(cellX(40), cellY(12), { button: 'right' });
});

test('the external editor is not run in a page: the prompt row says so', async (page) => {
  const before = editRows(await screenRows(page));
  await page.click(cellX(75), cellY(22), { button: 'right' });
  await waitForRow(page, 18, /外部エディタはここでは起動出来ません/);
  await page.click(cellX(40), cellY(10));
  await waitForRow(page, 18, /^\S{0,2}\s*$/);
  if (editRows(await screenRows(page)) !== before) throw new Error('the sheet changed');
});

test('text composed with an input method is typed onto the sheet', async (page) => {
  await page.click(cellX(4), cellY(5));
  await waitForRow(page, 18, /文字/);
  // The composition shows in the input method, not in the editor, until it is committed.
  await page.send('Input.imeSetComposition', { text: 'ちず', selectionStart: 2, selectionEnd: 2 });
  await page.send('Input.imeSetComposition', { text: '地図', selectionStart: 2, selectionEnd: 2 });
  await page.send('Input.insertText', { text: '地図' });
  await page.type('\r');
  await waitForRow(page, 5, /^ {4}地図 /);
});

test('the clipboard: Ctrl+V makes the paste buffer, a copied range goes out', async (page) => {
  await page.browser.send('Browser.grantPermissions', {
    permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite'], origin: new URL(await page.evaluate('location.href')).origin,
  });
  await page.evaluate("navigator.clipboard.writeText('町XY\\nZ')");
  await page.key('v', { code: 'KeyV', keyCode: 86, modifiers: 2, commands: ['paste'] });
  await page.click(cellX(30), cellY(10), { button: 'right' });  // stamps the block
  await waitForRow(page, 10, /^ {30}町XY/);
  await waitForRow(page, 11, /^ {30}Z {3}/);
  await copyRange(page, [10, 30], [11, 33]);
  await page.waitFor("Module.page.copied === '町XY\\nZ'", 20000, 'the range on the clipboard');
  const text = await page.evaluate('navigator.clipboard.readText()');
  if (text !== '町XY\nZ') throw new Error(`the system clipboard holds ${JSON.stringify(text)}`);
  // A right click ends the range selection (its hint goes), the next the cut tool.
  await waitForRow(page, 24, /始点/);
  await page.click(cellX(40), cellY(12), { button: 'right' });
  await waitForRow(page, 24, /^[^始終]*$/);
  await page.click(cellX(40), cellY(12), { button: 'right' });
  await waitForRow(page, 18, /^\S{0,2}\s*$/);
});

test('終了 ends the session and the page starts another', async (page) => {
  await page.click(cellX(4), cellY(3));
  await waitForRow(page, 18, /文字/);
  await page.type('Y\r');
  await page.click(cellX(75), cellY(22));
  // The edited sheet is offered for saving: right ends without it.
  await waitForRow(page, 18, /クリック/);
  await page.click(cellX(40), cellY(10), { button: 'right' });
  await page.waitFor('Module.page.ended', 20000, 'the end of the session');
  await clickElement(page, '#restart');
  await page.mouse('mouseMoved', 320, 100);
  await expectScreen(page, 'window_start');
});

test('the settings are kept when the page is hidden, as the exit keeps them', async (page) => {
  await page.click(cellX(58), cellY(22), { button: 'right' });  // ロード: the data directory
  await waitForRow(page, 18, /パス名/);
  await page.type('maps\r');
  await page.mouse('mouseMoved', 320, 100);
  const other = await page.browser.send('Target.createTarget', { url: 'about:blank' });
  await page.waitFor("document.visibilityState === 'hidden'", 5000, 'the page hidden');
  await page.waitFor("Module.FS.analyzePath('/plotkit/plotkit.usr').exists", 5000, 'plotkit.usr written');
  await page.browser.send('Target.closeTarget', { targetId: other.targetId });
  const usr = await driveFile(page, '/plotkit/plotkit.usr');
  if (usr.length !== 98 || !usr.includes(Buffer.from('maps'))) throw new Error(`plotkit.usr: ${usr.toString('latin1')}`);
});

test('unsaved edits are kept when the page is hidden and named at the next visit', async (page) => {
  await page.click(cellX(4), cellY(7));
  await waitForRow(page, 18, /文字/);
  await page.type('KEEP ME\r');
  await waitForRow(page, 7, /KEEP ME/);
  const copies = "Module.FS.readdir('/plotkit/recovery').filter((n) => n.endsWith('.txt'))";
  const before = await page.evaluate(copies + '.length');
  const syncs = await page.evaluate('Module.page.syncs');
  // Another tab in front hides the page, well before the copy's quiet time.
  const other = await page.browser.send('Target.createTarget', { url: 'about:blank' });
  await page.waitFor("document.visibilityState === 'hidden'", 5000, 'the page hidden');
  await page.waitFor(copies + `.length > ${before}`, 1500, 'a recovery copy at once');
  await page.browser.send('Target.closeTarget', { targetId: other.targetId });
  await page.waitFor("document.visibilityState === 'visible'", 5000, 'the page shown again');
  await page.waitFor(`Module.page.syncs > ${syncs}`, 10000, 'the drive written to storage');
  await page.reload();
  if (!page.dialogs.includes('beforeunload')) throw new Error('leaving with unsaved edits did not ask');
  await page.waitFor("!document.getElementById('kept').hidden", 20000, 'the kept copies named');
  const named = await page.evaluate("document.getElementById('kept').textContent");
  if (!/recovery\/.+\.txt/.test(named)) throw new Error(`the page says: ${named}`);
  // The earlier copies go; this one is opened.
  for (const path of await page.evaluate("Array.from(document.querySelectorAll('#kept [data-discard]'), (b) => b.dataset.discard)"))
    if (!path.includes('untitled')) await clickElement(page, `#kept [data-discard="${path}"]`);
  await clickElement(page, '#kept [data-open*="untitled"]');
  await page.mouse('mouseMoved', 320, 100);
  await waitForRow(page, 7, /KEEP ME/);
  const left = await page.evaluate(copies);
  if (left.length !== 1 || !left[0].startsWith('untitled')) throw new Error(`copies left: ${left}`);
});

test('a second tab waits for the drive until the first one is closed', async (page) => {
  const second = await page.browser.newPage();
  await second.goto(new URL(await page.evaluate('location.href')).href);
  await second.waitFor("/another tab/.test(document.getElementById('notice').textContent)", 20000,
    'the notice of the tab that waits');
  if (await second.evaluate('Module.page.frames')) throw new Error('the second tab started beside the first');
  await page.browser.send('Target.closeTarget', { targetId: page.targetId });
  await second.waitFor('Module.page.frames > 0', 20000, 'the second tab started');
  await second.mouse('mouseMoved', 320, 100);
  // The copy this visit opened is named again, since it was never saved.
  await second.waitFor("!document.getElementById('kept').hidden", 20000, 'the kept copy named');
});

const server = await serve(pageDir);
const browser = await Browser.launch();
let failed = 0;
try {
  const page = await browser.newPage();
  await page.goto(server.url + '?scale=1');
  for (const c of cases) {
    try {
      await c.body(page);
      if (page.errors.length) throw new Error('the page reported: ' + page.errors.join('; '));
      console.log(`ok: ${c.name}`);
    } catch (e) {
      failed++;
      await page.screenshot(join(kept, 'failed.png')).catch(() => {});
      console.log(`FAILED: ${c.name}\n  ${e.message}`);
      break;  // each case goes on from the screen the one before left
    }
  }
  const foreign = server.requests.filter((r) => !/^\/(|index\.html|page\.js|page\.css|drive\.js|plotkit\.js|plotkit\.wasm|service-worker\.js|manifest\.webmanifest|icon\.png|icon-192\.png)$/.test(r));
  if (foreign.length) {
    failed++;
    console.log(`FAILED: the page asked for files it does not ship: ${foreign}`);
  }
} finally {
  await browser.close();
}
// The page as it opens on a dense display: a whole number of device pixels
// for each machine pixel, and clicks that land on the cell under them.
if (!failed) {
  const dense = await Browser.launch({ width: 1400, height: 1000, scale: 2 });
  try {
    const page = await dense.newPage();
    await page.goto(server.url);
    await page.waitFor('Module.page.frames > 0', 20000, 'the first frame');
    const fit = await page.evaluate(`(() => { const r = document.getElementById('screen').getBoundingClientRect();
      return { left: r.left, top: r.top, scale: r.width * devicePixelRatio / 640, height: r.height * devicePixelRatio / 400 }; })()`);
    if (fit.scale !== Math.round(fit.scale) || fit.scale < 2 || fit.height !== fit.scale)
      throw new Error(`the canvas is not at a whole scale: ${JSON.stringify(fit)}`);
    const css = (px) => px * fit.scale / 2;
    await page.click(fit.left + css(cellX(15)), fit.top + css(cellY(20)));  // 大きな道
    await waitForRow(page, 18, /縦/);
    console.log(`ok: a dense display shows the screen at scale ${fit.scale}, and clicks land on their cells`);
  } catch (e) {
    failed++;
    console.log(`FAILED: the page on a dense display\n  ${e.message}`);
  } finally {
    await dense.close();
  }
}
await server.close();
if (!failed) rmSync(kept, { recursive: true, force: true });
else console.log(`(screens kept in ${kept})`);
process.exit(failed ? 1 : 0);
