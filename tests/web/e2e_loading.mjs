// The browser build's loading, over a shaped link (shaping_proxy.mjs in front of the site's
// own server, scripts/web_server.mjs, as `scripts/web --serve` runs it):
//  - the first visit fetches each file once, the page's and the service worker's requests
//    together, within the byte budget, and starts again offline from the cache;
//  - a download cut once recovers without a reload, resuming with a byte range, and so does one
//    left hanging;
//  - a visit cut off mid-way and reloaded fetches only what had not arrived;
//  - a sound file that arrives damaged every time is named, and not played;
//  - so is one damaged at the source (its listed hash made to match): the decoder refuses it;
//  - a file that is not the one listed (another build's) is named after a few tries, not
//    tried for ever;
//  - the title comes before the sounds; Play tapped before them waits, says so, then plays;
//  - a new build with one sound changed downloads that sound, and no other picture or sound,
//    and the next visit runs it; one that arrives while playing waits for the title screen.
// Each case runs in a fresh browser context (empty caches). measureFirstVisit() is also what
// bench/run's web rows use.
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { makeLists } from '../../scripts/web_lists.mjs';
import { listenSite } from '../../scripts/web_server.mjs';
import { sceneTouches } from './browser.mjs';
import { startProxy } from './shaping_proxy.mjs';

export const FIRST_VISIT_BUDGET = 3.5e6;  // bytes on the wire
export const PROFILES = {
  '4g': { mbps: 9, rttMs: 40 },
  '3g': { mbps: 1.6, rttMs: 150 },
};
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true,
                isMobile: true };

async function waitFor(page, fn, arg, timeout) {
  try {
    await page.waitForFunction(fn, arg, { timeout, polling: 50 });
    return true;
  } catch {
    return false;
  }
}

const started = (page, timeout = 60000) => waitFor(page,
  () => window.nay?.firstFrameMs != null || window.nay?.failed, null, timeout);
// The first frame does not wait for the sounds: this waits for every file (or a failure).
const loaded = (page, timeout = 60000) => waitFor(page,
  () => window.nay?.loadedMs != null || window.nay?.failed, null, timeout);
// Until a failure is said (or `timeout`).
const failedSoon = (page, timeout = 30000) => waitFor(page, () => window.nay?.failed, null, timeout);

// The site server and the proxy before it, for one run of checks.
async function startLink(site) {
  const server = await listenSite(site);
  const proxy = await startProxy(server.address().port);
  return {
    proxy,
    site,
    base: `http://127.0.0.1:${proxy.port}/`,
    async close() {
      await proxy.close();
      await new Promise((ok) => server.close(ok));
    },
  };
}

const perPath = (log) => log.reduce((m, e) => m.set(e.path, (m.get(e.path) || 0) + 1), new Map());
const mb = (n) => (n / 1e6).toFixed(2);

// A first visit in a fresh context over `profile`: until the first frame, then until the
// worker has taken over and the first touch has started the sound (which fetches the
// worklet's modules). Leaves the page open in `visit.page`.
async function firstVisit(browser, link, profile) {
  link.proxy.shape(profile);
  link.proxy.clearLog();
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(link.base + (profile.query || ''));
  const ok = await started(page);
  const firstFrameMs = ok ? await page.evaluate(() => window.nay.firstFrameMs) : null;
  const failed = ok ? await page.evaluate(() => window.nay.failed) : 'no frame';
  const loading = await page.evaluate(() => window.nay?.loading?.() ?? null);
  const controlled = !failed && await waitFor(page, () => navigator.serviceWorker?.controller != null,
    null, 60000);
  if (controlled) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 5, y: 5 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await waitFor(page, () => window.nay.audio().state === 'running', null, 10000);
    await page.waitForTimeout(1000);
  }
  const log = link.proxy.log.slice();
  return {
    context, page, errors, firstFrameMs, failed, loading, controlled, log,
    bytes: log.reduce((n, e) => n + e.bytes, 0),
  };
}

// For bench/run: the first visit's bytes on the wire and first frame under `profile`.
export async function measureFirstVisit(chromium, launch, site, profile) {
  const browser = await chromium.launch(launch);
  const link = await startLink(site);
  try {
    const v = await firstVisit(browser, link, profile);
    await v.context.close();
    return { bytes: v.bytes, firstFrameMs: v.failed ? null : v.firstFrameMs,
             requests: v.log.length, failed: v.failed };
  } finally {
    await link.close();
    await browser.close();
  }
}

async function singleDownload(browser, link, check) {
  const v = await firstVisit(browser, link, PROFILES['4g']);
  check('loading: the first visit over 9 Mbps / 40 ms starts', !v.failed, v.failed ||
    `first frame at ${(v.firstFrameMs / 1000).toFixed(2)} s, ${mb(v.bytes)} MB on the wire`);
  if (v.failed) { await v.context.close(); return; }
  const said = v.loading?.log ?? [];
  check('loading: the loader says how much it is fetching',
    said.some((t) => /^Loading sounds \d+\.\d of \d+\.\d MB$/.test(t)), said.slice(-2).join(' | '));
  check('loading: the service worker takes over', v.controlled);
  // Of the pictures, the one set the screen needs (nay.density).
  const files = await v.page.evaluate(() => window.NAY_BUILD.files
    .filter((f) => f.kind !== 'pictures' || f.density === window.nay.density).map((f) => '/' + f.path));
  const counts = perPath(v.log);
  const twice = [...counts].filter(([, n]) => n > 1).map(([p, n]) => `${p} x${n}`);
  const missing = [...files, '/', '/sw.js', '/nay_worklet.js'].filter((p) => !counts.has(p));
  check('loading: each file is fetched once, by the page and the worker together',
    twice.length === 0 && missing.length === 0 && v.log.every((e) => e.status === 200),
    `${v.log.length} requests; twice: ${twice.join(', ') || 'none'}; never: ` +
    `${missing.join(', ') || 'none'}`);
  // What the visit may cost: each file it asked for once, compressed where the server holds a
  // compressed copy (gzip, the larger of the two: Chromium asks for brotli only over HTTPS), with
  // room for the headers. The figure against the first-visit budget itself is a bench/run row.
  const served = (path) => {
    const file = join(link.site, path === '/' ? 'index.html' : path.slice(1));
    for (const f of [file + '.gz', file]) if (existsSync(f)) return statSync(f).size;
    return 0;
  };
  // A file is owed compressed where its gzip copy is a real saving (the server's own rule).
  const owed = (path) => {
    const file = join(link.site, path === '/' ? 'index.html' : path.slice(1));
    if (!existsSync(file + '.gz') || !existsSync(file)) return false;
    const raw = statSync(file).size;
    return raw > 512 && statSync(file + '.gz').size < raw * 0.9;
  };
  const uncompressed = v.log.filter((e) => owed(e.path) && !e.encoding).map((e) => e.path);
  check('loading: the page, its scripts and the wasm come compressed', uncompressed.length === 0,
    uncompressed.join(', ') || `${v.log.filter((e) => e.encoding).length} compressed`);
  const due = [...counts.keys()].reduce((n, p) => n + served(p), 0) + 1000 * v.log.length;
  check('loading: the first visit carries no more than its files once, and their headers',
    v.bytes <= due, `${mb(v.bytes)} MB on the wire for ${mb(due)} MB due; budget ` +
    `${mb(FIRST_VISIT_BUDGET)} MB`);

  // The network gone: the page starts again from what the worker keeps.
  link.proxy.setOffline(true);
  try {
    await v.page.reload();
    const again = await waitFor(v.page, () => window.nay?.frames >= 5 || window.nay?.failed, null, 30000);
    const failed = again ? await v.page.evaluate(() => window.nay.failed) : 'no frame';
    check('loading: with the network gone, the page starts again from the cache', again && !failed,
      failed || '');
  } finally {
    link.proxy.setOffline(false);
  }
  await v.context.close();
}

async function cutOnce(browser, link, check) {
  link.proxy.shape(PROFILES['4g']);
  link.proxy.clearLog();
  link.proxy.cutOnce(/\/sounds\/music_mm\.ogg$/, 40000);
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  let navigations = 0;
  page.on('framenavigated', (f) => { if (f === page.mainFrame()) navigations++; });
  await page.goto(link.base);
  const ok = await loaded(page);
  const failed = ok ? await page.evaluate(() => window.nay.failed) : 'not loaded';
  const loading = await page.evaluate(() => window.nay?.loading?.() ?? null);
  const music = link.proxy.log.filter((e) => e.path === '/sounds/music_mm.ogg');
  const size = await page.evaluate(() => window.NAY_BUILD.files
    .find((f) => f.path === 'sounds/music_mm.ogg').size);
  const resumed = music.find((e) => e.range && e.status === 206);
  const body = music.reduce((n, e) => n + e.bytes, 0);
  check('loading: a download cut once recovers without a reload',
    !failed && navigations === 1 && loading?.retries >= 1 &&
    loading.log.some((t) => t.startsWith('Connection lost: trying sounds/music_mm.ogg again')),
    failed || `${loading?.retries} retries; said "${loading?.log.find((t) => t.startsWith('Connection'))}"`);
  check('loading: it resumes from where it was cut (a byte range), not from the start',
    resumed !== undefined && resumed.range === 'bytes=40000-' && body < size * 1.05,
    music.map((e) => `${e.status} ${e.range || 'whole'} ${e.bytes} B`).join(', '));
  await context.close();
}

// A download that stops mid-way with its connection left open (in a copy of the site whose
// loader gives up on a quiet connection after 1.5 s rather than 20 s).
async function hanging(browser, site, check) {
  const copy = siteCopy(site);
  const list = join(copy.dir, 'nay_files.js');
  writeFileSync(list, readFileSync(list, 'utf8').replace(/stallMs: \d+/, 'stallMs: 1500'));
  for (const enc of ['.br', '.gz']) rmSync(list + enc, { force: true });
  const link = await startLink(copy.dir);
  const context = await browser.newContext(PHONE);
  try {
    link.proxy.stallOnce(/\/sounds\/music_mm\.ogg$/, 30000);
    const page = await context.newPage();
    await page.goto(link.base);
    const ok = await loaded(page, 30000);
    const failed = ok ? await page.evaluate(() => window.nay.failed) : 'not loaded';
    const music = link.proxy.log.filter((e) => e.path === '/sounds/music_mm.ogg');
    check('loading: a download left hanging is given up and resumed',
      !failed && music.length === 2 && music[1].range === 'bytes=30000-' && music[1].status === 206,
      failed || music.map((e) => `${e.status} ${e.range || 'whole'} ${e.bytes} B`).join(', '));
  } finally {
    await context.close();
    await link.close();
    copy.remove();
  }
}

async function cutVisitReloaded(browser, link, check) {
  link.proxy.shape(PROFILES['4g']);
  link.proxy.clearLog();
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  await page.goto(link.base);
  await waitFor(page, () => { const l = window.nay?.loading?.(); return l && l.got > 0.5 * l.total; },
    null, 60000);
  link.proxy.setOffline(true);
  await waitFor(page, () => window.nay.loading().waiting != null, null, 10000);
  await page.waitForTimeout(300);  // the cache's writes of what came
  const arrived = link.proxy.log.filter((e) => e.complete && e.status === 200 &&
    /^\/(sounds|pictures)\//.test(e.path)).map((e) => e.path);
  link.proxy.setOffline(false);
  link.proxy.clearLog();
  await page.reload();
  const ok = await loaded(page);
  const failed = ok ? await page.evaluate(() => window.nay.failed) : 'not loaded';
  const again = link.proxy.log.filter((e) => arrived.includes(e.path)).map((e) => e.path);
  const fetched = link.proxy.log.filter((e) => /^\/(sounds|pictures)\//.test(e.path)).length;
  check('loading: after a cut visit, a reload fetches only what had not arrived',
    !failed && arrived.length > 0 && fetched > 0 && again.length === 0,
    failed || `${arrived.length} files had arrived, ${fetched} fetched after the reload, ` +
    `again: ${again.join(', ') || 'none'}`);
  await context.close();
}

// Play tapped while a sound is still on its way (held back by the proxy): the title is up and
// drawn, Play says it waits, the game hears nothing of the tap meanwhile (no press cue, no Play
// action), and once the sound is in the tap goes through and is heard, never lost to silence.
async function playBeforeTheSounds(browser, link, check) {
  link.proxy.shape(null);
  link.proxy.hold(/\/sounds\/snd_ahat_14\.ogg$/);
  const context = await browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    await page.goto(link.base + '?trace=1');
    const up = await started(page);
    const early = await page.evaluate(() => ({ frames: window.nay.frames, sounds: window.nay.sounds() }));
    const cdp = await context.newCDPSession(page);
    const { at, touch } = await sceneTouches(page, cdp);
    await touch('touchStart', [{ ...at({ x: 302, y: 314 }), id: 0 }]);
    await page.waitForTimeout(100);
    await touch('touchEnd', []);
    await page.waitForTimeout(600);
    const waiting = await page.evaluate(() => {
      const n = document.getElementById('notice');
      const heard = window.nay.trace().filter((e) => e.ev === 'play' && /^snd_click/.test(e.snd));
      return { shown: !n.hidden, text: n.textContent, role: n.getAttribute('role'),
               title: window.Module._nay_title_up(), clicks: heard.length, sounds: window.nay.sounds() };
    });
    link.proxy.release();
    const played = await waitFor(page, () => window.Module._nay_title_up() === 0, null, 20000);
    await page.waitForTimeout(300);
    const after = await page.evaluate(async () => ({
      shown: !document.getElementById('notice').hidden,
      clicks: window.nay.trace().filter((e) => e.ev === 'play' && /^snd_click/.test(e.snd)).map((e) => e.snd),
      // The loudest output since the start: what the worklet has told the page, and what it
      // has not yet.
      peak: Math.max((await window.nay.audioReport())?.peak ?? 0, window.nay.audio().peak),
      state: window.nay.audio().state }));
    check('loading: the title is drawn before every sound is in',
      up && !early.sounds.ready && early.frames > 0, JSON.stringify(early));
    check('loading: Play tapped before the sounds are in says so and waits, the game untouched',
      waiting.shown && /sounds/i.test(waiting.text) && waiting.role === 'status' &&
      waiting.title === 1 && waiting.clicks === 0 && !waiting.sounds.ready, JSON.stringify(waiting));
    check('loading: once they are in, the waiting tap plays: its press and Play\'s click, heard',
      played && !after.shown && after.clicks.includes('snd_click_a') && after.clicks.includes('snd_click') &&
      after.state === 'running' && after.peak > 0.01, JSON.stringify({ played, ...after }));
  } finally {
    link.proxy.release();
    await context.close();
  }
}

// What a failure leaves on the page: the loader over everything with the reason, and the
// sounds never ready (so no touch reaches the game, and nothing is played).
const shownFailure = (page) => page.evaluate(() => ({
  failed: window.nay.failed, soundsReady: window.nay.sounds?.().ready ?? false,
  shown: !document.getElementById('loader').hidden,
  status: document.getElementById('status').textContent }));

async function damagedSound(browser, link, check) {
  link.proxy.shape(null);
  link.proxy.damage(/\/sounds\/snd_locked\.ogg$/);
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  await page.goto(link.base);
  await failedSoon(page);
  const state = await shownFailure(page);
  check('loading: a sound that arrives damaged is named on the loader and in the console, never played',
    state.shown && !state.soundsReady && /sounds\/snd_locked\.ogg/.test(state.status || '') &&
    errors.some((e) => e.includes('sounds/snd_locked.ogg')), JSON.stringify(state));
  link.proxy.damage(null);
  await context.close();
}

// A copy of `site` in a new folder (without the build's objects), and a way to change a file of
// it as a new build would: the file, then the build's lists made again as scripts/web makes
// them (scripts/web_lists.mjs), which gives the build a new name, returned.
export function siteCopy(site) {
  const dir = mkdtempSync(join(tmpdir(), 'nay-site-'));
  cpSync(site, dir, { recursive: true, filter: (p) => !p.includes('/.build') && !p.includes('/.e2e') });
  return {
    dir,
    replace(path, bytes) {
      writeFileSync(join(dir, path), bytes);
      return makeLists(dir);
    },
    remove: () => rmSync(dir, { recursive: true, force: true }),
  };
}

// A copy of the site with one sound damaged in the middle and listed with the damaged file's
// hash, as a bad build would ship it: only the decoder can tell.
async function damagedAtTheSource(browser, site, check) {
  const copy = siteCopy(site);
  const link = { close: async () => {} };
  try {
    const bytes = readFileSync(join(copy.dir, 'sounds', 'snd_click.ogg'));
    bytes[bytes.length - 100] ^= 0x40;
    copy.replace('sounds/snd_click.ogg', bytes);
    Object.assign(link, await startLink(copy.dir));
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    const errors = [];
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await page.goto(link.base);
    await failedSoon(page);
    const state = await shownFailure(page);
    check('loading: a sound damaged at the source is refused by the decoder, named, never played',
      state.shown && !state.soundsReady && /sounds\/snd_click\.ogg.*checksum/.test(state.status || '') &&
      errors.some((e) => e.includes('sounds/snd_click.ogg')), JSON.stringify(state));
    await context.close();
  } finally {
    await link.close();
    copy.remove();
  }
}

// The server holds another build's copy of one sound (of another size): the loader names it
// after a few tries rather than trying again for ever.
async function anotherBuildsFile(browser, site, check) {
  const copy = siteCopy(site);
  const link = await startLink(copy.dir);
  const context = await browser.newContext(PHONE);
  try {
    writeFileSync(join(copy.dir, 'sounds', 'snd_click.ogg'),
      readFileSync(join(copy.dir, 'sounds', 'snd_click_a.ogg')));
    const page = await context.newPage();
    await page.goto(link.base);
    const ok = await waitFor(page, () => window.nay?.failed, null, 20000);
    const status = await page.evaluate(() => document.getElementById('status').textContent);
    const tries = link.proxy.log.filter((e) => e.path === '/sounds/snd_click.ogg').length;
    check('loading: a file that is not the listed one is named after a few tries',
      ok && /sounds\/snd_click\.ogg arrived damaged/.test(status) && tries <= 3,
      `${status}; ${tries} requests`);
  } finally {
    await context.close();
    await link.close();
    copy.remove();
  }
}

// The page's own build, once it runs.
const runningBuild = (page) => page.evaluate(() => window.nay?.firstFrameMs != null && !window.nay.failed
  ? window.NAY_BUILD.id : null).catch(() => null);

async function untilBuild(page, id, timeoutMs = 30000) {
  const t0 = Date.now();
  while (Date.now() - t0 < timeoutMs) {
    if (await runningBuild(page) === id) return true;
    await page.waitForTimeout(100);
  }
  return false;
}

// A visit, then a new build in which one sound changed: the next visit runs the new build (the
// page goes over to it by itself on the title screen, with no reload asked for), and of the
// game, the pictures and the sounds only the changed sound was downloaded.
async function update(browser, site, check) {
  const copy = siteCopy(site);
  const link = await startLink(copy.dir);
  const context = await browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    await page.goto(link.base);
    await loaded(page);
    await waitFor(page, () => navigator.serviceWorker?.controller != null, null, 30000);
    const oldId = await page.evaluate(() => window.NAY_BUILD.id);
    const newId = copy.replace('sounds/snd_click.ogg', readFileSync(join(copy.dir, 'sounds', 'snd_click_a.ogg')));
    link.proxy.clearLog();
    await page.goto(link.base);  // the next visit
    const ok = await untilBuild(page, newId);
    const state = await page.evaluate(() => ({ id: window.NAY_BUILD.id, failed: window.nay.failed }));
    const heavy = link.proxy.log.filter((e) => /^\/(sounds|pictures[^/]*)\/|^\/(app|nay_decode)\./.test(e.path))
      .map((e) => `${e.path} ${e.status}`);
    check('loading: the next visit after a new build runs it, having downloaded only the changed sound',
      ok && oldId !== newId && !state.failed && heavy.length === 1 && heavy[0] === '/sounds/snd_click.ogg 200',
      `${ok ? 'new build' : `still ${state.id}`}; ${state.failed || ''} fetched: ${heavy.join(', ')}`);
  } finally {
    await context.close();
    await link.close();
    copy.remove();
  }
}

// A new build arrives while the instrument is played: the page keeps the build it runs (a take
// lives in the scene), and goes over to the new one once the title screen is up again.
async function updateWhilePlaying(browser, site, check) {
  const copy = siteCopy(site);
  const link = await startLink(copy.dir);
  const context = await browser.newContext(PHONE);
  try {
    const page = await context.newPage();
    let navigations = 0;
    page.on('framenavigated', (f) => { if (f === page.mainFrame()) navigations++; });
    await page.goto(link.base + '?trace=1');
    await loaded(page);
    await waitFor(page, () => navigator.serviceWorker?.controller != null, null, 30000);
    const oldId = await page.evaluate(() => window.NAY_BUILD.id);
    const cdp = await context.newCDPSession(page);
    const { tap } = await sceneTouches(page, cdp);
    await tap({ x: 302, y: 314 });
    const playing = await waitFor(page, () => window.Module._nay_title_up() === 0, null, 10000);
    const newId = copy.replace('sounds/snd_click.ogg', readFileSync(join(copy.dir, 'sounds', 'snd_click_a.ogg')));
    // The browser looks for a new worker on its own in time; the test asks at once.
    await page.evaluate(() => navigator.serviceWorker.ready.then((r) => r.update()));
    const arrived = await waitFor(page, () => window.nay.update().pending, null, 30000);
    await page.waitForTimeout(1500);
    const kept = await runningBuild(page);
    const stayed = navigations === 1 && kept === oldId;
    // Back on the title (the back key twice): the new build takes over.
    await page.keyboard.press('Escape');
    await page.waitForTimeout(300);
    await page.keyboard.press('Escape');
    const over = await untilBuild(page, newId);
    check('loading: a new build arriving while playing waits for the title screen, then takes over',
      playing && arrived && stayed && over && navigations === 2,
      `playing ${playing}, new build in ${arrived}, kept ${kept === oldId ? 'the old build' : kept}` +
      ` while playing, ${navigations} navigations, then ${over ? 'the new build' : 'no new build'}`);
  } finally {
    await context.close();
    await link.close();
    copy.remove();
  }
}

// Runs every check above; `check(name, ok, detail)` records each.
export async function loadingChecks(chromium, launch, site, check) {
  const browser = await chromium.launch(launch);
  const link = await startLink(site);
  try {
    await singleDownload(browser, link, check);
    await playBeforeTheSounds(browser, link, check);
    await cutOnce(browser, link, check);
    await hanging(browser, site, check);
    await cutVisitReloaded(browser, link, check);
    await damagedSound(browser, link, check);
    await damagedAtTheSource(browser, site, check);
    await anotherBuildsFile(browser, site, check);
    await update(browser, site, check);
    await updateWhilePlaying(browser, site, check);
  } finally {
    await link.close();
    await browser.close();
  }
}
