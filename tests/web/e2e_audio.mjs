// The browser build's sound as a player hears it, on a phone emulated in headless Chromium
// (390 x 844 CSS px at 3x, touch): how long from a touch to the first output sample that
// carries its note, whether that holds over hide/show cycles, whether a stalled main thread
// silences a held note, and whether the very first tap (Play) is heard.
//
// The output is watched by a tap: a second AudioWorklet node fed by the mixer's node, which
// sees each render quantum as it leaves the mixer and knows its context time to the sample.
// A touch is stamped on the same clock: the context's time when the page gets the event,
// less the time the event waited.
//
// Two uses:
//  - from e2e.mjs, audioChecks() adds the functional checks to the end-to-end run (timings
//    are only compared loosely there: the targets are bench/run's);
//  - bench/run runs `node tests/web/e2e_audio.mjs --site DIR [--taps N]`, which prints
//    "web-latency: ..." lines with the figures (p50 and p99, before and after hide/show).
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromiumArgs, findBrowser, sceneToPage } from './browser.mjs';
import { listenSite } from '../../scripts/web_server.mjs';

const PLAY = { x: 302, y: 314 };
const PAD = { x: 235, y: 620 };  // a pad of the second row
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true };
const SILENT = 1e-4;  // below this an output sample counts as silence (-80 dBFS)

// The tap, on the audio thread. Armed, it reports the context time of the first sample above
// SILENT; watching, it counts the quanta and the silent ones; recording, it keeps the left
// channel of what follows for `frames` frames.
const TAP_SOURCE = `
class NayTap extends AudioWorkletProcessor {
  constructor() {
    super();
    this.armed = false; this.watch = null; this.rec = null; this.recAt = 0;
    this.lastQuiet = 0;  // quanta in a row without sound
    this.port.onmessage = (e) => {
      const m = e.data;
      if (m.arm) { this.armed = true; this.port.postMessage({ armed: true }); }
      if (m.watch) this.watch = { blocks: 0, silent: 0, from: currentTime, low: Infinity };
      if (m.unwatch && this.watch) {
        this.port.postMessage({ watched: { ...this.watch, to: currentTime } });
        this.watch = null;
      }
      if (m.record) { this.rec = new Float32Array(m.record); this.recAt = -1; }
      if (m.quiet) this.port.postMessage({ quiet: this.lastQuiet });
    };
  }
  process(inputs) {
    const ch = inputs[0] && inputs[0][0];
    const n = ch ? ch.length : 128;
    let peak = 0, first = -1;
    for (let i = 0; i < n && ch; i++) {
      const a = Math.abs(ch[i]);
      if (a > peak) peak = a;
      if (first < 0 && a > ${SILENT}) first = i;
    }
    this.lastQuiet = first < 0 ? this.lastQuiet + 1 : 0;
    if (this.armed && first >= 0) {
      this.armed = false;
      this.port.postMessage({ sound: currentTime + first / sampleRate });
    }
    if (this.watch) {
      this.watch.blocks++;
      if (first < 0) this.watch.silent++;
      this.watch.low = Math.min(this.watch.low, peak);
    }
    if (this.rec && (this.recAt >= 0 || first >= 0)) {
      if (this.recAt < 0) this.recAt = 0;
      for (let i = 0; i < n && this.recAt < this.rec.length; i++) this.rec[this.recAt++] = ch ? ch[i] : 0;
      if (this.recAt >= this.rec.length) { this.port.postMessage({ recorded: this.rec }); this.rec = null; }
    }
    return true;
  }
}
registerProcessor('nay-tap', NayTap);
`;

// Puts the tap after the page's mixer node and stamps touches on the context's clock.
async function installTap(page) {
  return page.evaluate(async (source) => {
    const audio = window.nayHost.audio;
    await audio.prepare();
    if (audio.mode !== 'worklet') return audio.mode;
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    await audio.ctx.audioWorklet.addModule(url);
    const tap = new AudioWorkletNode(audio.ctx, 'nay-tap', { numberOfInputs: 1, numberOfOutputs: 0 });
    audio.node.connect(tap);
    const t = { tap, touches: [], inbox: [] };
    tap.port.onmessage = (e) => t.inbox.push(e.data);
    t.next = (key, timeoutMs = 3000) => new Promise((ok) => {
      const t0 = performance.now();
      const look = () => {
        const i = t.inbox.findIndex((m) => key in m);
        if (i >= 0) { ok(t.inbox.splice(i, 1)[0][key]); return; }
        if (performance.now() - t0 > timeoutMs) { ok(null); return; }
        setTimeout(look, 2);
      };
      look();
    });
    // Stamped when the page is handed the touch (the first listener to run), on the
    // context's clock; `created` also counts the time the browser took to hand it over.
    window.addEventListener('touchstart', (e) => {
      const waited = Math.max(0, performance.now() - e.timeStamp) / 1000;
      t.touches.push({ dispatched: audio.ctx.currentTime, created: audio.ctx.currentTime - waited });
    }, true);
    window.nayTestTap = t;
    return audio.mode;
  }, TAP_SOURCE);
}

const tapPost = (page, message) => page.evaluate(
  (m) => window.nayTestTap.tap.port.postMessage(m), message);
const tapAsk = (page, message, key, timeoutMs = 3000) => page.evaluate(
  ([m, k, ms]) => { window.nayTestTap.tap.port.postMessage(m); return window.nayTestTap.next(k, ms); },
  [message, key, timeoutMs]);

// ---- The phone page.
export async function openPhonePage(context, base, query, errors) {
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', PHONE);
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await page.goto(base + query);
  try {
    await page.waitForFunction(() => window.nay?.frames >= 20 || window.nay?.failed, null,
      { timeout: 30000, polling: 50 });
  } catch { return { page: null, failed: 'no frame' }; }
  const failed = await page.evaluate(() => window.nay.failed);
  if (failed) return { page: null, failed };
  return {
    page,
    cdp,
    toPage: await sceneToPage(page),
    touch: (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points }),
    frames: async (n) => {
      const at = await page.evaluate(() => window.nay.frames);
      await page.waitForFunction((f) => window.nay.frames >= f, at + n, { polling: 20 });
    },
  };
}

async function tapPlay(app) {
  await app.touch('touchStart', [{ ...app.toPage(PLAY), id: 0 }]);
  await app.frames(3);
  await app.touch('touchEnd', []);
  try {
    await app.page.waitForFunction(() => window.nay.trace().some(
      (e) => e.ev === 'destroy' && e.obj === 'O_play'), null, { timeout: 10000, polling: 50 });
  } catch { return false; }
  // Play may bring up the house interstitial: closed as a player would.
  await app.frames(3);
  if (await app.page.evaluate(() => window.nay.cardShown())) {
    const box = await app.page.locator('#ad-close').boundingBox();
    await app.touch('touchStart', [{ x: box.x + box.width / 2, y: box.y + box.height / 2, id: 0 }]);
    await app.touch('touchEnd', []);
    await app.page.waitForFunction(() => !window.nay.cardShown(), null, { timeout: 5000 });
  }
  await app.frames(3);
  return true;
}

// Waits until the output has been silent for `quanta` render quanta in a row.
async function quiet(app, quanta = 20, timeoutMs = 4000) {
  const t0 = Date.now();
  while (Date.now() - t0 < timeoutMs) {
    if ((await tapAsk(app.page, { quiet: true }, 'quiet')) >= quanta) return true;
    await app.page.waitForTimeout(50);
  }
  return false;
}

// Touch to first sound of `taps` taps on a pad, in ms, from the touch's dispatch to the
// page; null for a tap that was not heard. `fromCreation` (if given) gets the same from the
// event's creation in the browser.
export async function measureTaps(app, taps, fromCreation = []) {
  const out = [];
  for (let i = 0; i < taps; i++) {
    if (!await quiet(app)) { out.push(null); continue; }
    await tapAsk(app.page, { arm: true }, 'armed');
    // Lands at a random point in the frame, as a finger does.
    await app.page.waitForTimeout(Math.random() * 17);
    const n = await app.page.evaluate(() => window.nayTestTap.touches.length);
    await app.touch('touchStart', [{ ...app.toPage(PAD), id: 1 }]);
    const sound = await app.page.evaluate(() => window.nayTestTap.next('sound', 2000));
    const touched = await app.page.evaluate((k) => window.nayTestTap.touches[k], n);
    await app.touch('touchEnd', []);
    out.push(sound === null || touched === undefined ? null : (sound - touched.dispatched) * 1000);
    fromCreation.push(sound === null || touched === undefined ? null : (sound - touched.created) * 1000);
  }
  return out;
}

// A hide and a show as a phone does them: the page hears it is hidden and, while it is,
// runs nothing (no animation frames, no timers); then it is shown again.
export async function hideAndShow(app, awayMs = 400) {
  const flip = (hidden) => app.page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true,
      get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await flip(true);
  await app.cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
  await new Promise((ok) => setTimeout(ok, awayMs));
  await app.cdp.send('Page.setWebLifecycleState', { state: 'active' });
  await flip(false);
  await app.page.waitForFunction(() => window.nay.audio().state === 'running', null, { timeout: 5000 });
  await app.frames(10);
}

// A note held through a main-thread stall of `stallMs`: the quanta played meanwhile, how
// many were silent, and whether their count covers the time that went by.
export async function stallWhileHeld(app, stallMs = 200) {
  await quiet(app);
  await tapAsk(app.page, { arm: true }, 'armed');
  await app.touch('touchStart', [{ ...app.toPage(PAD), id: 2 }]);
  const started = await app.page.evaluate(() => window.nayTestTap.next('sound', 2000));
  await app.page.waitForTimeout(50);
  await tapPost(app.page, { watch: true });
  await app.page.waitForTimeout(30);
  await app.page.evaluate((ms) => {
    const t0 = performance.now();
    while (performance.now() - t0 < ms) { /* the main thread is busy */ }
  }, stallMs);
  await app.page.waitForTimeout(60);
  const w = await tapAsk(app.page, { unwatch: true }, 'watched');
  await app.touch('touchEnd', []);
  if (started === null || !w) return null;
  const quanta = Math.round((w.to - w.from) * 48000 / 128);
  return { blocks: w.blocks, silent: w.silent, expected: quanta, low: w.low,
           spanMs: (w.to - w.from) * 1000 };
}

// The first tap of a fresh page, Play, is heard: the output after it holds the Play click,
// sample for sample as the mixer makes it from the bank (found by correlation).
export async function firstTapHeard(app, clickPcm) {
  await tapPost(app.page, { record: 9600 });  // 200 ms from the first sound on
  const played = await tapPlay(app);
  const rec = await app.page.evaluate(async () => {
    const r = await window.nayTestTap.next('recorded', 3000);
    return r && Array.from(r);
  });
  if (!played || !rec) return { heard: false, best: 0 };
  if (!clickPcm) return { heard: rec.some((v) => Math.abs(v) > SILENT), best: null };
  // Compared as first differences: Play stops the title tune in the same frame, and its short
  // fade-out, which lies under the click, is mostly low in pitch while the click is a bright burst.
  const diff = (v) => Array.from({ length: Math.max(0, v.length - 1) }, (_, i) => v[i + 1] - v[i]);
  const x = diff(rec);
  const c = diff(clickPcm);
  let best = 0;
  let cc = 0;
  for (const v of c) cc += v * v;
  for (let at = 0; at + c.length <= x.length; at++) {
    let xy = 0, xx = 0;
    for (let i = 0; i < c.length; i++) { xy += x[at + i] * c[i]; xx += x[at + i] ** 2; }
    const r = xx > 0 ? xy / Math.sqrt(xx * cc) : 0;
    if (r > best) best = r;
  }
  // Not 1: the browser's decoder and the bank's may differ in their last bits, and the title
  // tune's fade-out lies under the click.
  return { heard: best > 0.9, best };
}

const percentile = (xs, p) => {
  const s = xs.slice().sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.max(0, Math.ceil(p / 100 * s.length) - 1))];
};
const fmt = (v) => (v == null ? '-' : v.toFixed(1));

// ---- In the end-to-end run.
export async function audioChecks({ context, base, errors, check, assets }) {
  // A fresh page: the very first tap is Play, and its click must come out.
  const app = await openPhonePage(context, base, '?trace=1', errors);
  check('phone audio: the page starts on an emulated phone', app.page !== null, app.failed || '');
  if (!app.page) return;
  const mode = await installTap(app.page);
  check('phone audio: the mixer runs in the AudioWorklet', mode === 'worklet', mode);
  if (mode !== 'worklet') return;
  const state = await app.page.evaluate(() => window.nay.audio().state);
  // The click itself is looked for, as the page's bank holds it: its Ogg file decoded by the
  // browser (the padding around it cut); without it, any sound.
  const click = await app.page.evaluate(async () => {
    try {
      const bytes = await (await fetch('sounds/snd_click.ogg')).arrayBuffer();
      const ctx = new OfflineAudioContext(1, 48000, 48000);
      const pcm = (await ctx.decodeAudioData(bytes)).getChannelData(0);
      let from = 0, to = pcm.length;
      while (from < to && Math.abs(pcm[from]) < 1e-4) from++;
      while (to > from && Math.abs(pcm[to - 1]) < 1e-4) to--;
      return Array.from(pcm.subarray(from, to));
    } catch (e) {
      return null;
    }
  });
  const first = await firstTapHeard(app, click && click.length > 0 ? Float32Array.from(click) : null);
  check('phone audio: the very first tap (Play) is heard', first.heard, `audio ${state} before the tap; ` +
    (first.best === null ? 'sound after it' : `Play's click found at correlation ${first.best.toFixed(4)}`));

  const taps = 8;
  const before = await measureTaps(app, taps);
  for (let i = 0; i < 3; i++) await hideAndShow(app);
  const after = await measureTaps(app, taps);
  const heard = [...before, ...after].filter((v) => v !== null);
  check('phone audio: every tap on a pad is heard, before and after three hide/show cycles',
    heard.length === 2 * taps, `${heard.length} of ${2 * taps}`);
  const p50 = percentile(before.filter((v) => v !== null), 50);
  const p50After = percentile(after.filter((v) => v !== null), 50);
  // Loose: the targets are bench/run's. A feed that creeps adds tens of ms per cycle.
  check('phone audio: touch to sound does not creep over hide/show (median within 1.5x + 5 ms)',
    heard.length === 2 * taps && p50After <= 1.5 * p50 + 5,
    `median ${fmt(p50)} ms before, ${fmt(p50After)} ms after; taps before ${before.map(fmt).join(' ')}` +
    `, after ${after.map(fmt).join(' ')}`);

  // The clicks (Play's, under 0.1 s, never stopped) have ended by now, each with a notice
  // from the worklet: the first was mixed on before the device ran, the second was heard.
  const a = await app.page.evaluate(() => window.nay.audio());
  const clicks = (await app.page.evaluate(() => window.nay.trace()))
    .filter((e) => e.ev === 'play' && /^snd_click/.test(e.snd) && !e.loop).length;
  check('phone audio: the worklet\'s end notices reach the game, and no command was lost',
    clicks >= 2 && a.notices >= clicks && a.lost === 0,
    `${a.notices} notices for ${clicks} clicks, ${a.lost} commands lost`);

  const stall = await stallWhileHeld(app, 200);
  check('phone audio: a 200 ms main-thread stall loses no output block of a held note',
    stall !== null && stall.silent === 0 && stall.blocks >= stall.expected - 1,
    stall ? `${stall.blocks} quanta in ${stall.spanMs.toFixed(0)} ms (${stall.expected} due), ` +
      `${stall.silent} silent, quietest peak ${stall.low.toFixed(3)}` : 'the note was not heard');
  await app.page.close();
}

// ---- bench/run: the figures alone.
async function bench() {
  const args = process.argv.slice(2);
  let site = null, taps = 60;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--site' && i + 1 < args.length) site = resolve(args[++i]);
    else if (args[i] === '--taps' && i + 1 < args.length) taps = Number(args[++i]);
    else { console.error(`e2e_audio: unknown option ${args[i]}`); process.exit(2); }
  }
  if (!site || !existsSync(join(site, 'index.html')) || !(taps >= 2)) {
    console.error('usage: node tests/web/e2e_audio.mjs --site DIR [--taps N]  (N >= 2)');
    process.exit(2);
  }
  const { chromium, executablePath, missing } = await findBrowser();
  if (missing) {
    console.log(`web-latency: not measured (${missing})`);
    process.exit(77);
  }
  const server = await listenSite(site);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), 'nay-latency-'));
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath, headless: true, args: chromiumArgs(), hasTouch: true });
    const errors = [];
    const app = await openPhonePage(context, base, '?trace=1', errors);
    if (!app.page) throw new Error(`the page did not start: ${app.failed}`);
    // The drawer the page chose weighs on the figures: a WebGL the CPU draws delays the answer.
    const drawn = await app.page.evaluate(() => [window.nay.renderer, window.nay.rendererWhy]);
    console.log(`web-latency: drawn with ${drawn[0]} (${drawn[1]})`);
    if (await installTap(app.page) !== 'worklet') throw new Error('the mixer is not in the worklet');
    if (!await tapPlay(app)) throw new Error('Play did not start the instrument');
    const report = (label, xs) => {
      const ok = xs.filter((v) => v !== null);
      console.log(`web-latency: ${label}: heard ${ok.length}/${xs.length}, ` +
        `p50 ${fmt(percentile(ok, 50))} ms, p99 ${fmt(percentile(ok, 99))} ms, ` +
        `worst ${fmt(Math.max(...ok))} ms`);
    };
    const created = [];
    const before = await measureTaps(app, taps, created);
    report('first', before);
    report('first, from the event\'s creation in the browser', created);
    for (let i = 0; i < 3; i++) await hideAndShow(app);
    const after = await measureTaps(app, taps);
    report('after 3 hide/show', after);
    const stall = await stallWhileHeld(app, 200);
    // Lost: quanta the time span called for that were not played (its two ends may each
    // fall inside one); silent: played without the held note.
    console.log(stall ? `web-latency: stall: ${stall.blocks} quanta in ${stall.spanMs.toFixed(0)} ms ` +
      `(${stall.expected} due), lost ${Math.max(0, stall.expected - stall.blocks - 1)}, ` +
      `silent ${stall.silent}` : 'web-latency: stall: the note was not heard');
    if (errors.length) console.log(`web-latency: page errors: ${errors.slice(0, 3).join(' | ')}`);
  } finally {
    await context?.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  bench().catch((e) => { console.error(`web-latency: failed: ${e.message || e}`); process.exit(1); });
}
