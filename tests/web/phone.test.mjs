// The knifeedge page on a phone, in headless Chromium's emulation of one:
// a touch screen and no keyboard, every key tapped on the page's key pad.
// A whole session tapped (parameters, readings, the table, the curve, a
// second test, the end; cut by a reload and continued halfway) shows on the
// canvas, pixel for pixel, what the headless program dumps for the same
// keys, and leaves the kept session and the CSV that typing it leaves; no
// key event of the browser's own takes part.
//
// KNIFEEDGE_PAGE_URL is the served page, KNIFEEDGE_BINARY the native
// program (scripts/web-test.sh sets both).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { onPath, testFolder } from './browser.mjs';
import { phone, tap } from './phone.mjs';
import { canvasPixels, differences, dumpPng, dumpText, headlessRun, items, withoutTimes } from './screens.mjs';

const pageUrl = process.env.KNIFEEDGE_PAGE_URL;
const binary = process.env.KNIFEEDGE_BINARY;

test('a whole session tapped on the key pad of a phone', { timeout: 180000 }, async (t) => {
  assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
  assert.ok(binary && fs.existsSync(binary), `no native program at "${binary}" (KNIFEEDGE_BINARY)`);
  const executablePath = onPath('chromium');
  assert.ok(executablePath, 'chromium is not on PATH (Debian package chromium)');

  // The title left with the pad's any key; a 200 mm f/6 sphere, the
  // recommended zones and radii, readings with the point and a correction,
  // cut off in the fourth reading ...
  const halfway = '<shot> 200\n1200\n\n\n\n\n\n\n0\n0.1\n0.25<Backspace>\n0.';
  // ... then the rest: the table, the curve, the magnification kept; new
  // readings (a negative one) with the magnification 2, the menu, the curve
  // again, and the end.
  const rest = '3\n\n1<shot> 2<shot> \n30\n-0.05\n0.2\n0.35\n2\n<shot>2<shot> \n5';
  const whole = halfway + rest;
  const shotNames = ['title', 'table', 'curve', 'menu after the second test', 'second curve'];

  const { dir, launch } = testFolder(t, 'knifeedge-phone-');
  const dump = path.join(dir, 'dump');
  const log = path.join(dir, 'results.csv');
  const headless = headlessRun(dump, whole, log);
  assert.equal(headless.status, 0, `the headless program failed: ${headless.stderr}`);

  const context = await launch(executablePath, { ...phone, acceptDownloads: true });
  // Key events of the browser's own: a tap gives none.
  await context.addInitScript(() => {
    window.knifeedgeTrustedKeys = 0;
    document.addEventListener('keydown', (e) => { if (e.isTrusted) ++window.knifeedgeTrustedKeys; }, true);
  });
  const page = context.pages()[0] ?? await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(pageUrl);

  const state = { keys: 0 };
  let shot = 0;
  const compare = async () => {
    const problem = differences(await canvasPixels(page), dumpPng(dump, shot + 1));
    assert.equal(problem, null, `at the ${shotNames[shot]}: ${problem}\nheadless screen:\n${dumpText(dump, shot + 1)}`);
    ++shot;
  };

  await t.test('the pad is shown on a touch screen, and its keys reach the program', async () => {
    assert.equal(await page.isVisible('#keypad'), true);
    await tap(page, state, halfway, compare);
  });

  await t.test('after a reload the tapped session continues, and the rest tapped shows the dumps', async () => {
    await page.reload();
    state.keys = 0;
    await page.waitForFunction(() => window.Module.knifeedge.waitingAfterKeys === 0, null, { timeout: 20000 });
    await page.getByRole('button', { name: 'Continue last session' }).tap();
    state.keys = items(halfway).filter((item) => !item.shot).length;
    await tap(page, state, rest, compare);
    assert.equal(shot, shotNames.length);
    await page.waitForFunction(() => window.Module.knifeedge.ended, null, { timeout: 10000 });
  });

  await t.test('the kept session and the CSV are those of the same keys typed', async () => {
    const kept = await page.evaluate(() =>
      window.localStorage.getItem('knifeedge.session.' + window.localStorage.getItem('knifeedge.last-session')));
    assert.equal(kept, whole.replaceAll('<shot>', ''));
    const [download] = await Promise.all([
      page.waitForEvent('download', { timeout: 10000 }),
      page.locator('#download-results').tap(),
    ]);
    const saved = fs.readFileSync(await download.path(), 'utf8');
    // Two blocks of four zones: the first test's and the second's.  The
    // reductions asked again under each curve keep the magnification, repeat
    // the test before them and add no block.
    const native = fs.readFileSync(log, 'utf8');
    assert.equal(native.split('\r\n').length, 1 + 2 * 4 + 1);
    assert.equal(withoutTimes(saved), withoutTimes(native));
  });

  await t.test('no key event of the browser took part, and the page raised no error', async () => {
    assert.equal(await page.evaluate(() => window.knifeedgeTrustedKeys), 0);
    assert.deepEqual(errors, []);
  });
});
