// Keeps the site working offline once loaded. The page's loader has put the game, pictures
// and sounds into this build's cache as they arrived; at install the worker adds what is still
// missing, so that nothing is downloaded twice:
//  - on the first install, the page's own files come from the browser's HTTP cache, where the
//    page has just put them;
//  - on an update, every file whose bytes have not changed (its hash, listed here, is the one
//    an earlier build's cache holds) is taken over from that cache, and only the others are
//    asked for again: an update fetches what changed and nothing else.
// Requests are answered from the cache first. A new build has a new cache name (its files'
// hash), so it replaces the old cache when it takes over; the page running the old build hears
// of it (controllerchange) and goes over to the new one where nothing is lost by it.
'use strict';

const CACHE = 'nay-@BUILD@';
const FILES = [@FILES@];
// The SHA-256 of every file of the build: the page's own and those its loader fetches.
const HASHES = {@HASHES@};
// The page itself is kept under its folder's address.
const hashOf = (file) => HASHES[file === './' ? 'index.html' : file];

async function sha256(response) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', await response.arrayBuffer()));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

// `file` from an earlier build's cache, if its bytes are this build's.
async function fromEarlier(file, earlier) {
  if (!hashOf(file)) return null;
  for (const name of earlier) {
    const hit = await (await caches.open(name)).match(file);
    if (hit && (await sha256(hit.clone())) === hashOf(file)) return hit;
  }
  return null;
}

async function fillCache() {
  const cache = await caches.open(CACHE);
  const earlier = (await caches.keys()).filter((k) => k.startsWith('nay-') && k !== CACHE);
  const mode = earlier.length === 0 ? 'force-cache' : 'no-cache';
  await Promise.all(FILES.map(async (file) => {
    if (await cache.match(file)) return;
    const kept = await fromEarlier(file, earlier);
    if (kept) {
      await cache.put(file, kept);
      return;
    }
    const response = await fetch(file, { cache: mode });
    if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
    await cache.put(file, response);
  }));
}

// Of the pictures the page fetched one set, the one its screen needs, which is not in FILES:
// on an update, whatever of them an earlier build's cache holds unchanged is taken over, so
// that the new build's page finds them; the others are not asked for.
async function carryPictures() {
  const cache = await caches.open(CACHE);
  const earlier = (await caches.keys()).filter((k) => k.startsWith('nay-') && k !== CACHE);
  if (earlier.length === 0) return;
  const pictures = Object.keys(HASHES).filter((f) => f.startsWith('pictures') && !FILES.includes(f));
  await Promise.all(pictures.map(async (file) => {
    if (await cache.match(file)) return;
    const kept = await fromEarlier(file, earlier);
    if (kept) await cache.put(file, kept);
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(Promise.all([fillCache(), carryPictures()]).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('nay-') && k !== CACHE)
                                      .map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  // A resumed download asks for a part of a file: that goes to the network as asked.
  if (request.headers.has('range')) return;
  // The page's own query (?trace=1) does not make it another page.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
