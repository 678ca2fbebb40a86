// End-to-end checks of the browser build that need Chromium's own tools (CDP: emulated phones,
// throttling, the manifest, WebGL's context loss), in Debian's headless Chromium driven by
// Playwright with real multi-touch (Input.dispatchTouchEvent): the sound's latency and its
// fallback, a store link, the back key, the phone's habits, installing, the WebGL drawer,
// the take kept in the browser and its link, loading over a shaped link. What every engine
// must do (the title, Play, three fingers, keeping a take, starting offline) is
// e2e_engines.mjs's, run in Chromium, Firefox and WebKit.
//
//   node tests/web/e2e.mjs [--site DIR] [--shots DIR] [--nay BINARY] [--assets DIR]
//
// With --nay (the native app), a minute of dense playing that it records is made a link too.
//
// Exits 0 when every check passed, 1 when one failed, 77 (skipped) when Chromium or
// playwright-core is not installed.
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { audioChecks } from './e2e_audio.mjs';
import { phoneScenario } from './e2e_phone.mjs';
import { takesScenario } from './takes_scenario.mjs';
import { loadingChecks } from './e2e_loading.mjs';
import { glChecks } from './e2e_gl.mjs';
import { restChecks } from './e2e_rest.mjs';
import { chromiumArgs, findBrowser, sceneToPage } from './browser.mjs';
import { listenSite } from '../../scripts/web_server.mjs';
import { checks } from './checks.mjs';

const SKIP = 77;
const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '..', '..');

// ---- Scene geometry (scene pixels of the 614 x 1000 portrait scene).
const PLAY = { x: 302, y: 314 };
const STORE_LINK = { x: 90, y: 790 };  // the first of the maker's other instruments
const PAD_A3 = { x: 90, y: 530 };
const PAD_B4 = { x: 235, y: 620 };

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
const { check, finish } = checks();
let shotsDir = null;  // where screenshots go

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
    await app.touch('touchStart', [{ ...app.toPage(PAD_A3), id: 4 }]);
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
  await app.touch('touchStart', [{ ...app.toPage(PAD_B4), id: 5 }]);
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

// The page installs on a home screen: Chromium finds nothing against it; its service worker
// takes over. Run first: the checks after it find the site as a player's later visits do,
// kept by the worker (the first visit is e2e_loading.mjs's and e2e_engines.mjs's).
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
  check('install: the service worker takes over', controlled);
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

  const server = await listenSite(opt.site);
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
    await installScenario(context, base, errors);
    // The first page to sound in a freshly started Chromium sounds late (on two loaded cores,
    // Play's click came more than 200 ms after the first sound, in about one run of three); the
    // sound checks are of the page, not of the browser's start, so a page has sounded before.
    await processorScenario(context, base, errors);
    await audioChecks({ context, base, errors, check, assets: opt.assets });
    await phoneScenario({ context, base, errors, check, waitFor, shotsDir: opt.shots });
    await restChecks({ context, base, errors, check, waitFor });
    await glChecks({ context, base, check, errors });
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

finish(main);
