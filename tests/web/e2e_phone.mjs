// The page's phone habits, on a phone emulated in the shared Chromium (390 x 844 CSS pixels at
// 3x, touch, a notch and a home indicator as safe-area insets):
//  - the screen wake lock: none on the title screen, taken when the playing screen comes up,
//    let go while the page is hidden and taken again on show, let go again back on the title;
//  - the bars beside the letterboxed scene show its backdrop, not black (read off a
//    screenshot);
//  - turned to landscape: a hint to turn the phone upright over the dimmed scene, which keeps
//    taps from the game; the banner, placed again after each turn, stays on screen, inside the
//    safe area and clear of every control (the game's dump gives their boxes); a touch on the
//    banner is the banner's; upright again, the pads play where they are drawn.
//
// Headless Chromium never hides a page, so an init script stands in for the page's visibility
// (document.hidden and the visibilitychange event). The wake lock is Chromium's own, watched
// through the same script; were it missing, the script gives the page a stand-in that behaves
// as the real one (released when the page hides).
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';

const SCENE = { w: 614, h: 1000 };
const PLAY = { x: 302, y: 314 };
const PAD = { x: 235, y: 620 };  // a pad of the second row
const PORTRAIT = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true,
                   screenOrientation: { type: 'portraitPrimary', angle: 0 } };
const LANDSCAPE = { width: 844, height: 390, deviceScaleFactor: 3, mobile: true,
                    screenOrientation: { type: 'landscapePrimary', angle: 90 } };
const PORTRAIT_INSETS = { top: 47, bottom: 34, left: 0, right: 0 };
const LANDSCAPE_INSETS = { top: 0, bottom: 21, left: 47, right: 47 };

function watchWakeLockAndVisibility() {
  window.nayTestLocks = [];
  let hidden = false;
  Object.defineProperty(Document.prototype, 'hidden', { configurable: true, get: () => hidden });
  Object.defineProperty(Document.prototype, 'visibilityState', { configurable: true,
    get: () => (hidden ? 'hidden' : 'visible') });
  const standIn = !navigator.wakeLock;
  window.nayTestWakeLockIsStandIn = standIn;
  if (standIn) {
    Object.defineProperty(Navigator.prototype, 'wakeLock', { configurable: true, value: {
      async request(type) {
        if (hidden) throw new DOMException('the page is hidden', 'NotAllowedError');
        const s = new EventTarget();
        s.type = type;
        s.released = false;
        s.release = async () => {
          if (s.released) return;
          s.released = true;
          s.dispatchEvent(new Event('release'));
        };
        document.addEventListener('visibilitychange', () => { if (hidden) s.release(); });
        return s;
      },
    } });
  }
  const request = navigator.wakeLock.request.bind(navigator.wakeLock);
  navigator.wakeLock.request = async (type) => {
    const s = await request(type);
    window.nayTestLocks.push(s);
    return s;
  };
  window.nayTestSetHidden = (h) => {
    hidden = h;
    document.dispatchEvent(new Event('visibilitychange'));
  };
}

// ---- A PNG screenshot's pixels (8-bit RGB or RGBA, not interlaced: what Chromium writes).
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0 || ![2, 6].includes(data[9])) {
        throw new Error('screenshot: not an 8-bit RGB(A) PNG');
      }
      channels = data[9] === 6 ? 4 : 3;
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[y * stride + i - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? out[(y - 1) * stride + i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + i] = (line[i] + p) & 255;
    }
  }
  // The average colour of a box of CSS pixels (`scale` device pixels each).
  return (scale) => ({ average(x0, y0, x1, y1) {
    const sum = [0, 0, 0];
    let n = 0;
    for (let y = Math.round(y0 * scale); y < Math.round(y1 * scale); y++) {
      for (let x = Math.round(x0 * scale); x < Math.round(x1 * scale); x++) {
        for (let k = 0; k < 3; k++) sum[k] += out[y * stride + x * channels + k];
        n++;
      }
    }
    return sum.map((s) => Math.round(s / Math.max(1, n)));
  } });
}

const colourGap = (a, b) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));
const inside = (r, box) => r.left >= box.left - 0.5 && r.top >= box.top - 0.5 &&
  r.left + r.width <= box.left + box.width + 0.5 && r.top + r.height <= box.top + box.height + 0.5;
const overlaps = (a, b) => a.left < b.left + b.width && b.left < a.left + a.width &&
  a.top < b.top + b.height && b.top < a.top + a.height;
const rect = (r) => r && `${r.left.toFixed(0)},${r.top.toFixed(0)} ${r.width.toFixed(0)}x${r.height.toFixed(0)}`;

// The manifest names icons of 192 and 512 px and a maskable one, each a PNG of its size.
async function checkIcons(base, check) {
  const manifest = await (await fetch(new URL('manifest.webmanifest', base))).json();
  const found = [];
  for (const icon of manifest.icons || []) {
    const res = await fetch(new URL(icon.src, base));
    const png = Buffer.from(await res.arrayBuffer());
    const ok = res.ok && png.toString('latin1', 1, 4) === 'PNG';
    const size = ok ? `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}` : 'none';
    found.push({ sizes: icon.sizes, size, purpose: icon.purpose || 'any' });
  }
  const has = (sizes, purpose) => found.some((f) => f.sizes === sizes && f.size === sizes &&
    f.purpose.split(' ').includes(purpose));
  check('phone: the manifest names icons of 192 and 512 px and a maskable one, each of its size',
    has('192x192', 'any') && has('512x512', 'any') && has('512x512', 'maskable') &&
    found.every((f) => f.size === f.sizes),
    found.map((f) => `${f.sizes} ${f.purpose}: ${f.size}`).join(', '));
}

export async function phoneScenario({ context, base, errors, check, waitFor, shotsDir }) {
  await checkIcons(base, check);
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  const cdp = await context.newCDPSession(page);
  let insetsEmulated = true;
  let safeArea = null;  // as the test emulates it
  const turn = async (metrics, insets) => {
    safeArea = { left: insets.left, top: insets.top, width: metrics.width - insets.left - insets.right,
                 height: metrics.height - insets.top - insets.bottom };
    await cdp.send('Emulation.setDeviceMetricsOverride', metrics);
    try {
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
    } catch {
      insetsEmulated = false;  // an older Chromium: the layout is checked without insets
      safeArea = { left: 0, top: 0, width: metrics.width, height: metrics.height };
    }
  };
  await turn(PORTRAIT, PORTRAIT_INSETS);
  try {
    await cdp.send('Browser.setPermission', { permission: { name: 'screen-wake-lock' },
      setting: 'granted', origin: new URL(base).origin });
  } catch { /* a Chromium that grants it anyway, or the stand-in */ }
  await page.addInitScript(watchWakeLockAndVisibility);
  await page.goto(base + '?trace=1');
  const started = await waitFor(page, () => window.nay?.frames >= 20 || window.nay?.failed, null,
    'the first frames', 30000);
  const failed = started ? await page.evaluate(() => window.nay.failed) : 'no frame';
  check('phone: the page starts on a phone', started && !failed, failed || '');
  if (!started || failed) { await page.close(); return; }
  if (!insetsEmulated) console.log('     (this Chromium cannot emulate safe-area insets)');
  if (await page.evaluate(() => window.nayTestWakeLockIsStandIn)) {
    console.log('     (no navigator.wakeLock here: a stand-in takes its place)');
  }

  const phone = () => page.evaluate(() => window.nay.phone());
  const trace = () => page.evaluate(() => window.nay.trace());
  const frames = async (n) => {
    const at = await page.evaluate(() => window.nay.frames);
    await waitFor(page, (f) => window.nay.frames >= f, at + n, `${n} frames`);
  };
  // Scene pixels to CSS pixels of the page, through the scene's box as the page laid it out.
  const toPage = async (p) => {
    const { scene } = await phone();
    return { x: scene.left + p.x * scene.width / SCENE.w, y: scene.top + p.y * scene.height / SCENE.h };
  };
  const tap = async (p, id = 0) => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...p, id }] });
    await frames(3);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  const locks = () => page.evaluate(() => ({
    taken: window.nayTestLocks.length,
    held: window.nayTestLocks.filter((s) => !s.released).length,
    page: window.nay.phone().wakeLock,
  }));
  const lockText = (l) => `${l.taken} taken, ${l.held} held${l.page.error ? `, ${l.page.error}` : ''}`;
  const shoot = async (name) => {
    const { data } = await cdp.send('Page.captureScreenshot', { format: 'png' });
    const buf = Buffer.from(data, 'base64');
    mkdirSync(shotsDir, { recursive: true });
    writeFileSync(join(shotsDir, name), buf);
    return decodePng(buf);
  };
  // Every visible instance's box on the page, from a dump of the game.
  const controlBoxes = async () => {
    const at = (await trace()).length;
    await page.evaluate(() => window.nay.dump());
    await waitFor(page, (n) => window.nay.trace().slice(n).some((e) => e.ev === 'inst'), at, 'the dump');
    const { scene } = await phone();
    const k = scene.width / SCENE.w;
    return (await trace()).slice(at).filter((e) => e.ev === 'inst' && e.visible && e.bbox &&
      e.bbox[2] > e.bbox[0] && e.bbox[3] > e.bbox[1]).map((e) => ({ obj: e.obj,
      left: scene.left + e.bbox[0] * k, top: scene.top + e.bbox[1] * k,
      width: (e.bbox[2] - e.bbox[0]) * k, height: (e.bbox[3] - e.bbox[1]) * k }));
  };
  // The banner on screen, inside the safe area, clear of every control, keeping its touches
  // (under the hint, the hint's); the controls inside the safe area too.
  const checkBanner = async (label, over = 'ad-banner') => {
    await frames(3);
    const state = await phone();
    const b = state.banner;
    const boxes = await controlBoxes();
    const under = b ? boxes.filter((c) => overlaps(b, c)).map((c) => c.obj) : [];
    const viewport = await page.evaluate(() => ({ left: 0, top: 0, width: innerWidth, height: innerHeight }));
    check(`phone: ${label}: the banner is on screen, in the safe area, over no control`,
      b !== null && inside(b, viewport) && inside(b, safeArea) && boxes.length > 20 &&
      under.length === 0,
      `banner ${rect(b)}, safe area ${rect(safeArea)}, ${boxes.length} controls` +
      (under.length ? `, over ${under.join(' ')}` : ''));
    const outside = boxes.filter((c) => !inside(c, safeArea)).map((c) => c.obj);
    check(`phone: ${label}: every control lies inside the safe area`,
      boxes.length > 20 && outside.length === 0, outside.join(' '));
    const hit = b && await page.evaluate((p) => document.elementFromPoint(p.x, p.y)
      ?.closest('[id]')?.id, { x: b.left + b.width / 2, y: b.top + b.height / 2 });
    check(`phone: ${label}: a touch on the banner is the ${over === 'ad-banner' ? 'banner' : 'hint'}'s, ` +
      'not the scene\'s', hit === over, `element ${hit}`);
  };

  // The title screen holds no wake lock.
  await frames(10);
  const onTitle = await locks();
  check('phone: no wake lock on the title screen', onTitle.taken === 0 && !onTitle.page.held,
    lockText(onTitle));

  // The bars above and below the scene continue its backdrop.
  {
    const state = await phone();
    const shot = (await shoot('phone-portrait-title.png'))(PORTRAIT.deviceScaleFactor);
    const s = state.scene;
    // The take's buttons stand in the bar above the scene: the backdrop is read above them.
    const buttons = await page.evaluate(() => Math.min(...['take-export', 'take-share', 'take-open']
      .map((id) => document.getElementById(id)).filter((b) => b && !b.hidden)
      .map((b) => b.getBoundingClientRect().top)));
    const topBar = shot.average(s.left + 10, state.layer.top + 4, s.left + s.width - 10,
      Math.min(s.top, buttons) - 4);
    const sceneTop = shot.average(s.left + 10, s.top + 1, s.left + s.width - 10, s.top + 4);
    const bottomBar = shot.average(s.left + 4, s.top + s.height + 4, s.left + 30,
      state.layer.top + state.layer.height - 4);
    const sceneBottom = shot.average(s.left + 10, s.top + s.height - 4, s.left + s.width - 10,
      s.top + s.height - 1);
    check('phone: the bars above and below the scene show its backdrop, not black',
      s.top - state.layer.top > 20 && colourGap(topBar, sceneTop) <= 6 &&
      colourGap(bottomBar, sceneBottom) <= 6 && Math.max(...topBar, ...bottomBar) > 8,
      `top bar ${topBar} vs scene ${sceneTop}, bottom bar ${bottomBar} vs scene ${sceneBottom}`);
  }

  // Play: the playing screen takes the wake lock.
  await tap(await toPage(PLAY));
  const played = await waitFor(page, () => window.nay.trace().some(
    (e) => e.ev === 'destroy' && e.obj === 'O_play'), null, 'Play to go');
  check('phone: tapping Play starts the instrument', played);
  if (!played) { await page.close(); return; }
  await frames(3);
  if (await page.evaluate(() => window.nay.cardShown())) {
    const box = await page.locator('#ad-close').boundingBox();
    await tap({ x: box.x + box.width / 2, y: box.y + box.height / 2 });
    await waitFor(page, () => !window.nay.cardShown(), null, 'the card to close');
  }
  await waitFor(page, () => window.nayTestLocks.some((s) => !s.released), null, 'a wake lock', 5000);
  const playing = await locks();
  check('phone: the playing screen takes a screen wake lock',
    playing.taken === 1 && playing.held === 1 && playing.page.held, lockText(playing));

  // Hidden, the page holds none; shown again, it takes a new one.
  await page.evaluate(() => window.nayTestSetHidden(true));
  await page.waitForTimeout(200);
  const hidden = await locks();
  check('phone: a hidden page holds no wake lock', hidden.held === 0 && !hidden.page.held,
    lockText(hidden));
  await page.evaluate(() => window.nayTestSetHidden(false));
  await waitFor(page, () => window.nayTestLocks.some((s) => !s.released), null, 'a wake lock', 5000);
  const shown = await locks();
  check('phone: shown again, the page takes the wake lock again',
    shown.taken === 2 && shown.held === 1 && shown.page.held, lockText(shown));

  await waitFor(page, () => window.nay.phone().banner !== null, null, 'the banner');
  await checkBanner('upright');

  // Turned to landscape: the hint over the dimmed scene, keeping taps from the game.
  await turn(LANDSCAPE, LANDSCAPE_INSETS);
  await waitFor(page, () => window.innerWidth > window.innerHeight, null, 'the turn');
  await frames(3);
  const turned = await phone();
  const hint = await page.evaluate(() => {
    const el = document.getElementById('phone-turn');
    const r = el.getBoundingClientRect();
    return { shown: !el.hidden && getComputedStyle(el).display !== 'none',
             covers: r.left <= 0 && r.top <= 0 && r.right >= innerWidth && r.bottom >= innerHeight,
             text: el.textContent.trim() };
  });
  await shoot('phone-landscape.png');
  check('phone: turned to landscape, a hint to turn the phone upright covers the scene',
    turned.hint && hint.shown && hint.covers && /upright/i.test(hint.text), JSON.stringify(hint));
  const beforeTap = (await trace()).length;
  await tap(await toPage(PAD), 3);
  await frames(5);
  const through = (await trace()).slice(beforeTap).filter((e) => e.ev === 'play');
  check('phone: a tap on the hint does not reach the pads under it', through.length === 0,
    through.map((e) => e.snd).join(', '));
  await checkBanner('landscape', 'phone-turn');

  // Upright again: no hint, the banner back at the bottom, the pads where they are drawn.
  await turn(PORTRAIT, PORTRAIT_INSETS);
  await waitFor(page, () => window.innerWidth < window.innerHeight, null, 'the turn back');
  await frames(3);
  const upright = await phone();
  check('phone: upright again, the hint is gone', !upright.hint &&
    await page.evaluate(() => document.getElementById('phone-turn').hidden));
  await checkBanner('upright again');
  await shoot('phone-portrait-playing.png');
  const beforePad = (await trace()).length;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart',
    touchPoints: [{ ...(await toPage(PAD)), id: 4 }] });
  const note = await waitFor(page, (n) => window.nay.trace().slice(n).some(
    (e) => e.ev === 'play' && /^snd_b\d$/.test(e.snd)), beforePad, 'the pad\'s note');
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  check('phone: upright again, a pad plays where it is drawn', note);

  // Back on the title screen (the back key twice), the wake lock goes.
  await page.keyboard.press('Escape');
  await frames(5);
  await page.keyboard.press('Escape');
  await waitFor(page, () => window.nay.trace().some((e) => e.ev === 'restart'), null, 'the restart');
  await waitFor(page, () => !window.nayTestLocks.some((s) => !s.released), null,
    'the wake lock to go', 5000);
  const back = await locks();
  check('phone: back on the title screen, the wake lock is let go',
    back.held === 0 && !back.page.held, lockText(back));
  await page.close();
}
