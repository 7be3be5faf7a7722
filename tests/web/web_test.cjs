// The program in a web page, driven in headless Chromium: every frame the canvas shows must be
// the page the scripted host shows for the same input, pixel for pixel.
//
//   node tests/web/web_test.cjs WEB_DIST RENDERER
// (playwright-core must be on NODE_PATH; Chromium is found on PATH.)
'use strict';
const { serve, launch } = require('./page.cjs');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const [dist, renderer] = process.argv.slice(2);
const palette = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];
let passed = 0, failed = 0;

// The scripted host's page after the formula and the actions.
function expected(formula, actions) {
  const out = path.join(os.tmpdir(), `plot3d-web-${process.pid}.raw`);
  execFileSync(renderer, ['--raw', out, formula, ...actions]);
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

async function expectShows(page, want, what) {
  let got;
  for (let i = 0; i < 100; ++i) {
    got = await canvasPage(page);
    if (got.equals(want)) { passed++; console.log(`ok - ${what}`); return; }
    await page.waitForTimeout(30);
  }
  let differ = 0;
  for (let i = 0; i < want.length; ++i) differ += got[i] !== want[i];
  failed++;
  console.log(`not ok - ${what}: the canvas differs from the scripted frame in ${differ} pixels`);
}

async function expectTitle(page, want, what) {
  let got;
  for (let i = 0; i < 100; ++i) {
    got = await page.title();
    if (got === want) { passed++; console.log(`ok - title ${what}`); return; }
    await page.waitForTimeout(30);
  }
  failed++;
  console.log(`not ok - title ${what}: "${got}", not "${want}"`);
}

// A key as a real keyboard sends it: code, key and the character it types.
async function key(page, code, keyValue) {
  await page.evaluate(([code, key]) => {
    for (const type of ['keydown', 'keyup'])
      window.dispatchEvent(new KeyboardEvent(type, { code, key, bubbles: true, cancelable: true }));
  }, [code, keyValue]);
}

// Pointer moves in one go (a resize every thousand), the last one to screen point (x, y): how
// many events wait for the program right after, how long the page took to queue them, and the
// script heap they left behind (after a collection).
async function flood(page, count, x, y) {
  return page.evaluate(([count, x, y]) => {
    const c = document.getElementById('screen'), r = c.getBoundingClientRect();
    const at = (sx, sy) => ({ clientX: r.left + (sx + 0.5) * r.width / 640, clientY: r.top + (sy + 0.5) * r.height / 200 });
    gc();
    const heap = performance.memory.usedJSHeapSize, t0 = performance.now();
    for (let i = 1; i < count; ++i) {
      c.dispatchEvent(new MouseEvent('mousemove', at(200 + i % 240, 60 + i % 80)));
      if (i % 1000 === 0) window.dispatchEvent(new Event('resize'));
    }
    c.dispatchEvent(new MouseEvent('mousemove', at(x, y)));
    const ms = performance.now() - t0, queued = Plot3d.queued;
    gc();
    return { queued, ms, heap: Math.max(0, performance.memory.usedJSHeapSize - heap) };
  }, [count, x, y]);
}

function check(ok, what) {
  if (ok) { passed++; console.log(`ok - ${what}`); } else { failed++; console.log(`not ok - ${what}`); }
}

async function pointAt(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  return [box.x + (x + 0.5) * box.width / 640, box.y + (y + 0.5) * box.height / 200];
}

// What a browser fetches, compressed as a web server would send it.
function transferredSize() {
  const zlib = require('zlib');
  let total = 0;
  for (const name of fs.readdirSync(dist))
    total += zlib.gzipSync(fs.readFileSync(path.join(dist, name)), { level: 9 }).length;
  return total;
}

async function main() {
  const size = transferredSize();
  console.log(`# page, script and WebAssembly: ${(size / 1024).toFixed(1)} KiB compressed`);
  if (size < 150 * 1024) { passed++; console.log('ok - the page is under 150 KB compressed'); }
  else { failed++; console.log('not ok - the page is over 150 KB compressed'); }
  const server = await serve(dist);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch(['--enable-precise-memory-info', '--js-flags=--expose-gc']);
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 960 } });
    const started = Date.now();
    await page.goto(url);
    await page.waitForFunction(() => window.Plot3d && Plot3d.frames > 0);
    const firstFrame = await page.evaluate(() => performance.now());
    console.log(`# first frame ${firstFrame.toFixed(0)} ms after navigation start (${Date.now() - started} ms by the clock)`);

    const formula = 'sin x * cos z';
    const actions = [];
    await expectTitle(page, 'plot3d', 'before a formula');
    // Typed in one go, more keys than the keystroke buffer holds: the program takes each one
    // as it comes, so the formula arrives whole.
    await page.evaluate(formula => {
      const keys = [];
      for (let i = 0; i < 20; ++i) keys.push(['KeyX', 'x'], ['Backspace', 'Backspace']);
      for (const c of formula)
        keys.push(c === ' ' ? ['Space', ' '] : c === '*' ? ['Digit8', '*', true] : ['Key' + c.toUpperCase(), c]);
      for (const [code, key, shiftKey] of keys)
        window.dispatchEvent(new KeyboardEvent('keydown', { code, key, shiftKey: !!shiftKey, bubbles: true, cancelable: true }));
    }, formula);
    await page.keyboard.press('Enter');
    await expectShows(page, expected(formula, actions), 'first frame, after 53 keys typed in one go');
    await expectTitle(page, 'plot3d \u2014 sin x * cos z', 'with the formula as typed');

    const steps = [
      [['Numpad4', 'ArrowLeft'], 'Left', 'keypad 4 with Num Lock off'],
      [['Numpad8', '8'], 'Up', 'keypad 8 with Num Lock on'],
      [['ArrowRight', 'ArrowRight'], 'Right', 'grey Right'],
      [['NumpadMultiply', '*'], 'Star', 'keypad *'],
      [['NumpadAdd', '+'], 'Plus', 'keypad +'],
      [['NumpadSubtract', '-'], 'Minus', 'keypad -'],
      [['Minus', '-'], null, 'the main keyboard minus does nothing'],
      [['ScrollLock', 'ScrollLock'], 'ScrollLock', 'Scroll Lock', 'plot3d \u2014 sin x * cos z \u2014 Scroll'],
      [['ArrowRight', 'ArrowRight'], 'Right', 'Right shifts in Scroll mode'],
      [['ScrollLock', 'ScrollLock'], 'ScrollLock', 'Scroll Lock off', 'plot3d \u2014 sin x * cos z'],
      [['F1', 'F1'], 'F1', 'Help window'],
      [['KeyA', 'a'], 'text:a', 'a key closes Help'],
      [['F2', 'F2'], 'F2', 'Options window'],
      [['ArrowDown', 'ArrowDown'], 'Down', 'Options: item 2'],
      [['Space', ' '], 'Space', 'Options: the entry field'],
      [['Period', '.'], 'text:.', 'Options: typing'],
      [['Digit1', '1'], 'text:1', 'Options: typing'],
      [['Enter', 'Enter'], 'Enter', 'Options: a new value'],
      [['Escape', 'Escape'], 'Esc', 'Options closed, the new frame'],
    ];
    for (const [[code, value], action, what, title] of steps) {
      await key(page, code, value);
      if (action) actions.push(action);
      await expectShows(page, expected(formula, actions), what);
      if (title) await expectTitle(page, title, what);
    }
    // The help key's closing keystroke is dropped (the renderer drops it as the program does).

    // The menu bar, reached by the last of a million moves (and a thousand resizes): they wait
    // as one move and one redraw, and the program takes only where the pointer ended.
    let moves = await flood(page, 1000000, 100, 2);
    const t0 = Date.now();
    await page.waitForFunction(() => Plot3d.queued === 0);
    console.log(`# a million moves: queued in ${moves.ms.toFixed(0)} ms, taken ${Date.now() - t0} ms later; ` +
                `${(moves.heap / 1024).toFixed(0)} KiB of script heap kept`);
    check(moves.queued <= 2, `a million moves wait as ${moves.queued} events`);
    actions.push('mouse:100,2', 'mouse:100,2');
    await expectShows(page, expected(formula, actions), 'menu bar after a million moves');
    let x, y;
    [x, y] = await pointAt(page, 30, 3);
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.up();
    actions.push('mouse:30,3', 'mouse:30,3,1', 'mouse:30,3,0');
    await expectShows(page, expected(formula, actions), 'Invert from the menu');

    // A dense frame, timed in the browser.
    await key(page, 'F2', 'F2');
    for (const [code, value] of [['Space', ' '], ['Period', '.'], ['Digit1', '1'], ['Enter', 'Enter'],
                                 ['ArrowDown', 'ArrowDown'], ['Space', ' '], ['Period', '.'], ['Digit0', '0'],
                                 ['Digit1', '1'], ['Enter', 'Enter'], ['Escape', 'Escape']])
      await key(page, code, value);
    await page.waitForTimeout(300);
    const times = await page.evaluate(async () => {
      const result = [];
      for (let i = 0; i < 5; ++i) {
        const before = Plot3d.frames, t0 = performance.now();
        window.dispatchEvent(new KeyboardEvent('keydown', { code: 'NumpadMultiply', key: '*' }));
        while (Plot3d.frames === before) await new Promise(r => setTimeout(r, 0));
        result.push(performance.now() - t0);
        await new Promise(r => setTimeout(r, 50));
      }
      return result;
    });
    times.sort((a, b) => a - b);
    console.log(`# dense frame (GridStep 0.1, LineStep 0.01) in the browser: ${times[2].toFixed(1)} ms (median of 5)`);
    actions.push('F2', 'Space', 'text:.1', 'Enter', 'Down', 'Space', 'text:.01', 'Enter', 'Esc',
                 'Star', 'Star', 'Star', 'Star', 'Star');
    await expectShows(page, expected(formula, actions), 'the dense frame');

    // "Save picture" downloads the renderer's picture of what the screen shows.
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
    const name = download.suggestedFilename();
    check(/^plot3d-\d{8}-\d{6}\.png$/.test(name), `the picture is named ${name}`);
    const saved = decodePng(fs.readFileSync(await download.path()));
    const want = expectedPicture(formula, actions);
    let differ = 0;
    for (let i = 0; i < want.rgb.length; i += 3) differ += want.rgb.compare(saved.rgb, i, i + 3, i, i + 3) !== 0;
    check(saved.width === 1280 && saved.height === 960 && saved.rgb.length === want.rgb.length && differ === 0,
          `the saved picture is the renderer's 1280 x 960 picture (${saved.width} x ${saved.height}, ${differ} pixels differ)`);

    // "Exit" ends the program; the page says so.
    [x, y] = await pointAt(page, 560, 2);
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.up();
    await page.waitForFunction(() => Plot3d.endedCode !== null, null, { timeout: 5000 });
    check(await page.locator('#ended').isVisible(), 'the page says the program has ended');
    // Nothing is queued for a program that has ended.
    moves = await flood(page, 200000, 320, 100);
    console.log(`# 200,000 moves after the end: ${(moves.heap / 1024).toFixed(0)} KiB of script heap kept`);
    check(moves.queued === 0, `after the end 200,000 moves queue ${moves.queued} events`);
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

main().catch(e => { console.error(e); console.log(`${passed} passed, ${failed + 1} failed`); process.exit(1); });
