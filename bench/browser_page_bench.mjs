// The page's figures, measured in headless Chromium through its DevTools
// protocol: the page's size gzipped (goal: at most 0.5 MiB), load to first
// frame (goal: 100 ms), a frame after a click's press and after a pointer
// move in a drag (goal: within a frame, 16.7 ms), the idle page's CPU over
// 10 s (goal: no more than a blank page's; its script only the drive's
// lease, renewed every 5 s) and the page's CPU while a line input's cursor blinks
// over 20 s (goal: at most 0.2 % of the renderer).
//   node browser_page_bench.mjs PAGE_DIR [--idle-seconds N] [--blink-seconds N] [--loads N]
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { Browser, Page, findChromium, serve } from '../tests/browser/chromium.mjs';

const args = process.argv.slice(2);
const pageDir = args[0];
const option = (name, value) => {
  const i = args.indexOf(name);
  return i > 0 ? Number(args[i + 1]) : value;
};
const idleSeconds = option('--idle-seconds', 10);
const blinkSeconds = option('--blink-seconds', 20);
const loads = option('--loads', 7);
if (!pageDir || !findChromium()) {
  console.log('usage: node browser_page_bench.mjs PAGE_DIR (and chromium installed)');
  process.exit(2);
}
const kSettledMs = 40000;
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const fmt = (v) => v.toFixed(v < 1 ? 2 : 1);
const report = (what, value, unit, goal, within) =>
  console.log(`${what.padEnd(34)} ${value.padStart(9)} ${unit.padEnd(3)} goal ${goal} ${within ? 'met' : 'NOT MET'}`);

let gz = 0;
for (const name of readdirSync(pageDir)) gz += gzipSync(readFileSync(join(pageDir, name)), { level: 9 }).length;
report('page gzipped', fmt(gz / 1048576), 'MiB', '<= 0.5', gz <= 0.5 * 1048576);

const server = await serve(pageDir);
const browser = await Browser.launch();
try {
  const page = await browser.newPage();
  const firsts = [];
  for (let i = 0; i < loads; i++) {
    // A fresh start each time: nothing in the drive, nothing cached.
    await page.send('Network.enable');
    await page.send('Network.setCacheDisabled', { cacheDisabled: true });
    await page.goto(server.url + '?scale=1');
    firsts.push(await page.waitFor('Module.page.firstFrameAt', 20000, 'the first frame'));
  }
  const loadedAt = Date.now();
  report(`load to first frame (median of ${loads})`, fmt(median(firsts)), 'ms', '<= 100', median(firsts) <= 100);

  // Presses and releases on the menu and in the map, as a hand clicks.
  await page.evaluate('Module.page.buttonToFrame.length = 0');
  const cellX = (col) => col * 8 + 4, cellY = (row) => row * 16 + 8;
  const clickAfterMove = async (x, y, button) => {
    await page.mouse('mouseMoved', x, y);
    await Page.pause(60);
    await page.click(x, y, { button });
    await Page.pause(150);
  };
  for (let i = 0; i < 10; i++) {
    await clickAfterMove(cellX(15), cellY(20), 'left');  // 大きな道: the direction box opens
    await clickAfterMove(cellX(40), cellY(12), 'right');  // and closes
  }
  const lags = await page.evaluate('Module.page.buttonToFrame');
  const worst = Math.max(...lags);
  report(`click to frame (median of ${lags.length})`, fmt(median(lags)), 'ms', '<= 16', median(lags) <= 16);
  report('click to frame (slowest)', fmt(worst), 'ms', '<= 16', worst <= 16);

  // A drag of a road, the hand stopping between moves: from each pointer
  // event to the frame that shows the piece where it went.
  await clickAfterMove(cellX(15), cellY(20), 'left');  // 大きな道
  await clickAfterMove(cellX(16), cellY(18), 'left');  // 横
  await page.mouse('mouseMoved', cellX(10), cellY(8));
  await page.mouse('mousePressed', cellX(10), cellY(8), { buttons: 1 });
  await Page.pause(200);
  await page.evaluate('Module.page.moveToFrame.length = 0');
  for (let i = 0; i < 40; i++) {
    await page.mouse('mouseMoved', cellX(11 + i % 30), cellY(8 + (i & 1)), { buttons: 1 });
    await Page.pause(53 + (i * 7) % 40);  // rests of every length against the pace
  }
  await page.mouse('mouseReleased', cellX(40), cellY(9), { buttons: 0 });
  await clickAfterMove(cellX(40), cellY(12), 'right');
  const moveLags = await page.evaluate('Module.page.moveToFrame');
  report(`drag move to frame (median of ${moveLags.length})`, fmt(median(moveLags)), 'ms', '<= 16.7',
    median(moveLags) <= 16.7);
  report('drag move to frame (slowest)', fmt(Math.max(...moveLags)), 'ms', '<= 16.7',
    Math.max(...moveLags) <= 16.7);

  // The editor waits for a click: the page should do nothing at all, once
  // the recovery copy of the road drawn is written (2 s after the edit).
  await page.mouse('mouseMoved', 320, 100);
  await Page.pause(3000);
  await page.send('Performance.enable');
  const metric = async () => {
    const { metrics } = await page.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  };
  const busyOver = async (seconds) => {
    const before = await metric();
    await Page.pause(seconds * 1000);
    const after = await metric();
    return {
      busy: (after.TaskDuration - before.TaskDuration) / (after.Timestamp - before.Timestamp) * 100,
      script: (after.ScriptDuration - before.ScriptDuration) * 1000,
    };
  };
  const idle = await busyOver(idleSeconds);
  // The drive's lease is renewed every 5 s: a transaction of a millisecond.
  report(`idle script over ${idleSeconds} s`, fmt(idle.script), 'ms', `<= ${fmt(idleSeconds * 0.3)} (the lease)`,
    idle.script <= idleSeconds * 0.3);
  // A line input waits with its cursor blinking (文字 at a cell). V8's
  // memory reducer collects what the start left, once, about half a
  // minute after the load; the cursor is measured after it.
  await page.click(cellX(4), cellY(3));
  await Page.pause(Math.max(1000, kSettledMs - (Date.now() - loadedAt)));
  const blinking = await busyOver(blinkSeconds);
  await page.key('Enter', { keyCode: 13, text: '\r' });
  const frames = await page.evaluate('Module.page.frames');
  // What the browser does for any page, as a blank one shows it.
  await page.goto('data:text/html,<title>blank</title>');
  const blank = await busyOver(idleSeconds);
  report(`idle main thread over ${idleSeconds} s`, fmt(idle.busy), '%', `0 (a blank page: ${fmt(blank.busy)} %)`,
    idle.busy <= blank.busy + 0.1);
  report(`cursor blinking over ${blinkSeconds} s`, fmt(blinking.busy), '%', '<= 0.2', blinking.busy <= 0.2);
  console.log(`(frames drawn in all: ${frames})`);
} finally {
  await browser.close();
  await server.close();
}
