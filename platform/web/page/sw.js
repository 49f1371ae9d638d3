// The page's service worker: keeps every file of one build in a cache named
// after that build, and answers the page's requests from it, so the game
// starts and plays with no network once it has been opened. The build
// writes its version and its files (each with its hash) below
// (platform/web/site_stamp.py). A new build is cached whole, each file
// checked against its hash, before it replaces the old one; the cache of
// the old build goes once the new one is in charge. A page always runs
// from one build's cache: never a mix of two.
'use strict';

const kBuild = "@BUILD@";
const kFiles = [/* @FILES@ */];
const kPrefix = 'vandu-';
const kCache = kPrefix + kBuild;

self.addEventListener('install', (event) => {
  const requests = kFiles.map(([name, integrity]) =>
    new Request(name, { cache: 'reload', integrity }));
  const index = kFiles.find(([name]) => name === 'index.html');
  // The folder's own address opens the same page as index.html.
  if (index) requests.push(new Request('./', { cache: 'reload', integrity: index[1] }));
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(requests)));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith(kPrefix) && name !== kCache)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page asks a waiting build to take over while its game has not started.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(kCache)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
