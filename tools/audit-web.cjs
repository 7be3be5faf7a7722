// The web page under two outside audits: axe-core in each of the page's states (desktop and
// phone, English and Russian, the Help and Options windows open), and Lighthouse's SEO,
// accessibility, best practices and mobile performance. Prints each score; exits 1 on any
// axe violation or any score under 100.
//
//   node tools/audit-web.cjs WEB_DIST
// (axe-core, lighthouse and playwright-core on NODE_PATH: `make web-audit` installs them; Chromium
// is found on PATH.)
'use strict';
const fs = require('fs');
const path = require('path');
const { serve, launch, keys } = require('../tests/web/page.cjs');

const dist = process.argv[2];
let failed = 0;

async function axeStates(browser, url) {
  const axe = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  const typed = [['KeyX', 'x'], ['Enter', 'Enter']];
  const states = [['the first window', []], ['a formula drawn', typed], ['Help open', [...typed, ['F1', 'F1']]],
                  ['Options open', [...typed, ['F2', 'F2']]]];
  for (const [screen, options] of [['desktop', { viewport: { width: 1280, height: 900 } }],
                                   ['phone', { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                               isMobile: true, hasTouch: true }]])
    for (const locale of ['en-GB', 'ru-RU'])
      for (const [state, list] of states) {
        const context = await browser.newContext({ ...options, locale });
        const page = await context.newPage();
        await page.goto(url);
        await page.waitForFunction(() => window.Plot3d && Plot3d.frames > 0);
        await keys(page, list);
        await page.waitForTimeout(300);
        await page.addScriptTag({ content: axe });
        const result = await page.evaluate(() => axe.run());
        const what = `axe, ${screen}, ${locale}, ${state}`;
        if (result.violations.length) {
          failed++;
          console.log(`not ok - ${what}: ${result.violations.map(v => `${v.id} (${v.nodes.map(n => n.target).join(' ')})`).join(', ')}`);
        } else {
          console.log(`ok - ${what}: no violation (${result.incomplete.map(v => v.id).join(', ') || 'nothing'} to review)`);
        }
        await context.close();
      }
}

async function lighthouseScores(url) {
  // Both are ES modules, which NODE_PATH does not reach: found through it all the same.
  const { pathToFileURL } = require('url');
  const found = name => {
    for (const dir of (process.env.NODE_PATH || '').split(':'))
      if (dir && fs.existsSync(path.join(dir, name))) return pathToFileURL(path.join(dir, name)).href;
    return name;
  };
  const { default: lighthouse } = await import(found('lighthouse/core/index.js'));
  const chromeLauncher = await import(found('chrome-launcher/dist/index.js'));
  const chrome = await chromeLauncher.launch({
    chromePath: (() => { for (const dir of process.env.PATH.split(':')) for (const n of ['chromium', 'chromium-browser']) if (fs.existsSync(path.join(dir, n))) return path.join(dir, n); })(),
    chromeFlags: ['--headless=new', '--disable-gpu', ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])] });
  try {
    for (const [form, settings] of [['desktop', { formFactor: 'desktop', screenEmulation: { mobile: false, width: 1350, height: 940, deviceScaleFactor: 1, disabled: false }, throttling: { rttMs: 40, throughputKbps: 10240, cpuSlowdownMultiplier: 1, requestLatencyMs: 0, downloadThroughputKbps: 0, uploadThroughputKbps: 0 } }],
                                    ['mobile', { formFactor: 'mobile' }]]) {
      const result = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error' },
                                      { extends: 'lighthouse:default', settings: { ...settings, onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo'] } });
      const categories = result.lhr.categories;
      for (const id of ['performance', 'accessibility', 'best-practices', 'seo']) {
        const score = Math.round(categories[id].score * 100);
        const ok = score === 100;
        if (!ok) failed++;
        const misses = Object.values(result.lhr.audits).filter(a => a.score !== null && a.score < 1 &&
          categories[id].auditRefs.some(r => r.id === a.id && r.weight > 0)).map(a => a.id);
        console.log(`${ok ? 'ok' : 'not ok'} - Lighthouse ${form} ${id}: ${score}${misses.length ? ' (' + misses.join(', ') + ')' : ''}`);
      }
      const a = result.lhr.audits;
      console.log(`# Lighthouse ${form}: total blocking time ${a['total-blocking-time'].displayValue}, first contentful paint ` +
                  `${a['first-contentful-paint'].displayValue}, largest ${a['largest-contentful-paint'].displayValue}`);
    }
  } finally {
    await chrome.kill();
  }
}

async function main() {
  const server = await serve(dist);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  try {
    if (!process.env.NO_AXE) await axeStates(browser, url);
  } finally {
    await browser.close();
  }
  try {
    await lighthouseScores(url);
  } finally {
    server.close();
  }
  console.log(failed ? `${failed} failed` : 'all clean');
  process.exit(failed ? 1 : 0);
}

main().catch(e => { console.error(e); process.exit(1); });
