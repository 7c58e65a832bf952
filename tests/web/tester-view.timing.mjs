// The Tester view keeps up with its slider: moving the knife over 60
// steps, one each animation frame, drops no frame.  The display's frame
// interval is measured first, at rest (the median gap between
// requestAnimationFrame's timestamps while nothing draws); during the
// sweep no gap may be longer than half as much again.  A figure of speed,
// so scripts/web-test.sh runs this file after the other page tests, alone.
// A single sweep can lose a frame to the machine (a collection in another
// process, the scheduler); a view too slow for its frames loses one in
// every sweep, so the test takes the best of three.
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { binary, openTesterView, sweepKnife, waitForDiffraction } from './tester-page.mjs';

const sweeps = 3;

// The median gap between `count` + 1 animation frames that draw nothing.
async function restingInterval(page, count) {
  const stamps = await page.evaluate((count) => new Promise((resolve) => {
    const stamps = [];
    function frame(stamp) {
      stamps.push(stamp);
      if (stamps.length > count) resolve(stamps); else window.requestAnimationFrame(frame);
    }
    window.requestAnimationFrame(frame);
  }), count);
  const gaps = stamps.slice(1).map((s, i) => s - stamps[i]).sort((a, b) => a - b);
  return gaps[Math.floor(gaps.length / 2)];
}

test('the Tester view drops no frame while its knife slider moves', { skip: !binary, timeout: 180000 }, async (t) => {
  const { page, errors } = await openTesterView(t);
  const interval = await restingInterval(page, 60);
  console.log(`the display's frame at rest: ${interval.toFixed(1)} ms`);
  const seen = [];
  for (let sweep = 0; sweep < sweeps; ++sweep) {
    const run = await sweepKnife(page);
    const gaps = run.stamps.slice(1).map((s, i) => s - run.stamps[i]);
    const dropped = gaps.filter((g) => g > 1.5 * interval).length;
    console.log(`sweep ${sweep + 1}: longest frame ${Math.max(...gaps).toFixed(1)} ms, ${dropped} dropped`);
    seen.push(`sweep ${sweep + 1}, frame gaps (ms): ${gaps.map((g) => g.toFixed(1)).join(' ')}`);
    await waitForDiffraction(page);
    if (dropped === 0) break;
    assert.ok(sweep + 1 < sweeps,
              `every sweep dropped a frame (at rest a frame is ${interval.toFixed(1)} ms):\n${seen.join('\n')}`);
  }
  assert.deepEqual(errors, []);
});
