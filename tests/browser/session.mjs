// What the page's tests do as a user does it, and read back: the screen's
// text rows, the drive's files, the page's controls and its downloads.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

import { Page } from './chromium.mjs';

export const cellX = (col) => col * 8 + 4;
export const cellY = (row) => row * 16 + 8;

// The screen's text rows (0 to 24) as UTF-8.
export async function screenRows(page) {
  return (await page.evaluate('Module.page.screenText()')).split('\n');
}

export async function waitForRow(page, row, pattern, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const text = (await screenRows(page))[row] || '';
    if (pattern.test(text)) return text;
    if (Date.now() > end) throw new Error(`row ${row} never matched ${pattern}: "${text}"`);
    await Page.pause(30);
  }
}

export async function driveFile(page, path) {
  const list = await page.evaluate(`Array.from(Module.FS.readFile(${JSON.stringify(path)}))`);
  return Buffer.from(list);
}

export async function waitForDownload(dir, name, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (readdirSync(dir).includes(name)) {
      const bytes = readFileSync(join(dir, name));
      if (bytes.length) return bytes;
    }
    if (Date.now() > end) throw new Error(`no download ${name} in ${dir}: ${readdirSync(dir)}`);
    await Page.pause(50);
  }
}

export async function clickElement(page, selector) {
  const box = await page.evaluate(`(() => { const r = document.querySelector('${selector}').getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; })()`);
  await page.click(Math.round(box.x), Math.round(box.y));
}

// カット, 範囲指定, then the range from cell `from` to cell `to` ([row, col])
// copied into the paste buffer (the right button on the end cell).
export async function copyRange(page, [row1, col1], [row2, col2]) {
  await page.click(cellX(74), cellY(20));  // カット
  await page.click(cellX(22), cellY(18));  // 範囲指定
  await page.click(cellX(col1), cellY(row1));
  await page.click(cellX(col2), cellY(row2), { button: 'right' });
}
