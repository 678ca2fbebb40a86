// The site's server (scripts/web_server.mjs), the one `scripts/web --serve` runs and every
// browser test and benchmark serves the site with:
//  - every file of a built site (NAY_WEB_SITE, as scripts/web leaves it) comes with the type a
//    browser needs to use it (a stylesheet sent as application/octet-stream is dropped) and
//    its own bytes, compressed or not;
//  - validators come from the bytes: the same bytes keep theirs whatever the file's time, other
//    bytes of the same size get another, and asking with one gets 304 Not Modified;
//  - byte ranges, and If-Range naming another version, which gets the whole new file;
//  - compression where it helps, never of a range, and a stale precompressed copy is not sent;
//  - nothing outside the site's folder or hidden in it.
//
//   NAY_WEB_SITE=build/default/web node --test tests/web/server_test.mjs
//
// Without NAY_WEB_SITE (or with no site there) the walk of the built site is skipped, and
// under CI=true it fails instead.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync, writeFileSync,
         mkdirSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { brotliDecompressSync, gunzipSync, gzipSync } from 'node:zlib';

import { listenSite } from '../../scripts/web_server.mjs';

// What each kind of file must be sent as for a browser to use it as the site does (the type
// alone, without its parameters).
const WANTED = {
  '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon', '.ogg': 'audio/ogg', '.txt': 'text/plain',
};

// One request, its status, headers and whole body (raw: not decompressed).
function get(port, path, headers = {}, method = 'GET') {
  return new Promise((ok, fail) => {
    const req = request({ host: '127.0.0.1', port, path, method, headers }, (res) => {
      const parts = [];
      res.on('data', (d) => parts.push(d));
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(parts) }));
    });
    req.on('error', fail);
    req.end();
  });
}

function decoded(r) {
  const enc = r.headers['content-encoding'];
  return enc === 'br' ? brotliDecompressSync(r.body) : enc === 'gzip' ? gunzipSync(r.body) : r.body;
}

// Every file under `dir`, as paths relative to it, but the hidden ones and the compressed
// copies that scripts/web leaves beside a file for the server to send in its place.
function siteFiles(dir, under = '') {
  const out = [];
  for (const e of readdirSync(join(dir, under), { withFileTypes: true })) {
    if (e.name.startsWith('.')) continue;
    const rel = under ? `${under}/${e.name}` : e.name;
    if (e.isDirectory()) out.push(...siteFiles(dir, rel));
    else if (!(/\.(br|gz)$/.test(e.name) && existsSync(join(dir, rel.replace(/\.(br|gz)$/, ''))))) out.push(rel);
  }
  return out;
}

async function withServer(root, fn) {
  const server = await listenSite(root);
  try {
    await fn(server.address().port);
  } finally {
    await new Promise((ok) => server.close(ok));
  }
}

const site = process.env.NAY_WEB_SITE;
const haveSite = site && existsSync(join(site, 'index.html'));
const why = haveSite ? false : `no built site (NAY_WEB_SITE=${site ?? ''}): build it with scripts/web`;

test('every file of the built site comes with its type and its bytes', { skip: process.env.CI !== 'true' && why }, async () => {
  assert.ok(haveSite, why);  // under CI=true a missing site fails here
  const files = siteFiles(site);
  const kinds = new Set(files.map((f) => extname(f)));
  for (const k of ['.html', '.css', '.js', '.wasm', '.webmanifest', '.png', '.ogg']) {
    assert.ok(kinds.has(k), `the site holds no ${k} file: is ${site} a whole build?`);
  }
  await withServer(site, async (port) => {
    const wrong = [];
    for (const f of files) {
      const want = WANTED[extname(f)];
      const r = await get(port, `/${f.split('/').map(encodeURIComponent).join('/')}`,
        { 'accept-encoding': 'br, gzip' });
      const type = String(r.headers['content-type'] || '').split(';')[0].trim();
      if (r.status !== 200 || !want || type !== want) {
        wrong.push(`${f}: ${r.status} ${r.headers['content-type']}${want ? `, wanted ${want}` : ', a kind of file this test does not know'}`);
        continue;
      }
      assert.ok(decoded(r).equals(readFileSync(join(site, f))), `${f}: the bytes sent are not the file's`);
    }
    assert.deepEqual(wrong, [], `${wrong.length} of ${files.length} files`);
    // The page itself at the folder's address, and the stylesheet as the page links it.
    const top = await get(port, '/');
    assert.equal(top.status, 200);
    assert.match(top.headers['content-type'], /^text\/html/);
    const sheets = [...top.body.toString().matchAll(/<link[^>]*rel="stylesheet"[^>]*href="([^"]+)"/g)].map((m) => m[1]);
    for (const href of sheets) {
      const r = await get(port, `/${href}`);
      assert.equal(r.status, 200, href);
      assert.match(r.headers['content-type'], /^text\/css/, href);
    }
  });
});

// A small site of its own for the rest, served for `fn(port, fixture)` and then removed.
async function withFixture(fn, prepare = () => {}) {
  const f = fixture();
  try {
    prepare(f);
    await withServer(f.dir, (port) => fn(port, f));
  } finally {
    rmSync(f.dir, { recursive: true, force: true });
  }
}

function fixture() {
  const dir = mkdtempSync(join(tmpdir(), 'nay-server-'));
  mkdirSync(join(dir, 'sounds'));
  mkdirSync(join(dir, '.build'));
  const text = 'body { margin: 0 }\n'.repeat(200);
  writeFileSync(join(dir, 'index.html'), '<!doctype html><title>t</title>');
  writeFileSync(join(dir, 'a.css'), text);
  writeFileSync(join(dir, 'b.css'), text.replace('margin', 'MARGIN'));  // same size, other bytes
  writeFileSync(join(dir, 'sounds', 'x.ogg'), Buffer.alloc(5000, 7));
  writeFileSync(join(dir, '.build', 'secret.txt'), 'objects');
  return { dir, text };
}

test('validators come from the bytes, not the size and time', async () => {
  await withFixture(async (port, { dir, text }) => {
    const a = await get(port, '/a.css');
    const b = await get(port, '/b.css');
    assert.equal(a.headers['content-length'], b.headers['content-length']);
    assert.match(a.headers.etag, /^"[^"]+"$/, 'a strong validator');
    assert.notEqual(a.headers.etag, b.headers.etag, 'other bytes of the same size');
    // Written again, unchanged, with another time (as a new build copies it): the same.
    writeFileSync(join(dir, 'a.css'), text);
    utimesSync(join(dir, 'a.css'), new Date(2001, 1, 1), new Date(2001, 1, 1));
    const again = await get(port, '/a.css', { 'if-none-match': a.headers.etag });
    assert.equal(again.headers.etag, a.headers.etag);
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    assert.equal((await get(port, '/a.css', { 'if-none-match': `"x", W/${a.headers.etag}` })).status, 304);
    // Changed in place, with its old size and time: a new validator, and the new bytes.
    writeFileSync(join(dir, 'a.css'), text.replace('margin', 'MARGIN'));
    utimesSync(join(dir, 'a.css'), new Date(2001, 1, 1), new Date(2001, 1, 1));
    const changed = await get(port, '/a.css', { 'if-none-match': a.headers.etag });
    assert.equal(changed.status, 200);
    assert.notEqual(changed.headers.etag, a.headers.etag);
    assert.equal(changed.headers.etag, b.headers.etag, 'the same bytes as b.css, the same validator');
    // The compressed bytes are another representation, with a validator of their own.
    const br = await get(port, '/b.css', { 'accept-encoding': 'br' });
    assert.equal(br.headers['content-encoding'], 'br');
    assert.notEqual(br.headers.etag, b.headers.etag);
    assert.equal((await get(port, '/b.css', { 'accept-encoding': 'br', 'if-none-match': br.headers.etag })).status, 304);
    assert.equal((await get(port, '/b.css', { 'if-none-match': br.headers.etag })).status, 200);
  });
});

test('byte ranges resume a download, of this version only', async () => {
  await withFixture(async (port, { dir }) => {
    const whole = readFileSync(join(dir, 'a.css'));
    const full = await get(port, '/a.css');
    const cases = [
      { range: 'bytes=100-', status: 206, from: 100, to: whole.length - 1 },
      { range: 'bytes=0-9', status: 206, from: 0, to: 9 },
      { range: `bytes=10-${whole.length + 50}`, status: 206, from: 10, to: whole.length - 1 },
      { range: `bytes=${whole.length}-`, status: 416 },
      { range: 'bytes=5-2', status: 416 },
      { range: 'items=0-1', status: 200 },  // not a byte range: the whole file
    ];
    for (const c of cases) {
      const r = await get(port, '/a.css', { range: c.range, 'accept-encoding': 'gzip' });
      assert.equal(r.status, c.status, c.range);
      if (c.status === 206) {
        assert.equal(r.headers['content-range'], `bytes ${c.from}-${c.to}/${whole.length}`, c.range);
        assert.equal(r.headers['content-encoding'], undefined, `${c.range}: a range is never compressed`);
        assert.ok(r.body.equals(whole.subarray(c.from, c.to + 1)), c.range);
      }
      if (c.status === 416) assert.equal(r.headers['content-range'], `bytes */${whole.length}`);
    }
    const same = await get(port, '/a.css', { range: 'bytes=100-', 'if-range': full.headers.etag });
    assert.equal(same.status, 206);
    const other = await get(port, '/a.css', { range: 'bytes=100-', 'if-range': '"another build"' });
    assert.equal(other.status, 200, 'If-Range naming another version: the whole file');
    assert.ok(decoded(other).equals(whole));
    const head = await get(port, '/sounds/x.ogg', {}, 'HEAD');
    assert.equal(head.status, 200);
    assert.equal(head.headers['content-length'], '5000');
    assert.equal(head.body.length, 0);
  });
});

test('compression where it helps, and a stale precompressed copy is not sent', async () => {
  await withFixture(async (port, { text }) => {
    for (const enc of ['br', 'gzip']) {
      const r = await get(port, '/a.css', { 'accept-encoding': enc });
      assert.equal(r.headers['content-encoding'], enc);
      assert.equal(r.headers.vary, 'accept-encoding');
      assert.ok(r.body.length < text.length / 4);
      assert.equal(decoded(r).toString(), text, enc);
    }
    const plain = await get(port, '/a.css');
    assert.equal(plain.headers['content-encoding'], undefined);
    assert.equal(plain.body.toString(), text);
    // Audio is compressed already (and this one is too small to gain).
    const ogg = await get(port, '/sounds/x.ogg', { 'accept-encoding': 'br, gzip' });
    assert.equal(ogg.headers['content-encoding'], undefined);
    assert.equal(ogg.headers['content-type'], 'audio/ogg');
  }, ({ dir }) => {
    // A copy beside the file, made from other bytes and older than it: not sent.
    writeFileSync(join(dir, 'a.css.gz'), gzipSync('stale'));
    utimesSync(join(dir, 'a.css.gz'), new Date(2001, 1, 1), new Date(2001, 1, 1));
  });
});

test('nothing outside the site or hidden in it', async () => {
  await withFixture(async (port) => {
    for (const [path, status] of [['/../etc/passwd', 404], ['/..%2f..%2fetc/passwd', 403],
      ['/.build/secret.txt', 404], ['/sounds/%2E%2E/.build/secret.txt', 404],
      ['/nothing.css', 404], ['/%E0%A4%A', 400], ['/sounds/', 404]]) {
      const r = await get(port, path);
      assert.equal(r.status, status, path);
      assert.ok(!r.body.toString().includes('objects'), path);
    }
    assert.equal((await get(port, '/a.css', {}, 'POST')).status, 405);
  });
});
