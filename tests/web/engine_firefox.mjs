// Firefox ESR behind the engines' interface (browser.mjs): Debian's firefox-esr, headless,
// driven by puppeteer-core over WebDriver BiDi. Fingers are BiDi's touch pointers
// (input.performActions, pointerType "touch"): real touch events, one pointer per finger, all
// of one call in the same ticks. Headless Firefox finds no sound device of its own, so it plays
// into a PulseAudio null sink that the test starts for it.
import { existsSync } from 'node:fs';
import { pageTab } from './browser.mjs';
import { onPath, startNullSink } from './private_devices.mjs';

function findFirefox() {
  return onPath('firefox-esr', 'firefox') ?? (existsSync('/usr/bin/firefox-esr') ? '/usr/bin/firefox-esr' : null);
}

export async function launch({ viewport }) {
  const executablePath = findFirefox();
  if (!executablePath) return { missing: 'Firefox is not installed (Debian package: firefox-esr)' };
  let puppeteer;
  try {
    puppeteer = (await import('puppeteer-core')).default;
  } catch {
    return { missing: 'puppeteer-core is not installed: run `npm ci` in tests/web' };
  }
  const sound = await startNullSink();
  if (sound.missing) return { missing: sound.missing };
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: 'firefox', protocol: 'webDriverBiDi', executablePath, headless: true,
      env: { ...process.env, ...sound.env },
      extraPrefsFirefox: {
        // Nothing fetched in the background: the test's proxy sees only the page's requests.
        'app.update.enabled': false, 'browser.safebrowsing.downloads.remote.enabled': false,
      },
    });
  } catch (e) {
    await sound.stop();
    throw e;
  }
  const page = (await browser.pages())[0] ?? await browser.newPage();
  await page.setViewport(viewport);
  // One BiDi call: each finger a pointer source of its own, acting in the same ticks.
  const act = (ps, steps) => page.mainFrame().browsingContext.performActions(ps.map((p) => ({
    type: 'pointer', id: `finger${p.id}`, parameters: { pointerType: 'touch' }, actions: steps(p),
  })));
  const at = (p) => ({ type: 'pointerMove', x: Math.round(p.x), y: Math.round(p.y) });
  const tab = pageTab(page, (type, ps) => {
    if (type === 'start') return act(ps, (p) => [at(p), { type: 'pointerDown', button: 0 }]);
    if (type === 'move') return act(ps, (p) => [at(p)]);
    return act(ps, () => [{ type: 'pointerUp', button: 0 }]);
  });
  return {
    name: 'firefox', version: (await browser.version()).replace(/^firefox\//, ''),
    touch: 'native', tapBy: 'touch', streams: () => sound.streams(),
    async open(url) { await page.goto(url); return tab; },
    async close() {
      await browser.close().catch(() => {});
      await sound.stop();
    },
  };
}
