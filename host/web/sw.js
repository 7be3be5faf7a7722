// Keeps the page's files for use offline. Every load asks the network first, so an update
// shows at the next load; only when the network does not answer do the kept copies stand in.
// Each answer the network gives replaces the copy kept.
//
// Every answer it gives also makes the page cross-origin isolated (it may share its memory
// with workers, and takes nothing from other sites), so that the page it controls runs the
// program on threads. The page's first visit, which this worker is not yet controlling, runs
// on one thread to its end; the visits after it run on threads.
'use strict';
var KEPT = 'plot3d';
var FILES = ['./', 'index.js', 'index.wasm', 'index-mt.js', 'index-mt.wasm', 'index-mt.worker.js',
             'manifest.webmanifest', 'examples.js', 'icon-64.png', 'icon-256.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
  // A file that is missing (a page built without its icons) does not keep the others out.
  event.waitUntil(caches.open(KEPT).then(function (cache) {
    return Promise.all(FILES.map(function (file) {
      return fetch(file, { cache: 'no-cache' }).then(function (response) {
        if (response.ok) return cache.put(file, response);
      }, function () {});
    }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
});

// The answer with the two headers that isolate the page, where its server did not send them.
// A redirect or an error stays as it came.
function isolated(response) {
  if (response.type !== 'basic' && response.type !== 'default') return response;
  var headers = new Headers(response.headers);
  if (!headers.has('Cross-Origin-Opener-Policy')) headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  if (!headers.has('Cross-Origin-Embedder-Policy')) headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers: headers });
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page itself is kept under './', whatever its name in the address.
  var url = new URL(request.url);
  var key = request.mode === 'navigate' || /\/index\.html$/.test(url.pathname) ? './' : request;
  event.respondWith(fetch(request, { cache: 'no-cache' }).then(function (response) {
    if (response.ok) {
      var copy = response.clone();
      caches.open(KEPT).then(function (cache) { return cache.put(key, copy); });
    }
    return isolated(response);
  }, function () {
    return caches.open(KEPT).then(function (cache) { return cache.match(key, { ignoreSearch: true }); })
      .then(function (kept) { return kept ? isolated(kept) : Response.error(); });
  }));
});
