// Chromium behind the engines' interface (browser.mjs): Debian's headless Chromium driven by
// playwright-core, fingers through CDP's Input.dispatchTouchEvent (real multi-touch).
import { chromiumArgs, findBrowser, pageTab } from './browser.mjs';

export async function launch({ viewport }) {
  const { chromium, executablePath, missing } = await findBrowser();
  if (missing) return { missing };
  const browser = await chromium.launch({ executablePath, headless: true, args: chromiumArgs() });
  const context = await browser.newContext({ viewport, deviceScaleFactor: 1, hasTouch: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const held = new Map();  // id -> { x, y }
  const tab = pageTab(page, async (type, ps) => {
    if (type === 'end') for (const p of ps) held.delete(p.id);
    else for (const p of ps) held.set(p.id, { x: p.x, y: p.y });
    await cdp.send('Input.dispatchTouchEvent', {
      type: { start: 'touchStart', move: 'touchMove', end: 'touchEnd' }[type],
      touchPoints: [...held].map(([id, p]) => ({ id, x: p.x, y: p.y })),
    });
  });
  tab.downloads = async (action, count, timeout = 10000) => {
    const names = [];
    const seen = (d) => names.push(d.suggestedFilename());
    page.on('download', seen);
    try {
      await action();
      const deadline = Date.now() + timeout;
      while (names.length < count && Date.now() < deadline) await new Promise((ok) => setTimeout(ok, 50));
    } finally {
      page.off('download', seen);
    }
    return names;
  };
  return {
    name: 'chromium', version: browser.version(), touch: 'native', tapBy: 'touch',
    async open(url) { await page.goto(url); return tab; },
    close: () => browser.close(),
  };
}
