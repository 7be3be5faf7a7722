// The web page as a visitor meets it: the browser's own keys, the page's messages and its end.
// Every frame is checked against the scripted host's page for the same input.
//
//   node tests/web/page_test.cjs WEB_DIST RENDERER
// (playwright-core must be on NODE_PATH; Chromium is found on PATH.)
'use strict';
const { serve, launch } = require('./page.cjs');
const { tally, useRenderer, expected, expectShows, expectTitle, key, check, pointAt, finish } = require('./checks.cjs');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [dist, renderer] = process.argv.slice(2);
useRenderer(renderer);

// Keys as a real keyboard sends them, each [code, key, modifiers]; for each, whether the page
// kept it from the browser (its default prevented).
function press(page, list) {
  return page.evaluate(list => list.map(([code, key, mods = {}]) => {
    const down = new KeyboardEvent('keydown', { code, key, ...mods, bubbles: true, cancelable: true });
    document.activeElement.dispatchEvent(down);
    document.activeElement.dispatchEvent(new KeyboardEvent('keyup', { code, key, ...mods, bubbles: true }));
    return down.defaultPrevented;
  }), list);
}

// The keys that type `s` on a US keyboard.
function typing(s) {
  const shifted = { '^': 'Digit6', '*': 'Digit8', '(': 'Digit9', ')': 'Digit0', '+': 'Equal' };
  const plain = { '.': 'Period', '-': 'Minus', '/': 'Slash', ' ': 'Space' };
  return [...s].map(c => shifted[c] ? [shifted[c], c, { shiftKey: true }] : plain[c] ? [plain[c], c]
                    : /[0-9]/.test(c) ? ['Digit' + c, c] : ['Key' + c.toUpperCase(), c]);
}

async function start(browser, url, options = {}) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, ...options });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.Plot3d && Plot3d.frames > 0);
  return { context, page };
}

// The browser's combinations stay the browser's, and type nothing: Meta+C typed a "c" into
// the formula, as the keys the program takes do.
async function browserKeys(browser, url) {
  const { context, page } = await start(browser, url);
  const combos = [['KeyR', 'r', { ctrlKey: true }, 'Ctrl+R'], ['KeyF', 'f', { ctrlKey: true }, 'Ctrl+F'],
                  ['KeyC', 'c', { metaKey: true }, 'Meta+C'], ['Equal', '=', { ctrlKey: true }, 'Ctrl+='],
                  ['ArrowLeft', 'ArrowLeft', { altKey: true }, 'Alt+Left'], ['KeyP', 'p', { ctrlKey: true }, 'Ctrl+P'],
                  ['KeyW', 'w', { ctrlKey: true }, 'Ctrl+W'], ['F5', 'F5', {}, 'F5'], ['F11', 'F11', {}, 'F11'],
                  ['F12', 'F12', {}, 'F12']];
  const prevented = await press(page, combos);
  combos.forEach(([, , , name], i) => check(!prevented[i], `${name} is not prevented`));
  const typed = await press(page, [...typing('x'), ['Enter', 'Enter']]);
  check(typed.every(p => p), 'the keys the program takes are prevented');
  await expectShows(page, expected('x', []), 'the formula has no letter of the combinations');

  // Tab leaves the screen for the page's links; keys there are the page's; Esc comes back.
  await page.keyboard.press('Tab');
  check(await page.evaluate(() => document.activeElement.id !== 'screen'), 'Tab takes the focus off the screen');
  check((await press(page, [['Enter', 'Enter']]))[0] === false, 'Enter on a link is the link\'s');
  await page.keyboard.press('Escape');
  check(await page.evaluate(() => document.activeElement.id === 'screen'), 'Esc brings the focus back');
  await expectShows(page, expected('x', []), 'the Esc that brought the focus back did not end the program');
  await key(page, 'NumpadAdd', '+');
  await expectShows(page, expected('x', ['Plus']), 'the program has the keys again');

  // At the end the title is the program's name again, and "Save picture" stays in reach.
  const [x, y] = await pointAt(page, 560, 2);
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.up();
  await page.waitForFunction(() => Plot3d.endedCode !== null, null, { timeout: 10000 });
  await expectTitle(page, 'plot3d', 'at the end');
  check(await page.evaluate(() => {
    const r = document.getElementById('save').getBoundingClientRect();
    return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2).id === 'save';
  }), '"Save picture" is not hidden at the end');
  await context.close();
}

// The page opened as a file says it must be served; a page whose WebAssembly (or, on threads,
// its workers' script) is missing says it could not load, and why.
async function loadFailures(browser, url) {
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto('file://' + path.resolve(dist, 'index.html'));
  await page.waitForSelector('#message', { state: 'visible', timeout: 10000 });
  const fileText = await page.textContent('#message');
  check(/served/.test(fileText) && /make web/.test(fileText) && /http\.server/.test(fileText),
        `file:// says it must be served and how: "${fileText}"`);

  await context.close();

  // A missing file of either program is told, with its name.
  const isolated = await serve(dist, { isolated: true });
  try {
    const threaded = `http://127.0.0.1:${isolated.address().port}/`;
    for (const [at, file, what] of [[url, 'index.wasm', 'WebAssembly'], [threaded, 'index-mt.wasm', 'threaded WebAssembly'],
                                    [threaded, 'index-mt.worker.js', 'worker\'s script']]) {
      const missing = await browser.newContext();
      const page = await missing.newPage();
      await page.route(url => url.pathname.endsWith('/' + file), route => route.fulfill({ status: 404, body: '' }));
      await page.goto(at);
      await page.waitForSelector('#message', { state: 'visible', timeout: 10000 });
      const text = await page.textContent('#message');
      check(/could not be loaded/.test(text) && text.includes(file), `a missing ${what} is told with its reason: "${text}"`);
      await missing.close();
    }
  } finally {
    isolated.close();
  }
}

// The first k for which the canvas shows the frame of `actions` followed by k times `repeated`
// (1 to 100), or 0; waits for the page to settle first.
async function repeatsShown(page, formula, actions, repeated) {
  await page.waitForFunction(() => Plot3d.queued === 0);
  const { canvasPage } = require('./checks.cjs');
  const got = await canvasPage(page);
  for (let k = 1; k <= 100; ++k)
    if (got.equals(expected(formula, [...actions, ...Array(k).fill(repeated)]))) return k;
  return 0;
}

// A phone: a tap brings up the keyboard through the input over the screen; its text (as an
// on-screen keyboard gives it, without keys) reaches the program; a press held on a zone
// repeats; the screen stays at least 640 device pixels wide.
async function phone(browser, url) {
  const { context, page } = await start(browser, url, {
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  let [x, y] = await pointAt(page, 320, 100);
  await page.touchscreen.tap(x, y);
  check(await page.evaluate(() => document.activeElement.id === 'text'), 'a tap focuses the text input');
  await page.keyboard.insertText('sin xx');
  // The keyboard takes a character back, and ends with an Enter that names no key's place.
  await page.evaluate(() => {
    const input = document.getElementById('text');
    input.value = input.value.slice(0, -1);
    input.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward', bubbles: true }));
  });
  await page.keyboard.insertText(' * cos z');
  await page.evaluate(() => document.activeElement.dispatchEvent(
    new KeyboardEvent('keydown', { key: 'Enter', code: '', bubbles: true, cancelable: true })));
  await expectShows(page, expected('sin x * cos z', []), 'the formula typed on the phone draws its frame');
  await page.waitForFunction(() => getComputedStyle(document.getElementById('text')).display === 'none');
  check(await page.evaluate(() => document.activeElement.id !== 'text'), 'the input is gone once the text is read');
  check(await page.evaluate(() => getComputedStyle(document.getElementById('screen')).touchAction === 'none'),
        'the screen takes its own touches (touch-action: none)');

  // Without a keyboard, the keys under the screen open the Options window and close it again.
  check(await page.isVisible('#keys'), 'a touch screen has keys under the screen');
  await page.tap('#keys button[data-code=F2]');
  await expectShows(page, expected('sin x * cos z', ['F2']), 'the F2 key opens the Options window');
  await page.tap('#keys button[data-code=ArrowDown]');
  await page.tap('#keys button[data-code=Escape]');
  await expectShows(page, expected('sin x * cos z', ['F2', 'Down', 'Esc']), 'Down and Esc close it again');

  // Held on the right-hand zone, a finger turns the picture again and again, until it lifts.
  [x, y] = await pointAt(page, 630, 100);
  const cdp = await context.newCDPSession(page);
  const frames = await page.evaluate(() => Plot3d.frames);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await page.waitForFunction(n => Plot3d.frames >= n + 8, frames, { timeout: 20000 });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const k = await repeatsShown(page, 'sin x * cos z', ['F2', 'Down', 'Esc', 'mouse:630,100'], 'Right');
  check(k >= 2, `a held press repeats: it turned the picture ${k} times`);

  // Turned to landscape, the screen fits the room above the bar, its 4:3 shape kept.
  for (const [width, height] of [[844, 390], [390, 844]]) {
    await page.setViewportSize({ width, height });
    await page.waitForFunction(([w, h]) => {
      const r = document.getElementById('screen').getBoundingClientRect();
      const bar = document.getElementById('bar').getBoundingClientRect();
      return innerWidth === w && innerHeight === h && r.right <= w + 0.5 && r.bottom <= bar.top + 0.5 &&
             Math.abs(r.width * 3 - r.height * 4) < 2;
    }, [width, height], { timeout: 10000 });
    check(true, `at ${width} x ${height} the screen fits above the bar in its 4:3 shape`);
  }
  await context.close();

  // Narrower than 640 device pixels, the screen keeps 640 and the room pans.
  const narrow = await start(browser, url, {
    viewport: { width: 300, height: 600 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
  const sizes = await narrow.page.evaluate(() => {
    const stage = document.getElementById('stage');
    return [document.getElementById('screen').getBoundingClientRect().width, stage.scrollWidth, stage.clientWidth];
  });
  check(sizes[0] >= 639.5 && sizes[1] > sizes[2],
        `at 300 device pixels the screen is 640 wide and the room pans (${sizes.join(', ')})`);
  await narrow.context.close();
}

// Typed on a phone one character at a time, the caret where a tap puts it (before the input's
// blank), through an input method's composition and a keyboard's correction: the program gets
// exactly the text, in the formula window and in an Options field.
async function phoneTyping(browser, url) {
  const { context, page } = await start(browser, url, {
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const cdp = await context.newCDPSession(page);
  const [x, y] = await pointAt(page, 320, 100);
  await page.touchscreen.tap(x, y);
  check(await page.evaluate(() => document.activeElement.id === 'text'), 'a tap focuses the text input');
  const caretAtTap = () => page.evaluate(() => document.getElementById('text').setSelectionRange(0, 0));
  async function oneByOne(s) {
    for (const c of s) {
      await caretAtTap();
      await page.keyboard.insertText(c);
    }
  }
  // A word composed letter by letter, then committed.
  await caretAtTap();
  for (const t of ['s', 'si', 'sin'])
    await cdp.send('Input.imeSetComposition', { text: t, selectionStart: t.length, selectionEnd: t.length });
  await cdp.send('Input.insertText', { text: 'sin' });
  await oneByOne(' x * cso');
  // The keyboard corrects the last word.
  await page.evaluate(() => {
    const input = document.getElementById('text');
    input.value = input.value.replace(/cso$/, 'cos');
    input.dispatchEvent(new InputEvent('input', { inputType: 'insertReplacementText', bubbles: true }));
  });
  await oneByOne(' z');
  await page.evaluate(() => document.activeElement.dispatchEvent(
    new KeyboardEvent('keydown', { key: 'Enter', code: '', bubbles: true, cancelable: true })));
  await expectShows(page, expected('sin x * cos z', []), 'the formula typed on the phone a character at a time');
  await expectTitle(page, 'plot3d \u2014 sin x * cos z', 'of the formula typed on the phone');

  // An Options value, typed the same way: Enter opens the first one.
  await page.tap('#keys button[data-code=F2]');
  await page.tap('#keys button[data-code=Enter]');
  await page.waitForFunction(() => getComputedStyle(document.getElementById('text')).display !== 'none');
  if (await page.evaluate(() => document.activeElement.id !== 'text')) await page.touchscreen.tap(x, y);
  await oneByOne('0.4');
  await expectShows(page, expected('sin x * cos z', ['F2', 'Enter', 'text:0.4']), 'an Options value typed on the phone');
  await context.close();
}

// The formula history lasts between visits: Up in the formula window of the next visit brings
// back the formula. A history over the program's bound, or not made of bytes, is not read,
// and stays as it was.
async function historyKept(browser, url) {
  const { context, page } = await start(browser, url);
  await press(page, [...typing('x*z'), ['Enter', 'Enter']]);
  await expectShows(page, expected('x*z', []), 'a formula for the history');
  const next = await context.newPage();
  await next.goto(url);
  await next.waitForFunction(() => window.Plot3d && Plot3d.frames > 0);
  await press(next, [['ArrowUp', 'ArrowUp'], ['Enter', 'Enter']]);
  await expectShows(next, expected('x*z', []), 'Up in the next visit\'s formula window brings the formula back');
  for (const [what, kept] of [['over the bound', 'tan x\n' + 'a'.repeat(3600)], ['not of bytes', 'tan x\n\u4e00\n']]) {
    await next.evaluate(kept => localStorage.setItem('plot3d.history', kept), kept);
    await next.goto(url);  // not the view's link, which would replay it
    await next.waitForFunction(() => window.Plot3d && Plot3d.frames > 0);
    await press(next, [['ArrowUp', 'ArrowUp'], ...typing('x'), ['Enter', 'Enter']]);
    await expectShows(next, expected('x', []), `a history ${what} brings nothing back`);
    check(await next.evaluate(() => localStorage.getItem('plot3d.history')) === kept, `a history ${what} is kept as it was`);
  }
  await context.close();
}

// A small phone at scale 1 (360 x 640), the strip of hints open: the screen is larger than its
// room and pans under a finger that moves; a touch then reaches each of the eight zones at the
// screen's edges.
async function smallPhone(browser, url) {
  const { context, page } = await start(browser, url, {
    viewport: { width: 360, height: 640 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true, locale: 'en-GB' });
  check(await page.isVisible('#strip p'), 'the strip of hints is open');
  await press(page, [...typing('x'), ['Enter', 'Enter']]);
  await expectShows(page, expected('x', []), 'a frame to turn');
  const cdp = await context.newCDPSession(page);
  const room = await page.evaluate(() => {
    const r = document.getElementById('stage').getBoundingClientRect();
    return [r.left, r.top, r.right, r.bottom];
  });
  const actions = [];
  for (const [x, y, key] of [[636, 100, 'Right'], [3, 100, 'Left'], [320, 197, 'Down'], [320, 14, 'Up'],
                             [636, 197, 'PgDn'], [3, 14, 'Home'], [3, 197, 'End'], [636, 14, 'PgUp']]) {
    // A finger moves the point to the room's middle.
    let [px, py] = await pointAt(page, x, y);
    const [mx, my] = [Math.round((room[0] + room[2]) / 2), Math.round((room[1] + room[3]) / 2)];
    const [dx, dy] = [mx - px, my - py];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: mx, y: my }] });
    for (let i = 1; i <= 8; ++i)
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: Math.round(mx + dx * i / 8), y: Math.round(my + dy * i / 8) }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    [px, py] = await pointAt(page, x, y);
    check(px > room[0] && px < room[2] && py > room[1] && py < room[3], `at 360 x 640 a finger brings the ${key} zone into the room`);
    await page.touchscreen.tap(px, py);
    actions.push(`mouse:${x},${y}`);
    const k = await repeatsShown(page, 'x', actions, key);
    check(k >= 1, `at 360 x 640, scale 1, a touch reaches the ${key} zone (${k} turns)`);
    for (let i = 0; i < k; ++i) actions.push(key);
  }
  await context.close();
}

// The "English texts" switch: remembered, it starts the first window over in English, and
// the Help window is the renderer's English one. The strip of hints folds, and stays folded;
// a Russian browser has none.
async function englishTexts(browser, url) {
  const { context, page } = await start(browser, url, { locale: 'en-GB' });
  check(await page.isVisible('#strip summary') && await page.isVisible('#strip p'), 'the strip of hints is open');
  await page.click('#strip summary');
  check(!(await page.isVisible('#strip p')), 'the strip folds');
  await Promise.all([page.waitForEvent('load'), page.check('#english')]);
  await page.waitForFunction(() => window.Plot3d && Plot3d.frames > 0);
  check(await page.isChecked('#english'), 'the switch is remembered');
  check(!(await page.isVisible('#strip p')), 'the folded strip is remembered');
  await press(page, [...typing('sin x * cos z'), ['Enter', 'Enter'], ['F1', 'F1']]);
  await expectShows(page, expected('sin x * cos z', ['F1'], { PLOT3D_LANG: 'en' }), 'the English Help window');
  // Switched off while a formula is in force: the next window is Russian, nothing starts over.
  await page.uncheck('#english');
  await press(page, [['KeyA', 'a'], ['F2', 'F2']]);
  await expectShows(page, expected('sin x * cos z', ['F1', 'text:a', 'F2']), 'switched back, the Russian Options window');
  await context.close();

  const russian = await start(browser, url, { locale: 'ru-RU' });
  check(!(await russian.page.isVisible('#strip')), 'a Russian browser shows no strip');
  check(!(await russian.page.isChecked('#english')), 'the switch is off at first');
  await russian.context.close();
}

// The icon and the manifest; a visit keeps the page, both programs: the visits after it are
// isolated by the service worker and run the program on threads; with the network gone the
// page loads and draws, and once the network is back an update shows at the next load.
async function offline(browser) {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'plot3d-web-'));
  fs.cpSync(dist, copy, { recursive: true });
  const server = await serve(copy);
  const url = `http://127.0.0.1:${server.address().port}/`;
  try {
    const { context, page } = await start(browser, url);
    const app = await page.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
      const icon = await fetch(document.querySelector('link[rel=icon]').href);
      const large = manifest.icons.find(i => parseInt(i.sizes, 10) >= 144);
      return { name: manifest.name, icon: icon.ok && icon.headers.get('Content-Type'),
               large: large ? (await fetch(large.src)).ok : false };
    });
    check(app.name === 'plot3d' && app.icon === 'image/png' && app.large,
          `the favicon and a manifest with a large icon (${JSON.stringify(app)})`);
    let kept = false;
    for (let i = 0; i < 200 && !kept; ++i) {
      kept = await page.evaluate(async () => {
        const cache = await caches.open('plot3d');
        for (const file of ['./', 'index.js', 'index.wasm', 'index-mt.js', 'index-mt.wasm', 'index-mt.worker.js'])
          if (!(await cache.match(file))) return false;
        return !!navigator.serviceWorker.controller;
      });
      if (!kept) await page.waitForTimeout(50);
    }
    check(kept, 'after one visit the page\'s files are kept');
    const program = () => page.evaluate(() => [Plot3d.program, crossOriginIsolated].join(' '));
    const threads = await page.evaluate(() => navigator.hardwareConcurrency > 1 ? 'index-mt true' : 'index true');
    check(await program() === 'index false', 'the first visit runs on one thread');

    await page.reload();
    await page.waitForFunction(() => window.Plot3d && Plot3d.frames > 0, null, { timeout: 20000 });
    check(await program() === threads, 'the next visit is isolated and runs on threads');
    await press(page, [...typing('x'), ['Enter', 'Enter']]);
    await expectShows(page, expected('x', []), 'the next visit draws');

    server.down = true;
    await page.reload();
    await page.waitForFunction(() => window.Plot3d && Plot3d.frames > 0, null, { timeout: 20000 });
    check(await program() === threads, 'offline, the kept page runs on threads');
    await press(page, [...typing('x'), ['Enter', 'Enter']]);
    await expectShows(page, expected('x', []), 'offline, the kept page loads and draws');

    server.down = false;
    const html = fs.readFileSync(path.join(copy, 'index.html'), 'utf8');
    fs.writeFileSync(path.join(copy, 'index.html'), html.replace('</head>', '<meta name="plot3d-update" content="2">\n</head>'));
    await page.reload();
    await page.waitForFunction(() => window.Plot3d && Plot3d.frames > 0);
    check(await page.evaluate(() => !!document.querySelector('meta[name=plot3d-update]')),
          'an update shows at the next load');
    await context.close();
  } finally {
    server.close();
    fs.rmSync(copy, { recursive: true, force: true });
  }
}

// The program the page loads: on threads only where it is isolated, may share memory and has
// more than one processor; each draws.
async function programChosen(browser, dist) {
  const servers = { plain: await serve(dist), isolated: await serve(dist, { isolated: true }) };
  try {
    for (const [served, processors, shared, want] of [['plain', 8, true, 'index'], ['isolated', 8, true, 'index-mt'],
                                                       ['isolated', 1, true, 'index'], ['isolated', 8, false, 'index']]) {
      const context = await browser.newContext();
      await context.addInitScript(([processors, shared]) => {
        Object.defineProperty(Navigator.prototype, 'hardwareConcurrency', { get: () => processors });
        if (!shared) delete self.SharedArrayBuffer;
      }, [processors, shared]);
      const page = await context.newPage();
      await page.goto(`http://127.0.0.1:${servers[served].address().port}/`);
      await page.waitForFunction(() => window.Plot3d && Plot3d.frames > 0, null, { timeout: 20000 });
      const what = `${served}, ${processors} processor${processors > 1 ? 's' : ''}${shared ? '' : ', no SharedArrayBuffer'}`;
      check(await page.evaluate(() => Plot3d.program) === want, `${what}: the page runs ${want}`);
      await press(page, [...typing('x'), ['Enter', 'Enter']]);
      await expectShows(page, expected('x', []), `${what}: the page draws`);
      await context.close();
    }
  } finally {
    for (const server of Object.values(servers)) server.close();
  }
}

// A notch of the wheel up is Size+, down Size-; Ctrl with the wheel is the browser's zoom.
async function wheel(browser, url) {
  const { context, page } = await start(browser, url);
  await press(page, [...typing('sin x * cos z'), ['Enter', 'Enter']]);
  await expectShows(page, expected('sin x * cos z', []), 'a frame to zoom');
  const [x, y] = await pointAt(page, 320, 100);
  await page.mouse.move(x, y);
  await page.mouse.wheel(0, -100);
  await expectShows(page, expected('sin x * cos z', ['mouse:320,100', 'Plus']), 'a notch up is Size+');
  for (let i = 0; i < 4; ++i) await page.mouse.wheel(0, 50);
  await expectShows(page, expected('sin x * cos z', ['mouse:320,100', 'Plus', 'Minus', 'Minus']),
                    'two notches down, in half notches, are Size- twice');
  const zoom = await page.evaluate(() => {
    const e = new WheelEvent('wheel', { deltaY: -100, ctrlKey: true, bubbles: true, cancelable: true });
    document.getElementById('screen').dispatchEvent(e);
    return e.defaultPrevented;
  });
  check(!zoom, 'Ctrl with the wheel is not prevented');
  await context.close();
}

// A button held on a zone repeats; a blur (or a hidden page) lets it go, and the repeats
// stop although no mouse-up comes.
async function blur(browser, url) {
  const { context, page } = await start(browser, url);
  await press(page, [...typing('x'), ['Enter', 'Enter']]);
  await expectShows(page, expected('x', []), 'a frame to turn');
  for (const how of ['blur', 'hidden']) {
    const [x, y] = await pointAt(page, 630, 100);
    await page.mouse.move(x, y);
    const frames = await page.evaluate(() => Plot3d.frames);
    await page.mouse.down();
    await page.waitForFunction(n => Plot3d.frames >= n + 8, frames, { timeout: 20000 });
    await page.evaluate(how => {
      if (how === 'blur') { window.dispatchEvent(new Event('blur')); return; }
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
      delete document.hidden;
    }, how);
    // Settled, the frame stays as it is for a second: the repeats have stopped.
    await page.waitForTimeout(200);
    await page.waitForFunction(() => Plot3d.queued === 0);
    const { canvasPage } = require('./checks.cjs');
    const before = await canvasPage(page), framesBefore = await page.evaluate(() => Plot3d.frames);
    await page.waitForTimeout(1000);
    const after = await canvasPage(page), framesAfter = await page.evaluate(() => Plot3d.frames);
    check(before.equals(after) && framesAfter === framesBefore,
          `after a ${how} with the button held the repeats stop (${framesAfter - framesBefore} frames more)`);
    await page.mouse.up();
  }
  // The program still takes the button: a click turns the picture once more.
  await page.mouse.down();
  await page.mouse.up();
  const k = await repeatsShown(page, 'x', ['mouse:630,100'], 'Right');
  check(k >= 4, `the program answers the button again (turned ${k} times in all)`);
  await context.close();
}

// Hostile starts: a fragment over the page's bound, and a page left before its program is ready.
async function early(browser, url) {
  // A link far too long for a recipe is refused with the reason, and the program starts.
  {
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', e => errors.push(e.message));
    await page.goto(url + '#r1.' + 'A'.repeat(1 << 20));
    try {
      await page.waitForFunction(() => window.Plot3d && Plot3d.frames > 0, null, { timeout: 20000 });
    } catch (e) {}
    check(await page.evaluate(() => !!window.Plot3d && Plot3d.frames > 0), 'a fragment over 1 MiB leaves the program running');
    check(await page.evaluate(() => window.Plot3d && /too long/.test(Plot3d.lastNote || '')),
          'a fragment over 1 MiB is refused with the reason');
    check(errors.length === 0, `a fragment over 1 MiB throws nothing (${errors.join('; ')})`);
    await context.close();
  }
  // Left while the program's script is there but its WebAssembly not yet: nothing throws.
  const context = await browser.newContext();
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', e => errors.push(e.message));
  let release;
  const held = new Promise(resolve => { release = resolve; });
  await page.route(u => /\/index(-mt)?\.wasm$/.test(u.pathname), async route => { await held; route.continue(); });
  await page.goto(url);
  await page.waitForFunction(() => typeof _WebFollowViewNow === 'function');
  await page.evaluate(() => {
    window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false }));
    document.getElementById('copy').click();
    document.getElementById('save').click();
  });
  await page.waitForTimeout(200);
  check(errors.length === 0, `leaving before the program is ready throws nothing (${errors.join('; ')})`);
  check(await page.evaluate(() => getComputedStyle(document.getElementById('message')).display === 'none'),
        'leaving before the program is ready shows no failure');
  release();
  await page.waitForFunction(() => window.Plot3d && Plot3d.frames > 0, null, { timeout: 20000 });
  await page.reload();
  await page.waitForFunction(() => window.Plot3d && Plot3d.frames > 0, null, { timeout: 20000 });
  check(errors.length === 0, `a reload after it throws nothing (${errors.join('; ')})`);
  await context.close();
}

async function main() {
  const server = await serve(dist);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  try {
    await early(browser, url);
    await browserKeys(browser, url);
    await phone(browser, url);
    await phoneTyping(browser, url);
    await smallPhone(browser, url);
    await englishTexts(browser, url);
    await historyKept(browser, url);
    await offline(browser);
    await programChosen(browser, dist);
    await wheel(browser, url);
    await blur(browser, url);
    await loadFailures(browser, url);
  } finally {
    await browser.close();
    server.close();
  }
  finish();
}

main().catch(e => { console.error(e); tally.failed++; finish(); });
