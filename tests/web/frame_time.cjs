// The dense frame (sin x * cos z, GridStep 0.1, LineStep 0.01: 0.8 M points) in the browser
// beside the same frame of the native build on one thread, taken in turns in one run so that
// the ratio holds on a busy machine. A figure to read, not a pass or fail.
//
//   node tests/web/frame_time.cjs WEB_DIST BENCH [ROUNDS [FRAMES]] [--profile] [--isolated]
//                                 [--both] [--busy]
// BENCH is build/plot3d_bench (its frame/vector/dense/sinx*cosz row, one thread, the widest
// projection the machine has). Each round times FRAMES browser frames (after as many to warm
// up, so that the browser's optimising compiler has the hot loops) and one native run. A frame
// in the browser is a keypress of Invert to the picture on the canvas: the page's handler
// runs the whole frame before it returns. --profile adds where a browser frame's time goes,
// by function (names when the page is built with -DPLOT3D_WEB_PROFILING=ON). --isolated serves
// the page cross-origin isolated, so that it runs the program on threads (the workers as the
// browser offers processors, under `taskset` as many as it allows).
// --both times the page on one thread and the threaded page in turns instead (no native run),
// and gives the threaded page's frame against the one-thread page's. --busy keeps every
// processor busy meanwhile with a spinning process each (as a machine shared with other work
// is), each ending by itself after BusySeconds at most and ended by its pid once timed.
// The browser suffers more than the native frame from a busy machine: where other work runs,
// run the script under `taskset -c` with two processors, which the browser and the benchmark
// then share.
// (playwright-core must be on NODE_PATH; Chromium is found on PATH.) `make bench-web` runs it.
'use strict';
const { serve, launch, keys, text, programPage } = require('./page.cjs');
const { execFileSync, spawn } = require('child_process');
const os = require('os');

const args = process.argv.slice(2).filter(a => !a.startsWith('--'));
const profile = process.argv.includes('--profile'), isolated = process.argv.includes('--isolated');
const both = process.argv.includes('--both'), busy = process.argv.includes('--busy');
const BusySeconds = 120;
const [dist, bench, rounds = '10', frames = '20'] = args;

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}

// The native frame on one thread, in milliseconds: the median and the best of nine short
// repetitions (about as many frames each as a round has in the browser).
function nativeFrame() {
  const out = execFileSync(bench, ['--benchmark_filter=^frame/vector/dense/sinx\\*cosz/', '--benchmark_format=json',
                                   '--benchmark_repetitions=9', '--benchmark_min_time=0.02'], { encoding: 'utf8' });
  const runs = JSON.parse(out).benchmarks.filter(b => b.run_type === 'iteration');
  if (!runs.length) throw new Error('the benchmark has no frame/vector/dense/sinx*cosz row');
  const scale = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 };
  const times = runs.map(b => b.real_time * scale[b.time_unit]);
  return { median: median(times), best: Math.min(...times) };
}

// Times n frames in the page, in milliseconds each.
function browserFrames(page, n) {
  return page.evaluate(async n => {
    const times = [];
    for (let i = 0; i < n; ++i) {
      const before = Plot3d.frames, t0 = performance.now();
      window.dispatchEvent(new KeyboardEvent('keydown', { code: 'NumpadMultiply', key: '*' }));
      window.dispatchEvent(new KeyboardEvent('keyup', { code: 'NumpadMultiply', key: '*' }));
      while (Plot3d.frames === before) await new Promise(r => setTimeout(r, 0));
      times.push(performance.now() - t0);
      await new Promise(r => setTimeout(r, 5));
    }
    return times;
  }, n);
}

// One spinning process for each processor, each ending by itself after BusySeconds at most.
function startSpinners() {
  const spin = `const end = Date.now() + ${BusySeconds * 1000}; while (Date.now() < end);`;
  const n = os.availableParallelism ? os.availableParallelism() : os.cpus().length;
  return Array.from({ length: n }, () => spawn(process.execPath, ['-e', spin], { stdio: 'ignore' }));
}

function stopSpinners(spinners) {
  for (const child of spinners) if (child.exitCode === null) process.kill(child.pid, 'SIGKILL');
}

// A page of the program with the dense frame up.
async function densePage(browser, server, isolated) {
  const page = await programPage(browser, server, isolated);
  await keys(page, [...text('sin x * cos z'), ['Enter', 'Enter']]);
  await page.waitForTimeout(300);
  await keys(page, [['F2', 'F2'], ['Space', ' '], ...text('.1'), ['Enter', 'Enter'], ['ArrowDown', 'ArrowDown'],
                    ['Space', ' '], ...text('.01'), ['Enter', 'Enter'], ['Escape', 'Escape']]);
  await page.waitForTimeout(300);
  return page;
}

// The page on one thread and the threaded page, frames timed in turns in each round.
async function bothPages(browser, plainServer, isolatedServer) {
  const plain = await densePage(browser, plainServer, false);
  const threaded = await densePage(browser, isolatedServer, true);
  const processors = await threaded.evaluate(() => navigator.hardwareConcurrency);
  console.log(`# the page on one thread against the threaded page (${processors} processors offered)` +
              (busy ? `, every processor also busy with a spinning process` : ''));
  const ratios = [], bestRatios = [], plainTimes = [], threadedTimes = [];
  for (let r = 0; r < Number(rounds); ++r) {
    const times = [];
    for (const page of [plain, threaded]) {
      await page.bringToFront();
      await browserFrames(page, Number(frames)); // warm-up
      times.push(await browserFrames(page, Number(frames)));
    }
    const [one, many] = times.map(median), [oneBest, manyBest] = times.map(t => Math.min(...t));
    plainTimes.push(one);
    threadedTimes.push(many);
    ratios.push(many / one);
    bestRatios.push(manyBest / oneBest);
    console.log(`# round ${r + 1}: one thread ${one.toFixed(2)} ms (best ${oneBest.toFixed(2)}), threads ` +
                `${many.toFixed(2)} ms (best ${manyBest.toFixed(2)}), threads / one ${(many / one).toFixed(2)}x ` +
                `(best to best ${(manyBest / oneBest).toFixed(2)}x)`);
  }
  console.log(`# dense frame: one thread ${median(plainTimes).toFixed(2)} ms, threads ${median(threadedTimes).toFixed(2)} ms, ` +
              `threads / one ${median(ratios).toFixed(2)}x (worst round ${Math.max(...ratios).toFixed(2)}x), ` +
              `best to best ${median(bestRatios).toFixed(2)}x (median of ${rounds} rounds of ${frames} frames)`);
}

// Self time by function over the profiled frames, the largest first.
function selfTimes(profile) {
  const nodes = new Map(profile.nodes.map(n => [n.id, n]));
  const self = new Map();
  for (let i = 0; i < profile.samples.length; ++i) {
    const f = nodes.get(profile.samples[i]).callFrame;
    const name = f.functionName || `(${f.url.split('/').pop() || 'script'}:${f.lineNumber})`;
    self.set(name, (self.get(name) || 0) + (profile.timeDeltas[i + 1] || 0));
  }
  return [...self.entries()].filter(([name]) => name !== '(idle)').sort((a, b) => b[1] - a[1]);
}

async function main() {
  const servers = both ? [await serve(dist), await serve(dist, { isolated: true })] : [await serve(dist, { isolated })];
  const spinners = busy ? startSpinners() : [];
  const browser = await launch();
  try {
    if (both) return await bothPages(browser, ...servers);
    const page = await densePage(browser, servers[0], isolated);
    const threads = isolated ? await page.evaluate(() => navigator.hardwareConcurrency) : 0;
    console.log(threads ? `# the threaded page, ${threads} processors offered` : '# the page on one thread');
    // The medians say what a frame costs on this machine as it is; the best frames, what it
    // costs when nothing else takes the processor (the figure to compare two builds by).
    const ratios = [], bestRatios = [], webTimes = [], nativeTimes = [];
    for (let r = 0; r < Number(rounds); ++r) {
      await browserFrames(page, Number(frames)); // warm-up
      const times = await browserFrames(page, Number(frames));
      const web = median(times), webBest = Math.min(...times);
      const native = nativeFrame();
      webTimes.push(web);
      nativeTimes.push(native.median);
      ratios.push(web / native.median);
      bestRatios.push(webBest / native.best);
      console.log(`# round ${r + 1}: browser ${web.toFixed(2)} ms (best ${webBest.toFixed(2)}), native ` +
                  `${native.median.toFixed(2)} ms (best ${native.best.toFixed(2)}), ${(web / native.median).toFixed(2)}x ` +
                  `(best to best ${(webBest / native.best).toFixed(2)}x)`);
    }
    console.log(`# dense frame: browser ${median(webTimes).toFixed(2)} ms, native one thread ${median(nativeTimes).toFixed(2)} ms, ` +
                `browser / native ${median(ratios).toFixed(2)}x, best to best ${median(bestRatios).toFixed(2)}x ` +
                `(median of ${rounds} rounds of ${frames} frames)`);
    if (profile) {
      const cdp = await page.context().newCDPSession(page);
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 50 });
      await cdp.send('Profiler.start');
      const n = Number(frames);
      await browserFrames(page, n);
      const { profile: p } = await cdp.send('Profiler.stop');
      const self = selfTimes(p), busy = self.reduce((a, [, us]) => a + us, 0);
      console.log(`# where a profiled frame's ${(busy / 1000 / n).toFixed(2)} ms go (the profiler adds its own):`);
      for (const [name, us] of self.slice(0, 16))
        console.log(`#   ${(us / 1000 / n).toFixed(3)} ms ${(100 * us / busy).toFixed(0).padStart(3)}%  ${name}`);
    }
  } finally {
    stopSpinners(spinners);
    await browser.close();
    for (const server of servers) server.close();
  }
}

main().catch(e => { console.error(e); process.exit(1); });
