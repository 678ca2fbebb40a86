// Keeps the site working offline once loaded. The page's loader has put the game, pictures
// and sounds into this build's cache as they arrived; at install the worker adds what is still
// missing (the page's own files, taken from the browser's HTTP cache where it has them), so
// that nothing is downloaded twice. Requests are answered from the cache first. A new build has
// a new cache name (its files' hash), so it replaces the old cache when it takes over.
'use strict';

const CACHE = 'nay-@BUILD@';
const FILES = [@FILES@];

async function fillCache() {
  const cache = await caches.open(CACHE);
  await Promise.all(FILES.map(async (file) => {
    if (await cache.match(file)) return;
    const response = await fetch(file, { cache: 'force-cache' });
    if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
    await cache.put(file, response);
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(fillCache().then(() => self.skipWaiting()));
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
