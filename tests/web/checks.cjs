// What the browser tests share: the frames the renderer draws for the same input, the canvas
// read back as screen colours, and checks that wait for the page with a generous bound.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const palette = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];
// What passed and what failed, over the whole run.
const tally = { passed: 0, failed: 0 };
let renderer = null;

// The scripted host's page after the formula and the actions.
function expected(formula, actions, env = {}) {
  const out = path.join(os.tmpdir(), `plot3d-web-${process.pid}.raw`);
  execFileSync(renderer, ['--raw', out, formula, ...actions], { env: { ...process.env, ...env } });
  const page = fs.readFileSync(out);
  fs.unlinkSync(out);
  return page;
}

// A PNG's pixels as RGB bytes (8-bit RGB or RGBA, not interlaced: what the renderer and the
// browser write).
function decodePng(file) {
  const zlib = require('zlib');
  let at = 8, width = 0, height = 0, channels = 0;
  const data = [];
  while (at < file.length) {
    const length = file.readUInt32BE(at), type = file.toString('latin1', at + 4, at + 8);
    const body = file.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('not an 8-bit progressive PNG');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error(`PNG colour type ${body[9]}`);
    } else if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data)), stride = width * channels;
  const rows = Buffer.alloc(height * stride), rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? rows[y * stride + i - channels] : 0, b = y ? rows[(y - 1) * stride + i] : 0;
      const c = i >= channels && y ? rows[(y - 1) * stride + i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      rows[y * stride + i] = (line[i] + predicted) & 255;
    }
    for (let x = 0; x < width; ++x)
      rows.copy(rgb, (y * width + x) * 3, y * stride + x * channels, y * stride + x * channels + 3);
  }
  return { width, height, rgb };
}

// The renderer's picture (its default PNG) after the formula and the actions.
function expectedPicture(formula, actions) {
  const out = path.join(os.tmpdir(), `plot3d-web-${process.pid}.png`);
  execFileSync(renderer, [out, formula, ...actions]);
  const picture = decodePng(fs.readFileSync(out));
  fs.unlinkSync(out);
  return picture;
}

async function canvasPage(page) {
  const rgba = await page.evaluate(() => {
    const c = document.getElementById('screen');
    return Array.from(c.getContext('2d').getImageData(0, 0, 640, 200).data);
  });
  const out = Buffer.alloc(128000);
  for (let i = 0; i < 128000; ++i) {
    const rgb = (rgba[4 * i] << 16) | (rgba[4 * i + 1] << 8) | rgba[4 * i + 2];
    out[i] = palette.indexOf(rgb) & 0xFF;
  }
  return out;
}

// Waits for the canvas to show `want`: 100 looks at least, and for a costly frame as long as
// `seconds` besides.
async function expectShows(page, want, what, seconds = 0) {
  let got;
  const deadline = Date.now() + 1000 * seconds;
  for (let i = 0; i < 100 || Date.now() < deadline; ++i) {
    got = await canvasPage(page);
    if (got.equals(want)) { tally.passed++; console.log(`ok - ${what}`); return; }
    await page.waitForTimeout(30);
  }
  let differ = 0;
  for (let i = 0; i < want.length; ++i) differ += got[i] !== want[i];
  tally.failed++;
  console.log(`not ok - ${what}: the canvas differs from the scripted frame in ${differ} pixels`);
}

async function expectTitle(page, want, what) {
  let got;
  for (let i = 0; i < 100; ++i) {
    got = await page.title();
    if (got === want) { tally.passed++; console.log(`ok - title ${what}`); return; }
    await page.waitForTimeout(30);
  }
  tally.failed++;
  console.log(`not ok - title ${what}: "${got}", not "${want}"`);
}

// A key as a real keyboard sends it: code, key and the character it types.
async function key(page, code, keyValue) {
  await page.evaluate(([code, key]) => {
    for (const type of ['keydown', 'keyup'])
      window.dispatchEvent(new KeyboardEvent(type, { code, key, bubbles: true, cancelable: true }));
  }, [code, keyValue]);
}


function check(ok, what) {
  if (ok) { tally.passed++; console.log(`ok - ${what}`); } else { tally.failed++; console.log(`not ok - ${what}`); }
}

async function pointAt(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  return [box.x + (x + 0.5) * box.width / 640, box.y + (y + 0.5) * box.height / 200];
}

// The last line of a run, and its exit code.
function finish() {
  console.log(`${tally.passed} passed, ${tally.failed} failed`);
  process.exit(tally.failed ? 1 : 0);
}

function useRenderer(file) { renderer = file; }

module.exports = { tally, useRenderer, expected, decodePng, expectedPicture, canvasPage, expectShows,
                   expectTitle, key, check, pointAt, finish };
