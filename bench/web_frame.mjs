// The browser build's main-thread time per frame, for bench/run: headless Chromium as a
// 390 x 844 phone at 3x plays the busiest scene (a take recorded, then played back while ten
// fingers slide over the pads with the loop panel open) and every animation-frame callback is
// timed with performance.now(), summed per frame (the game's and the page's own). Prints one
// line of JSON: the median and 90th percentile per frame with WebGL drawing, forced with ?gl=1
// (the cost of the GPU's path; headless Chromium draws WebGL on the CPU, where the page would
// choose the software renderer itself), and, for information, with the software renderer
// (?gl=0).
//
//   node bench/web_frame.mjs --site DIR [--frames N]
//
// Exits 77 when Chromium or playwright-core is missing.
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromiumArgs, findBrowser, sceneTouches } from '../tests/web/browser.mjs';
import { listenSite } from '../scripts/web_server.mjs';

const repo = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const args = process.argv.slice(2);
const opt = { site: join(repo, 'build', 'web'), frames: 300 };
for (let i = 0; i < args.length; i++) {
  const v = args[i + 1];
  if (args[i] === '--site' && v) opt.site = resolve(v);
  else if (args[i] === '--frames' && v) opt.frames = Number(v);
  else { console.error(`web_frame: unknown option ${args[i]}`); process.exit(2); }
  i++;
}

const { chromium, executablePath, missing } = await findBrowser();
if (missing) { console.log(`SKIP: ${missing}`); process.exit(77); }

// The site as `scripts/web --serve` serves it.
const server = await listenSite(opt.site);
const base = `http://127.0.0.1:${server.address().port}/`;

// Every animation-frame callback timed, from before the page's own scripts run.
const TIMING = () => {
  const raf = window.requestAnimationFrame.bind(window);
  window.nayBenchFrames = [];
  window.requestAnimationFrame = (cb) => raf((t) => {
    const t0 = performance.now();
    try { cb(t); } finally { window.nayBenchFrames.push([t, performance.now() - t0]); }
  });
};

const PLAY = { x: 302, y: 314 }, PANEL = { x: 578, y: 109 }, RECORD = { x: 60, y: 109 };
const PLAY_TAKE = { x: 215, y: 109 };  // the recorder's play, once a take is held
// Ten fingers over the four rows of pads (x 90 to 525, y 530 to 710).
const TEN = Array.from({ length: 10 }, (_, i) => ({ x: 90 + (i % 4) * 145, y: 530 + Math.floor(i / 4) * 90 }));

async function measure(browser, query) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 },
    deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  await context.addInitScript(TIMING);
  const page = await context.newPage();
  await page.goto(base + query);
  await page.waitForFunction(() => window.nay?.frames >= 20 || window.nay?.failed, null, { timeout: 60000 });
  const renderer = await page.evaluate(() => window.nay.renderer);
  const cdp = await context.newCDPSession(page);
  const { at, touch, frames, tap } = await sceneTouches(page, cdp, { tapId: 20, timeout: 30000 });
  const slide = async (n, phase) => {
    for (let i = 0; i < n; i++) {
      const dx = 30 * Math.sin((i + phase) / 6);
      await touch('touchMove', TEN.map((p, k) => ({ ...at({ x: p.x + dx, y: p.y }), id: k + 1 })));
      await new Promise((ok) => setTimeout(ok, 16));
    }
  };
  await tap(PLAY);
  // A take of some seconds with the ten fingers sliding.
  await tap(RECORD);
  await page.waitForFunction(() => !document.hidden, null, { polling: 20 });
  await new Promise((ok) => setTimeout(ok, 2500));  // the count-in
  await touch('touchStart', TEN.map((p, k) => ({ ...at(p), id: k + 1 })));
  await slide(2 * opt.frames, 0);  // twice the pass measured, so that it plays all through it
  await touch('touchEnd', []);
  await tap(RECORD);
  // Played back, under ten sliding fingers and the open panel: the frames measured.
  await tap(PLAY_TAKE);
  await tap(PANEL);
  await frames(30);
  await touch('touchStart', TEN.map((p, k) => ({ ...at(p), id: k + 1 })));
  await page.evaluate(() => { window.nayBenchFrames.length = 0; });
  await slide(opt.frames, 0);
  // The callbacks of one frame share its timestamp: their sum is the frame's time.
  const times = await page.evaluate(() => {
    const perFrame = new Map();
    for (const [t, ms] of window.nayBenchFrames) perFrame.set(t, (perFrame.get(t) || 0) + ms);
    return [...perFrame.values()];
  });
  if (process.env.NAY_BENCH_SHOT) await page.screenshot({ path: `${process.env.NAY_BENCH_SHOT}-${renderer}.png` });
  await touch('touchEnd', []);
  await context.close();
  return { renderer, times };
}

const pct = (v, p) => { const s = v.slice().sort((a, b) => a - b); return s[Math.floor((s.length - 1) * p)]; };
const browser = await chromium.launch({ executablePath, headless: true, args: chromiumArgs() });
try {
  const gl = await measure(browser, '?gl=1');
  const sw = await measure(browser, '?gl=0');
  if (gl.renderer !== 'webgl') console.error(`web_frame: no WebGL in this browser (${gl.renderer})`);
  console.log(JSON.stringify({
    renderer: gl.renderer, frames: gl.times.length,
    medianMs: pct(gl.times, 0.5), p90Ms: pct(gl.times, 0.9),
    softwareMedianMs: pct(sw.times, 0.5), softwareP90Ms: pct(sw.times, 0.9) }));
} finally {
  await browser.close();
  server.close();
}
