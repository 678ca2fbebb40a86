// The site's web server, for trying the browser build (scripts/web --serve) and for its tests:
// static files from one folder on the loopback address, compressed with brotli or gzip where
// the browser takes it and it helps (text and wasm; the sounds and pictures are compressed
// already), with validators so that a browser may keep what it fetched, and byte ranges, so
// that a download cut short resumes where it stopped.
//
//   node scripts/web_server.mjs --root DIR [--port PORT]
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, relative, resolve, sep } from 'node:path';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.json': 'application/json',
  '.wasm': 'application/wasm', '.png': 'image/png', '.ogg': 'audio/ogg',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
};
const COMPRESSIBLE = new Set(['.html', '.js', '.mjs', '.css', '.json', '.wasm', '.webmanifest', '.svg']);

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

// Each file's bytes and encodings, made once per version of the file (its size and time).
const memo = new Map();
async function load(file, info) {
  const key = `${info.size}:${info.mtimeMs}`;
  const hit = memo.get(file);
  if (hit && hit.key === key) return hit;
  const body = await readFile(file);
  const etag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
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
      const headers = {
        'content-type': TYPES[extname(file)] || 'application/octet-stream',
        // Kept, but asked about again before use: a new build may change any file.
        'cache-control': 'no-cache', etag: entry.etag, 'accept-ranges': 'bytes', vary: 'accept-encoding',
      };
      if (req.headers['if-none-match'] === entry.etag) { res.writeHead(304, headers).end(); return; }
      const size = entry.body.length;
      const range = req.headers.range ? byteRange(req.headers.range, size) : null;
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
      const accepts = String(req.headers['accept-encoding'] || '');
      const encoding = ['br', 'gzip'].find((e) => entry.encoded[e] && new RegExp(`\\b${e}\\b`).test(accepts));
      const body = encoding ? entry.encoded[encoding] : entry.body;
      if (encoding) headers['content-encoding'] = encoding;
      res.writeHead(200, { ...headers, 'content-length': body.length });
      res.end(req.method === 'HEAD' ? undefined : body);
    } catch (e) {
      if (!res.headersSent) res.writeHead(500).end(String(e)); else res.destroy();
    }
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
  createSiteServer(root).listen(port, '127.0.0.1');
}
