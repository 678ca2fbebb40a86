// The page keeps a take: window.nay.exportTake() is null before a take and gives a WAV, a MIDI
// file and the take file once one is held; the page's button sits beside the scene, never over
// it, and hands the files to the share sheet where files can be shared, or downloads them.
const SCENE = { w: 614, h: 1000 };
const RECORD = { x: 60, y: 109 };
const PAD = { x: 90, y: 620 };  // a4, a quarter tone

export async function exportScenario(context, base, errors, t) {
  const app = await t.openPage(context, base, '?trace=1', errors);
  if (!app.page) return;
  const page = app.page;
  const tap = async (p, frames = 3) => {
    await app.touch('touchStart', [{ ...app.toPage(p), id: 0 }]);
    await app.frames(frames);
    await app.touch('touchEnd', []);
    await app.frames(2);
  };
  const created = (obj) => t.waitFor(page, (o) => window.nay.trace().some(
    (e) => e.ev === 'create' && e.obj === o), obj, obj);

  t.check('export: no take yet gives null', await page.evaluate(() => window.nay.exportTake()) === null);
  const layout = await page.evaluate((scene) => {
    const b = document.getElementById('take-export');
    const c = document.getElementById('canvas').getBoundingClientRect();
    const s = Math.min(c.width / scene.w, c.height / scene.h);
    const sx = c.left + (c.width - scene.w * s) / 2, sy = c.top + (c.height - scene.h * s) / 2;
    const r = b.getBoundingClientRect();
    return { hidden: b.hidden, r: [r.left, r.top, r.right, r.bottom],
             scene: [sx, sy, sx + scene.w * s, sy + scene.h * s] };
  }, SCENE);
  const [l, tp, r, bt] = layout.r, [sl, st, sr, sb] = layout.scene;
  t.check('export: the button shows beside the scene, not over it',
    !layout.hidden && (r <= sl || l >= sr || bt <= st || tp >= sb) && l >= 0 && tp >= 0,
    JSON.stringify(layout));

  if (!(await t.tapPlay(app, 'export'))) return;
  await tap(RECORD);
  await created('O_writing_stick');
  await app.touch('touchStart', [{ ...app.toPage(PAD), id: 1 }]);
  await app.frames(30);
  await app.touch('touchEnd', []);
  await app.frames(5);
  await tap(RECORD);
  await created('O_end_record_dot');
  const endK = (await app.trace()).find((e) => e.ev === 'create' && e.obj === 'O_end_record_dot').x - 4;

  const files = await page.evaluate(async () => {
    const take = window.nay.exportTake();
    if (!take) return null;
    const head = async (b) => String.fromCharCode(...new Uint8Array(await b.slice(0, 4).arrayBuffer()));
    return { wav: take.wav.size, wavHead: await head(take.wav), wavType: take.wav.type,
             midi: take.midi.size, midiHead: await head(take.midi),
             takeHead: take.take ? await head(take.take.slice(1)) : null };
  });
  t.check('export: a held take gives a WAV of the take\'s frames and a MIDI file',
    files !== null && files.wavHead === 'RIFF' && files.wavType === 'audio/wav' &&
      files.wav === 44 + (endK + 1) * 800 * 4 && files.midiHead === 'MThd' && files.midi > 100 &&
      files.takeHead === 'NAYT',
    JSON.stringify({ endK, files }));

  // The end of the take may bring up the house interstitial, which covers the button too.
  if (await page.evaluate(() => window.nay.cardShown())) {
    await page.locator('#ad-close').click();
    await t.waitFor(page, () => !window.nay.cardShown(), null, 'the card to close');
  }

  // Where the browser can share files, the button offers both to the share sheet.
  await page.evaluate(() => {
    navigator.canShare = (d) => Array.isArray(d.files);
    navigator.share = (d) => {
      window.nayTestShared = d.files.map((f) => `${f.name} ${f.type} ${f.size}`);
      return Promise.resolve();
    };
  });
  await page.locator('#take-export').click();
  const shared = await t.waitFor(page, () => window.nayTestShared !== undefined, null, 'the share');
  const what = await page.evaluate(() => window.nayTestShared);
  t.check('export: the button shares the WAV, the MIDI file and the take file', shared &&
    what.length === 3 && /^nay-take-[0-9-]+\.wav audio\/wav \d+$/.test(what[0]) &&
    /^nay-take-[0-9-]+\.mid audio\/midi \d+$/.test(what[1]) &&
    /^nay-take-[0-9-]+\.naytake application\/octet-stream \d+$/.test(what[2]), JSON.stringify(what));

  // A share sheet that takes sound and MIDI but not the take file: that one is downloaded.
  const beside = [];
  const onDownload = (d) => beside.push(d.suggestedFilename());
  page.on('download', onDownload);
  await page.evaluate(() => {
    window.nayTestShared = undefined;
    navigator.canShare = (d) => Array.isArray(d.files) && d.files.every((f) => f.type.startsWith('audio/'));
  });
  await page.locator('#take-export').click();
  await t.waitFor(page, () => window.nayTestShared !== undefined, null, 'the share');
  const deadline1 = Date.now() + 10000;
  while (beside.length < 1 && Date.now() < deadline1) await new Promise((ok) => setTimeout(ok, 50));
  page.off('download', onDownload);
  t.check('export: a take file the share sheet will not take is downloaded beside the share',
    (await page.evaluate(() => window.nayTestShared.length)) === 2 && beside.length === 1 &&
      beside[0].endsWith('.naytake'), beside.join(', '));

  // Elsewhere it downloads them.
  const names = [];
  page.on('download', (d) => names.push(d.suggestedFilename()));
  await page.evaluate(() => { navigator.canShare = () => false; });
  await page.locator('#take-export').click();
  const deadline = Date.now() + 10000;
  while (names.length < 3 && Date.now() < deadline) await new Promise((ok) => setTimeout(ok, 50));
  t.check('export: without sharing the button downloads all three files',
    names.length === 3 && names.some((n) => n.endsWith('.wav')) && names.some((n) => n.endsWith('.mid')) &&
      names.some((n) => n.endsWith('.naytake')), names.join(', '));
  await page.close();
}
