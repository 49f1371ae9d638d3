// Installs the page's service worker (sw.js), which keeps the site for
// playing offline. When a newer build of the site has been cached and the
// game on this page has not started yet, the page lets it take over and
// reloads itself from it; once a game runs, the new build waits for the
// next visit. Pages opened from a file or over plain HTTP (not localhost)
// have no service worker.
'use strict';

(function () {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  const page = window.vanduPage;
  const workers = navigator.serviceWorker;
  // Whether this page came from an earlier build's cache.
  const controlled = !!workers.controller;

  function takeOver(worker) {
    if (!controlled || page.started) return;
    page.replacing = true;
    worker.postMessage('take-over');
  }

  workers.addEventListener('controllerchange', () => {
    if (page.replacing) location.reload();
  });
  workers.register('sw.js').then((registration) => {
    if (registration.waiting) takeOver(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed') takeOver(worker);
      });
    });
  }, () => {});
})();
