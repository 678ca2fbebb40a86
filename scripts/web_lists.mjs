// The browser build's lists, made from the files of a built site (scripts/web runs this after
// copying them in; a test or a benchmark runs it again on a copy it changed, as a new build
// would): nay_files.js, what the page's loader fetches, with sizes and SHA-256; sw.js, the
// service worker, with the build's name, the files it keeps and the hash of every file (so
// that an update fetches only the files whose bytes changed); and brotli and gzip copies of the
// text files and the wasm, for the server to send as they are.
//
//   node scripts/web_lists.mjs --site DIR [--sounds FILE]
//
// --sounds: the game's sound list (default src/assets/sounds.inc): the loader lists each sound
// file with its place in the bank the page fills (the voices the mixer plays from recipes have
// a place and no file).
import { createHash } from 'node:crypto';
import { existsSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '..');

// The page's own files, which the browser fetches (and the worker keeps).
export const PAGE_FILES = ['index.html', 'nay_host.js', 'nay_loader.js', 'nay_ring.js',
  'nay_worklet.js', 'nay_mixer.wasm', 'nay_phone.js', 'phone.css',
  'nay_export.js', 'nay_takes.js', 'manifest.webmanifest', 'icon-256.png', 'icon-192.png', 'icon-512.png',
  'icon-maskable-512.png'];
// What the page's loader fetches itself, besides the pictures and sounds: the game, and the
// sound decoder's worker and module.
export const GAME_FILES = ['app.js', 'app.wasm', 'nay_decoder.js', 'nay_decode.wasm'];
const COMPRESSED = /\.(html|js|css|wasm|webmanifest|json)$/;

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// The game's sound list, in its order: each name, and whether the mixer plays it from a recipe
// (VOICE: no file) rather than from its file (SOUND).
export function soundOrder(file) {
  const code = readFileSync(file, 'utf8').split('\n').map((l) => l.replace(/\/\/.*$/, '')).join('\n');
  return [...code.matchAll(/(SOUND|VOICE)\(([A-Za-z0-9_]+)\)/g)]
    .map((m) => ({ name: m[2], voice: m[1] === 'VOICE' }));
}

function fail(message) {
  console.error(`web_lists: ${message}`);
  process.exit(1);
}

export function makeLists(site, soundsFile = join(repo, 'src/assets/sounds.inc')) {
  const has = (f) => existsSync(join(site, f));
  for (const f of [...PAGE_FILES, ...GAME_FILES]) if (!has(f)) fail(`${site} has no ${f}`);
  const names = soundOrder(soundsFile);
  const onDisk = readdirSync(join(site, 'sounds')).filter((f) => f.endsWith('.ogg')).sort();
  // Each sound with a file, and its place in the bank (the voices have none).
  const withFiles = names.map((n, index) => ({ file: `${n.name}.ogg`, index, voice: n.voice }))
    .filter((n) => !n.voice);
  const listed = withFiles.map((n) => n.file);
  const extra = onDisk.filter((f) => !listed.includes(f));
  const missing = listed.filter((f) => !onDisk.includes(f));
  if (missing.length || extra.length) {
    fail(`the site's sounds are not the game's: missing ${missing.join(' ') || 'none'}, ` +
         `not the game's ${extra.join(' ') || 'none'}`);
  }
  const pictures = (set) => readdirSync(join(site, set)).filter((f) => f.endsWith('.png')).sort()
    .map((f) => `${set}/${f}`);
  const loaded = [
    ...GAME_FILES.map((path) => ({ path, kind: 'game' })),
    ...pictures('pictures').map((path) => ({ path, kind: 'pictures', density: 1 })),
    ...pictures('pictures@2x').map((path) => ({ path, kind: 'pictures', density: 2 })),
    ...pictures('pictures@3x').map((path) => ({ path, kind: 'pictures', density: 3 })),
    // Each sound with its place in the game's bank.
    ...withFiles.map((n) => ({ path: `sounds/${n.file}`, kind: 'sounds', index: n.index })),
  ];
  const hashes = {};
  for (const f of [...PAGE_FILES, ...loaded.map((l) => l.path)]) {
    hashes[f] = sha256(readFileSync(join(site, f)));
  }
  const workerSource = readFileSync(join(repo, 'src/platform/web/site/sw.js'), 'utf8');
  // The build's name: every file's hash, and the worker's own source.
  const build = sha256(Object.entries(hashes).map(([f, h]) => `${f} ${h}\n`).join('') + workerSource)
    .slice(0, 16);

  const lines = loaded.map((l) => `  { path: '${l.path}', kind: '${l.kind}'` +
    (l.density ? `, density: ${l.density}` : '') + (l.index !== undefined ? `, index: ${l.index}` : '') +
    `, size: ${statSync(join(site, l.path)).size}, sha256: '${hashes[l.path]}' },`);
  writeFileSync(join(site, 'nay_files.js'), [
    '// Made by scripts/web: this build\'s name and the files its loader fetches (each sound with',
    '// its place in the game\'s bank of `bank` sounds).',
    '// stallMs: how long a download may go without a byte before it is dropped and resumed.',
    `self.NAY_BUILD = { id: '${build}', stallMs: 20000, bank: ${names.length}, files: [`,
    ...lines,
    '] };', ''].join('\n'));
  hashes['nay_files.js'] = sha256(readFileSync(join(site, 'nay_files.js')));

  // The worker keeps what the page fetched; of the pictures that is one set, in the cache
  // already, so they are not in its list (their hashes are, for an update).
  const kept = ['./', ...PAGE_FILES, 'nay_files.js',
                ...loaded.filter((l) => l.kind !== 'pictures').map((l) => l.path)];
  const worker = workerSource
    .replace('@BUILD@', build)
    .replace('@FILES@', kept.map((f) => `'${f}'`).join(', '))
    .replace('@HASHES@', Object.entries(hashes).map(([f, h]) => ` '${f}': '${h}',`).join(''));
  writeFileSync(join(site, 'sw.js'), worker);

  for (const name of readdirSync(site)) {
    if (name.endsWith('.br') || name.endsWith('.gz')) rmSync(join(site, name));
  }
  for (const name of readdirSync(site)) {
    if (!COMPRESSED.test(name) || !statSync(join(site, name)).isFile()) continue;
    const body = readFileSync(join(site, name));
    writeFileSync(join(site, `${name}.br`), brotliCompressSync(body, { params: {
      [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: body.length } }));
    writeFileSync(join(site, `${name}.gz`), gzipSync(body, { level: 9 }));
  }
  return build;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let site = null, sounds;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--site' && i + 1 < args.length) site = resolve(args[++i]);
    else if (args[i] === '--sounds' && i + 1 < args.length) sounds = resolve(args[++i]);
    else fail(`unknown option ${args[i]}`);
  }
  if (!site) fail('--site DIR is needed');
  console.log(makeLists(site, sounds));
}
