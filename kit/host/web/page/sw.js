// Keeps the site, so that TOT1 plays offline after the first visit: at install every file all
// visits need, and a route's own files (the voice clips and the tune, or the clip programs'
// images) when the page plays that route and asks for them to be kept. The build writes the
// site's version and the files every visit needs in place of the two marks. Its caches are named
// after its folder, which other sites of the same origin share: it reads and deletes only those.
'use strict';
const own = 'tot1 ' + self.registration.scope + ' ';
const version = own + '@VERSION@';
const files = [@FILES@];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(version).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  const old = (n) => n.startsWith(own) && n !== version;
  e.waitUntil(caches.keys()
                  .then((names) => Promise.all(names.filter(old).map((n) => caches.delete(n))))
                  .then(() => self.clients.claim()));
});

// {keep: [names]} from the page: files of the site's own folder or of a language's folder in it,
// by their paths there.
self.addEventListener('message', (e) => {
  const names = e.data && e.data.keep;
  const bare = (n) => typeof n === 'string' && /^(\w+\/)?\w[\w.-]*$/.test(n);
  if (!Array.isArray(names) || !names.every(bare)) return;
  e.waitUntil(caches.open(version).then(async (cache) => {
    const missing = [];
    for (const n of names) {
      if (!(await cache.match(n))) missing.push(n);
    }
    return cache.addAll(missing);
  }));
});

self.addEventListener('fetch', (e) => {
  if (e.request.method !== 'GET' || !e.request.url.startsWith(self.registration.scope)) return;
  e.respondWith(caches.open(version)
                    .then((cache) => cache.match(e.request, {ignoreSearch: true}))
                    .then((hit) => hit || fetch(e.request)));
});
