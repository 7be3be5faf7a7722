// How well the web page keeps answering while a costly frame draws: the longest time the page's
// own event loop waits between two of its tasks, and how long a key pressed meanwhile waits
// before the page's handler sees it. A figure to read, not a pass or fail.
//
//   node tests/web/event_gap.cjs WEB_DIST [SECONDS [FORMULA]] [--isolated]
// --isolated serves the page cross-origin isolated: the frame draws on threads.
// (playwright-core must be on NODE_PATH; Chromium is found on PATH.) `make bench-web` runs it.
'use strict';
const { serve, launch, keys, text, programPage } = require('./page.cjs');

const [dist, seconds = '4', formula = 'x^z^x^z^x^z^x^z^x^z^x^z^x^z^x^z^x'] =
  process.argv.slice(2).filter(a => !a.startsWith('--'));
const isolated = process.argv.includes('--isolated');

// Waits until the program waits: 300 ms in which the page's event loop is never held 5 ms.
function settle(page) {
  return page.evaluate(() => new Promise(resolve => {
    const channel = new MessageChannel();
    let last = performance.now(), quietSince = last;
    channel.port1.onmessage = () => {
      const now = performance.now();
      if (now - last >= 5) quietSince = now;
      last = now;
      if (now - quietSince >= 300) resolve(); else setTimeout(() => channel.port2.postMessage(0), 1);
    };
    channel.port2.postMessage(0);
  }));
}

function percentile(sorted, p) {
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))] : NaN;
}

async function main() {
  const server = await serve(dist, { isolated });
  const browser = await launch();
  try {
    const page = await programPage(browser, server, isolated);
    console.log(isolated ? '# the threaded page' : '# the page on one thread');
    await keys(page, [...text(formula), ['Enter', 'Enter']]);
    await settle(page);
    // Both steps at their smallest: rows of two million points, a frame of hours.
    await keys(page, [['F2', 'F2'], ['Space', ' '], ...text('.00001'), ['Enter', 'Enter'], ['ArrowDown', 'ArrowDown'],
                      ['Space', ' '], ...text('.00001'), ['Enter', 'Enter'], ['Escape', 'Escape']]);
    await page.waitForTimeout(500);
    const framesBefore = await page.evaluate(() => Plot3d.frames);

    // A probe task posted again each time it runs: the gaps between its runs are the times the
    // page's event loop was held. Keys pressed through the browser's input meanwhile (Shift,
    // which the program takes as no keystroke) measure the wait from the press to the handler.
    await page.evaluate(() => {
      const probe = window.gapProbe = { gaps: [], waits: [], last: performance.now(), running: true };
      const channel = new MessageChannel();
      channel.port1.onmessage = () => {
        const now = performance.now();
        probe.gaps.push(now - probe.last);
        probe.last = now;
        if (probe.running) channel.port2.postMessage(0);
      };
      channel.port2.postMessage(0);
      window.addEventListener('keydown', e => probe.waits.push(performance.now() - e.timeStamp), true);
    });
    const until = Date.now() + Number(seconds) * 1000;
    while (Date.now() < until) {
      await page.keyboard.down('Shift');
      await page.keyboard.up('Shift');
      await page.waitForTimeout(97);
    }
    const probe = await page.evaluate(() => {
      window.gapProbe.running = false;
      return { gaps: window.gapProbe.gaps, waits: window.gapProbe.waits, frames: Plot3d.frames };
    });
    const gaps = probe.gaps.slice(1).sort((a, b) => a - b), waits = probe.waits.sort((a, b) => a - b);
    console.log(`# ${formula}, GridStep and LineStep 0.00001, ${seconds} s while the frame draws` +
                (probe.frames !== framesBefore ? ' (the frame ended: the figures are not of a long frame)' : ''));
    console.log(`# event loop: longest gap ${gaps[gaps.length - 1].toFixed(1)} ms, 99th percentile ` +
                `${percentile(gaps, 0.99).toFixed(1)} ms, median ${percentile(gaps, 0.5).toFixed(1)} ms over ${gaps.length} runs`);
    const held = gaps.filter(g => g >= 5), total = gaps.reduce((a, b) => a + b, 0);
    console.log(`# the program held the page ${held.length} times (${(held.length / Number(seconds)).toFixed(1)} a second), ` +
                `${(100 * held.reduce((a, b) => a + b, 0) / total).toFixed(0)}% of the time` +
                (held.length === 0 ? ': it did not draw, the figures are not of a long frame' : ''));
    console.log(`# key press to handler: longest ${waits[waits.length - 1].toFixed(1)} ms, median ` +
                `${percentile(waits, 0.5).toFixed(1)} ms over ${waits.length} presses`);
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch(e => { console.error(e); process.exit(1); });
