// Keeps the page's own files, so that after one visit plotkit opens with
// the network gone. The cache is named after the build: a new build is a
// new worker, which fetches its files and drops the old ones, so the next
// visit runs the new build.
'use strict';

const kBuild = '@PLOTKIT_PAGE_BUILD@';
const kCache = 'plotkit-' + kBuild;
const kFiles = ['./', 'index.html', 'page.js', 'page.css', 'drive.js', 'plotkit.js', 'plotkit.wasm',
  'manifest.webmanifest', 'icon.png', 'icon-192.png'];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(kCache)
    .then((cache) => cache.addAll(kFiles.map((f) => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('plotkit-') && n !== kCache)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's files from the cache (a map link's fragment and ?scale=1 do
// not make another page); anything else from the network.
self.addEventListener('fetch', (e) => {
  const url = new URL(e.request.url);
  if (e.request.method !== 'GET' || url.origin !== self.location.origin) return;
  e.respondWith(caches.open(kCache).then((cache) =>
    cache.match(e.request, { ignoreSearch: true }).then((hit) => hit || fetch(e.request))));
});
