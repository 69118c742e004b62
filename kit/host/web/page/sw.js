// Keeps the whole site, so that TOT1 plays offline after the first visit. The build writes the
// site's version and its files in place of the two marks.
'use strict';
const version = 'tot1-@VERSION@';
const files = [@FILES@];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(version).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
                  .then((names) => Promise.all(names.filter((n) => n !== version).map((n) => caches.delete(n))))
                  .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET' || new URL(e.request.url).origin !== location.origin) return;
  e.respondWith(caches.match(e.request, {ignoreSearch: true}).then((hit) => hit || fetch(e.request)));
});
