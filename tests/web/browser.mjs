// Headless Chromium as the browser tests and the benchmarks drive it: where the browser is,
// playwright-core to drive it, the flags every launch takes, and positions of the 614 x 1000
// portrait scene mapped onto the page's letterboxed canvas.
import { existsSync } from 'node:fs';
import { join } from 'node:path';

export const SCENE = { w: 614, h: 1000 };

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

// Scene pixels to `page`'s CSS pixels, through the canvas's letterbox as it lies now.
export async function sceneToPage(page) {
  const rect = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const scale = Math.min(rect.width / SCENE.w, rect.height / SCENE.h);
  return (p) => ({ x: rect.left + (rect.width - SCENE.w * scale) / 2 + p.x * scale,
                   y: rect.top + (rect.height - SCENE.h * scale) / 2 + p.y * scale });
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
