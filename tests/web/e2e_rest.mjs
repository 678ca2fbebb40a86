// The page at rest, on a phone emulated in the shared Chromium (390 x 844 at 3x, touch):
//  - one frame loop: no animation frame runs more than one requestAnimationFrame callback;
//    left alone it rests on a timer, and input wakes it to animation frames;
//  - the game steps every frame, but draws only what changed: on the title (which moves
//    everywhere) a small part of the scene each frame, every other frame once left alone (its
//    motion shown 30 times a second), on the playing screen left alone (where
//    only the new-loops badge bobs, a quarter pixel a frame) a few frames in four and a few
//    hundred pixels each;
//  - the audio thread mixes nothing while nothing sounds, wakes for a note and rests again once
//    it is over;
//  - the sounds are decoded in workers and kept once, in the audio worklet: the game's own
//    memory stays far below the bank's size;
//  - a screen reader finds the canvas named, and the loader's status as a live region; the
//    viewport still does not zoom.
const PLAY = { x: 302, y: 314 };
const PAD = { x: 235, y: 620 };
const SCENE_PIXELS = 614 * 1000;
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, mobile: true };

// Every animation frame's callbacks, counted before the page's own scripts run.
const COUNT_LOOPS = () => {
  const raf = window.requestAnimationFrame.bind(window);
  const ids = new WeakMap();
  let next = 0;
  window.nayTestLoops = [];
  const frames = new Map();
  window.requestAnimationFrame = (cb) => raf((t) => {
    if (!ids.has(cb)) ids.set(cb, ++next);
    if (!frames.has(t)) {
      frames.set(t, new Set());
      window.nayTestLoops.push(frames.get(t));
    }
    frames.get(t).add(ids.get(cb));
    cb(t);
  });
};

export async function restChecks({ context, base, check, errors, waitFor }) {
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', PHONE);
  await page.addInitScript(COUNT_LOOPS);
  await page.goto(base + '?trace=1');
  const ready = await waitFor(page, () => window.nay?.sounds?.().ready || window.nay?.failed, null,
    'every sound', 30000);
  check('rest: the page starts and its sounds come ready', ready &&
    !(await page.evaluate(() => window.nay.failed)));
  if (!ready) { await page.close(); return; }

  // ---- Named for a screen reader; the viewport does not zoom.
  const named = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const s = document.getElementById('status');
    return { role: c.getAttribute('role'), label: c.getAttribute('aria-label') || '',
             status: s.getAttribute('role'), live: s.getAttribute('aria-live'),
             viewport: document.querySelector('meta[name=viewport]').content };
  });
  check('rest: the canvas has a role and a name, the loader\'s status is a live region',
    named.role === 'application' && /nay/i.test(named.label) && named.label.length > 20 &&
    named.status === 'status' && named.live === 'polite', JSON.stringify(named));
  check('rest: the viewport stays unzoomable', /user-scalable=no/.test(named.viewport), named.viewport);

  // ---- The bank lives once, in the worklet; the decoders are gone.
  const memory = await page.evaluate(async () => ({ main: window.Module.HEAP8.length,
    worklet: (await window.nay.audioReport())?.memory ?? 0, sounds: window.nay.sounds() }));
  // The sounds' files decode to some 15 MB of PCM: the worklet holds it, and the game's own
  // memory (its pictures and its frame, some 11 MB of it used) could not as well.
  check('rest: the sounds were decoded in workers and live once, in the audio worklet',
    memory.sounds.decoders >= 1 && memory.sounds.working === 0 && memory.main <= 24 * 2 ** 20 &&
    memory.worklet >= 16 * 2 ** 20,
    `game ${(memory.main / 2 ** 20).toFixed(1)} MiB, worklet ${(memory.worklet / 2 ** 20).toFixed(1)} MiB, ` +
    `${memory.sounds.decoders} decoders made, ${memory.sounds.working} left`);

  // ---- Frames: one loop; the game steps every frame and draws what changed.
  const counts = () => page.evaluate(() => ({ frames: window.nay.frames, painted: window.nay.painted,
    pixels: window.nay.paintedPixels }));
  const watch = async (ms) => {
    await page.evaluate(() => { window.nayTestLoops.length = 0; });
    const a = await counts();
    await page.waitForTimeout(ms);
    const b = await counts();
    const loops = await page.evaluate(() => Math.max(0, ...window.nayTestLoops.map((s) => s.size)));
    const resting = await page.evaluate(() => window.nay.resting());
    const painted = b.painted - a.painted;
    return { frames: b.frames - a.frames, painted, loops, resting,
             pixels: painted > 0 ? (b.pixels - a.pixels) / painted : 0 };
  };
  // Left alone, the one loop rests on its timer; a move of the mouse (which touches nothing in
  // the game) brings it back to the display's frames, one callback each.
  await waitFor(page, () => window.nay.resting(), null, 'the loop to rest on the title', 10000);
  const title = await watch(1500);
  check('rest: left alone on the title, the one frame loop rests on its timer',
    title.loops <= 1 && title.resting, `at most ${title.loops} callbacks a frame, resting ${title.resting}`);
  // (its bobbing and pulsing shown 30 times a second, the game stepping at 60)
  check('rest: left alone, the title steps every frame, paints about every other one, only what moves',
    title.frames >= 60 && title.painted >= title.frames * 0.4 && title.painted <= title.frames * 0.7 &&
    title.pixels < 0.15 * SCENE_PIXELS,
    `${title.frames} steps, ${title.painted} frames drawn, ${title.pixels.toFixed(0)} scene pixels each`);
  await page.mouse.move(5, 5);
  const awake = await watch(800);
  check('rest: input wakes the loop to the display\'s frames, one callback a frame, each one painted',
    awake.loops === 1 && !awake.resting && awake.frames >= 30 && awake.painted >= awake.frames * 0.8,
    `at most ${awake.loops} callbacks a frame, resting ${awake.resting}, ${awake.frames} steps, ` +
    `${awake.painted} frames drawn`);

  const t = { touch: (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points }) };
  const toPage = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  const k = Math.min(toPage.width / 614, toPage.height / 1000);
  const at = (p) => ({ x: toPage.left + (toPage.width - 614 * k) / 2 + p.x * k,
                       y: toPage.top + (toPage.height - 1000 * k) / 2 + p.y * k });
  await t.touch('touchStart', [{ ...at(PLAY), id: 0 }]);
  await page.waitForTimeout(100);
  await t.touch('touchEnd', []);
  await waitFor(page, () => window.Module._nay_title_up() === 0, null, 'Play');
  if (await page.evaluate(() => window.nay.cardShown())) {
    await page.evaluate(() => document.getElementById('ad-close').click());
  }
  await page.waitForTimeout(2500);  // the title's cluster gone, its sounds over
  const playing = await watch(2000);
  check('rest: left alone on the playing screen, the one frame loop rests on its timer',
    playing.loops <= 1 && playing.resting,
    `at most ${playing.loops} callbacks a frame, resting ${playing.resting}`);
  check('rest: left alone, the playing screen steps every frame and draws a small patch now and then',
    playing.frames >= 90 && playing.painted <= playing.frames * 0.4 && playing.painted > 0 &&
    playing.pixels < 0.01 * SCENE_PIXELS,
    `${playing.frames} steps, ${playing.painted} frames drawn, ${playing.pixels.toFixed(0)} scene pixels each`);

  // ---- The audio thread: quiet while nothing sounds, awake for a note.
  const audio = () => page.evaluate(() => window.nay.audioReport());
  const quietFor = async (ms) => {
    const a = await audio();
    await page.waitForTimeout(ms);
    const b = await audio();
    return { played: b.blocks - a.blocks, mixed: b.mixed - a.mixed };
  };
  const silent = await quietFor(1000);
  await t.touch('touchStart', [{ ...at(PAD), id: 1 }]);
  const sounding = await quietFor(500);
  await t.touch('touchEnd', []);
  // The note fades and its voice runs on, silenced, to the end of its sample (some 9 s).
  await waitFor(page, () => window.nay.audio().quiet, null, 'the mixer to go quiet', 15000);
  const after = await quietFor(1000);
  check('rest: the audio thread mixes nothing while nothing sounds, and every quantum of a note',
    // (the note starts some quanta after the touch: a frame, and the message to the worklet)
    silent.played >= 300 && silent.mixed === 0 && sounding.mixed >= sounding.played - 12 &&
    sounding.played >= 100 && after.mixed === 0,
    `quiet: ${silent.mixed} of ${silent.played} quanta mixed; a note held: ${sounding.mixed} of ` +
    `${sounding.played}; after it: ${after.mixed} of ${after.played}`);
  await page.close();
}
