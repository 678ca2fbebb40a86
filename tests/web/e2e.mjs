// End-to-end test of the browser build: Debian's headless Chromium, driven by Playwright over
// CDP with real multi-touch (Input.dispatchTouchEvent). Taps Play, lands three fingers on pads
// of three rows in one event, and checks the page's trace: the three notes start in one frame
// at priority 1 and fade out over 500 ms when the fingers lift. Takes a screenshot of the
// swollen nays while the fingers are down.
//
//   node tests/web/e2e.mjs [--site DIR] [--shots DIR] [--nay BINARY --assets DIR]
//
// With --nay (the native app) and its --assets, the page's trace of the title's first frames
// is also compared with the headless runner's, event for event.
//
// Exits 0 when every check passed, 1 when one failed, 77 (skipped) when Chromium or
// playwright-core is not installed.
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';
import { audioChecks } from './e2e_audio.mjs';
import { phoneScenario } from './e2e_phone.mjs';
import { exportScenario } from './export_scenario.mjs';
import { takesScenario } from './takes_scenario.mjs';
import { loadingChecks } from './e2e_loading.mjs';
import { glChecks } from './e2e_gl.mjs';
import { chromiumArgs, findBrowser, sceneToPage } from './browser.mjs';
import { serve } from './static_server.mjs';

const SKIP = 77;
const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '..', '..');

// ---- Scene geometry (scene pixels of the 614 x 1000 portrait scene).
const PLAY = { x: 302, y: 314 };
const STORE_LINK = { x: 90, y: 790 };  // the first of the maker's other instruments
// Three pads of three rows: a at x 90, b at 235, c at 380; holes at y 530, 620, 710.
const FINGERS = [
  { id: 1, x: 90, y: 530, row: 'a' },
  { id: 2, x: 235, y: 620, row: 'b' },
  { id: 3, x: 380, y: 710, row: 'c' },
];

function options() {
  const args = process.argv.slice(2);
  const opt = { site: join(repo, 'build', 'web'), shots: null, nay: null, assets: null };
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--site' && i + 1 < args.length) opt.site = resolve(args[++i]);
    else if (args[i] === '--shots' && i + 1 < args.length) opt.shots = resolve(args[++i]);
    else if (args[i] === '--nay' && i + 1 < args.length) opt.nay = resolve(args[++i]);
    else if (args[i] === '--assets' && i + 1 < args.length) opt.assets = resolve(args[++i]);
    else { console.error(`e2e: unknown option ${args[i]}`); process.exit(2); }
  }
  opt.shots ??= join(opt.site, '.e2e');
  return opt;
}

function skip(why) {
  console.log(`SKIP: ${why}`);
  process.exit(SKIP);
}

// ---- Checks.
const t0 = Date.now();
const results = [];
let shotsDir = null;  // where screenshots go
function check(name, ok, detail = '') {
  if (process.env.NAY_E2E_DEBUG) console.log(`     [${((Date.now() - t0) / 1000).toFixed(2)} s]`);
  results.push({ name, ok });
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
}

// Around each nay's cap (x +- 40, y 175 to 320: far from the pads' rings and the badges),
// the pixels that changed since snapshot() was taken. Runs in the page: the frame stays there.
const ROW_X = [90, 235, 380, 525];
// The frame is the scene as the software renderer paints it (nay.capture()), whichever draws.
const snapshot = (page) => page.evaluate(async () => {
  window.nayTestRest = (await window.nay.capture()).sw.rgba;
});
const changedSinceSnapshot = (page) => page.evaluate(async (rows) => {
  const c = { width: 614 };
  const now = (await window.nay.capture()).sw.rgba;
  const was = window.nayTestRest;
  return rows.map((x) => {
    let n = 0;
    for (let y = 175; y < 320; y++) {
      for (let px = x - 40; px < x + 40; px++) {
        const i = (y * c.width + px) * 4;
        const d = Math.abs(now[i] - was[i]) + Math.abs(now[i + 1] - was[i + 1]) +
          Math.abs(now[i + 2] - was[i + 2]);
        if (d > 24) n++;
      }
    }
    return n;
  });
}, ROW_X);

// Lands the fingers of `points` together. The browser hands them to the page one event per
// finger, a millisecond or so apart, and a step may fall between them; the game is held
// still until all of them are in, so that they land in one step as fingers landing at once.
async function landTogether(app, points) {
  await app.page.evaluate(() => {
    if (window.nayTestStarts === undefined) {
      window.addEventListener('touchstart',
        (e) => { window.nayTestStarts += e.changedTouches.length; }, true);
    }
    window.nayTestStarts = 0;
    window.nay.holdSteps(true);
  });
  await app.touch('touchStart', points);
  await waitFor(app.page, (n) => window.nayTestStarts >= n, points.length, 'the touch events');
  await app.page.evaluate(() => window.nay.holdSteps(false));
}

const brief = (e) => e.ev === 'play' ? `play ${e.snd} ${e.prio}` :
  e.ev === 'gain' ? `gain ${e.snd} ${e.gain} ${e.ms}` : e.ev;

async function waitFor(page, fn, arg, what, timeout = 15000) {
  try {
    await page.waitForFunction(fn, arg, { timeout, polling: 50 });
    return true;
  } catch {
    console.log(`     timed out waiting for ${what}`);
    return false;
  }
}

// Opens the page with `query` and waits for its first frames; null when it did not start.
async function openPage(context, base, query, errors) {
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(base + query);
  const started = await waitFor(page, () => window.nay?.firstFrameMs != null || window.nay?.failed,
    null, 'the first frame', 30000);
  const failed = started ? await page.evaluate(() => window.nay.failed) : 'no frame';
  if (!started || failed) return { page: null, failed };
  await waitFor(page, () => window.nay.frames >= 20, null, 'twenty frames');

  const toPage = await sceneToPage(page);
  const cdp = await context.newCDPSession(page);
  return {
    page,
    firstFrameMs: await page.evaluate(() => window.nay.firstFrameMs),
    toPage,
    touch: (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points }),
    frames: async (n) => {
      const at = await page.evaluate(() => window.nay.frames);
      await waitFor(page, (f) => window.nay.frames >= f, at + n, `${n} frames`);
    },
    trace: () => page.evaluate(() => window.nay.trace()),
  };
}

// Taps Play. When Play brings up the house interstitial, closes it with its close button as a
// player would; `expectCard` says whether it must come up.
async function tapPlay(app, label, expectCard = null) {
  await app.touch('touchStart', [{ ...app.toPage(PLAY), id: 0 }]);
  await app.frames(3);
  await app.touch('touchEnd', []);
  const played = await waitFor(app.page, () => window.nay.trace().some(
    (e) => e.ev === 'destroy' && e.obj === 'O_play'), null, 'Play to go');
  check(`${label}: tapping Play starts the instrument (O_play destroyed)`, played);
  if (!played) return false;
  await app.frames(3);
  const shown = await app.page.evaluate(() => window.nay.cardShown());
  if (expectCard !== null) {
    const shows = (await app.trace()).filter((e) => e.ev === 'ad' && e.op === 'show').length;
    check(`${label}: Play ${expectCard ? 'shows' : 'does not show'} the house interstitial`,
      shown === expectCard && shows === (expectCard ? 1 : 0), `card ${shown}, ${shows} shows`);
  }
  if (shown) {
    mkdirSync(shotsDir, { recursive: true });
    await app.page.screenshot({ path: join(shotsDir, 'interstitial.png') });
    // A finger on the card must not reach the pads under it.
    const before = (await app.trace()).length;
    await app.touch('touchStart', [{ ...app.toPage(FINGERS[0]), id: 4 }]);
    await app.frames(3);
    await app.touch('touchEnd', []);
    const through = (await app.trace()).slice(before).filter((e) => e.ev === 'play');
    check(`${label}: the card keeps touches off the pads`, through.length === 0,
      through.map(brief).join(', '));
    const box = await app.page.locator('#ad-close').boundingBox();
    await app.touch('touchStart', [{ x: box.x + box.width / 2, y: box.y + box.height / 2, id: 0 }]);
    await app.touch('touchEnd', []);
    const closed = await waitFor(app.page, () => !window.nay.cardShown(), null, 'the card to close');
    check(`${label}: the house interstitial closes with its close button`, closed);
  }
  await app.frames(3);
  return true;
}

// Waits until the audio callback has played something louder than silence.
async function heard(app, mode) {
  const ok = await waitFor(app.page, (m) => {
    const a = window.nay.audio();
    window.nayTestAudio = a;
    return a.mode === m && a.state === 'running' && a.peak > 0.01;
  }, mode, `sound through the ${mode}`, 5000);
  const a = await app.page.evaluate(() => window.nayTestAudio);
  return { ok, detail: a ? `${a.mode}, ${a.state}, ${a.sampleRate} Hz, peak ${a.peak.toFixed(3)}, ` +
    `${a.underruns} underruns${a.error ? `, ${a.error}` : ''}` : 'no sound' };
}

async function chordScenario(context, base, opt, errors) {
  const app = await openPage(context, base, '?trace=1', errors);
  check('the page starts and draws a frame', app.page !== null, app.failed || '');
  if (!app.page) return;
  console.log(`     navigation to first frame: ${app.firstFrameMs.toFixed(0)} ms`);
  if (!await tapPlay(app, 'worklet')) return;

  // Three fingers at once on pads of three rows.
  await snapshot(app.page);
  const before = (await app.trace()).length;
  await landTogether(app, FINGERS.map((f) => ({ ...app.toPage(f), id: f.id })));
  await waitFor(app.page, (n) => window.nay.trace().slice(n).filter((e) => e.ev === 'play').length >= 3,
    before, 'three notes');
  await app.frames(20);
  mkdirSync(opt.shots, { recursive: true });
  const shot = join(opt.shots, 'three-fingers.png');
  await app.page.screenshot({ path: shot });
  console.log(`     screenshot: ${shot}`);
  const held = (await app.trace()).slice(before);
  const plays = held.filter((e) => e.ev === 'play' && /^snd_[a-d]\d$/.test(e.snd));
  const rows = plays.map((e) => e.snd[4]).sort().join('');
  check('three notes start, one on each touched row', plays.length === 3 && rows === 'abc',
    plays.map(brief).join(', '));
  check('at priority 1', plays.length === 3 && plays.every((e) => e.prio === 1 && e.loop === false));
  check('in one frame', plays.length === 3 && new Set(plays.map((e) => e.f)).size === 1,
    `frames ${plays.map((e) => e.f).join(', ')}`);
  check('no fade while the fingers are down', !held.some((e) => e.ev === 'gain' && e.gain === 0));

  // The swollen nays: the held rows' nays are scaled up, the fourth is at rest, and the
  // picture on the canvas changed around the three nays' caps but not around the fourth's.
  const dumpAt = (await app.trace()).length;
  await app.page.evaluate(() => window.nay.dump());
  await waitFor(app.page, (n) => window.nay.trace().slice(n).some((e) => e.ev === 'inst'), dumpAt,
    'the dump');
  const insts = (await app.trace()).slice(dumpAt).filter((e) => e.ev === 'inst');
  const scales = ['O_nay_1', 'O_nay_2', 'O_nay_3', 'O_nay_4']
    .map((obj) => insts.find((e) => e.obj === obj)?.xscale);
  check('the three held rows\' nays swell, the fourth does not',
    scales.slice(0, 3).every((x) => Math.abs(x - 1.03) < 1e-9) && scales[3] === 1,
    `xscale ${scales.join(', ')}`);
  const changed = await changedSinceSnapshot(app.page);
  check('the canvas shows the three nays swollen and the fourth as it was',
    changed.slice(0, 3).every((n) => n >= 20) && changed[3] <= 2,
    `changed pixels by row ${changed.join(', ')}`);
  const sound = await heard(app, 'worklet');
  check('the chord is heard through the AudioWorklet', sound.ok, sound.detail);

  // Lift the three fingers: each note fades out over 500 ms.
  const liftAt = (await app.trace()).length;
  await app.touch('touchEnd', []);
  await waitFor(app.page, (n) => window.nay.trace().slice(n).filter(
    (e) => e.ev === 'gain' && e.gain === 0).length >= 3, liftAt, 'three fades');
  const fades = (await app.trace()).slice(liftAt)
    .filter((e) => e.ev === 'gain' && e.gain === 0 && e.ms === 500);
  const faded = plays.every((p) => fades.some((g) => g.snd === p.snd));
  check('lifting the fingers fades each note (gain 0 over 500 ms)', plays.length === 3 && faded,
    fades.map(brief).join(', '));
  await app.page.close();
}

// The fallback for browsers without worklets: the same sound through a ScriptProcessor.
async function processorScenario(context, base, errors) {
  const app = await openPage(context, base, '?trace=1&audio=processor', errors);
  check('processor: the page starts', app.page !== null, app.failed || '');
  if (!app.page) return;
  // A store link opens in a new tab. window.open is stood in for: the test goes nowhere but
  // the loopback address.
  await app.page.evaluate(() => {
    window.nayTestOpened = [];
    window.open = (...args) => { window.nayTestOpened.push(args); return null; };
  });
  await app.touch('touchStart', [{ ...app.toPage(STORE_LINK), id: 0 }]);
  await app.frames(2);
  await app.touch('touchEnd', []);
  const opened = await waitFor(app.page, () => window.nayTestOpened.length > 0, null,
    'the store link', 5000);
  const urls = (await app.trace()).filter((e) => e.ev === 'url').map((e) => e.url);
  const calls = await app.page.evaluate(() => window.nayTestOpened);
  check('a store link opens its address in a new tab', opened && urls.length === 1 &&
    calls.length === 1 && calls[0][0] === urls[0] && calls[0][1] === '_blank' &&
    /^https:\/\//.test(urls[0]), JSON.stringify(calls));
  // Left on the title until the house interstitial has loaded (it is "Ready" 1.5 s after the
  // game asks for it), Play brings it up.
  const loaded = await waitFor(app.page, () => window.nay.trace().some(
    (e) => e.ev === 'ad' && e.op === 'load'), null, 'the interstitial to be asked for', 10000);
  check('processor: the game asks for an interstitial on the title', loaded);
  await app.page.waitForTimeout(2000);
  if (!await tapPlay(app, 'processor', true)) return;
  await app.touch('touchStart', [{ ...app.toPage(FINGERS[1]), id: 5 }]);
  await app.frames(10);
  const sound = await heard(app, 'processor');
  await app.touch('touchEnd', []);
  check('a held note is heard through the ScriptProcessor fallback', sound.ok, sound.detail);

  // The back key, on release: Escape shows the back-again notice, Backspace then restarts.
  const keysAt = (await app.trace()).length;
  await app.page.keyboard.press('Escape');
  const notice = await waitFor(app.page, (n) => window.nay.trace().slice(n).some(
    (e) => e.ev === 'create' && e.obj === 'O_backagain'), keysAt, 'the back-again notice');
  check('Escape is the back key (the back-again notice)', notice);
  await app.page.keyboard.press('Backspace');
  const restart = await waitFor(app.page, (n) => window.nay.trace().slice(n).some(
    (e) => e.ev === 'restart'), keysAt, 'the restart');
  check('Backspace is the back key too (a second press restarts)', restart);
  await app.page.close();
}

// The page installs on a home screen (Chromium finds nothing against it) and, once its
// service worker has cached the site, starts again with the network gone.
async function installScenario(context, base, errors) {
  const app = await openPage(context, base, '', errors);
  check('install: the page starts', app.page !== null, app.failed || '');
  if (!app.page) return;
  const cdp = await context.newCDPSession(app.page);
  const manifest = await cdp.send('Page.getAppManifest');
  let data = {};
  try { data = JSON.parse(manifest.data || '{}'); } catch { /* checked below */ }
  check('install: the manifest parses, fullscreen and portrait, with an icon',
    manifest.errors.length === 0 && data.display === 'fullscreen' &&
    data.orientation === 'portrait' && (data.icons || []).length > 0,
    manifest.errors.map((e) => e.message).join('; '));
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  check('install: Chromium finds the page installable', installabilityErrors.length === 0,
    installabilityErrors.map((e) => e.errorId).join(', '));
  const controlled = await waitFor(app.page, () => navigator.serviceWorker?.controller != null,
    null, 'the service worker to take over', 30000);
  check('install: the service worker caches the site and takes over', controlled);
  if (!controlled) return;
  await context.setOffline(true);
  try {
    await app.page.reload();
    const again = await waitFor(app.page, () => window.nay?.frames >= 5 || window.nay?.failed,
      null, 'frames offline', 20000);
    const failed = again ? await app.page.evaluate(() => window.nay.failed) : 'no frame';
    check('install: offline, the page starts again from the cache', again && !failed, failed || '');
  } finally {
    await context.setOffline(false);
  }
  await app.page.close();
}

// Left alone on the title, the page records the same events as the headless runner does for
// its first 90 frames (1.5 s, before anything waits on the clock).
async function sameTraceScenario(context, base, opt, errors) {
  const frames = 90;
  const app = await openPage(context, base, '?trace=1', errors);
  if (!app.page) return;
  await waitFor(app.page, (n) => window.nay.trace().some((e) => e.f >= n), frames, `${frames} frames`);
  const page = (await app.trace()).filter((e) => e.f < frames);
  const out = join(mkdtempSync(join(tmpdir(), 'nay-e2e-trace-')), 'headless.jsonl');
  execFileSync(opt.nay, ['--headless', '--frames', String(frames), '--trace', out,
    ...(opt.assets ? ['--assets', opt.assets] : [])]);
  const headless = readFileSync(out, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
  rmSync(dirname(out), { recursive: true, force: true });
  const first = headless.findIndex((e, i) => JSON.stringify(e) !== JSON.stringify(page[i]));
  check(`the page's trace of the first ${frames} frames is the headless runner's`,
    page.length === headless.length && first === -1,
    `${page.length} events in the page, ${headless.length} headless` +
    (first >= 0 ? `; first difference at ${first}: ${JSON.stringify(page[first])} vs ` +
      `${JSON.stringify(headless[first])}` : ''));
  await app.page.close();
}

async function main() {
  const opt = options();
  shotsDir = opt.shots;
  const { chromium, executablePath: chromiumPath, missing } = await findBrowser();
  if (missing) skip(missing);
  if (!existsSync(join(opt.site, 'index.html'))) {
    console.error(`e2e: no site in ${opt.site}: build it with scripts/web`);
    process.exit(1);
  }

  const server = await serve(opt.site);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), 'nay-e2e-'));
  const args = chromiumArgs();
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath, headless: true, args,
      viewport: { width: 412, height: 800 }, deviceScaleFactor: 1, hasTouch: true,
    });
    const errors = [];
    if (opt.nay) await sameTraceScenario(context, base, opt, errors);
    else console.log('     (no --nay: the trace is not compared with the headless runner\'s)');
    await chordScenario(context, base, opt, errors);
    await audioChecks({ context, base, errors, check, assets: opt.assets });
    await processorScenario(context, base, errors);
    await phoneScenario({ context, base, errors, check, waitFor, shotsDir: opt.shots });
    await installScenario(context, base, errors);
    await glChecks({ context, base, check, errors });
    await exportScenario(context, base, errors, { openPage, tapPlay, check, waitFor });
    await takesScenario(context, base, errors, { openPage, tapPlay, check, waitFor, repo,
      nay: opt.nay, launch: () => chromium.launch({ executablePath: chromiumPath, headless: true, args }) });
    await loadingChecks(chromium, { executablePath: chromiumPath, headless: true, args }, opt.site, check);
    // The fallback announces itself as deprecated; nothing else may go wrong.
    check('the pages raised no errors', errors.length === 0, errors.slice(0, 3).join(' | '));
  } finally {
    await context?.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

main().then(() => {
  const failed = results.filter((r) => !r.ok).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed > 0 || results.length === 0 ? 1 : 0);
}, (e) => {
  console.error(e);
  const passed = results.filter((r) => r.ok).length;
  console.log(`${passed} passed, ${results.length - passed + 1} failed`);
  process.exit(1);
});
