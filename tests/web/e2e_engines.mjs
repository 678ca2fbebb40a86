// The browser build played in one engine (Chromium, Firefox ESR or WebKitGTK, browser.mjs),
// written once for all three and run in one tab, with the site served as `scripts/web --serve`
// serves it (scripts/web_server.mjs, behind the test's proxy, which can take the network away):
//  - the title: the page starts, its stylesheets are applied, and (with --nay) its trace of
//    the first 90 frames is the headless runner's, event for event;
//  - Play, pressed by a finger (or the mouse where the driver has no touch), starts the
//    instrument and its sound, through the AudioWorklet (and into the sound device);
//  - three fingers landing together on pads of three rows start three notes in one frame at
//    priority 1; the held rows' nays swell on the canvas; lifting them fades each over 500 ms;
//  - window.nay.exportTake(): null before a take, a WAV of the take's frames and a MIDI file
//    after one; the Save take button sits beside the scene and hands both files on;
//  - once the service worker has taken over, the page starts again with no network.
//
//   node tests/web/e2e_engines.mjs --engine chromium|firefox|webkit [--site DIR] [--shots DIR]
//                                  [--nay BINARY [--assets DIR]]
//
// Exits 0 when every check passed, 1 when one failed, 77 (skipped) when the engine or its
// driver is not installed (tests/web/run, as ctest runs it, makes that a failure under CI=true).
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { execFileSync } from 'node:child_process';

import { ENGINES, launchEngine, sceneMapper, waitIn } from './browser.mjs';
import { listenSite } from '../../scripts/web_server.mjs';
import { startProxy } from './shaping_proxy.mjs';
import { checks } from './checks.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '..', '..');

// Scene pixels of the 614 x 1000 portrait scene.
const PLAY = { x: 302, y: 314 };
const RECORD = { x: 60, y: 109 };
const PAD = { x: 90, y: 620 };  // a4, a quarter tone
// Three pads of three rows: a at x 90, b at 235, c at 380; holes at y 530, 620, 710.
const FINGERS = [{ id: 1, x: 90, y: 530 }, { id: 2, x: 235, y: 620 }, { id: 3, x: 380, y: 710 }];
const ROW_X = [90, 235, 380, 525];  // each nay's cap: x +- 40, y 175 to 320
const TITLE_FRAMES = 90;  // 1.5 s on the title, before anything there waits on the clock

function options() {
  const args = process.argv.slice(2);
  const opt = { engine: null, site: join(repo, 'build', 'web'), shots: null, nay: null, assets: null };
  for (let i = 0; i < args.length; i++) {
    const v = args[i + 1];
    if (args[i] === '--engine' && v) opt.engine = v;
    else if (args[i] === '--site' && v) opt.site = resolve(v);
    else if (args[i] === '--shots' && v) opt.shots = resolve(v);
    else if (args[i] === '--nay' && v) opt.nay = resolve(v);
    else if (args[i] === '--assets' && v) opt.assets = resolve(v);
    else { console.error(`e2e_engines: unknown option ${args[i]}`); process.exit(2); }
    i++;
  }
  if (!ENGINES.includes(opt.engine)) {
    console.error(`e2e_engines: --engine ${ENGINES.join('|')} is needed`);
    process.exit(2);
  }
  opt.shots ??= join(opt.site, '.e2e', opt.engine);
  return opt;
}

const opt = options();
const { check, note, finish } = checks(opt.engine);

const brief = (e) => e.ev === 'play' ? `play ${e.snd} ${e.prio}` :
  e.ev === 'gain' ? `gain ${e.snd} ${e.gain} ${e.ms}` : e.ev;

// The page as one scenario sees it: the tab, the scene's positions on it, and waits.
function app(engine, tab) {
  const a = {
    tab,
    async wait(fn, arg, what, timeout = 15000) {
      const ok = await waitIn(tab, fn, arg, timeout);
      if (!ok) note(`timed out waiting for ${what}`);
      return ok;
    },
    // Until the game has drawn n more frames.
    async frames(n) {
      const f = await tab.eval(() => window.nay.frames);
      return a.wait((g) => window.nay.frames >= g, f + n, `${n} frames`);
    },
    // The trace's events from index `from` on that `fn` picks, found in the page.
    since: (from, kind) => tab.eval(([n, k]) => window.nay.trace().slice(n).filter(
      (e) => !k || e.ev === k), [from, kind]),
    traceLength: () => tab.eval(() => window.nay.trace().length),
    created: (obj) => a.wait((o) => window.nay.trace().some((e) => e.ev === 'create' && e.obj === o),
      obj, obj),
    // A press and release of one finger (or the mouse) at a scene position, held three frames.
    // Positions are mapped anew each time: the page may lay the canvas out again at any time.
    tap: async (p) => {
      const q = (await sceneMapper(tab))(p);
      await tab.tap(q.x, q.y, () => a.frames(3));
      await a.frames(3);
    },
    // Fingers at scene positions, as touch points on the page.
    touch: async (type, fingers) => {
      const at = await sceneMapper(tab);
      await tab.touch(type, fingers.map((f) => ({ id: f.id, ...at(f) })));
    },
  };
  return a;
}

// Opens the page and waits for its first frames; null when it did not start.
async function start(engine, url) {
  const tab = await engine.open(url);
  const a = app(engine, tab);
  const started = await a.wait(() => window.nay?.firstFrameMs != null || window.nay?.failed, null,
    'the first frame', 60000);
  const failed = started ? await tab.eval(() => window.nay.failed) : 'no frame';
  check('the page starts and draws its first frame', started && !failed, failed ||
    `${(await tab.eval(() => window.nay.firstFrameMs)).toFixed(0)} ms after navigation`);
  return started && !failed ? a : null;
}

// ---- The title.
async function title(a, opt) {
  await a.wait((n) => window.nay.frames >= n, TITLE_FRAMES + 5, `${TITLE_FRAMES} frames`);
  // By now every stylesheet is in, those linked late too; one sent with a wrong type is not.
  const sheets = await a.tab.eval(() => [...document.querySelectorAll('link[rel~="stylesheet"]')]
    .map((l) => ({ href: l.getAttribute('href'), applied: !!l.sheet && l.sheet.cssRules.length > 0 })));
  check('every stylesheet the page links is applied', sheets.every((s) => s.applied),
    sheets.map((s) => `${s.href} ${s.applied ? 'applied' : 'refused'}`).join(', ') || 'none linked');
  const events = await a.tab.eval((n) => window.nay.trace().filter((e) => e.f < n), TITLE_FRAMES);
  check('the title screen comes up with its Play button',
    events.some((e) => e.ev === 'create' && e.obj === 'O_play'), `${events.length} events`);
  if (!opt.nay) {
    note('no --nay: the trace is not compared with the headless runner\'s');
    return;
  }
  const out = join(mkdtempSync(join(tmpdir(), 'nay-engines-trace-')), 'headless.jsonl');
  execFileSync(opt.nay, ['--headless', '--frames', String(TITLE_FRAMES), '--trace', out,
    ...(opt.assets ? ['--assets', opt.assets] : [])]);
  const headless = readFileSync(out, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
  rmSync(dirname(out), { recursive: true, force: true });
  // Compared as objects: a driver may hand an object's keys back in another order.
  const same = (x, y) => x !== undefined && y !== undefined && canonical(x) === canonical(y);
  const first = headless.findIndex((e, i) => !same(e, events[i]));
  check(`the trace of the title's first ${TITLE_FRAMES} frames is the headless runner's`,
    events.length === headless.length && first === -1,
    `${events.length} events in the page, ${headless.length} headless` +
    (first >= 0 ? `; first difference at ${first}: ${JSON.stringify(events[first])} vs ` +
      `${JSON.stringify(headless[first])}` : ''));
}

const canonical = (e) => JSON.stringify(Object.keys(e).sort().map((k) => [k, e[k]]));

// Waits until the page's sound output carries more than silence.
async function heard(a, engine, what) {
  const ok = await waitIn(a.tab, () => {
    const s = window.nay.audio();
    window.nayTestAudio = s;  // the peak is of the blocks since the last call
    return s.mode === 'worklet' && s.state === 'running' && s.peak > 0.01;
  }, null, 5000);
  const s = await a.tab.eval(() => window.nayTestAudio);
  const streams = engine.streams?.();
  check(`${what} is heard through the AudioWorklet`, ok && (!streams || streams.length > 0),
    `${s.mode}, ${s.state}, ${s.sampleRate} Hz, peak ${s.peak.toFixed(3)}, ${s.underruns} underruns` +
    (streams ? `; ${streams.length} stream(s) into the null sink` : '') + (s.error ? `, ${s.error}` : ''));
}

// ---- Play, and the house interstitial it may bring up.
async function play(a, engine) {
  await a.tap(PLAY);
  const played = await a.wait(() => window.nay.trace().some(
    (e) => e.ev === 'destroy' && e.obj === 'O_play'), null, 'Play to go');
  check(`Play, pressed with ${engine.tapBy === 'mouse' ? 'the mouse (the driver has no touch)' : 'a finger'}, starts the instrument`, played);
  if (!played) return false;
  await a.frames(3);
  if (await a.tab.eval(() => window.nay.cardShown())) {
    const box = await a.tab.eval(() => {
      const r = document.getElementById('ad-close').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
    await a.tab.click(box.x, box.y);
    const closed = await a.wait(() => !window.nay.cardShown(), null, 'the card to close');
    check('the house interstitial Play brought up closes with its close button', closed);
  }
  // The black that goes up with the interstitial goes again after a moment, card or no card.
  await a.wait(() => {
    const t = window.nay.trace().filter((e) => e.obj === 'O_global_adblack');
    return t.filter((e) => e.ev === 'create').length === t.filter((e) => e.ev === 'destroy').length;
  }, null, 'the playing screen');
  await heard(a, engine, 'Play');
  return true;
}

// ---- Three fingers at once.
// The engine hands fingers that land together to the page one event per finger, or as one;
// the game is held still until all of them are in, so that they land in one step as fingers
// landing at once do.
async function landTogether(a, fingers) {
  await a.tab.eval(() => {
    if (window.nayTestStarts === undefined) {
      window.addEventListener('touchstart',
        (e) => { window.nayTestStarts += e.changedTouches.length; }, true);
    }
    window.nayTestStarts = 0;
    window.nay.holdSteps(true);
  });
  await a.touch('start', fingers);
  await a.wait((n) => window.nayTestStarts >= n, fingers.length, 'the touch events');
  await a.tab.eval(() => window.nay.holdSteps(false));
}

// Around each nay's cap, the pixels that changed since the last call with `keep` (in the
// page: the frame as the software renderer paints it, whichever draws).
const capsChanged = (a, keep) => a.tab.eval(async ([rows, keepIt]) => {
  const now = (await window.nay.capture()).sw.rgba;
  const was = window.nayTestRest;
  if (keepIt) { window.nayTestRest = now; return null; }
  return rows.map((x) => {
    let n = 0;
    for (let y = 175; y < 320; y++) {
      for (let px = x - 40; px < x + 40; px++) {
        const i = (y * 614 + px) * 4;
        if (Math.abs(now[i] - was[i]) + Math.abs(now[i + 1] - was[i + 1]) + Math.abs(now[i + 2] - was[i + 2]) > 24) n++;
      }
    }
    return n;
  });
}, [ROW_X, keep]);

async function chord(a, engine, opt) {
  if (engine.touch === 'script') {
    note('the driver has no touch input: the fingers are TouchEvents made in the page and sent to its touch handlers');
  }
  await capsChanged(a, true);
  const before = await a.traceLength();
  await landTogether(a, FINGERS);
  await a.wait((n) => window.nay.trace().slice(n).filter((e) => e.ev === 'play').length >= 3,
    before, 'three notes');
  await a.frames(20);
  mkdirSync(opt.shots, { recursive: true });
  await a.tab.screenshot(join(opt.shots, 'three-fingers.png'));
  const held = await a.since(before);
  const plays = held.filter((e) => e.ev === 'play' && /^snd_[a-d]\d$/.test(e.snd));
  const rows = plays.map((e) => e.snd[4]).sort().join('');
  check('three fingers start three notes, one on each touched row', plays.length === 3 && rows === 'abc',
    plays.map(brief).join(', '));
  check('in one frame, at priority 1', plays.length === 3 && new Set(plays.map((e) => e.f)).size === 1 &&
    plays.every((e) => e.prio === 1 && e.loop === false), `frames ${plays.map((e) => e.f).join(', ')}`);
  check('no fade while the fingers are down', !held.some((e) => e.ev === 'gain' && e.gain === 0));

  // The held rows' nays are scaled up, the fourth is at rest; the picture changed around
  // the three nays' caps but not around the fourth's.
  const dumpAt = await a.traceLength();
  await a.tab.eval(() => window.nay.dump());
  await a.wait((n) => window.nay.trace().slice(n).some((e) => e.ev === 'inst'), dumpAt, 'the dump');
  const insts = await a.since(dumpAt, 'inst');
  const scales = ['O_nay_1', 'O_nay_2', 'O_nay_3', 'O_nay_4'].map((o) => insts.find((e) => e.obj === o)?.xscale);
  const changed = await capsChanged(a, false);
  check('the three held rows\' nays swell on the canvas, the fourth does not',
    scales.slice(0, 3).every((x) => Math.abs(x - 1.03) < 1e-9) && scales[3] === 1 &&
    changed.slice(0, 3).every((n) => n >= 20) && changed[3] <= 2,
    `xscale ${scales.join(', ')}; changed pixels by row ${changed.join(', ')}`);
  await heard(a, engine, 'the chord');

  const liftAt = await a.traceLength();
  await a.touch('end', FINGERS);
  await a.wait((n) => window.nay.trace().slice(n).filter((e) => e.ev === 'gain' && e.gain === 0).length >= 3,
    liftAt, 'three fades');
  const fades = (await a.since(liftAt, 'gain')).filter((e) => e.gain === 0 && e.ms === 500);
  check('lifting the fingers fades each note (gain 0 over 500 ms)',
    plays.length === 3 && plays.every((p) => fades.some((g) => g.snd === p.snd)), fades.map(brief).join(', '));
}

// ---- Keeping a take.
const takeFiles = (a) => a.tab.eval(async () => {
  const take = await window.nay.exportTake();
  if (!take) return null;
  const head = async (b) => String.fromCharCode(...new Uint8Array(await b.slice(0, 4).arrayBuffer()));
  return { wav: take.wav.size, wavHead: await head(take.wav), wavType: take.wav.type,
           midi: take.midi.size, midiHead: await head(take.midi), midiType: take.midi.type,
           takeHead: take.take ? await head(take.take.slice(1)) : null };
});

// The names of the files the page downloads when `action` runs, waiting for `n`: as the
// browser reports them, or where the driver reports none, as the page hands them to its
// download links (caught there: the browser's own saving is not driven then).
async function downloads(a, action, n) {
  if (a.tab.downloads) return a.tab.downloads(action, n);
  await a.tab.eval(() => {
    window.nayTestLinks = [];
    HTMLAnchorElement.prototype.click = function () {
      window.nayTestLinks.push(this.href.startsWith('blob:') ? this.download : `not a blob: ${this.href}`);
    };
  });
  await action();
  await a.wait((k) => window.nayTestLinks.length >= k, n, 'the download links', 10000);
  return a.tab.eval(() => window.nayTestLinks);
}

async function keepTake(a, engine) {
  check('exportTake() with no take yet gives null', await takeFiles(a) === null);
  await a.tap(RECORD);
  await a.created('O_writing_stick');
  const pad = [{ id: 4, ...PAD }];
  await a.touch('start', pad);
  await a.frames(30);
  await a.touch('end', pad);
  await a.frames(5);
  await a.tap(RECORD);
  await a.created('O_end_record_dot');
  const endK = (await a.since(0, 'create')).find((e) => e.obj === 'O_end_record_dot').x - 4;
  const files = await takeFiles(a);
  check('exportTake() gives a WAV of the take\'s frames, a MIDI file and the take file',
    files !== null && files.wavHead === 'RIFF' && files.wavType === 'audio/wav' &&
      files.wav === 44 + (endK + 1) * 800 * 4 && files.midiHead === 'MThd' && files.midi > 100 &&
      files.takeHead === 'NAYT', JSON.stringify({ endK, files }));

  // The end of the take may bring up the house interstitial, which covers the button too.
  if (await a.tab.eval(() => window.nay.cardShown())) {
    await a.tab.eval(() => document.getElementById('ad-close').click());
    await a.wait(() => !window.nay.cardShown(), null, 'the card to close');
  }
  const layout = await a.tab.eval(() => {
    const b = document.getElementById('take-export');
    const c = document.getElementById('canvas').getBoundingClientRect();
    const s = Math.min(c.width / 614, c.height / 1000);
    const sx = c.left + (c.width - 614 * s) / 2, sy = c.top + (c.height - 1000 * s) / 2;
    const r = b.getBoundingClientRect();
    return { hidden: b.hidden, r: [r.left, r.top, r.right, r.bottom], scene: [sx, sy, sx + 614 * s, sy + 1000 * s] };
  });
  const [l, t, r, b] = layout.r, [sl, st, sr, sb] = layout.scene;
  check('the Save take button shows beside the scene, not over it',
    !layout.hidden && (r <= sl || l >= sr || b <= st || t >= sb) && l >= 0 && t >= 0, JSON.stringify(layout));
  const button = { x: (l + r) / 2, y: (t + b) / 2 };
  const press = () => a.tab.click(button.x, button.y);

  // Where the browser can share files, the button offers them to the share sheet (stood in
  // for here: the test goes nowhere).
  await a.tab.eval(() => {
    navigator.canShare = (d) => Array.isArray(d.files);
    navigator.share = (d) => {
      window.nayTestShared = d.files.map((f) => `${f.name} ${f.type} ${f.size}`);
      return Promise.resolve();
    };
  });
  const share = async () => {
    await a.tab.eval(() => { window.nayTestShared = undefined; });
    await press();
    const shared = await a.wait(() => window.nayTestShared !== undefined, null, 'the share');
    return shared ? a.tab.eval(() => window.nayTestShared) : [];
  };
  const what = await share();
  check('the button shares the WAV, the MIDI file and the take file', what.length === 3 &&
    new RegExp(`^nay-take-[0-9-]+\\.wav audio/wav ${files?.wav}$`).test(what[0]) &&
    /^nay-take-[0-9-]+\.mid audio\/midi \d+$/.test(what[1]) &&
    /^nay-take-[0-9-]+\.naytake application\/octet-stream \d+$/.test(what[2]), JSON.stringify(what));

  // A share sheet that takes sound and MIDI but not the take file: that one is downloaded.
  await a.tab.eval(() => {
    navigator.canShare = (d) => Array.isArray(d.files) && d.files.every((f) => f.type.startsWith('audio/'));
  });
  let partly = [];
  const beside = await downloads(a, async () => { partly = await share(); }, 1);
  check('a take file the share sheet will not take is downloaded beside the share',
    partly.length === 2 && beside.length === 1 && beside[0].endsWith('.naytake'),
    `shared ${partly.length}; downloaded ${beside.join(', ')}`);

  // Elsewhere it downloads them.
  await a.tab.eval(() => { navigator.canShare = () => false; });
  const names = await downloads(a, press, 3);
  check(`without sharing, the button downloads all three files${a.tab.downloads ? '' :
    ' (to its download links: the driver reports no downloads)'}`,
    names.length === 3 && ['.wav', '.mid', '.naytake'].every((x) => names.some((n) => n.endsWith(x))),
    names.join(', '));
}

// ---- Offline: the service worker's copy starts the page with no network at all.
async function offline(a, engine, proxy) {
  const controlled = await a.wait(() => navigator.serviceWorker?.controller != null, null,
    'the service worker to take over', 60000);
  check('the service worker caches the site and takes over', controlled);
  if (!controlled) return;
  proxy.setOffline(true);
  try {
    await a.tab.reload();
    const again = await a.wait(() => window.nay?.frames >= 5 || window.nay?.failed, null, 'frames offline', 30000);
    const failed = again ? await a.tab.eval(() => window.nay.failed) : 'no frame';
    check('with the network gone, the page starts again from the cache', again && !failed, failed || '');
  } finally {
    proxy.setOffline(false);
  }
}

async function main() {
  if (!existsSync(join(opt.site, 'index.html'))) {
    console.error(`e2e_engines: no site in ${opt.site}: build it with scripts/web`);
    process.exit(1);
  }
  const engine = await launchEngine(opt.engine);
  if (engine.missing) {
    console.log(`SKIP: ${engine.missing}`);
    process.exit(77);
  }
  note(`version ${engine.version}`);
  const server = await listenSite(opt.site);
  const proxy = await startProxy(server.address().port);
  try {
    const a = await start(engine, `http://127.0.0.1:${proxy.port}/?trace=1`);
    if (a) {
      await title(a, opt);
      if (await play(a, engine)) {
        await chord(a, engine, opt);
        await keepTake(a, engine);
      }
      const errors = await a.tab.errors();
      check('the page raised no errors', errors.length === 0, errors.slice(0, 3).join(' | '));
      await offline(a, engine, proxy);
    }
  } finally {
    await engine.close();
    await proxy.close();
    server.close();
  }
}

finish(main);
