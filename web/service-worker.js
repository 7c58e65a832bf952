// Every file of the site into a cache of its build, and requests of the
// page out of it when the network does not answer: after one visit the
// page loads and runs with no network.  The web build writes the list of
// the site's files and a hash of their contents into this file
// (web_offline.cmake), so that a new build is a new worker, whose cache
// replaces the old one at the next visit.  Online, every request goes to
// the server as it would without the worker, so a visit always gets the
// newest build the server has.
'use strict';
const cacheName = 'knifeedge-@KNIFEEDGE_SITE_HASH@';
const siteFiles = [@KNIFEEDGE_SITE_FILES@];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName)
    .then(function (cache) {
      return cache.addAll(siteFiles.map(function (file) { return new Request(file, { cache: 'reload' }); }));
    })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys()
    .then(function (names) {
      return Promise.all(names.filter(function (name) { return name.startsWith('knifeedge-') && name !== cacheName; })
        .map(function (name) { return caches.delete(name); }));
    })
    .then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).catch(function (failure) {
    return caches.open(cacheName)
      .then(function (cache) { return cache.match(request, { ignoreSearch: true }); })
      .then(function (kept) { if (kept) return kept; throw failure; });
  }));
});
