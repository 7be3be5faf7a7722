// Recipes in the web page, the way they can break: a session's link opened in a fresh page
// shows the canvas the renderer's replay of the same recipe shows; reload keeps the view; the
// saved picture carries the recipe (the renderer replays it, a drop restores it); a paste of a
// recipe, of a link, and of a formula in the formula window; hostile links change nothing; a
// recipe never ends the program, and a pasted line is typed into an Options field.
//
//   node tests/web/recipe_test.cjs WEB_DIST RENDERER [--isolated]
// With --isolated the page is served cross-origin isolated, and so runs the program on threads
// (where a recipe given to the page ends the program by an exception, to start it again).
// (playwright-core must be on NODE_PATH; Chromium is found on PATH.)
'use strict';
const { serve, launch, keys, text } = require('./page.cjs');
const { useRenderer, expected, canvasPage, expectShows, key, check, finish, tally } = require('./checks.cjs');
const { execFileSync, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [dist, renderer] = process.argv.slice(2).filter(a => !a.startsWith('--'));
const isolated = process.argv.includes('--isolated');
useRenderer(renderer);
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'plot3d-web-recipe-'));

async function start(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.Plot3d && Plot3d.frames > 0);
  const [program, processors] = await page.evaluate(() => [Plot3d.program, navigator.hardwareConcurrency]);
  if (program !== (isolated && processors > 1 ? 'index-mt' : 'index')) throw new Error(`the page runs ${program}`);
  return { context, page };
}

function type(page, s) {
  return keys(page, text(s));
}

// The recipe in the page's address, once the view has settled.
async function linkShown(page, want) {
  await page.waitForFunction(() => Plot3d.queued === 0 && /^#r1\./.test(location.hash), null, { timeout: 20000 });
  if (want) await expectShows(page, want, 'the session\'s view');
  await page.waitForTimeout(300);
  return page.evaluate(() => location.href);
}

function recipeOfLink(link) {
  return Buffer.from(link.slice(link.indexOf('#r1.') + 4), 'base64url').toString('latin1');
}

// The renderer replays the recipe (a text or a PNG): its exit code (0: the page matches).
function replayedByRenderer(file) {
  return spawnSync(renderer, ['--replay', file, path.join(tmp, 'out.png')]).status;
}

async function noteSays(page, words, what) {
  try {
    await page.waitForFunction(w => (Plot3d.lastNote || '').includes(w), words, { timeout: 20000 });
    check(true, what);
  } catch (e) {
    check(false, `${what}: the note says "${await page.evaluate(() => Plot3d.lastNote)}"`);
  }
}

const Formula = 'sin x * cos z';
const Actions = ['PgDn', 'PgDn', 'PgDn', 'Down', 'Right'];

async function session(browser, url) {
  const { context, page } = await start(browser, url);
  const entries = await page.evaluate(() => history.length);
  await type(page, Formula);
  await key(page, 'Enter', 'Enter');
  for (const [code, k] of [['PageDown', 'PageDown'], ['PageDown', 'PageDown'], ['PageDown', 'PageDown'],
                           ['ArrowDown', 'ArrowDown'], ['ArrowRight', 'ArrowRight']])
    await key(page, code, k);
  const want = expected(Formula, Actions);
  const link = await linkShown(page, want);
  check(/^[A-Za-z0-9._~:/?#\-]+$/.test(link), `the link holds URL-safe characters only (${link.length} characters)`);
  await page.click('#copy');
  check(await page.evaluate(() => Plot3d.copiedLink) === link, '"Copy link" copies the address with the recipe');
  const recipe = recipeOfLink(link);
  check(recipe.startsWith(`plot3d 1\n${Formula}\nPgDn*3\nDown\nRight\ncheck crc32 `), `the link's recipe:\n${recipe}`);
  const file = path.join(tmp, 'r.txt');
  fs.writeFileSync(file, recipe);
  check(replayedByRenderer(file) === 0, 'the renderer replays the link\'s recipe to the page the web page showed');

  // "Save picture": the browser's PNG with the recipe spliced in.
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
  const png = path.join(tmp, 'saved.png');
  await download.saveAs(png);
  check(replayedByRenderer(png) === 0, 'the saved picture carries the recipe, which the renderer replays');

  // Reload keeps the view; the history has no entry a key.
  check(await page.evaluate(() => history.length) === entries, 'the fragment replaced the history entry');
  await page.reload();
  await page.waitForFunction(() => window.Plot3d && Plot3d.frames > 0);
  await expectShows(page, want, 'reload keeps the view');
  await page.goto(url + 'manifest.webmanifest');
  await page.goBack();
  await page.waitForFunction(() => window.Plot3d && Plot3d.frames > 0);
  await expectShows(page, want, 'Back keeps the view');
  // A key and "Copy link" in one turn of the page: the address has not yet followed the
  // view, and the link copied is the new view's all the same.
  const fresh = await page.evaluate(() => {
    window.dispatchEvent(new KeyboardEvent('keydown', { code: 'ArrowLeft', key: 'ArrowLeft' }));
    window.dispatchEvent(new KeyboardEvent('keyup', { code: 'ArrowLeft', key: 'ArrowLeft' }));
    document.getElementById('copy').click();
    return Plot3d.copiedLink;
  });
  check(recipeOfLink(fresh).startsWith(`plot3d 1\n${Formula}\nPgDn*3\nDown\nRight\nLeft\ncheck crc32 `),
        `"Copy link" at once after a key copies the view that key made:\n${recipeOfLink(fresh)}`);
  await context.close();
  return { link, want, recipe, png };
}

async function opened(browser, url, { link, want, recipe, png }) {
  // The link in a fresh page.
  let { context, page } = await start(browser, link);
  await expectShows(page, want, 'the link opened in a fresh page shows the same canvas');
  await noteSays(page, 'replayed', 'the fresh page says "replayed"');
  await context.close();

  // A dropped picture, a pasted recipe and a pasted link restore the view.
  const bytes = Array.from(fs.readFileSync(png));
  for (const [what, give] of [
    ['a dropped picture', page => page.evaluate(bytes => {
      const dt = new DataTransfer();
      dt.items.add(new File([new Uint8Array(bytes)], 'saved.png', { type: 'image/png' }));
      document.getElementById('screen').dispatchEvent(new DragEvent('drop', { dataTransfer: dt, bubbles: true, cancelable: true }));
    }, bytes)],
    ['a pasted recipe', page => paste(page, recipe)],
    ['a pasted link', page => paste(page, link)]]) {
    ({ context, page } = await start(browser, url));
    await type(page, 'x');
    await key(page, 'Enter', 'Enter');
    await expectShows(page, expected('x', []), `another view before ${what}`);
    await give(page);
    await expectShows(page, want, `${what} restores the view`);
    await context.close();
  }

  // In the formula window a paste types its first line; hostile links change nothing.
  ({ context, page } = await start(browser, url));
  await paste(page, 'x*z\nPgDn');
  await key(page, 'Enter', 'Enter');
  await expectShows(page, expected('x*z', []), 'a paste in the formula window types its first line');
  await context.close();
  for (const bad of ['#r1.!!', '#r1.cGxvdDNk', '#r1.' + 'A'.repeat(100000)]) {
    ({ context, page } = await start(browser, url + bad));
    await noteSays(page, 'recipe', `the link ${bad.slice(0, 16)}… is refused with a reason`);
    await type(page, 'x');
    await key(page, 'Enter', 'Enter');
    await expectShows(page, expected('x', []), `the program goes on after ${bad.slice(0, 16)}…`);
    await context.close();
  }
}

// A link whose recipe would end the program: the replay stops before that action and says so,
// and the program goes on (PgDn turns it once more); other pasted text is typed where the
// program waits for text, here the Options window's line-density field.
async function neverEnds(browser, url) {
  const ending = `plot3d 1\n${Formula}\nPgDn\nEsc\ncheck crc32 00000000\n`;
  let { context, page } = await start(browser, url + '#r1.' + Buffer.from(ending).toString('base64url'));
  await noteSays(page, 'stopped before action 2', 'a link whose Esc would end the program stops before it');
  await expectShows(page, expected(Formula, ['PgDn']), 'the page stops on the view before the Esc');
  await key(page, 'PageDown', 'PageDown');
  await expectShows(page, expected(Formula, ['PgDn', 'PgDn']), 'the program goes on after the stopped replay');
  await key(page, 'F2', 'F2');
  await key(page, 'ArrowDown', 'ArrowDown');
  await key(page, 'Space', ' ');
  await paste(page, '0.4\nPgDn');
  await key(page, 'Enter', 'Enter');
  await key(page, 'Escape', 'Escape');
  await expectShows(page, expected(Formula, ['PgDn', 'PgDn', 'F2', 'Down', 'Space', 'text:0.4', 'Enter', 'Esc']),
                    'a pasted line is typed into an Options field');
  await context.close();
}

// The view inside a page of another origin: "Copy the frame" gives its <iframe>; in the other
// page it shows the recipe's picture, takes no key before a click (the other page has them),
// and takes them after one.
async function embedded(browser, url, { link, want }) {
  let { context, page } = await start(browser, link);
  await expectShows(page, want, 'the link opened for the frame');
  await page.click('#copy-frame');
  const frame = await page.evaluate(() => Plot3d.copiedFrame);
  check(/^<iframe src="http:\/\/127\.0\.0\.1:[0-9]+\/\?embed#r1\.[A-Za-z0-9_-]+" /.test(frame || ''),
        `"Copy the frame" copies the <iframe> of the view: ${(frame || '').slice(0, 60)}…`);
  await context.close();

  const other = require('http').createServer((req, res) => {
    res.writeHead(200, { 'Content-Type': 'text/html' });
    res.end(`<!doctype html><title>notes</title><input id="notes"> ${frame}`);
  });
  await new Promise(resolve => other.listen(0, '127.0.0.1', resolve));
  try {
    context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    page = await context.newPage();
    await page.goto(`http://127.0.0.1:${other.address().port}/`);
    const handle = await page.waitForSelector('iframe');
    const view = await handle.contentFrame();
    await view.waitForFunction(() => window.Plot3d && Plot3d.frames > 0 && Plot3d.queued === 0, null, { timeout: 20000 });
    await expectShows(view, want, 'the frame in a page of another origin shows the recipe\'s picture');
    check(await view.evaluate(() => Plot3d.embedded && getComputedStyle(document.getElementById('full')).display !== 'none' &&
                                    getComputedStyle(document.getElementById('copy')).display === 'none'),
          'the frame shows the screen and a link to the full page');
    await page.focus('#notes');
    await page.keyboard.press('PageDown');
    await page.keyboard.type('ab');
    check(await page.inputValue('#notes') === 'ab', 'before a click the other page has its keys');
    await view.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown', { code: 'PageDown', key: 'PageDown', bubbles: true, cancelable: true })));
    await page.waitForTimeout(300);
    await expectShows(view, want, 'before a click the frame takes no key');
    const box = await handle.boundingBox();
    const canvas = await (await view.$('#screen')).boundingBox();
    await page.mouse.click(canvas.x + canvas.width * 320.5 / 640, canvas.y + canvas.height * 100.5 / 200);
    await page.keyboard.press('PageDown');
    await expectShows(view, expected(Formula, [...Actions, 'mouse:320,100', 'PgDn']), 'after a click the frame takes the keys');
    check(box.width > 0, 'the frame has its size');
    await context.close();
  } finally {
    other.close();
  }
}

// A link made with the English texts, the Help window open, opened in a page whose switch is
// off: the same canvas, and the switch turned on.
async function englishLink(browser, url) {
  let { context, page } = await start(browser, url);
  await Promise.all([page.waitForEvent('load'), page.click('#english')]);  // the page starts over in English
  await page.waitForFunction(() => window.Plot3d && Plot3d.frames > 0 && Plot3d.englishTexts);
  await type(page, Formula);
  await key(page, 'Enter', 'Enter');
  await key(page, 'F1', 'F1');
  const want = expected(Formula, ['F1'], { PLOT3D_LANG: 'en' });
  const link = await linkShown(page, want);
  check(recipeOfLink(link).startsWith(`plot3d 1\ntexts en\n${Formula}\n`), 'the link\'s recipe names the English texts');
  await context.close();
  ({ context, page } = await start(browser, link));
  await expectShows(page, want, 'the English link replays to the same Help window in a page with the switch off');
  check(await page.evaluate(() => document.getElementById('english').checked), 'the replay turned the switch on');
  await context.close();
}

// The recipe file every host replays (tests/e2e has the window's side): pasted in a page
// with the switch off, it gives the renderer's page for the same actions, English texts.
async function everyHost(browser, url) {
  const file = path.join(__dirname, '..', 'recipes', 'v1', 'every-host.txt');
  const text = fs.readFileSync(file, 'latin1');
  check(replayedByRenderer(file) === 0, 'the renderer replays the recipe file to its check');
  const lines = text.trimEnd().split('\n');
  check(lines[1] === 'texts en', 'the file names the English texts');
  const actions = [];
  for (const line of lines.slice(3, -1)) {
    const m = /^(.*)\*([0-9]+)$/.exec(line);
    for (let i = 0; i < (m ? +m[2] : 1); ++i) actions.push(m ? m[1] : line);
  }
  const { context, page } = await start(browser, url);
  await type(page, 'x');
  await key(page, 'Enter', 'Enter');
  await paste(page, text);
  await expectShows(page, expected(lines[2], actions, { PLOT3D_LANG: 'en' }),
                    'the recipe file gives the renderer\'s page in the web page');
  await noteSays(page, 'replayed', 'the web page says "replayed" for the recipe file');
  await context.close();
}

// zlib's CRC-32 of the bytes: the recipe's check of a page.
function crc32(bytes) {
  let crc = ~0;
  for (const b of bytes) {
    crc ^= b;
    for (let k = 0; k < 8; ++k) crc = (crc >>> 1) ^ (0xEDB88320 & -(crc & 1));
  }
  return (~crc >>> 0).toString(16).padStart(8, '0');
}

// Every recipe of version 1 in the tree, opened as a link in a fresh page: the canvas ends on
// the recipe's check.
async function corpus(browser, url) {
  const folder = path.join(__dirname, '..', 'recipes', 'v1');
  for (const name of fs.readdirSync(folder).filter(n => n.endsWith('.txt')).sort()) {
    const text = fs.readFileSync(path.join(folder, name), 'latin1');
    const want = /check crc32 ([0-9a-f]{8})\n?$/.exec(text)[1];
    const { context, page } = await start(browser, url + '#r1.' + Buffer.from(text).toString('base64url'));
    let got = '';
    for (let i = 0; i < 300 && got !== want; ++i) {
      got = crc32(await canvasPage(page));
      if (got !== want) await page.waitForTimeout(50);
    }
    check(got === want, `the corpus recipe ${name} replays in the web page to its check (${got})`);
    await context.close();
  }
}

// The bar's "Examples": an entry for every recipe of docs/examples, whose link, followed,
// replays the example to its check.
async function examples(browser, url) {
  const folder = path.join(__dirname, '..', '..', 'docs', 'examples');
  const names = fs.readdirSync(folder).filter(n => n.endsWith('.txt')).sort();
  const { context, page } = await start(browser, url);
  await type(page, 'x');
  await key(page, 'Enter', 'Enter');
  const listed = await page.evaluate(() => Array.from(document.querySelectorAll('#examples a'), a => a.textContent));
  check(JSON.stringify(listed) === JSON.stringify(names.map(n => n.slice(0, -4))), `the bar lists the examples: ${listed}`);
  for (const name of names) {
    const text = fs.readFileSync(path.join(folder, name), 'latin1');
    const want = /check crc32 ([0-9a-f]{8})\n?$/.exec(text)[1];
    await page.click('#examples summary');
    await page.click(`#examples a:text-is("${name.slice(0, -4)}")`);
    let got = '';
    for (let i = 0; i < 300 && got !== want; ++i) {
      got = crc32(await canvasPage(page));
      if (got !== want) await page.waitForTimeout(50);
    }
    check(got === want, `the example ${name} chosen in the bar replays to its check (${got})`);
  }
  await context.close();
}

function paste(page, text) {
  return page.evaluate(text => {
    const dt = new DataTransfer();
    dt.setData('text/plain', text);
    document.getElementById('screen').dispatchEvent(new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true }));
  }, text);
}

// The length of the link of a 50-action session, without a reset.
function fiftyActions() {
  const actions = [];
  const words = ['PgDn', 'Left', 'Down', 'Home', 'PgUp', 'Right', 'Up', 'End', 'Star', 'Plus'];
  for (let i = 0; i < 50; ++i) actions.push(words[(i * 7) % words.length]);
  const out = path.join(tmp, 'fifty.txt');
  execFileSync(renderer, ['--recipe', out, Formula, ...actions]);
  const text = fs.readFileSync(out);
  const link = 'https://example.org/plot3d/#r1.' + text.toString('base64url');
  console.log(`# a 50-action session: a recipe of ${text.length} bytes, a link of ${link.length} characters`);
  check(link.length < 2000, 'the link of a 50-action session is under 2,000 characters');
}

async function main() {
  const server = await serve(dist, { isolated });
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  try {
    const made = await session(browser, url);
    await opened(browser, url, made);
    await embedded(browser, url, made);
    await englishLink(browser, url);
    await neverEnds(browser, url);
    await everyHost(browser, url);
    await corpus(browser, url);
    await examples(browser, url);
    fiftyActions();
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(tmp, { recursive: true, force: true });
  }
  finish();
}

main().catch(e => { console.error(e); tally.failed++; finish(); });
