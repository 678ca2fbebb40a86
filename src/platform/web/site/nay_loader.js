// The page's loader: fetches the game (app.js, app.wasm) and its pictures and sounds, the files
// nay_files.js lists, and says on the loader how much of how much has come. Made for phones on
// poor networks:
//  - each file that has arrived whole is kept in Cache Storage at once, so that a reload after
//    a cut (or any later visit) fetches only what is still missing;
//  - a failed or cut download is tried again after a pause that grows (0.5 s up to 8 s), and
//    goes on from the byte it stopped at where the server allows (HTTP Range); so is one that
//    goes quiet (no byte for 20 s: a phone between cells may leave a connection hanging);
//  - every file is checked against its size and SHA-256 before use: one that arrives damaged
//    is fetched again, and after three damaged copies it is named as the reason Nay cannot start.
'use strict';

(function () {
  const RETRY_FIRST_MS = 500;
  const RETRY_MOST_MS = 8000;
  const DAMAGED_MOST = 3;
  const PARALLEL = 6;
  const TYPES = { js: 'text/javascript', wasm: 'application/wasm', png: 'image/png', ogg: 'audio/ogg' };

  const mb = (n) => (n / 1e6).toFixed(1);
  const amount = (n) => (n < 1e6 ? `${Math.round(n / 1e3)} kB` : `${mb(n)} MB`);
  // A pause before trying again, cut short when the browser says the network is back.
  const pause = (ms) => new Promise((ok) => {
    const done = () => { clearTimeout(timer); window.removeEventListener('online', done); ok(); };
    const timer = setTimeout(done, ms);
    window.addEventListener('online', done);
  });

  // A fault that trying again will not mend.
  class Fatal extends Error {}
  // A file whose bytes are not the ones listed (damaged on the way, or another build's).
  class Mismatch extends Error {}

  async function sha256(bytes) {
    if (!window.crypto?.subtle) return null;  // not a secure context: the size check only
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
  }

  function join(parts, size) {
    const out = new Uint8Array(size);
    let at = 0;
    for (const p of parts) { out.set(p, at); at += p.length; }
    return out;
  }

  // Loads every file of `build` ({ id, files: [{ path, kind, size, sha256 }] }), in its order;
  // `report(text, share)` is told of progress. Returns { file(path): a promise of that file's
  // bytes, as soon as it is in hand; all: a promise of a Map from every path to its bytes;
  // kept: a promise that they are all in the cache }.
  function load(build, report) {
    const waiting = new Map(build.files.map((f) => {
      let settle;
      const promise = new Promise((ok, no) => { settle = { ok, no }; });
      promise.catch(() => {});  // a failure is reported through `all`
      return [f.path, { promise, settle }];
    }));
    const loaded = loadAll(build, report, (path, bytes) => waiting.get(path).settle.ok(bytes));
    loaded.catch((e) => { for (const w of waiting.values()) w.settle.no(e); });
    return { file: (path) => waiting.get(path).promise, all: loaded.then((l) => l.files),
             kept: loaded.then((l) => l.kept) };
  }

  async function loadAll(build, report, arrived) {
    const state = {
      total: build.files.reduce((n, f) => n + f.size, 0),
      got: 0,            // bytes in hand, from the cache or the network
      fromNetwork: 0,    // of which fetched now
      fromCache: 0,      // files found in the cache
      retries: 0,
      waiting: null,     // the retry being waited for, as said on the loader
      log: [],           // what the loader said, for tests and the console
      done: false,
    };
    // No byte for this long: the connection is taken for dead (scripts/web sets it).
    const stallMs = build.stallMs || 20000;
    const left = new Set(build.files);
    const writes = [];  // the cache's writes of what arrived
    let cache = null;
    try { cache = window.caches ? await caches.open('nay-' + build.id) : null; } catch { cache = null; }

    let lastText = '';
    let stopped = false;  // a file could not be had: the rest are not waited for
    const say = () => {
      if (stopped) return;
      const next = build.files.find((f) => left.has(f));
      const sofar = `${mb(state.got)} of ${mb(state.total)} MB`;
      const text = !next ? 'Starting\u2026' : state.waiting ? `${state.waiting} (${next.kind} ${sofar})`
                                                             : `Loading ${next.kind} ${sofar}`;
      if (text !== lastText) {
        lastText = text;
        if (state.log.length < 500) state.log.push(text);
      }
      report(text, state.total > 0 ? state.got / state.total : 0);
    };

    async function fromCache(f) {
      if (!cache) return null;
      try {
        const hit = await cache.match(f.path);
        if (!hit) return null;
        const bytes = new Uint8Array(await hit.arrayBuffer());
        if (bytes.length !== f.size) throw new Error(`${bytes.length} bytes, not ${f.size}`);
        const hash = await sha256(bytes);
        if (hash !== null && hash !== f.sha256) throw new Error('damaged');
        return bytes;
      } catch (e) {
        console.warn(`nay: ${f.path} in the cache is not usable (${e.message}); fetching it again`);
        cache.delete(f.path).catch(() => {});
        return null;
      }
    }

    async function fromNetwork(f) {
      let parts = [], have = 0, failures = 0, damaged = 0;
      const restart = () => { state.got -= have; state.fromNetwork -= have; parts = []; have = 0; };
      for (;;) {
        try {
          if (stopped) throw new Fatal('stopped');
          const headers = have > 0 ? { Range: `bytes=${have}-` } : {};
          // A connection that goes quiet (a phone between cells) is given up and tried again.
          const abort = new AbortController();
          let stall = 0;
          const alive = () => {
            clearTimeout(stall);
            stall = setTimeout(() => abort.abort(), stallMs);
          };
          alive();
          try {
            // After a damaged copy, not the browser's stored one again.
            const response = await fetch(f.path, { headers, signal: abort.signal,
                                                   cache: damaged > 0 ? 'reload' : 'default' });
            if (response.status === 404 || response.status === 403 || response.status === 410) {
              throw new Fatal(`${f.path} is missing on the server (HTTP ${response.status})`);
            }
            // A resumed download the server cannot continue (416), or one that would continue
            // a file of another size, is a different file: the whole of it is fetched again.
            const range = response.headers.get('content-range') || '';
            if (have > 0 && (response.status === 416 || (response.status === 206 &&
                             !range.startsWith(`bytes ${have}-${f.size - 1}/${f.size}`)))) {
              restart();
              throw new Mismatch();
            }
            if (!response.ok) throw new Error(`HTTP ${response.status}`);
            if (have > 0 && response.status !== 206) restart();
            const reader = response.body.getReader();
            for (;;) {
              const { done, value } = await reader.read();
              alive();
              // Ended whole but short: the server's file is not this one (a cut connection
              // fails the read instead).
              if (done && have < f.size) throw new Mismatch();
              if (done) break;
              parts.push(value);
              have += value.length;
              state.got += value.length;
              state.fromNetwork += value.length;
              if (state.waiting) { state.waiting = null; failures = 0; }
              say();
            }
          } finally {
            clearTimeout(stall);
          }
          const bytes = join(parts, have);
          const hash = have === f.size ? await sha256(bytes) : null;
          if (have !== f.size || (hash !== null && hash !== f.sha256)) throw new Mismatch();
          if (cache) {
            const type = TYPES[f.path.split('.').pop()] || 'application/octet-stream';
            writes.push(cache.put(f.path, new Response(bytes, { headers: { 'content-type': type } }))
              .catch((e) => console.warn(`nay: cannot keep ${f.path}: ${e}`)));
          }
          return bytes;
        } catch (e) {
          if (e instanceof Fatal) throw e;
          if (e instanceof Mismatch) {
            restart();
            if (++damaged >= DAMAGED_MOST) {
              throw new Fatal(`${f.path} arrived damaged ${damaged} times (not the bytes this ` +
                              'build lists; if the site was just updated, reload the page)');
            }
            console.error(`nay: ${f.path} arrived damaged; fetching it again`);
            continue;
          }
          failures++;
          state.retries++;
          const wait = Math.min(RETRY_MOST_MS, RETRY_FIRST_MS * 2 ** (failures - 1));
          const resume = have > 0 ? ` from ${amount(have)}` : '';
          state.waiting = `Connection lost: trying ${f.path} again${resume} in ${(wait / 1000).toFixed(1)} s`;
          console.warn(`nay: ${f.path}: ${e.message || e}; ${state.waiting}`);
          say();
          await pause(wait);
          state.waiting = null;
          say();
        }
      }
    }

    async function one(f) {
      let bytes = await fromCache(f);
      if (bytes) {
        state.fromCache++;
        state.got += bytes.length;
      } else {
        bytes = await fromNetwork(f);
      }
      left.delete(f);
      say();
      arrived(f.path, bytes);
      return bytes;
    }

    if (window.nay) window.nay.loading = () => ({ ...state, log: state.log.slice() });
    say();
    const out = new Map();
    const queue = build.files.slice();
    const worker = async () => {
      while (queue.length > 0 && !stopped) {
        const f = queue.shift();
        out.set(f.path, await one(f));
      }
    };
    try {
      await Promise.all(Array.from({ length: PARALLEL }, worker));
    } catch (e) {
      stopped = true;
      throw e;
    }
    state.done = true;
    return { files: out, kept: Promise.all(writes) };
  }

  window.NayLoader = { load };
})();
