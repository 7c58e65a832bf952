// Keeps the screen on while a session is open, where the browser offers a
// screen wake lock: from the first key or tap on the page (a key of the
// program, or "Continue last session") until the program ends.
// The browser lets the lock go when the page is hidden; it is taken again
// when the page is visible again.  Without the lock the page works as
// before, and the screen sleeps as the device is set to.
(function () {
  'use strict';
  if (!('wakeLock' in navigator)) return;
  let open = false;
  let lock = null;
  function take() {
    if (!open || lock || document.visibilityState !== 'visible') return;
    lock = 'asking';
    navigator.wakeLock.request('screen').then(function (sentinel) {
      lock = sentinel;
      sentinel.addEventListener('release', function () { if (lock === sentinel) lock = null; });
      if (!open) sentinel.release().catch(function () {});
    }, function () { lock = null; });
  }
  function opened() {
    if (open || (window.Module && window.Module.knifeedge.ended)) return;
    open = true;
    take();
  }
  document.addEventListener('keydown', opened, true);
  document.addEventListener('pointerdown', opened, true);
  document.addEventListener('visibilitychange', take);
  document.addEventListener('knifeedge-ended', function () {
    open = false;
    if (lock && lock !== 'asking') lock.release().catch(function () {});
  });
})();
