// The offline copy of the game: every file of the build is cached when the service worker
// installs, and served from the cache first, so the game starts without a network after the
// first visit. A new build has a new cache name (the build's hash) and takes over only once no
// tab of the old one is open (a page must get its script and its module from the same build);
// the old cache goes then.
"use strict";

const CACHE = "bluetide-@BUILD_HASH@";
const FILES = [@BUILD_FILES@];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.startsWith("bluetide-") && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The page's query (a bot run's ?autoplay=...) does not make it another file.
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
