// What the browser scripts share: the web page served from its folder on the loopback, a
// headless Chromium found on PATH, and keys sent as a real keyboard sends them. (playwright-core must be on NODE_PATH.)
'use strict';
const { chromium } = require('playwright-core');
const http = require('http');
const fs = require('fs');
const path = require('path');

function findChromium() {
  for (const dir of (process.env.PATH || '').split(':'))
    for (const name of ['chromium', 'chromium-browser'])
      if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  throw new Error('chromium not found on PATH');
}

// Serves the folder on 127.0.0.1 at a free port; resolves to the server. While the server's
// `down` is set, it drops every connection unanswered, as a network that is gone. With
// `isolated`, every answer carries the two headers that make the page cross-origin isolated
// (and so the program run on threads).
function serve(root, { isolated = false } = {}) {
  const isolation = isolated ? { 'Cross-Origin-Opener-Policy': 'same-origin',
                                 'Cross-Origin-Embedder-Policy': 'require-corp' } : {};
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
                  '.webmanifest': 'application/manifest+json' };
  const server = http.createServer((req, res) => {
    if (server.down) { req.socket.destroy(); return; }
    const asked = req.url.split('?')[0];  // the query is the page's own (?embed)
    const file = path.join(root, asked === '/' ? 'index.html' : path.normalize(asked).replace(/^(\.\.[/\\])+/, ''));
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', ...isolation });
      res.end(data);
    });
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Headless Chromium without its background traffic; the sandbox is given up only as root,
// where Chromium will not start with it.
function launch(extraArgs = []) {
  const root = typeof process.getuid === 'function' && process.getuid() === 0;
  return chromium.launch({
    executablePath: findChromium(), headless: true,
    args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run',
           '--disable-sync', ...extraArgs, ...(root ? ['--no-sandbox'] : [])],
  });
}

// Keys as a real keyboard sends them, [code, key, shift] each, in one go.
function keys(page, list) {
  return page.evaluate(list => {
    for (const [code, key, shiftKey] of list)
      for (const type of ['keydown', 'keyup'])
        window.dispatchEvent(new KeyboardEvent(type, { code, key, shiftKey: !!shiftKey, bubbles: true, cancelable: true }));
  }, list);
}

// The keys that type `s` on a US keyboard.
function text(s) {
  const shifted = { '^': 'Digit6', '*': 'Digit8', '(': 'Digit9', ')': 'Digit0', '+': 'Equal' };
  const plain = { '.': 'Period', '-': 'Minus', '/': 'Slash', ' ': 'Space' };
  return [...s].map(c => shifted[c] ? [shifted[c], c, true] : plain[c] ? [plain[c], c]
                    : /[0-9]/.test(c) ? ['Digit' + c, c] : ['Key' + c.toUpperCase(), c]);
}

// A page of the program served by `server`, once its first frame is drawn; it throws unless
// the page runs the program it should: the threaded one exactly when `isolated`.
async function programPage(browser, server, isolated) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 960 } });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => window.Plot3d && Plot3d.frames > 0);
  if (isolated !== await page.evaluate(() => Plot3d.program === 'index-mt'))
    throw new Error(isolated ? 'the isolated page did not load the threaded program' : 'the page loaded the threaded program');
  return page;
}

module.exports = { serve, launch, keys, text, programPage };
