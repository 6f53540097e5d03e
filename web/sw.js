// Keeps the game playable without a network after the first visit: every file of the game is
// stored on install and served from the store first. The build writes a new VERSION whenever
// the game's files change; the new worker then fills a new store and drops the old one.
'use strict';
var VERSION = '@VERSION@';
var STORE = 'tornado-' + VERSION;
var FILES = ['./', 'index.html', 'page.js', 'page.css', 'manifest.webmanifest', 'icons/icon-192.png',
             'icons/icon-512.png', 'tornado.js', 'tornado.wasm', 'tornado.data'];

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(STORE).then(function (c) { return c.addAll(FILES); }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf('tornado-') === 0 && k !== STORE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (e) {
  if (e.request.method !== 'GET') return;
  var url = new URL(e.request.url);
  if (url.origin !== location.origin) return;
  e.respondWith(caches.open(STORE).then(function (c) {
    return c.match(e.request, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(e.request);
    });
  }));
});
