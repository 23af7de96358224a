// The page's figures, measured in headless Chromium through its DevTools
// protocol: the page's size gzipped (goal: at most 1.5 MiB), load to first
// frame (goal: 300 ms), a frame after a click's press (goal: 16 ms) and the idle
// page's CPU over 10 s (goal: 0 %).
//   node browser_page_bench.mjs PAGE_DIR [--idle-seconds N] [--loads N]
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
const loads = option('--loads', 7);
if (!pageDir || !findChromium()) {
  console.log('usage: node browser_page_bench.mjs PAGE_DIR (and chromium installed)');
  process.exit(2);
}
const median = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const fmt = (v) => v.toFixed(1);
const report = (what, value, unit, goal, within) =>
  console.log(`${what.padEnd(34)} ${value.padStart(9)} ${unit.padEnd(3)} goal ${goal} ${within ? 'met' : 'NOT MET'}`);

let gz = 0;
for (const name of readdirSync(pageDir)) gz += gzipSync(readFileSync(join(pageDir, name)), { level: 9 }).length;
report('page gzipped', fmt(gz / 1048576), 'MiB', '<= 1.5', gz <= 1.5 * 1048576);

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
  report(`load to first frame (median of ${loads})`, fmt(median(firsts)), 'ms', '<= 300', median(firsts) <= 300);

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

  // The editor waits for a click: the page should do nothing at all.
  await page.mouse('mouseMoved', 320, 100);
  await Page.pause(1000);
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
  const frames = await page.evaluate('Module.page.frames');
  report(`idle script over ${idleSeconds} s`, fmt(idle.script), 'ms', '0', idle.script < 1);
  // What the browser does for any page, as a blank one shows it.
  await page.goto('data:text/html,<title>blank</title>');
  const blank = await busyOver(idleSeconds);
  report(`idle main thread over ${idleSeconds} s`, fmt(idle.busy), '%', `0 (a blank page: ${fmt(blank.busy)} %)`,
    idle.busy <= blank.busy + 0.1);
  console.log(`(frames drawn in all: ${frames})`);
} finally {
  await browser.close();
  await server.close();
}
