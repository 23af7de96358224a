// The icon three times as large, each pixel a block of 3 x 3, for the app's
// manifest (an installed app wants an icon of 192 pixels at least).
//   node scale_icon.mjs IN.png OUT.png   (8-bit RGB, not interlaced)
import { readFileSync, writeFileSync } from 'node:fs';
import { deflateSync, inflateSync } from 'node:zlib';

const [from, to] = process.argv.slice(2);
const png = readFileSync(from);
const width = png.readUInt32BE(16), height = png.readUInt32BE(20);
if (png[24] !== 8 || png[25] !== 2 || png[28] !== 0) throw new Error(`${from}: not 8-bit RGB`);
const idat = [];
for (let pos = 8; pos < png.length;) {
  const len = png.readUInt32BE(pos);
  if (png.toString('latin1', pos + 4, pos + 8) === 'IDAT') idat.push(png.subarray(pos + 8, pos + 8 + len));
  pos += 12 + len;
}
const raw = inflateSync(Buffer.concat(idat));
const stride = width * 3;
const rows = [];
let prev = Buffer.alloc(stride);
for (let y = 0; y < height; y++) {
  const f = raw[y * (stride + 1)];
  const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
  for (let i = 0; i < stride; i++) {
    const a = i >= 3 ? line[i - 3] : 0, b = prev[i], c = i >= 3 ? prev[i - 3] : 0;
    const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    const pred = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][f];
    line[i] = (line[i] + pred) & 0xFF;
  }
  rows.push(line);
  prev = line;
}
const k = 3, out = Buffer.alloc(height * k * (width * k * 3 + 1));
let o = 0;
for (const line of rows) {
  for (let r = 0; r < k; r++) {
    out[o++] = 0;
    for (let x = 0; x < width; x++)
      for (let j = 0; j < k; j++, o += 3) line.copy(out, o, x * 3, x * 3 + 3);
  }
}
const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let i = 0; i < 8; i++) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
const chunk = (type, body) => {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, 'latin1');
  let c = 0xFFFFFFFF;
  for (const b of Buffer.concat([head.subarray(4), body])) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE((c ^ 0xFFFFFFFF) >>> 0, 0);
  return Buffer.concat([head, body, crc]);
};
const ihdr = Buffer.alloc(13);
ihdr.writeUInt32BE(width * k, 0);
ihdr.writeUInt32BE(height * k, 4);
ihdr.set([8, 2, 0, 0, 0], 8);
writeFileSync(to, Buffer.concat([png.subarray(0, 8), chunk('IHDR', ihdr),
  chunk('IDAT', deflateSync(out, { level: 9 })), chunk('IEND', Buffer.alloc(0))]));
