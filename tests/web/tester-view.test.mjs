// The Tester view in headless Chromium: for a session the page keeps (its
// keys and results as the page stores them, the results made by the
// native program from the same keys), "Tester view" opens on the latest
// test and draws the diffraction picture; moving the knife's slider over
// 60 steps, one a frame, redraws every frame with the geometric tester;
// at rest the diffraction picture follows.  That no frame is dropped is a
// figure of speed, tested alone (tester-view.timing.mjs).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { binary, openTesterView, sweepKnife, waitForDiffraction } from './tester-page.mjs';

test('the Tester view opens for a kept test and follows its slider every frame', { skip: !binary, timeout: 120000 }, async (t) => {
  const { page, errors } = await openTesterView(t);
  assert.ok((await page.locator('#tester-test option').count()) >= 1);
  // The canvas holds a picture: light and dark pixels.
  const spread = await page.evaluate(() => {
    const c = document.getElementById('tester-canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let low = 255, high = 0;
    for (let i = 0; i < d.length; i += 4) { low = Math.min(low, d[i]); high = Math.max(high, d[i]); }
    return high - low;
  });
  assert.ok(spread > 100, `the picture's grey spans ${spread}`);

  const run = await sweepKnife(page);
  // Every frame after the first step drew a picture.
  assert.ok(run.drawn[60] - run.drawn[1] >= 58, `drawn ${run.drawn.join(' ')}`);
  await waitForDiffraction(page);
  assert.deepEqual(errors, []);
});
