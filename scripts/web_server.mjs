// The site's web server, for trying the browser build (scripts/web --serve) and for its tests
// and benchmarks, which serve the site with it so that what they test is what a player gets:
// static files from one folder on the loopback address, each with its type, compressed with
// brotli or gzip where the browser takes it and it helps (text and wasm; the sounds and
// pictures are compressed already), with validators by content so that a browser keeps what
// it fetched until those bytes change, and byte ranges, so that a download cut short resumes
// where it stopped.
//
//   node scripts/web_server.mjs --root DIR [--port PORT]
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, relative, resolve, sep } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

// Every kind of file the site holds, and a few a page commonly adds. Anything else goes as
// application/octet-stream, which a browser will not take as a stylesheet, script or picture:
// tests/web/server_test.mjs asks for every file of a built site and fails on that.
export const TYPES = {
  '.html': 'text/html; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon', '.webp': 'image/webp', '.jpg': 'image/jpeg', '.ogg': 'audio/ogg',
  '.wav': 'audio/wav', '.mid': 'audio/midi', '.txt': 'text/plain; charset=utf-8',
  '.woff2': 'font/woff2',
};
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.css', '.json', '.wasm', '.webmanifest',
  '.svg', '.ico', '.txt', '.wav', '.mid']);

// A file's encoded copies: the ones made beside it (file.br, file.gz, as scripts/web makes
// them) when they are at least as new, else made here (brotli a little less hard: it would
// hold up every other request).
async function encodings(file, info, body) {
  const encoded = {};
  if (!COMPRESSIBLE.has(extname(file)) || body.length <= 512) return encoded;
  for (const [name, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    const beside = await stat(file + suffix).catch(() => null);
    if (beside?.isFile() && beside.mtimeMs >= info.mtimeMs) encoded[name] = await readFile(file + suffix);
  }
  encoded.br ??= brotliCompressSync(body, { params: {
    [constants.BROTLI_PARAM_QUALITY]: 9, [constants.BROTLI_PARAM_SIZE_HINT]: body.length } });
  encoded.gzip ??= gzipSync(body, { level: 9 });
  for (const name of Object.keys(encoded)) {
    if (encoded[name].length >= body.length * 0.9) delete encoded[name];  // no help
  }
  return encoded;
}

// Each file's bytes, validator and encodings, made once per version of the file on disk. The
// validator is strong and made from the bytes alone: a file copied again unchanged by a new
// build keeps it, so a browser (or the service worker) asking again fetches only what changed.
const memo = new Map();
async function load(file, info) {
  const key = `${info.size}:${info.mtimeMs}:${info.ctimeMs}:${info.ino}`;
  const hit = memo.get(file);
  if (hit && hit.key === key) return hit;
  const body = await readFile(file);
  const etag = `"${createHash('sha256').update(body).digest('base64url').slice(0, 27)}"`;
  const entry = { key, body, etag, encoded: await encodings(file, info, body) };
  memo.set(file, entry);
  return entry;
}

// "bytes=A-" or "bytes=A-B" within `size`; null for anything else (then the whole file goes).
function byteRange(header, size) {
  const m = /^bytes=(\d+)-(\d*)$/.exec(header || '');
  if (!m) return null;
  const start = Number(m[1]);
  const end = m[2] === '' ? size - 1 : Math.min(Number(m[2]), size - 1);
  return start <= end ? { start, end } : { start, end: -1 };
}

// If-None-Match: "*", or a list of validators, weak or strong (compared weakly, as for a GET).
function matches(header, etag) {
  if (!header) return false;
  if (header.trim() === '*') return true;
  return header.split(',').some((tag) => tag.trim().replace(/^W\//, '') === etag);
}

export function createSiteServer(rootDir) {
  const root = resolve(rootDir);
  return createServer(async (req, res) => {
    try {
      if (req.method !== 'GET' && req.method !== 'HEAD') { res.writeHead(405).end(); return; }
      let path;
      try { path = decodeURIComponent(new URL(req.url, 'http://x').pathname); } catch { res.writeHead(400).end(); return; }
      let file = normalize(join(root, path));
      if (file !== root && !file.startsWith(root + sep)) { res.writeHead(403).end(); return; }
      // Nothing hidden (the build's objects are in .build/).
      if (relative(root, file).split(sep).some((part) => part.startsWith('.'))) { res.writeHead(404).end(); return; }
      let info = await stat(file).catch(() => null);
      if (info?.isDirectory()) { file = join(file, 'index.html'); info = await stat(file).catch(() => null); }
      if (!info?.isFile()) { res.writeHead(404).end(); return; }
      const entry = await load(file, info);
      const size = entry.body.length;
      // A range of the identity bytes, unless If-Range names another version of the file:
      // then the whole of this one, never a piece of it glued to a piece of the other.
      const ifRange = req.headers['if-range'];
      const range = req.headers.range && (!ifRange || ifRange === entry.etag)
        ? byteRange(req.headers.range, size) : null;
      const accepts = String(req.headers['accept-encoding'] || '');
      const encoding = range ? undefined
        : ['br', 'gzip'].find((e) => entry.encoded[e] && new RegExp(`\\b${e}\\b`).test(accepts));
      // Each encoding's bytes are another representation: a validator of its own.
      const etag = encoding ? `${entry.etag.slice(0, -1)}-${encoding}"` : entry.etag;
      const headers = {
        'content-type': TYPES[extname(file)] || 'application/octet-stream',
        // Kept, but asked about again before use: a new build may change any file.
        'cache-control': 'no-cache', etag, 'accept-ranges': 'bytes', vary: 'accept-encoding',
      };
      if (matches(req.headers['if-none-match'], etag)) { res.writeHead(304, headers).end(); return; }
      if (range) {
        if (range.end < 0) {
          res.writeHead(416, { ...headers, 'content-range': `bytes */${size}` }).end();
          return;
        }
        const part = entry.body.subarray(range.start, range.end + 1);
        res.writeHead(206, { ...headers, 'content-range': `bytes ${range.start}-${range.end}/${size}`,
                             'content-length': part.length });
        res.end(req.method === 'HEAD' ? undefined : part);
        return;
      }
      const body = encoding ? entry.encoded[encoding] : entry.body;
      if (encoding) headers['content-encoding'] = encoding;
      res.writeHead(200, { ...headers, 'content-length': body.length });
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch (e) {
      if (!res.headersSent) res.writeHead(500).end(String(e)); else res.destroy();
    }
  });
}

// The site served on the loopback address; resolves to the listening server (port 0: any free
// one, then server.address().port).
export function listenSite(rootDir, port = 0) {
  const server = createSiteServer(rootDir);
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ok(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let root = null, port = 8000;
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--root' && i + 1 < args.length) root = args[++i];
    else if (args[i] === '--port' && i + 1 < args.length) port = Number(args[++i]);
    else { console.error(`web_server: unknown option ${args[i]}`); process.exit(2); }
  }
  if (!root) { console.error('web_server: --root DIR is needed'); process.exit(2); }
  listenSite(root, port).catch((e) => {
    console.error(`web_server: cannot serve on port ${port}: ${e.message}`);
    process.exit(1);
  });
}
