// The screen wake lock on a phone, in headless Chromium, with the
// browser's lock stood in for by one that counts what the page asks of it:
// no lock before the first tap, held from it on, given up by the browser
// when the page is hidden and taken again when it is visible again, and let
// go when the program ends, never to be taken again.
//
// KNIFEEDGE_PAGE_URL is the served page (scripts/web-test.sh sets it).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { onPath, testFolder } from './browser.mjs';
import { phone, tap } from './phone.mjs';

const pageUrl = process.env.KNIFEEDGE_PAGE_URL;

// In the page before its scripts: navigator.wakeLock as a browser offers
// it, and the page hidden or shown as a phone does when it sleeps, when
// another app comes up, or when the user comes back.
function standInLock() {
  const wake = { requests: 0, held: null, hidden: false };
  window.knifeedgeWake = wake;
  Object.defineProperty(document, 'visibilityState', { get: () => (wake.hidden ? 'hidden' : 'visible') });
  Object.defineProperty(navigator, 'wakeLock', {
    value: {
      request(type) {
        ++wake.requests;
        const sentinel = new EventTarget();
        sentinel.type = type;
        sentinel.release = async () => {
          if (wake.held !== sentinel) return;
          wake.held = null;
          sentinel.dispatchEvent(new Event('release'));
        };
        wake.held = sentinel;
        return Promise.resolve(sentinel);
      },
    },
  });
  wake.hide = () => { wake.hidden = true; if (wake.held) wake.held.release(); document.dispatchEvent(new Event('visibilitychange')); };
  wake.show = () => { wake.hidden = false; document.dispatchEvent(new Event('visibilitychange')); };
}

test('the screen stays awake while a session is open', { timeout: 120000 }, async (t) => {
  assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
  const executablePath = onPath('chromium');
  assert.ok(executablePath, 'chromium is not on PATH (Debian package chromium)');
  const { launch } = testFolder(t, 'knifeedge-wake-');
  const context = await launch(executablePath, phone);
  await context.addInitScript(standInLock);
  const page = context.pages()[0] ?? await context.newPage();
  await page.goto(pageUrl);
  const lock = () => page.evaluate(() => ({ requests: window.knifeedgeWake.requests, held: window.knifeedgeWake.held !== null }));
  // The lock comes to be as `expected` (a lock asked for is held once its
  // promise has settled).
  const lockBecomes = (expected) => page.waitForFunction(({ requests, held }) =>
    window.knifeedgeWake.requests === requests && (window.knifeedgeWake.held !== null) === held, expected, { timeout: 20000 })
    .catch(async () => assert.deepEqual(await lock(), expected));
  const state = { keys: 0 };

  await t.test('no lock before the first tap; held from it on', async () => {
    await page.waitForFunction(() => window.Module.knifeedge.waitingAfterKeys === 0, null, { timeout: 20000 });
    assert.deepEqual(await lock(), { requests: 0, held: false });
    await tap(page, state, ' 200\n');
    await lockBecomes({ requests: 1, held: true });
  });

  await t.test('hidden, the page loses the lock; visible again, it takes it again', async () => {
    await page.evaluate(() => window.knifeedgeWake.hide());
    await lockBecomes({ requests: 1, held: false });
    await page.evaluate(() => window.knifeedgeWake.show());
    await lockBecomes({ requests: 2, held: true });
  });

  await t.test('the end of the program lets the lock go for good', async () => {
    await tap(page, state, '1200\n\n\n\n\n\n\n0\n0.1\n0.2\n0.3\n\n5');
    await page.waitForFunction(() => window.Module.knifeedge.ended, null, { timeout: 10000 });
    await lockBecomes({ requests: 2, held: false });
    // The page asks for a lock in its visibilitychange handler, at once: by
    // the time the events have been dispatched it would have asked.
    await page.evaluate(() => { window.knifeedgeWake.hide(); window.knifeedgeWake.show(); });
    assert.deepEqual(await lock(), { requests: 2, held: false });
  });
});
