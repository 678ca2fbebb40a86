// A small HTTP proxy in front of the site's server that makes the loopback link behave like a
// phone's: every response waits a round trip (two for a new connection) and shares one link of
// a given rate with all others, the page's and the service worker's alike (Chromium's own
// throttling leaves the worker's requests out). It logs every request, and on demand cuts one
// download off mid-way or leaves it hanging, holds some back until told, damages a file, or
// drops every connection (the network gone).
import { createServer, request as httpRequest } from 'node:http';

const CHUNK = 16384;
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// upstream: the site server's port. Resolves to the proxy's controls once it listens.
export async function startProxy(upstream) {
  let profile = null;       // { mbps, rttMs }, or null for no shaping
  let linkFreeAt = 0;       // when the shared link has sent everything queued so far
  let offline = false;
  let cut = null;           // { match, after, done, stall }: cut off, or left hanging
  let damage = null;        // a RegExp: those files arrive with one byte changed
  let held = null;          // { match, released, release }: those requests wait for release()
  const log = [];           // { path, range, status, bytes, complete, encoding }
  const sockets = new Set();

  // Holds a body chunk back until the shared link has sent it.
  async function onTheLink(bytes) {
    if (!profile) return;
    const now = Date.now();
    const start = Math.max(now, linkFreeAt);
    linkFreeAt = start + (bytes * 8) / (profile.mbps * 1000);
    if (linkFreeAt > now) await sleep(linkFreeAt - now);
  }

  const server = createServer(async (req, res) => {
    if (offline) { req.socket.destroy(); return; }
    const path = new URL(req.url, 'http://x').pathname;
    const entry = { path, range: req.headers.range || null, status: 0, bytes: 0, complete: false,
                    encoding: null, at: Date.now() };
    log.push(entry);
    if (held && held.match.test(path)) await held.released;
    if (profile) {
      const fresh = !req.socket.nayUsed;
      req.socket.nayUsed = true;
      await sleep(profile.rttMs * (fresh ? 2 : 1));
    }
    const up = httpRequest({ host: '127.0.0.1', port: upstream, method: req.method, path: req.url,
                             headers: { ...req.headers, host: `127.0.0.1:${upstream}` } });
    up.on('error', () => res.destroy());
    up.on('response', async (answer) => {
      entry.status = answer.statusCode;
      entry.encoding = answer.headers['content-encoding'] || null;
      const head = Object.entries(answer.headers).reduce((n, [k, v]) => n + k.length + String(v).length + 4, 20);
      entry.bytes += head;
      await onTheLink(head);
      res.writeHead(answer.statusCode, answer.headers);
      const cutHere = cut && !cut.done && cut.match.test(path) ? cut : null;
      const damageHere = damage && damage.test(path);
      let sent = 0;
      try {
        for await (const data of answer) {
          for (let at = 0; at < data.length; at += CHUNK) {
            let piece = data.subarray(at, Math.min(data.length, at + CHUNK));
            if (offline) throw new Error('offline');
            if (cutHere && sent + piece.length > cutHere.after) {
              cutHere.done = true;
              piece = piece.subarray(0, Math.max(0, cutHere.after - sent));
              await onTheLink(piece.length);
              res.write(piece);
              entry.bytes += piece.length;
              if (cutHere.stall) {
                // The connection stays open and says nothing more, until the browser drops it.
                await new Promise((ok) => res.once('close', ok));
              } else {
                await sleep(20);
              }
              throw new Error('cut');
            }
            if (damageHere && sent <= 4096 && sent + piece.length > 4096) {
              piece = Buffer.from(piece);
              piece[4096 - sent] ^= 0x20;
            }
            await onTheLink(piece.length);
            if (!res.write(piece)) await new Promise((ok) => res.once('drain', ok));
            sent += piece.length;
            entry.bytes += piece.length;
          }
        }
        res.end();
        entry.complete = true;
      } catch {
        res.socket?.destroy();
      }
    });
    req.pipe(up);
  });
  server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));

  return {
    port: server.address().port,
    log,
    // { mbps, rttMs }, or null for the loopback's own speed.
    shape(p) { profile = p; linkFreeAt = 0; },
    // Cuts the next download whose path matches after `after` bytes of its body.
    cutOnce(match, after) { cut = { match, after, done: false, stall: false }; },
    // Leaves the next download whose path matches hanging after `after` bytes of its body.
    stallOnce(match, after) { cut = { match, after, done: false, stall: true }; },
    damage(match) { damage = match; },
    // Requests whose path matches wait (their connection open) until release().
    hold(match) {
      let release;
      const released = new Promise((ok) => { release = ok; });
      held = { match, released, release };
    },
    release() {
      held?.release();
      held = null;
    },
    setOffline(on) {
      offline = on;
      if (on) for (const s of sockets) s.destroy();
    },
    clearLog() { log.length = 0; },
    close() {
      for (const s of sockets) s.destroy();
      return new Promise((ok) => server.close(ok));
    },
  };
}
