// How fast the page answers in headless Chromium, in the new user's
// session of page.test.mjs: the curve is on the canvas within 100 ms of its
// key; waiting at the menu costs the whole browser under 3 % of a core, and
// a key ends the wait at once (within 150 ms: a wait that only its
// half-second timer ended would show); at a prompt the cursor blinks about
// twice a second.  Figures of time, so scripts/web-test.sh runs this file
// after the other page tests, alone.  The figures are printed.
//
// KNIFEEDGE_PAGE_URL is the served page, KNIFEEDGE_BINARY the native
// program (scripts/web-test.sh sets both).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { onPath, testFolder } from './browser.mjs';
import { browserTicks, session, ticksPerSecond, watchFrames } from './page-session.mjs';
import { differences, dumpPng, headlessRun, items } from './screens.mjs';

const pageUrl = process.env.KNIFEEDGE_PAGE_URL;
const binary = process.env.KNIFEEDGE_BINARY;

test("the page's answers in time", { timeout: 180000 }, async (t) => {
  assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
  assert.ok(binary && fs.existsSync(binary), `no native program at "${binary}" (KNIFEEDGE_BINARY)`);
  const executablePath = onPath('chromium');
  assert.ok(executablePath, 'chromium is not on PATH (Debian package chromium)');

  const { dir, profile, launch } = testFolder(t, 'knifeedge-web-timing-');
  const dump = path.join(dir, 'dump');
  const headless = headlessRun(dump, session);
  assert.equal(headless.status, 3, `the headless program failed: ${headless.stderr}`);

  const context = await launch(executablePath, { deviceScaleFactor: 1 });
  const page = context.pages()[0] ?? await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(pageUrl);

  let keysPressed = 0;
  const programWaits = () => page.waitForFunction((n) => window.Module.knifeedge.waitingAfterKeys === n,
                                                  keysPressed, { timeout: 20000 });
  // Keys go in one at a time, each once the program waits for it;
  // `beforeKey(item, shotsSoFar)` runs before each key is pressed.
  async function type(script, beforeKey = async () => {}) {
    let shots = 0;
    for (const item of items(script)) {
      await programWaits();
      if (item.shot) { ++shots; continue; }
      await beforeKey(item, shots);
      await page.keyboard.press(item.key);
      ++keysPressed;
    }
  }
  const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  await watchFrames(page);
  await t.test('the curve is on the canvas within 100 ms of its key', async () => {
    // The curve's key: "2" after the table's shot.
    await type(session, async (item, shots) => {
      if (shots === 2 && item.key === '2') await page.evaluate(() => { window.knifeedgeWatch.armed = true; });
    });
    await programWaits();
    const frames = await page.evaluate(() => window.knifeedgeWatch.frames);
    const first = frames.find((f) => differences(f, dumpPng(dump, 3)) === null);
    assert.ok(first, `none of ${frames.length} frames after the key is the curve`);
    console.log(`curve on the canvas ${first.ms.toFixed(1)} ms after its key, ${first.tones} of its tones started`);
    assert.ok(first.ms < 100, `the curve came ${first.ms.toFixed(0)} ms after its key`);
  });

  await t.test('waiting at the menu costs the browser almost nothing, and a key is taken at once', async () => {
    // The wrong key's tone has ended and the audio has been suspended.
    await pause(1500);
    const seconds = 5;
    const before = browserTicks(profile);
    await pause(seconds * 1000);
    const share = (browserTicks(profile) - before) / ticksPerSecond / seconds;
    console.log(`idle at the menu: ${(100 * share).toFixed(2)} % of a core for the whole browser`);
    // Polling every 20 ms costs some 7 %, a bare 20 ms timer about 3 %.
    assert.ok(share < 0.03, `the browser used ${(100 * share).toFixed(1)} % of a core while the program waited`);

    // Wrong keys at the menu, each once the last one's tone has ended: the
    // message and the tone, then the program waits again.  A wait that
    // only its half-second timer ended would show in one of three.
    for (let n = 0; n < 3; ++n) {
      await pause(400);
      const pressed = performance.now();
      await type('<F1>');
      await programWaits();
      const latency = performance.now() - pressed;
      console.log(`key taken after waiting: ${latency.toFixed(0)} ms`);
      assert.ok(latency < 150, `the key took ${latency.toFixed(0)} ms`);
    }
  });

  await t.test('at a prompt the cursor blinks about twice a second', async () => {
    // The diameter prompt with "20" typed.
    await page.reload();
    keysPressed = 0;
    await type('\n20');
    await programWaits();
    // Lit and dark in turn, each about 250 ms.
    const seen = await page.evaluate(async () => {
      const bar = document.getElementById('cursor');
      const states = [];
      const end = performance.now() + 2000;
      while (performance.now() < end) {
        states.push(getComputedStyle(bar).visibility);
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      return states;
    });
    let changes = 0;
    for (let i = 1; i < seen.length; ++i) if (seen[i] !== seen[i - 1]) ++changes;
    console.log(`cursor: ${changes} changes between lit and dark in 2 s`);
    assert.ok(changes >= 4 && changes <= 10, `${changes} changes between lit and dark in 2 s`);
  });

  await t.test('no error on the page', async () => assert.deepEqual(errors, []));
});
