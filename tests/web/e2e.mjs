// End-to-end test of the browser build: Debian's headless Chromium, driven by Playwright over
// CDP with real multi-touch (Input.dispatchTouchEvent). Taps Play, lands three fingers on pads
// of three rows in one event, and checks the page's trace: the three notes start in one frame
// at priority 1 and fade out over 500 ms when the fingers lift. Takes a screenshot of the
// swollen nays while the fingers are down.
//
//   node tests/web/e2e.mjs [--site DIR] [--shots DIR]
//
// Exits 0 when every check passed, 1 when one failed, 77 (skipped) when Chromium or
// playwright-core is not installed.
import { createServer } from 'node:http';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';

const SKIP = 77;
const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '..', '..');

// ---- Scene geometry (scene pixels of the 614 x 1000 portrait scene).
const SCENE = { w: 614, h: 1000 };
const PLAY = { x: 302, y: 314 };
// Three pads of three rows: a at x 90, b at 235, c at 380; holes at y 530, 620, 710.
const FINGERS = [
  { id: 1, x: 90, y: 530, row: 'a' },
  { id: 2, x: 235, y: 620, row: 'b' },
  { id: 3, x: 380, y: 710, row: 'c' },
];

function options() {
  const args = process.argv.slice(2);
  const opt = { site: join(repo, 'build', 'web'), shots: null };
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--site' && i + 1 < args.length) opt.site = resolve(args[++i]);
    else if (args[i] === '--shots' && i + 1 < args.length) opt.shots = resolve(args[++i]);
    else { console.error(`e2e: unknown option ${args[i]}`); process.exit(2); }
  }
  opt.shots ??= join(opt.site, '.e2e');
  return opt;
}

function skip(why) {
  console.log(`SKIP: ${why}`);
  process.exit(SKIP);
}

function findChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = join(dir, name);
      if (dir && existsSync(p)) return p;
    }
  }
  return existsSync('/usr/bin/chromium') ? '/usr/bin/chromium' : null;
}

// ---- A static server for the site, on the loopback address only.
const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

function serve(root) {
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    let file = normalize(join(root, path));
    if (!file.startsWith(root + sep) && file !== root) { res.writeHead(403).end(); return; }
    if (existsSync(file) && statSync(file).isDirectory()) file = join(file, 'index.html');
    if (!existsSync(file)) { res.writeHead(404).end(); return; }
    res.writeHead(200, { 'content-type': TYPES[extname(file)] || 'application/octet-stream',
                         'cache-control': 'no-store' });
    res.end(readFileSync(file));
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

// ---- Checks.
const t0 = Date.now();
const results = [];
function check(name, ok, detail = '') {
  if (process.env.NAY_E2E_DEBUG) console.log(`     [${((Date.now() - t0) / 1000).toFixed(2)} s]`);
  results.push({ name, ok });
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
}

// Around each nay's cap (x +- 40, y 175 to 320: far from the pads' rings and the badges),
// the pixels that changed since snapshot() was taken. Runs in the page: the frame stays there.
const ROW_X = [90, 235, 380, 525];
const snapshot = (page) => page.evaluate(() => {
  const c = document.getElementById('canvas');
  window.nayTestRest = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
});
const changedSinceSnapshot = (page) => page.evaluate((rows) => {
  const c = document.getElementById('canvas');
  const now = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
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

// Resolves just after the page's next animation frame, so that events sent now are handled
// well before the one after it: the browser hands a multi-finger landing to the page as one
// event per finger, and all of them should fall into one step.
const afterAnimationFrame = (page) => page.evaluate(
  () => new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0))));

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

async function main() {
  const opt = options();
  const chromiumPath = findChromium();
  if (!chromiumPath) skip('Chromium is not installed (Debian package: chromium)');
  let chromium;
  try {
    ({ chromium } = await import('playwright-core'));
  } catch {
    skip('playwright-core is not installed: run `npm ci` in tests/web');
  }
  if (!existsSync(join(opt.site, 'index.html'))) {
    console.error(`e2e: no site in ${opt.site}: build it with scripts/web`);
    process.exit(1);
  }

  const server = await serve(opt.site);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), 'nay-e2e-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath, headless: true, args,
      viewport: { width: 412, height: 800 }, deviceScaleFactor: 1, hasTouch: true,
    });
    const page = context.pages()[0] ?? await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });

    await page.goto(base + '?trace=1');
    const started = await waitFor(page, () => window.nay?.firstFrameMs != null || window.nay?.failed,
      null, 'the first frame', 30000);
    const failed = await page.evaluate(() => window.nay.failed);
    check('the page starts and draws a frame', started && !failed, failed || '');
    if (!started || failed) return;
    const firstFrameMs = await page.evaluate(() => window.nay.firstFrameMs);
    console.log(`     navigation to first frame: ${firstFrameMs.toFixed(0)} ms`);
    await waitFor(page, () => window.nay.frames >= 20, null, 'twenty frames');

    const rect = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
    const scale = Math.min(rect.width / SCENE.w, rect.height / SCENE.h);
    const toPage = (p) => ({ x: rect.left + (rect.width - SCENE.w * scale) / 2 + p.x * scale,
                             y: rect.top + (rect.height - SCENE.h * scale) / 2 + p.y * scale });
    const cdp = await context.newCDPSession(page);
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const frames = async (n) => {
      const at = await page.evaluate(() => window.nay.frames);
      await waitFor(page, (f) => window.nay.frames >= f, at + n, `${n} frames`);
    };

    // Tap Play.
    await touch('touchStart', [{ ...toPage(PLAY), id: 0 }]);
    await frames(3);
    await touch('touchEnd', []);
    const played = await waitFor(page, () => window.nay.trace().some(
      (e) => e.ev === 'destroy' && e.obj === 'O_play'), null, 'Play to go');
    check('tapping Play starts the instrument (O_play destroyed)', played);
    if (!played) return;
    const audio = await page.evaluate(() => window.nay.audio());
    console.log(`     sound after the first touchend: ${JSON.stringify(audio)}`);

    // Play may bring up the house interstitial: close it as a player would.
    await frames(3);
    if (await page.evaluate(() => window.nay.cardShown())) {
      const box = await page.locator('#ad-close').boundingBox();
      const at = { x: box.x + box.width / 2, y: box.y + box.height / 2, id: 0 };
      await touch('touchStart', [at]);
      await touch('touchEnd', []);
      const closed = await waitFor(page, () => !window.nay.cardShown(), null, 'the card to close');
      check('the house interstitial closes with its close button', closed);
    }
    await frames(3);

    // Three fingers at once on pads of three rows.
    await snapshot(page);
    await afterAnimationFrame(page);
    const before = (await page.evaluate(() => window.nay.trace())).length;
    await touch('touchStart', FINGERS.map((f) => ({ ...toPage(f), id: f.id })));
    await waitFor(page, (n) => window.nay.trace().slice(n).filter((e) => e.ev === 'play').length >= 3,
      before, 'three notes');
    await frames(20);
    mkdirSync(opt.shots, { recursive: true });
    const shot = join(opt.shots, 'three-fingers.png');
    await page.screenshot({ path: shot });
    console.log(`     screenshot: ${shot}`);
    const held = (await page.evaluate(() => window.nay.trace())).slice(before);
    const plays = held.filter((e) => e.ev === 'play' && /^snd_[a-d]\d$/.test(e.snd));
    const rows = plays.map((e) => e.snd[4]).sort().join('');
    check('three notes start, one on each touched row', plays.length === 3 && rows === 'abc',
      plays.map(brief).join(', '));
    check('at priority 1', plays.length === 3 && plays.every((e) => e.prio === 1 && e.loop === false));
    check('in one frame', plays.length === 3 && new Set(plays.map((e) => e.f)).size === 1,
      `frames ${plays.map((e) => e.f).join(', ')}`);
    check('no fade while the fingers are down', !held.some((e) => e.ev === 'gain' && e.gain === 0));

    // The swollen nays: the held rows' nays are scaled up, the fourth is at rest, and the
    // picture on the canvas changed around the three nays' caps (far from the pads' rings)
    // but not around the fourth's.
    const dumpAt = (await page.evaluate(() => window.nay.trace())).length;
    await page.evaluate(() => window.nay.dump());
    await waitFor(page, (n) => window.nay.trace().slice(n).some((e) => e.ev === 'inst'), dumpAt,
      'the dump');
    const insts = (await page.evaluate(() => window.nay.trace())).slice(dumpAt)
      .filter((e) => e.ev === 'inst');
    const scaleOf = (obj) => insts.find((e) => e.obj === obj)?.xscale;
    const scales = ['O_nay_1', 'O_nay_2', 'O_nay_3', 'O_nay_4'].map(scaleOf);
    check('the three held rows\' nays swell, the fourth does not',
      scales.slice(0, 3).every((x) => Math.abs(x - 1.03) < 1e-9) && scales[3] === 1,
      `xscale ${scales.join(', ')}`);
    const changed = await changedSinceSnapshot(page);
    check('the canvas shows the three nays swollen and the fourth as it was',
      changed.slice(0, 3).every((n) => n >= 20) && changed[3] <= 2,
      `changed pixels by row ${changed.join(', ')}`);

    // Lift the three fingers: each note fades out over 500 ms.
    const liftAt = (await page.evaluate(() => window.nay.trace())).length;
    await touch('touchEnd', []);
    await waitFor(page, (n) => window.nay.trace().slice(n).filter(
      (e) => e.ev === 'gain' && e.gain === 0).length >= 3, liftAt, 'three fades');
    const lifted = (await page.evaluate(() => window.nay.trace())).slice(liftAt);
    const fades = lifted.filter((e) => e.ev === 'gain' && e.gain === 0 && e.ms === 500);
    const faded = plays.every((p) => fades.some((g) => g.snd === p.snd));
    check('lifting the fingers fades each note (gain 0 over 500 ms)', plays.length === 3 && faded,
      fades.map(brief).join(', '));
    check('the page raised no errors', errors.length === 0, errors.slice(0, 3).join(' | '));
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
  console.log(`${results.filter((r) => r.ok).length} passed, ${results.filter((r) => !r.ok).length + 1} failed`);
  process.exit(1);
});
