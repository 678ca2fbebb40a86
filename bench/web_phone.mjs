// What a mid-range phone pays for the browser build, for bench/run: headless Chromium as a
// 390 x 844 phone at 3x with touch, the site served as `scripts/web --serve` serves it. Prints
// "web-phone: NAME VALUE" lines (and "web-phone-info: ..." lines with details):
//
//   start4x, start1x   first frame (ms after navigation) of a visit from the service worker's
//                      cache, the CPU slowed 4x (Emulation.setCPUThrottlingRate) and not
//                      slowed: the median of --runs visits each
//   loops              animation-frame loops: the most requestAnimationFrame callbacks any one
//                      frame ran, on the title and the playing screen while the page is awake
//                      (left alone, its one loop rests on a timer)
//   idleTitle, idlePlaying
//                      CPU-seconds a second of the renderer process, untouched for
//                      --idle-seconds on the title and then on the playing screen (the
//                      software renderer draws: headless Chromium's WebGL is drawn on the CPU)
//   memory             the renderer process's memory (anonymous + shared, MiB) after
//                      --play-seconds of playing: pads, chords, a take recorded and replayed
//   updateBytes, updateWasmBytes, updateShowsNew
//                      after a first visit, a build in which only app.wasm changed: bytes on
//                      the wire until the page runs it, of which app.wasm's own; and whether
//                      the first visit after the build shows it (1) or the old one (0)
//   lighthousePerf, lighthouseTbt, lighthouseA11y
//                      Lighthouse's mobile defaults (simulated slow 4G, the CPU slowed 4x) on a
//                      first visit: Performance and Accessibility scores (0-100) and Total
//                      Blocking Time (ms), medians of --lighthouse-runs runs
//
//   node bench/web_phone.mjs --site DIR [--only a,b,...] [--runs N] [--idle-seconds S]
//                            [--play-seconds S] [--lighthouse-runs N]
//
// --only picks groups: start, idle (loops and idle), memory, update, lighthouse (default all).
// Exits 77 when Chromium or playwright-core is missing.
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromiumArgs, findBrowser, sceneTouches } from '../tests/web/browser.mjs';
import { siteCopy } from '../tests/web/e2e_loading.mjs';
import { startProxy } from '../tests/web/shaping_proxy.mjs';
import { createSiteServer } from '../scripts/web_server.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '..');
const args = process.argv.slice(2);
const opt = { site: join(repo, 'build', 'web'), only: null, runs: 5, idleSeconds: 30,
              playSeconds: 60, lighthouseRuns: 3 };
for (let i = 0; i < args.length; i++) {
  const v = args[i + 1];
  if (args[i] === '--site' && v) opt.site = resolve(v);
  else if (args[i] === '--only' && v) opt.only = new Set(v.split(','));
  else if (args[i] === '--runs' && v) opt.runs = Number(v);
  else if (args[i] === '--idle-seconds' && v) opt.idleSeconds = Number(v);
  else if (args[i] === '--play-seconds' && v) opt.playSeconds = Number(v);
  else if (args[i] === '--lighthouse-runs' && v) opt.lighthouseRuns = Number(v);
  else { console.error(`web_phone: unknown option ${args[i]}`); process.exit(2); }
  i++;
}
const wanted = (group) => !opt.only || opt.only.has(group);

const { chromium, executablePath, missing } = await findBrowser();
if (missing) { console.log(`SKIP: ${missing}`); process.exit(77); }

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true,
                isMobile: true };
const PLAY = { x: 302, y: 314 }, RECORD = { x: 60, y: 109 }, PLAY_TAKE = { x: 215, y: 109 };
const PADS = Array.from({ length: 24 }, (_, i) => ({ x: 90 + (i % 4) * 145, y: 440 + Math.floor(i / 4) * 90 }));
const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor((v.length - 1) / 2)];
const say = (name, value) => console.log(`web-phone: ${name} ${value}`);
const info = (text) => console.log(`web-phone-info: ${text}`);
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// Polled on a timer, never on animation frames: the page's own frames are what is measured.
const until = (page, fn, arg, timeout = 60000) =>
  page.waitForFunction(fn, arg, { timeout, polling: 100 });
const started = (page) => until(page, () => window.nay?.firstFrameMs != null || window.nay?.failed);
const settled = (page) => until(page, () => (window.nay?.loadedMs != null &&
  window.nay.sounds?.().ready) || window.nay?.failed);

async function serveSite(dir) {
  const server = createSiteServer(dir);
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { server, base: `http://127.0.0.1:${server.address().port}/` };
}

const browser = await chromium.launch({ executablePath, headless: true, args: chromiumArgs() });
const cdpBrowser = await browser.newBrowserCDPSession();

// The renderer processes: pid and CPU-seconds so far.
async function renderers() {
  const { processInfo } = await cdpBrowser.send('SystemInfo.getProcessInfo');
  return processInfo.filter((p) => p.type === 'renderer').map((p) => ({ pid: p.id, cpu: p.cpuTime }));
}
// Anonymous + shared resident memory of a process, MiB (Linux /proc).
function residentMiB(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const kb = (key) => Number(new RegExp(`^${key}:\\s+(\\d+)`, 'm').exec(status)?.[1] || 0);
  return (kb('RssAnon') + kb('RssShmem')) / 1024;
}

// Runs `fn(page, context)` on a fresh phone with the site served (and `init` run before the
// page's scripts), then closes both.
async function onPhone(fn, init = null) {
  const { server, base } = await serveSite(opt.site);
  const context = await browser.newContext(PHONE);
  if (init) await context.addInitScript(init);
  try {
    const page = await context.newPage();
    await page.goto(base);
    await settled(page);
    return await fn(page, context);
  } finally {
    await context.close();
    server.close();
  }
}

// Taps Play; closes the house interstitial if it comes.
async function play(page, context) {
  const cdp = await context.newCDPSession(page);
  const touches = await sceneTouches(page, cdp, { timeout: 30000 });
  await touches.tap(PLAY);
  await until(page, () => window.Module._nay_title_up() === 0, null, 30000);
  return touches;
}

// ---- First frame from the service worker's cache, the CPU slowed.
async function start() {
  await onPhone(async (page, context) => {
    await until(page, () => navigator.serviceWorker?.controller != null);
    const cdp = await context.newCDPSession(page);
    for (const rate of [4, 1]) {
      const firsts = [], sounds = [];
      for (let r = 0; r < opt.runs; r++) {
        await cdp.send('Emulation.setCPUThrottlingRate', { rate });
        await page.reload();
        await started(page);
        const m = await page.evaluate(() => ({ failed: window.nay.failed, marks: window.nay.marks }));
        if (m.failed) throw new Error(`the page did not start: ${m.failed}`);
        await settled(page);
        const ready = await page.evaluate(() => window.nay.marks.sounds);
        await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
        firsts.push(m.marks.firstFrame);
        sounds.push(ready);
        await sleep(500);
      }
      say(`start${rate}x`, median(firsts).toFixed(0));
      info(`start at ${rate}x: first frames ${firsts.map((v) => v.toFixed(0)).join(' ')} ms; ` +
           `every sound ready at ${sounds.map((v) => v.toFixed(0)).join(' ')} ms`);
    }
  });
}

// ---- Frame loops, and the renderer's CPU when nothing is touched.
const COUNT_LOOPS = () => {
  const raf = window.requestAnimationFrame.bind(window);
  const ids = new WeakMap();
  let next = 0;
  window.nayBenchLoops = new Map();  // frame time: the callbacks that ran
  window.requestAnimationFrame = (cb) => raf((t) => {
    if (!ids.has(cb)) ids.set(cb, ++next);
    const seen = window.nayBenchLoops.get(t) || new Set();
    seen.add(ids.get(cb));
    window.nayBenchLoops.set(t, seen);
    cb(t);
  });
};
const loopsNow = (page) => page.evaluate(() => {
  const most = Math.max(0, ...[...window.nayBenchLoops.values()].map((s) => s.size));
  window.nayBenchLoops.clear();
  return most;
});

async function idleFor(page, seconds) {
  const counts = () => page.evaluate(async () => ({ frames: window.nay.frames, painted: window.nay.painted,
    pixels: window.nay.paintedPixels, audio: await window.nay.audioReport(),
    resting: window.nay.resting() }));
  const a = await renderers(), ca = await counts();
  const t0 = Date.now();
  await sleep(seconds * 1000);
  const b = await renderers(), cb = await counts();
  const dt = (Date.now() - t0) / 1000;
  const cpu = b.reduce((n, p) => n + p.cpu - (a.find((q) => q.pid === p.pid)?.cpu ?? p.cpu), 0) / dt;
  const painted = cb.painted - ca.painted;
  return { cpu, frames: (cb.frames - ca.frames) / dt, painted: painted / dt, resting: cb.resting,
           pixels: painted > 0 ? (cb.pixels - ca.pixels) / painted : 0,
           quanta: cb.audio && ca.audio ? (cb.audio.blocks - ca.audio.blocks) / dt : null,
           mixed: cb.audio && ca.audio ? (cb.audio.mixed - ca.audio.mixed) / dt : null };
}

// The loops while the page is awake: a move of the mouse (which touches nothing in the game)
// brings the loop back to animation frames for a while.
async function awakeLoops(page) {
  await page.mouse.move(5, 5);
  await loopsNow(page);
  await sleep(1000);
  return loopsNow(page);
}

async function idle() {
  await onPhone(async (page, context) => {
    await sleep(2000);
    const drawn = await page.evaluate(() => window.nay.renderer);
    const loopsTitle = await awakeLoops(page);
    await sleep(2000);  // left alone again: the loop rests
    const title = await idleFor(page, opt.idleSeconds);
    await play(page, context);
    await sleep(3000);
    const loopsPlaying = await awakeLoops(page);
    await sleep(2000);
    const playing = await idleFor(page, opt.idleSeconds);
    say('loops', Math.max(loopsTitle, loopsPlaying));
    say('idleTitle', title.cpu.toFixed(3));
    say('idlePlaying', playing.cpu.toFixed(3));
    const line = (r) => `${r.cpu.toFixed(3)} s/s${r.resting ? ' (the loop resting on its timer)' : ''}, ` +
      `${r.frames.toFixed(0)} steps/s, ${r.painted.toFixed(1)} ` +
      `frames drawn/s of ${r.pixels.toFixed(0)} scene pixels each` +
      (r.quanta === null ? '' : `, audio quanta ${r.quanta.toFixed(0)}/s of which mixed ${r.mixed.toFixed(1)}/s`);
    info(`idle, drawn with ${drawn}, ${opt.idleSeconds} s each: title ${line(title)}; playing ${line(playing)}; ` +
         `loops per frame: title ${loopsTitle}, playing ${loopsPlaying}`);
  }, COUNT_LOOPS);
}

// ---- The page's memory after a minute of playing.
async function memory() {
  await onPhone(async (page, context) => {
    const t = await play(page, context);
    const end = Date.now() + opt.playSeconds * 1000;
    let i = 0, recorded = false;
    while (Date.now() < end) {
      const left = end - Date.now();
      // A take half-way: recorded over some seconds of playing, then played back under more.
      if (!recorded && left < opt.playSeconds * 600) {
        recorded = true;
        await t.tap(RECORD);
        await sleep(2500);
        for (let k = 0; k < 12; k++) { await t.tap(PADS[(k * 5) % 24]); await sleep(150); }
        await t.tap(RECORD);
        await t.tap(PLAY_TAKE);
        continue;
      }
      // A chord of three now and then, else one pad held a little.
      const fingers = i % 7 === 0 ? [0, 9, 18] : [i % 24];
      await t.touch('touchStart', fingers.map((k, n) => ({ ...t.at(PADS[(k + i) % 24]), id: n + 1 })));
      await sleep(180);
      await t.touch('touchEnd', []);
      await sleep(70);
      i++;
    }
    await sleep(1500);
    const heaps = await page.evaluate(async () => ({ main: window.Module.HEAP8.length,
      worklet: (await window.nay.audioReport())?.memory ?? 0, failed: window.nay.failed }));
    if (heaps.failed) throw new Error(heaps.failed);
    const sizes = (await renderers()).map((p) => ({ pid: p.pid, mib: residentMiB(p.pid) }));
    const page_ = sizes.reduce((a, b) => (b.mib > a.mib ? b : a));
    say('memory', page_.mib.toFixed(1));
    // For the record: how much of it the main thread's garbage was (its collector had not run).
    const c = await context.newCDPSession(page);
    await c.send('HeapProfiler.collectGarbage');
    await sleep(1000);
    const collected = residentMiB(page_.pid);
    info(`memory after ${opt.playSeconds} s of playing (${i} touches and a take): renderer ` +
         `${page_.mib.toFixed(1)} MiB anonymous + shared; the game's wasm memory ` +
         `${(heaps.main / 2 ** 20).toFixed(1)} MiB, the audio worklet's ${(heaps.worklet / 2 ** 20).toFixed(1)} MiB; ` +
         `${collected.toFixed(1)} MiB once the main thread's garbage is collected; ` +
         `renderer processes ${sizes.map((s) => s.mib.toFixed(1)).join(', ')} MiB`);
  });
}

// ---- An update in which only app.wasm changed.
function withCustomSection(wasm, text) {
  const name = Buffer.from('nay-bench');
  const body = Buffer.concat([Buffer.from([name.length]), name, Buffer.from(text)]);
  if (body.length > 127) throw new Error('a longer custom section needs a longer size');
  return Buffer.concat([wasm, Buffer.from([0, body.length]), body]);
}

async function update() {
  const copy = siteCopy(opt.site);
  const server = createSiteServer(copy.dir);
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const proxy = await startProxy(server.address().port);
  const base = `http://127.0.0.1:${proxy.port}/`;
  const context = await browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    await page.goto(base);
    await settled(page);
    await until(page, () => navigator.serviceWorker?.controller != null);
    await sleep(1000);
    const oldId = await page.evaluate(() => window.NAY_BUILD.id);
    const wasm = readFileSync(join(copy.dir, 'app.wasm'));
    const newId = copy.replace('app.wasm', withCustomSection(wasm, `a build of ${Date.now()}`));
    proxy.clearLog();
    const t0 = Date.now();
    await page.goto(base);  // the first visit after the new build
    let shown = null;
    for (let n = 0; n < 300 && shown !== newId; n++) {
      await sleep(100);
      shown = await page.evaluate(() => (window.nay?.firstFrameMs != null ? window.NAY_BUILD.id : null))
        .catch(() => null);
    }
    const tookMs = Date.now() - t0;
    await sleep(1500);  // anything the new build still fetches
    const log = proxy.log.slice();
    const bytes = log.reduce((n, e) => n + e.bytes, 0);
    const wasmBytes = log.filter((e) => e.path === '/app.wasm').reduce((n, e) => n + e.bytes, 0);
    say('updateBytes', bytes);
    say('updateWasmBytes', wasmBytes);
    say('updateShowsNew', shown === newId ? 1 : 0);
    info(`update of app.wasm alone: ${bytes} bytes on the wire, app.wasm ${wasmBytes} of them; ` +
         `fetched ${log.map((e) => `${e.path} ${e.status} ${e.bytes}`).join(', ')}; ` +
         `the visit showed ${shown === newId ? `the new build after ${tookMs} ms` : shown === oldId ? 'the old build' : 'nothing'}`);
  } finally {
    await context.close();
    await proxy.close();
    server.close();
    copy.remove();
  }
}

// ---- Lighthouse, mobile defaults.
async function lighthouseRuns() {
  let lighthouse, launcher;
  try {
    lighthouse = (await import('lighthouse')).default;
    launcher = await import('chrome-launcher');
  } catch {
    say('lighthouse', 'missing');
    info('Lighthouse is not installed: run `npm ci` in bench (scripts/setup does)');
    return;
  }
  const { server, base } = await serveSite(opt.site);
  const perf = [], tbt = [], a11y = [];
  let failing = [];
  try {
    for (let r = 0; r < opt.lighthouseRuns; r++) {
      const flags = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
                     '--disable-background-networking', '--disable-component-update'];
      if (process.getuid?.() === 0) flags.push('--no-sandbox');
      const chrome = await launcher.launch({ chromePath: executablePath, chromeFlags: flags });
      try {
        const result = await lighthouse(base, { port: chrome.port, output: 'json', logLevel: 'error',
                                                onlyCategories: ['performance', 'accessibility'] });
        const lhr = result.lhr;
        perf.push(Math.round(lhr.categories.performance.score * 100));
        a11y.push(Math.round(lhr.categories.accessibility.score * 100));
        tbt.push(lhr.audits['total-blocking-time'].numericValue);
        failing = lhr.categories.accessibility.auditRefs
          .filter((ref) => lhr.audits[ref.id].score !== null && lhr.audits[ref.id].score < 1)
          .map((ref) => ref.id);
      } finally {
        await chrome.kill();
      }
    }
  } finally {
    server.close();
  }
  say('lighthousePerf', median(perf));
  say('lighthouseTbt', median(tbt).toFixed(0));
  say('lighthouseA11y', median(a11y));
  // The viewport's zoom is refused on purpose: an instrument must not zoom under the fingers.
  say('lighthouseA11yOther', failing.filter((id) => id !== 'meta-viewport').length);
  info(`Lighthouse (${opt.lighthouseRuns} runs): Performance ${perf.join(' ')}, TBT ${tbt.map((v) => v.toFixed(0)).join(' ')} ms, ` +
       `Accessibility ${a11y.join(' ')}; accessibility audits not passed: ${failing.join(', ') || 'none'}`);
}

try {
  if (wanted('start')) await start();
  if (wanted('idle')) await idle();
  if (wanted('memory')) await memory();
  if (wanted('update')) await update();
} finally {
  await browser.close();
}
if (wanted('lighthouse')) await lighthouseRuns();
