// The program in a web page, driven in headless Chromium: every frame the canvas shows must be
// the page the scripted host shows for the same input, pixel for pixel.
//
//   node tests/web/web_test.cjs WEB_DIST RENDERER [--isolated]
// With --isolated the page is served cross-origin isolated, and so runs the program on threads.
// (playwright-core must be on NODE_PATH; Chromium is found on PATH.)
'use strict';
const { serve, launch } = require('./page.cjs');
const { tally, useRenderer, expected, decodePng, expectedPicture, expectShows, expectTitle, key, check, pointAt,
        finish } = require('./checks.cjs');
const fs = require('fs');
const path = require('path');

const [dist, renderer] = process.argv.slice(2).filter(a => !a.startsWith('--'));
const isolated = process.argv.includes('--isolated');
useRenderer(renderer);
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

// What a browser fetches for a visit, compressed as a web server would send it: the page, the
// program it runs (`program`: index or index-mt), its service worker, its manifest and icons.
function transferredSize(program) {
  const zlib = require('zlib');
  let total = 0;
  for (const name of fs.readdirSync(dist))
    if (!/^index(-mt)?[.]/.test(name) || name === 'index.html' || name.startsWith(program + '.'))
      total += zlib.gzipSync(fs.readFileSync(path.join(dist, name)), { level: 9 }).length;
  return total;
}

async function main() {
  const program = isolated ? 'index-mt' : 'index';
  const size = transferredSize(program);
  console.log(`# page, ${program}'s script and WebAssembly: ${(size / 1024).toFixed(1)} KiB compressed`);
  // The threaded program carries the runtime of its workers (their start, locks, waits): about
  // 25 KB more. The page's own share (its script in parts, the gallery's links, the phone's
  // text input, the kept history, the embedded view) is about 11 KB of it.
  const bound = isolated ? 180 : 155;
  check(size < bound * 1024, `the page is under ${bound} KB compressed`);
  const server = await serve(dist, { isolated });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch(['--enable-precise-memory-info', '--js-flags=--expose-gc']);
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 960 } });
    const started = Date.now();
    await page.goto(url);
    await page.waitForFunction(() => window.Plot3d && Plot3d.frames > 0);
    const firstFrame = await page.evaluate(() => performance.now());
    console.log(`# first frame ${firstFrame.toFixed(0)} ms after navigation start (${Date.now() - started} ms by the clock)`);
    // (A browser with one processor runs the isolated page on its one thread too.)
    const ran = await page.evaluate(() => [Plot3d.program, crossOriginIsolated, navigator.hardwareConcurrency]);
    const runs = ran[2] > 1 ? program : 'index';
    check(ran[0] === runs && ran[1] === isolated, `the page runs ${runs} (${ran[0]}, isolated: ${ran[1]}, ${ran[2]} processors)`);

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

    // A frame of 800 M points, which takes the page its turn many times (on threads, while the
    // helpers go on drawing), with a key pressed at its first turn: the program drops the keys
    // typed while it draws, and the frame is the renderer's.
    const midFrame = await page.evaluate(() => new Promise(resolve => {
      const send = (code, key) => { for (const type of ['keydown', 'keyup']) window.dispatchEvent(new KeyboardEvent(type, { code, key })); };
      for (const [code, key] of [['F2', 'F2'], ['Space', ' '], ['Period', '.'], ['Digit0', '0'], ['Digit0', '0'],
                                 ['Digit1', '1'], ['Enter', 'Enter'], ['ArrowDown', 'ArrowDown'], ['Space', ' '],
                                 ['Period', '.'], ['Digit0', '0'], ['Digit0', '0'], ['Digit1', '1'], ['Enter', 'Enter'],
                                 ['Escape', 'Escape']])
        send(code, key);
      const t0 = performance.now(), frames = Plot3d.frames;
      setTimeout(() => {
        send('NumpadMultiply', '*');
        const at = performance.now() - t0;
        // The frame on show when the key came, and when the program next waited.
        const wait = () => Plot3d.queued === 0 && Plot3d.frames > frames ? resolve({ at, took: performance.now() - t0 })
                                                                       : setTimeout(wait, 5);
        wait();
      }, 0);
    }));
    console.log(`# the key came ${midFrame.at.toFixed(0)} ms into the frame of 800 M points, which took ` +
                `${midFrame.took.toFixed(0)} ms`);
    actions.push('F2', 'Space', 'text:.001', 'Enter', 'Down', 'Space', 'text:.001', 'Enter', 'Esc');
    await expectShows(page, expected(formula, actions), 'a key pressed in the middle of a long frame is dropped', 60);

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
  finish();
}

main().catch(e => { console.error(e); tally.failed++; finish(); });
