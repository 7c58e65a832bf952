// The Tester view in headless Chromium: for a session the page keeps (its
// keys and results as the page stores them, the results made by the
// native program from the same keys), "Tester view" opens on the latest
// test and draws the diffraction picture; moving the knife's slider over
// 60 steps, one a frame, redraws every frame with the geometric tester
// and drops no frame (requestAnimationFrame's timestamps); at rest the
// diffraction picture follows.
//
// KNIFEEDGE_PAGE_URL is the served page, KNIFEEDGE_BINARY the native
// program (scripts/web-test.sh sets both).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { onPath, testFolder } from './browser.mjs';

const pageUrl = process.env.KNIFEEDGE_PAGE_URL;
const binary = process.env.KNIFEEDGE_BINARY;

// A 150 mm f/8 paraboloid, five zones, one set of readings.
const keys = '\n150\n1200\n5\n-1\n29\n43\n55\n66\n75\n0\n0.15\n0.30\n0.46\n0.63\n100\n';

test('the Tester view opens for a kept test and follows its slider every frame', { skip: !binary, timeout: 120000 }, async (t) => {
  assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
  const folder = testFolder(t, 'knifeedge-tester-');
  fs.writeFileSync(path.join(folder.dir, 'mirror.keys'), keys + '5');
  const csvPath = path.join(folder.dir, 'mirror.csv');
  execFileSync(binary, ['--headless', '--no-session', '--keys', path.join(folder.dir, 'mirror.keys'), '--log', csvPath]);
  const csv = fs.readFileSync(csvPath, 'utf8');

  const browser = onPath('chromium');
  assert.ok(browser, 'chromium on PATH');
  const context = await folder.launch(browser);
  // The session as the page keeps it, before the page's scripts run (in
  // the page, not in the report's sandboxed frame).
  await context.addInitScript(({ keys, csv }) => {
    if (window !== window.top) return;
    if (!window.localStorage.getItem('knifeedge.session.2026-12-31_120000')) {
      window.localStorage.setItem('knifeedge.session.2026-12-31_120000', keys);
      window.localStorage.setItem('knifeedge.results.2026-12-31_120000', csv);
    }
  }, { keys, csv });
  const page = context.pages()[0] ?? await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.Module && typeof window.Module._knifeedge_tester_draw === 'function',
                             null, { timeout: 30000 });

  await page.click('#show-tester');
  await page.waitForFunction(() => document.getElementById('tester-view').dataset.model === 'diffraction', null,
                             { timeout: 30000 });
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

  // 60 steps of the knife's axial position, one each frame.
  const run = await page.evaluate(() => new Promise((resolve) => {
    const slider = document.getElementById('tester-offset');
    const view = document.getElementById('tester-view');
    const min = Number(slider.min), max = Number(slider.max);
    const stamps = [], drawn = [];
    let step = 0;
    function frame(stamp) {
      stamps.push(stamp);
      drawn.push(Number(view.dataset.drawn));
      if (step === 60) { resolve({ stamps, drawn }); return; }
      slider.value = String(min + (max - min) * step / 59);
      slider.dispatchEvent(new Event('input', { bubbles: true }));
      ++step;
      window.requestAnimationFrame(frame);
    }
    window.requestAnimationFrame(frame);
  }));
  const gaps = run.stamps.slice(1).map((s, i) => s - run.stamps[i]);
  const sorted = [...gaps].sort((a, b) => a - b);
  const interval = sorted[Math.floor(sorted.length / 2)];
  const dropped = gaps.filter((g) => g > 1.5 * interval).length;
  assert.equal(dropped, 0, `frame gaps (ms): ${gaps.map((g) => g.toFixed(1)).join(' ')}`);
  // Every frame after the first step drew a picture.
  assert.ok(run.drawn[60] - run.drawn[1] >= 58, `drawn ${run.drawn.join(' ')}`);
  await page.waitForFunction(() => document.getElementById('tester-view').dataset.model === 'diffraction', null,
                             { timeout: 30000 });
  assert.deepEqual(errors, []);
});
