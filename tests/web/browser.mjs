// The browsers the tests drive, behind one interface, so that a scenario is written once and
// runs in every engine: Chromium (playwright-core over CDP), Firefox ESR (puppeteer-core over
// WebDriver BiDi) and WebKitGTK (its WebKitWebDriver and MiniBrowser, in classic WebDriver);
// all three are Debian's. Also Chromium as the Chromium-only tests and the benchmarks drive it:
// where it is, the flags every launch takes, and positions of the 614 x 1000 portrait scene
// mapped onto the page's letterboxed canvas.
//
// launchEngine(name, { viewport }) gives { missing } (what is not installed) or an engine:
//   name, version       'firefox', '153.9.0esr', ...
//   touch               how fingers reach the page: 'native' (the driver's touch input: real
//                       touch events, each finger its own touch point) or 'script' (the driver
//                       has none: TouchEvents made in the page and sent to its handlers)
//   tapBy               what tap() presses with on a page no finger has touched yet: 'touch'
//                       or 'mouse' (a trusted event either way, which a page needs before it
//                       may start its sound)
//   open(url)           the engine's one tab, at url, once its document has loaded
//   close()
// and a tab:
//   eval(fn, arg)       fn(arg) run in the page; a promise is waited for; JSON comes back
//   touch(type, ps)     'start' | 'move' | 'end' for fingers [{ id, x, y }] (CSS pixels); the
//                       fingers held and not named stay down
//   tap(x, y, hold)     a press and release at (x, y) on the scene, `hold` (async) run
//                       between the two
//   click(x, y)         a press and release on an element of the page beside the scene (a
//                       button), as trusted input that makes a click
//   reload(), goto(url), screenshot(file)
//   errors()            the page's uncaught errors and console errors so far (where the
//                       driver reports none, those raised after the document loaded)
//   downloads(action, n) the names of the files the page downloads when `action` runs (waits
//                       for n of them, 10 s at most); null where the driver reports none
import { existsSync } from 'node:fs';
import { join } from 'node:path';

export const SCENE = { w: 614, h: 1000 };
export const ENGINES = ['chromium', 'firefox', 'webkit'];

export async function launchEngine(name, options = {}) {
  if (!ENGINES.includes(name)) throw new Error(`no engine ${name} (${ENGINES.join(', ')})`);
  const { launch } = await import(`./engine_${name}.mjs`);
  // A phone's shape, as wide as WebKitGTK's MiniBrowser can be.
  return launch({ viewport: { width: 450, height: 870 }, ...options });
}

// Runs in the page: a function of scene points to CSS pixels, through the canvas's letterbox
// as it lies now.
export async function sceneMapper(tab) {
  const rect = await tab.eval(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return letterbox(rect);
}

function letterbox(rect) {
  const scale = Math.min(rect.width / SCENE.w, rect.height / SCENE.h);
  return (p) => ({ x: rect.left + (rect.width - SCENE.w * scale) / 2 + p.x * scale,
                   y: rect.top + (rect.height - SCENE.h * scale) / 2 + p.y * scale });
}

// A tab around a Playwright or a Puppeteer page (their pages share these calls), with `touch`
// for its fingers.
export function pageTab(page, touch) {
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e?.message ?? e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  const tab = {
    eval: (fn, arg) => page.evaluate(fn, arg),
    touch,
    async tap(x, y, hold) {
      await touch('start', [{ id: 90, x, y }]);
      await hold?.();
      await touch('end', [{ id: 90, x, y }]);
    },
    click: (x, y) => tab.tap(x, y, () => new Promise((ok) => setTimeout(ok, 50))),
    goto: (url) => page.goto(url),
    reload: () => page.reload(),
    screenshot: (path) => page.screenshot({ path }),
    errors: async () => errors.slice(),
    downloads: null,
  };
  return tab;
}

// Polls fn(arg) in the tab until it is truthy; false after `timeout` ms.
export async function waitIn(tab, fn, arg, timeout = 15000, every = 50) {
  const deadline = Date.now() + timeout;
  for (;;) {
    if (await tab.eval(fn, arg)) return true;
    if (Date.now() > deadline) return false;
    await new Promise((ok) => setTimeout(ok, every));
  }
}

// Debian's Chromium on the PATH (or where the package puts it), or null.
export function findChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = join(dir, name);
      if (dir && existsSync(p)) return p;
    }
  }
  return existsSync('/usr/bin/chromium') ? '/usr/bin/chromium' : null;
}

// { chromium, executablePath } to launch with, or { missing } saying what is not installed.
export async function findBrowser() {
  const executablePath = findChromium();
  if (!executablePath) return { missing: 'Chromium is not installed (Debian package: chromium)' };
  try {
    const { chromium } = await import('playwright-core');
    return { chromium, executablePath };
  } catch {
    return { missing: 'playwright-core is not installed: run `npm ci` in tests/web' };
  }
}

// The flags of every launch: no GPU process, nothing fetched in the background (it would count
// on the wire), and no sandbox where it cannot run (as root).
export function chromiumArgs() {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

// Scene pixels to a Playwright `page`'s CSS pixels, through the canvas's letterbox as it lies now.
export function sceneToPage(page) {
  return sceneMapper({ eval: (fn, arg) => page.evaluate(fn, arg) });
}

// Touches on a started page, at scene positions, through its CDP session `cdp`:
//   at(p)            a scene position on the page;
//   touch(type, ps)  one touch event with these points (already on the page);
//   frames(n)        waits until the game has drawn n more frames (polled on a timer, so that
//                    the waiting adds no animation-frame callbacks of its own);
//   tap(p)           a finger (`tapId`) down for three frames and up for three; when it brought
//                    up the house interstitial, `onCard` runs (if given) and the card is closed.
export async function sceneTouches(page, cdp, { tapId = 9, timeout = 10000, onCard = null } = {}) {
  const at = await sceneToPage(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const frames = async (n) => {
    const f = await page.evaluate(() => window.nay.frames);
    await page.waitForFunction((g) => window.nay.frames >= g, f + n, { timeout, polling: 20 });
  };
  const tap = async (p) => {
    await touch('touchStart', [{ ...at(p), id: tapId }]);
    await frames(3);
    await touch('touchEnd', []);
    await frames(3);
    if (await page.evaluate(() => window.nay.cardShown())) {
      if (onCard) await onCard();
      await page.evaluate(() => document.getElementById('ad-close').click());
      await frames(5);
    }
  };
  return { at, touch, frames, tap };
}
