// The page keeps a take: recorded, it is in the browser's storage when its recording ends, and
// after a reload and the title's Play it is back and replays as it did, event for event and
// frame for frame after Play. Its link (window.nay.takeLink()), opened in a fresh browser
// profile, replays the same and stores nothing until the player records; a damaged, cut,
// newer or huge link says so and the instrument starts as usual. A stored take that cannot
// be read is set aside and said once; ?fresh=1 starts without it; Yes to the erase question
// removes it. window.nay.loadTake(), the Open take control and a dropped file put a take file
// back; Share take hands the link to the share sheet or the clipboard. A minute of dense
// playing makes a link of at most 4,000 characters.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const RECORD = { x: 60, y: 109 };
const PLAY_TAKE = { x: 215, y: 109 };
const YES = { x: 390, y: 424 };
const PADS = [{ x: 90, y: 620 }, { x: 380, y: 530 }, { x: 235, y: 710 }];
const SHOUT = { x: 156, y: 912 };

// The stored take of the page's origin (IndexedDB 'nay', store 'takes'), as a plain array, or
// null; with `all`, every key.
const stored = (page, all = false) => page.evaluate((everyKey) => new Promise((ok) => {
  const req = indexedDB.open('nay', 1);
  req.onupgradeneeded = () => req.result.createObjectStore('takes');
  req.onerror = () => ok(null);
  req.onsuccess = () => {
    const tx = req.result.transaction('takes', 'readonly');
    const s = tx.objectStore('takes');
    const get = everyKey ? s.getAllKeys() : s.get('take');
    get.onsuccess = () => {
      const v = get.result;
      ok(everyKey ? v : v ? Array.from(v) : null);
      req.result.close();
    };
    get.onerror = () => ok(null);
  };
}), all);

const heldFile = (page) => page.evaluate(async () => {
  const b = window.nay.takeFile();
  return b ? Array.from(new Uint8Array(await b.arrayBuffer())) : null;
});

// `fn` polled until it gives something other than null (up to five seconds).
async function poll(fn) {
  for (let i = 0; i < 50; i++) {
    const v = await fn();
    if (v !== null) return v;
    await new Promise((ok) => setTimeout(ok, 100));
  }
  return null;
}

// CRC-32 (zlib's), to craft a take file of a newer version whose checksum holds.
function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xEDB88320 & -(c & 1));
  }
  return ~c >>> 0;
}

export async function takesScenario(context, base, errors, t) {
  const app = await t.openPage(context, base, '?trace=1&fresh=1', errors);
  if (!app.page) return;
  const page = app.page;
  // The page started again (reloaded, or at `url`), up to its twentieth frame.
  const restart = async (url = null) => {
    await (url ? page.goto(url) : page.reload());
    await t.waitFor(page, () => window.nay?.firstFrameMs != null, null, 'the first frame', 30000);
    await app.frames(20);
  };
  // Without whatever take an earlier visit kept: this one records its own.
  await page.evaluate(() => new Promise((ok) => {
    const req = indexedDB.open('nay', 1);
    req.onupgradeneeded = () => req.result.createObjectStore('takes');
    req.onsuccess = () => {
      const tx = req.result.transaction('takes', 'readwrite');
      tx.objectStore('takes').delete('take');
      tx.oncomplete = () => { req.result.close(); ok(); };
    };
  }));
  await restart(base + '?trace=1');
  const tap = async (a, p, frames = 3) => {
    await a.touch('touchStart', [{ ...a.toPage(p), id: 0 }]);
    await a.frames(frames);
    await a.touch('touchEnd', []);
    await a.frames(2);
  };
  const created = (a, obj, after = 0) => t.waitFor(a.page, ([o, n]) => window.nay.trace().some(
    (e, i) => i >= n && e.ev === 'create' && e.obj === o), [obj, after], obj);
  const closeCard = async (a) => {
    if (await a.page.evaluate(() => window.nay.cardShown())) {
      await a.page.evaluate(() => document.getElementById('ad-close').click());
      await t.waitFor(a.page, () => !window.nay.cardShown(), null, 'the card to close');
    }
  };
  // A control pressed; the house interstitial it may bring up is closed as a player would.
  const press = async (a, p) => {
    await tap(a, p);
    await closeCard(a);
  };
  // Play on the take, then the pass to its end: the events from the frame the reading stick is
  // made, each with its frame counted from there (the interstitial's are the ads', not the
  // replay's).
  const replay = async (a) => {
    const from = (await a.trace()).length;
    await tap(a, PLAY_TAKE);
    const ended = await t.waitFor(a.page, (n) => window.nay.trace().some(
      (e, i) => i >= n && e.ev === 'destroy' && e.obj === 'O_reading_stick'), from,
    'the pass to end', 30000);
    await a.frames(10);
    await closeCard(a);
    const ev = (await a.trace()).slice(from);
    const start = ev.find((e) => e.ev === 'create' && e.obj === 'O_reading_stick');
    if (!ended || !start) return null;
    return ev.filter((e) => e.ev !== 'ad' && e.f >= start.f)
      .map((e) => JSON.stringify({ ...e, f: e.f - start.f }));
  };
  const sameReplay = (label, got, want) => {
    const first = want && got ? want.findIndex((e, i) => got[i] !== e) : -1;
    t.check(label, want !== null && got !== null && got.length === want.length && first < 0,
      want && got ? `${got.length} events, ${want.length} wanted` +
        (first >= 0 ? `; first difference: ${got[first]} vs ${want[first]}` : '') : 'no pass');
  };

  // ---- Record a take: two notes, one held over an anim dot, and a shout.
  if (!(await t.tapPlay(app, 'takes'))) return;
  t.check('takes: no take yet gives a null link and no take file',
    await page.evaluate(async () => (await window.nay.takeLink()) === null &&
      window.nay.takeFile() === null));
  const mark = (await app.trace()).length;
  await press(app, RECORD);
  await created(app, 'O_writing_stick', mark);
  for (const [i, pad] of PADS.entries()) {
    await app.touch('touchStart', [{ ...app.toPage(pad), id: 1 + i }]);
    await app.frames(i === 1 ? 40 : 12);
    await app.touch('touchEnd', []);
    await app.frames(6);
  }
  await press(app, SHOUT);
  await app.frames(10);
  await press(app, RECORD);
  await created(app, 'O_end_record_dot', mark);
  const held = await heldFile(page);
  const kept = await poll(() => stored(page));
  t.check('takes: the take is in the browser\'s storage once its recording ends',
    held !== null && kept !== null && JSON.stringify(kept) === JSON.stringify(held),
    `${held?.length} bytes held, ${kept?.length} stored`);
  await app.frames(20);
  const recorded = await replay(app);
  t.check('takes: the recorded take replays', recorded !== null && recorded.some((e) => e.includes('"play"')),
    `${recorded?.length} events`);
  const link = await page.evaluate(() => window.nay.takeLink());

  // ---- Reloaded: the take is back after the title's Play, and replays the same.
  await restart();
  const before = (await app.trace()).length;
  if (!(await t.tapPlay(app, 'takes after a reload'))) return;
  const back = await created(app, 'O_end_record_dot', before);
  t.check('takes: after a reload the take is back on the strip',
    back && JSON.stringify(await heldFile(page)) === JSON.stringify(held));
  sameReplay('takes: after a reload Play gives the same replay events at the same frames',
    await replay(app), recorded);

  // ---- The link.
  t.check('takes: takeLink() is the page\'s address with the take compressed in the fragment',
    typeof link === 'string' && link.startsWith(base + '#take=z') &&
      /^[A-Za-z0-9_-]+$/.test(link.slice(base.length + 7)), String(link).slice(0, 80));
  const browser = await t.launch();
  try {
    const fresh = await browser.newContext({ viewport: { width: 412, height: 800 }, hasTouch: true });
    await linkChecks(fresh, base, link, recorded, errors, t, { press, created, replay, sameReplay });
  } finally {
    await browser.close();
  }

  // ---- Every cut and every changed character of a link: refused with what is wrong, or (a
  // change the encoding cannot see) read as a whole take; and nothing stored changes.
  const storedBefore = await stored(page);
  const damaged = await page.evaluate(async (url) => {
    const at = url.indexOf('#take=') + 7;
    const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
    const links = [];
    for (let n = at - 1; n < url.length; n++) links.push(url.slice(0, n));
    for (let i = at; i < url.length; i++) {
      for (const c of alphabet) if (c !== url[i]) links.push(url.slice(0, i) + c + url.slice(i + 1));
    }
    const out = { tried: links.length, opened: 0, unclear: [] };
    for (const link of links) {
      try {
        await window.nay.openTakeLink(link);
        out.opened++;
      } catch (e) {
        if (!/^the take in this link: \S/.test(e.message)) out.unclear.push(e.message);
      }
    }
    return out;
  }, link);
  t.check('takes: every cut and every changed character of a link is refused with what is wrong',
    damaged.tried > 1000 && damaged.unclear.length === 0 && damaged.opened < damaged.tried / 20 &&
      JSON.stringify(await stored(page)) === JSON.stringify(storedBefore),
    `${damaged.tried} links, ${damaged.opened} read whole${damaged.unclear.length ?
      `; unclear: ${damaged.unclear[0]}` : ''}`);

  // ---- A take file put back: loadTake, the Open take control, a dropped file.
  const file = Uint8Array.from(held);
  const loaded = await page.evaluate(async (bytes) => {
    const good = await window.nay.loadTake(new Blob([new Uint8Array(bytes)]));
    let why = null;
    try {
      await window.nay.loadTake(new File([new Uint8Array(bytes).slice(0, 30)], 'cut.naytake'));
    } catch (e) {
      why = e.message;
    }
    return { good, why };
  }, held);
  t.check('takes: loadTake() resolves true for a take file and rejects a damaged one with its name and fault',
    loaded.good === true && /^cut\.naytake: cut short/.test(loaded.why || ''), JSON.stringify(loaded));
  const dir = mkdtempSync(join(tmpdir(), 'nay-takes-'));
  try {
    const path = join(dir, 'opened.naytake');
    writeFileSync(path, file);
    const notices = await page.evaluate(() => window.nay.takeNotices.length);
    await page.setInputFiles('#take-file', path);
    const opened = await t.waitFor(page, (n) => window.nay.takeNotices.slice(n).some(
      (s) => s === 'opened opened.naytake'), notices, 'the opened file');
    t.check('takes: the Open take control opens a take file', opened);
    const dropped = await page.evaluate(async (bytes) => {
      const dt = new DataTransfer();
      dt.items.add(new File([new Uint8Array(bytes)], 'dropped.naytake'));
      const n = window.nay.takeNotices.length;
      window.dispatchEvent(new DragEvent('drop', { dataTransfer: dt, cancelable: true }));
      for (let i = 0; i < 100 && window.nay.takeNotices.length === n; i++) {
        await new Promise((ok) => setTimeout(ok, 20));
      }
      return window.nay.takeNotices.slice(n);
    }, held);
    t.check('takes: a take file dropped on the page is opened', dropped[0] === 'opened dropped.naytake',
      JSON.stringify(dropped));

    // A minute of dense playing (bench/take_script.awk through the runner) as a link.
    if (t.nay) {
      const script = join(dir, 'minute.txt'), minute = join(dir, 'minute.naytake');
      writeFileSync(script, execFileSync('awk', ['-v', 'seconds=60', '-f',
        join(t.repo, 'bench', 'take_script.awk')]));
      execFileSync(t.nay, ['--headless', '--script', script, '--take-out', minute]);
      const length = await page.evaluate(async (bytes) => {
        await window.nay.loadTake(new Blob([new Uint8Array(bytes)]));
        return (await window.nay.takeLink()).length;
      }, Array.from(readFileSync(minute)));
      t.check('takes: a minute of dense playing makes a link of at most 4,000 characters',
        length <= 4000, `${length} characters`);
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }

  // ---- Share take: the share sheet where there is one, else the clipboard.
  await page.evaluate(() => {
    navigator.canShare = (d) => typeof d.url === 'string';
    navigator.share = (d) => { window.nayTestShared = d.url; return Promise.resolve(); };
  });
  await page.locator('#take-share').click();
  await t.waitFor(page, () => window.nayTestShared !== undefined, null, 'the share');
  const sharedUrl = await page.evaluate(() => window.nayTestShared);
  t.check('takes: Share take hands the take\'s link to the share sheet',
    sharedUrl === await page.evaluate(() => window.nay.takeLink()), String(sharedUrl).slice(0, 60));
  await page.evaluate(() => {
    delete navigator.share;
    navigator.share = undefined;
    Object.defineProperty(navigator, 'clipboard', { configurable: true, value: {
      writeText: (s) => { window.nayTestCopied = s; return Promise.resolve(); } } });
  });
  await page.locator('#take-share').click();
  await t.waitFor(page, () => window.nayTestCopied !== undefined, null, 'the copy');
  t.check('takes: without a share sheet Share take copies the link',
    await page.evaluate(() => window.nayTestCopied === window.nayTestShared &&
      window.nay.takeNotices.at(-1) === 'the link to the take is copied'));

  // ---- ?fresh=1 starts without the stored take, and leaves it stored.
  await restart(base + '?trace=1&fresh=1');
  if (!(await t.tapPlay(app, 'takes with ?fresh=1'))) return;
  await app.frames(10);
  t.check('takes: ?fresh=1 starts without the stored take and keeps it stored',
    !(await app.trace()).some((e) => e.ev === 'create' && e.obj === 'O_end_record_dot') &&
      (await stored(page)) !== null);

  // ---- Yes to the erase question removes the stored take.
  await restart(base + '?trace=1');
  if (!(await t.tapPlay(app, 'takes, then erased'))) return;
  await created(app, 'O_end_record_dot');
  await press(app, RECORD);
  await press(app, YES);
  await created(app, 'O_1234');
  await press(app, RECORD);  // and the count-in cancelled: no take at all
  const gone = await poll(async () => ((await stored(page)) === null ? true : null));
  t.check('takes: Yes to the erase question removes the stored take', gone === true);

  // ---- A stored take that cannot be read: set aside, said once, the page starts as usual.
  await page.evaluate(() => new Promise((ok) => {
    const req = indexedDB.open('nay', 1);
    req.onsuccess = () => {
      const tx = req.result.transaction('takes', 'readwrite');
      tx.objectStore('takes').put(new Uint8Array([0x89, 0x4e, 0x41, 0x59, 1, 2, 3]), 'take');
      tx.oncomplete = () => { req.result.close(); ok(); };
    };
  }));
  const said = [];
  for (let i = 0; i < 2; i++) {
    await restart();
    await app.frames(10);
    said.push(await page.evaluate(() => window.nay.takeNotices.slice()));
  }
  const keys = await stored(page, true);
  t.check('takes: a stored take that cannot be read is set aside and said once',
    said[0].length === 1 && /^the take kept from last time: not a take file; it was set aside$/.test(said[0][0]) &&
      said[1].length === 0 && keys.length === 1 && keys[0].startsWith('take-unreadable-'),
    JSON.stringify({ said, keys }));
  await page.close();
}

// In a fresh profile: the link replays as the take did and stores nothing until the player
// records; broken links say what is wrong and the instrument starts as usual.
async function linkChecks(context, base, link, recorded, errors, t, h) {
  const app = await t.openPage(context, '', link.replace('#', '?trace=1#'), errors);
  if (!app.page) {
    t.check('takes: the link opens the page', false);
    return;
  }
  const page = app.page;
  if (!(await t.tapPlay(app, 'takes from a link'))) return;
  const placed = await h.created(app, 'O_end_record_dot');
  t.check('takes: the link\'s take is on the strip after the title\'s Play, and nothing is stored',
    placed && (await stored(page)) === null);
  h.sameReplay('takes: the link in a fresh profile gives the same replay', await h.replay(app), recorded);
  // The player's own take: now it is stored, and the link leaves the address.
  const mark = (await app.trace()).length;
  await h.press(app, RECORD);
  await h.created(app, 'O_are_you_sure_Y', mark);
  await h.press(app, YES);  // a new count-in
  await h.created(app, 'O_writing_stick', mark);
  await app.frames(20);
  await h.press(app, RECORD);
  await h.created(app, 'O_end_record_dot', mark);
  const own = await poll(() => stored(page));
  t.check('takes: once the player records, their take is stored and the link leaves the address',
    own !== null && !(await page.evaluate(() => location.hash)), String(own?.length));

  // Broken links: each said on the page, and the instrument starts.
  const file = Uint8Array.from(await heldFile(page));
  const newer = file.slice();
  newer[8] = 2;
  const crc = crc32([...newer.slice(0, 16), ...newer.slice(20)]);
  newer.set([crc & 255, (crc >>> 8) & 255, (crc >>> 16) & 255, crc >>> 24], 16);
  const newerLink = await page.evaluate(async (bytes) => {
    const s = new Blob([new Uint8Array(bytes)]).stream().pipeThrough(new CompressionStream('deflate-raw'));
    const z = new Uint8Array(await new Response(s).arrayBuffer());
    return btoa(String.fromCharCode(...z)).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }, Array.from(newer));
  const hash = link.slice(link.indexOf('#'));
  const cases = [
    ['damaged', '#take=z!!not-base64!!', /damaged/],
    ['cut short', hash.slice(0, Math.floor(hash.length / 2)), /cut short|damaged/],
    ['from a newer version of the link', '#take=q' + hash.slice(7), /newer version of Nay/],
    ['of a newer take file', '#take=z' + newerLink, /made by a newer version of Nay \(take file version 2/],
    ['of a megabyte', '#take=z' + 'A'.repeat(1000000), /too long to be a take/],
  ];
  for (const [i, [what, fragment, says]] of cases.entries()) {
    // A query of its own each time: a change of the fragment alone is no new start.
    await page.goto(`${base}?trace=1&case=${i}${fragment}`);
    await t.waitFor(page, () => window.nay?.firstFrameMs != null, null, 'the first frame', 30000);
    await t.waitFor(page, () => window.nay.takeNotices.length > 0, null, 'a notice');
    const notices = await page.evaluate(() => window.nay.takeNotices.slice());
    const note = await page.evaluate(() => {
      const n = document.getElementById('take-note');
      return n && !n.hidden ? n.textContent : '';
    });
    t.check(`takes: a link ${what} says so on the page and the instrument starts`,
      notices.length === 1 && says.test(notices[0]) && /^The take in this link: /.test(note) &&
        await page.evaluate(() => window.nay.frames > 0 && !window.nay.failed),
      JSON.stringify(notices));
  }
  await page.close();
}
