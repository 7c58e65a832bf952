// The page's service worker (service-worker.js), registered once the page
// has loaded, so that it takes nothing from the program's own start.  A
// browser without service workers, or a page opened from a file, runs the
// page as before, only not offline.
(function () {
  'use strict';
  if (!('serviceWorker' in navigator)) return;
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('service-worker.js').catch(function (e) {
      console.warn('knifeedge: the page will not work offline: ' + (e && e.message || e));
    });
  });
})();
