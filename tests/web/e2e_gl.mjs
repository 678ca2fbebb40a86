// The page's WebGL drawing against the software renderer: at 1x (a viewport 614 px wide at one
// device pixel each, so that the canvas shows the scene at its own pixels) the page hands over
// one frame as WebGL drew it and as the software renderer paints the same draw list
// (window.nay.capture()), on the title, playing with three fingers, with the loop panel open,
// with the erase question up, and under the interstitial card when Play brings it. The same
// tolerance as the window's GPU drawing: mean difference per channel at most 2.5/255, and at
// most 1 % of pixels with a channel more than 64/255 apart.
//
// WebGL is forced with ?gl=1 here: a headless Chromium draws WebGL on the CPU (SwiftShader),
// where the page's own choice is the software renderer, which is checked too. A lost context
// (WEBGL_lose_context) leaves the game running, and once given back the frame is the software
// renderer's again.
//
// Also: at a 390 x 844 phone at 3x the canvas holds device pixels and the page fetched the
// 2x pictures only, the set render::pickDensity chooses; with ?gl=0 the software renderer draws.
// Without a WebGL context the comparison skips with a message.

import { SCENE, sceneTouches } from './browser.mjs';

const PLAY = { x: 302, y: 314 };
const PANEL = { x: 578, y: 109 };
const RECORD = { x: 60, y: 109 };
const FINGERS = [{ x: 90, y: 530 }, { x: 235, y: 620 }, { x: 380, y: 710 }];
const MEAN_MOST = 2.5;
const FAR = 64;
const FAR_SHARE_MOST = 0.01;

// Runs in the page: the captured frame's two pictures compared.
const compareInPage = () => window.nay.capture().then((shot) => {
  if (!shot.gl) return { gl: false };
  const a = shot.gl.rgba, b = shot.sw.rgba;
  if (shot.gl.width !== shot.sw.width || shot.gl.height !== shot.sw.height) {
    return { gl: true, size: `${shot.gl.width}x${shot.gl.height} vs ${shot.sw.width}x${shot.sw.height}` };
  }
  let sum = 0, far = 0;
  for (let i = 0; i < a.length; i += 4) {
    let worst = 0;
    for (let k = 0; k < 3; k++) {
      const d = Math.abs(a[i + k] - b[i + k]);
      sum += d;
      worst = Math.max(worst, d);
    }
    if (worst > 64) far++;
  }
  const pixels = a.length / 4;
  return { gl: true, mean: sum / (pixels * 3), far: far / pixels };
});

// `onCard` runs when a tap brought up the house interstitial, before it is closed.
async function open(context, base, query, size, errors, onCard = null) {
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.setViewportSize({ width: size.width, height: size.height });
  const cdp = await context.newCDPSession(page);
  // The context's pixel ratio is 1; a phone's is asked of the page itself.
  if (size.dpr) {
    await cdp.send('Emulation.setDeviceMetricsOverride', { width: size.width, height: size.height,
      deviceScaleFactor: size.dpr, mobile: true });
  }
  await page.goto(base + query);
  await page.waitForFunction(() => window.nay?.frames >= 20 || window.nay?.failed, null,
    { timeout: 30000 });
  const { at, frames, touch, tap } = await sceneTouches(page, cdp, { onCard });
  const created = (obj) => page.evaluate((o) => window.nay.trace().some(
    (e) => e.ev === 'create' && e.obj === o), obj);
  return { page, at, frames, touch, tap, created };
}

export async function glChecks({ context, base, check, errors }) {
  // ---- At a phone's size: device pixels, and the one picture set. The site's caches and worker
  // from earlier pages go first, so that the page fetches its pictures over the network.
  const clean = await context.newPage();
  await clean.goto(base + '?gl=0');
  await clean.evaluate(async () => {
    for (const r of await navigator.serviceWorker?.getRegistrations?.() ?? []) await r.unregister();
    for (const k of await caches.keys()) await caches.delete(k);
  });
  await clean.close();
  const phone = await open(context, base, '?gl=1', { width: 390, height: 844, dpr: 3 }, errors);
  const seen = await phone.page.evaluate(() => ({
    renderer: window.nay.renderer, density: window.nay.density,
    pick: window.Module._nay_pick_density(window.nay.devicePerScene),
    canvas: [document.getElementById('canvas').width, document.getElementById('canvas').height],
    css: [document.getElementById('canvas').clientWidth, document.getElementById('canvas').clientHeight],
    dpr: window.devicePixelRatio,
    pictures: performance.getEntriesByType('resource').map((r) => new URL(r.name).pathname)
      .filter((p) => /\/pictures[^/]*\//.test(p)),
  }));
  await phone.page.close();
  if (seen.renderer !== 'webgl') {
    console.log(`SKIP: WebGL drawing: the page got no WebGL context (${seen.renderer})`);
    return;
  }
  const want = seen.css.map((c) => Math.round(c * seen.dpr));
  check('webgl: the canvas holds its box at the device\'s pixels',
    seen.canvas[0] === want[0] && seen.canvas[1] === want[1],
    `${seen.canvas.join('x')} for ${seen.css.join('x')} CSS px at ${seen.dpr}x`);
  const sets = [...new Set(seen.pictures.map((p) => p.split('/').at(-2)))];
  const wantSet = seen.pick === 1 ? 'pictures' : `pictures@${seen.pick}x`;
  check('webgl: the page fetched only the picture set render::pickDensity picks',
    seen.density === seen.pick && sets.length === 1 && sets[0] === wantSet,
    `density ${seen.density}, pickDensity ${seen.pick}, fetched ${sets.join(', ')}`);

  // The page left to choose: in a browser whose WebGL the CPU draws, the software renderer.
  const own = await open(context, base, '', { width: 390, height: 844, dpr: 3 }, errors);
  const ownSeen = await own.page.evaluate(() => {
    const probe = document.createElement('canvas').getContext('webgl');
    const info = probe?.getExtension('WEBGL_debug_renderer_info');
    return { renderer: window.nay.renderer, why: window.nay.rendererWhy, density: window.nay.density,
             gl: info ? probe.getParameter(info.UNMASKED_RENDERER_WEBGL) : null };
  });
  await own.page.close();
  if (/SwiftShader/i.test(ownSeen.gl ?? '')) {
    check('webgl: left to choose, the page draws with the software renderer where the CPU draws WebGL',
      ownSeen.renderer === 'software' && /drawn by the CPU/.test(ownSeen.why) &&
        ownSeen.why.includes(ownSeen.gl) && ownSeen.density === 1, JSON.stringify(ownSeen));
  } else {
    console.log(`     (WebGL here is drawn by ${ownSeen.gl}: the page's own choice is not checked)`);
  }

  const soft = await open(context, base, '?gl=0', { width: 390, height: 844, dpr: 3 }, errors);
  const softSeen = await soft.page.evaluate(() => ({ renderer: window.nay.renderer,
    density: window.nay.density, width: document.getElementById('canvas').width }));
  await soft.page.close();
  check('webgl: ?gl=0 draws with the software renderer, from the 1x pictures',
    softSeen.renderer === 'software' && softSeen.density === 1 && softSeen.width === SCENE.w,
    JSON.stringify(softSeen));

  // ---- At 1x: the same picture.
  // Taller than the scene: the banner takes its own strip, and the scene keeps its 614 px.
  const frames = [];
  let app = null;
  const take = async (name) => frames.push({ name, ...(await app.page.evaluate(compareInPage)) });
  let cards = 0;
  const onCard = async () => { if (cards++ === 0) await take('interstitial card'); };
  app = await open(context, base, '?gl=1&trace=1', { width: SCENE.w, height: SCENE.h + 200 }, errors,
    onCard);
  await app.frames(20);
  await take('title');
  await app.tap(PLAY);
  await app.frames(20);
  await app.touch('touchStart', FINGERS.map((f, i) => ({ ...app.at(f), id: i + 1 })));
  await app.frames(12);
  await take('three fingers');
  await app.touch('touchEnd', []);
  await app.frames(30);
  await app.tap(PANEL);
  await app.frames(30);
  await take('panel open');
  await app.tap(PANEL);
  await app.frames(30);
  // A take, then the record button again: the question whether to erase it.
  await app.tap(RECORD);
  await app.page.waitForFunction(() => window.nay.trace().some(
    (e) => e.ev === 'destroy' && e.obj === 'O_1234'), null, { timeout: 15000 }).catch(() => {});
  await app.frames(10);
  await app.tap(FINGERS[0]);
  await app.tap(RECORD);
  await app.frames(10);
  await app.tap(RECORD);
  await app.frames(10);
  if (await app.created('O_are_you_sure_Q')) await take('erase question');
  else console.log('     (the erase question did not come up: that frame is not compared)');

  // The context taken away, as a phone does to a page in the background, and given back.
  const lossBegan = await app.page.evaluate(() => {
    const ext = document.getElementById('canvas').getContext('webgl')
      ?.getExtension('WEBGL_lose_context');
    window.__nayLose = ext;
    ext?.loseContext();
    return { ext: !!ext, frames: window.nay.frames };
  });
  if (lossBegan.ext) {
    await app.page.waitForFunction(() => window.nay.contextLost >= 1, null, { timeout: 5000 })
      .catch(() => {});
    await app.frames(10);
    const during = await app.page.evaluate(() => ({ lost: window.nay.contextLost,
      frames: window.nay.frames, failed: window.nay.failed }));
    check('webgl: the game runs on while the context is lost',
      during.lost === 1 && during.frames >= lossBegan.frames + 10 && !during.failed,
      JSON.stringify(during));
    await app.page.evaluate(() => window.__nayLose.restoreContext());
    await app.frames(10);
    await take('after a lost context came back');
  } else {
    console.log('     (no WEBGL_lose_context: a lost context is not tried)');
  }
  await app.page.close();

  for (const f of frames) {
    const ok = f.gl && f.size === undefined && f.mean <= MEAN_MOST && f.far <= FAR_SHARE_MOST;
    check(`webgl: ${f.name}: WebGL draws the software renderer's picture at 1x`, ok,
      f.size ? `sizes ${f.size}` : `mean ${f.mean?.toFixed(3)}/255 (<= ${MEAN_MOST}), ` +
        `${((f.far ?? 1) * 100).toFixed(3)} % of pixels over ${FAR}/255 (<= ${FAR_SHARE_MOST * 100} %)`);
  }
}
