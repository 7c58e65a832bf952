// The Tester view of a kept session, for the tests of the view
// (tester-view.test.mjs) and of its speed (tester-view.timing.mjs).
//
// openTesterView(t) keeps a session as the page stores it (its keys and
// the results that the native program makes from the same keys), loads
// the page in headless Chromium, opens "Tester view" and waits for its
// diffraction picture; it returns { page, errors }, the page's uncaught
// errors collected as they come.  sweepKnife(page) moves the knife's
// axial slider over 60 steps, one each animation frame, and returns the
// frames' timestamps and the view's count of drawn pictures at each.
//
// KNIFEEDGE_PAGE_URL is the served page, KNIFEEDGE_BINARY the native
// program (scripts/web-test.sh sets both).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { onPath, testFolder } from './browser.mjs';

export const pageUrl = process.env.KNIFEEDGE_PAGE_URL;
export const binary = process.env.KNIFEEDGE_BINARY;

// A 150 mm f/8 paraboloid, five zones, one set of readings.
const keys = '\n150\n1200\n5\n-1\n29\n43\n55\n66\n75\n0\n0.15\n0.30\n0.46\n0.63\n100\n';

export async function openTesterView(t) {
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
  await waitForDiffraction(page);
  return { page, errors };
}

// Resolves once the view shows the diffraction picture, as it does at rest.
export async function waitForDiffraction(page) {
  await page.waitForFunction(() => document.getElementById('tester-view').dataset.model === 'diffraction', null,
                             { timeout: 30000 });
}

export async function sweepKnife(page) {
  return page.evaluate(() => new Promise((resolve) => {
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
}
