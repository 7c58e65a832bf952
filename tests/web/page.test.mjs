// The knifeedge page in headless Chromium, typed as a new user would: at the
// title, the table, the curve and the menu the canvas holds, pixel for pixel,
// what the headless program dumps for the same keys, with no cursor; the
// curve reaches the canvas while its tones sound; at a prompt a cursor
// blinks where the next character goes, over a canvas that holds the dump
// as it is; the tones come in the same order and lengths; the screen is
// scaled by whole factors; "Download results" saves the CSV the
// native program writes for the same keys, and "Report" shows (and
// "Download report" saves) the report the native program makes of it, in a
// view of its own that "Back" leaves; choice 5 leaves the end message, and a
// reload starts a new session (a ten-zone
// paraboloid, compared as well); nothing is fetched from anywhere but the
// page's own server.  How fast the curve comes, what waiting costs and how
// fast a key ends it, and the cursor's rate are figures of speed, measured
// alone (page.timing.mjs).
//
// KNIFEEDGE_PAGE_URL is the served page, KNIFEEDGE_BINARY the native
// program (scripts/web-test.sh sets both).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { PNG } from 'pngjs';

import { onPath, testFolder } from './browser.mjs';
import { session, shotNames, watchFrames } from './page-session.mjs';
import { canvasPixels, differences, dumpPng, dumpText, headlessRun, items, withoutTimes } from './screens.mjs';

const pageUrl = process.env.KNIFEEDGE_PAGE_URL;
const binary = process.env.KNIFEEDGE_BINARY;

// After a reload: Enter at the title, a 254 mm f/6 paraboloid with ten
// zones, the recommended radii, readings of four decimals, magnification
// 2.5; the table and the curve, the magnification kept.
const secondSession = '\n254\n1524\n10\n-1\n' + '\n'.repeat(10) +
  '0.0137\n0.1129\n0.2718\n0.4321\n0.6543\n0.8765\n1.1213\n1.3141\n1.5926\n1.9283\n2.5\n1<shot> 2<shot> \n';
const secondShotNames = ['ten-zone table', 'ten-zone curve'];
const endMessage = 'The program has ended. "Start again" starts a new session.';

test("a new user's session in the page", { timeout: 180000 }, async (t) => {
  assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
  assert.ok(binary && fs.existsSync(binary), `no native program at "${binary}" (KNIFEEDGE_BINARY)`);
  const executablePath = onPath('chromium');
  assert.ok(executablePath, 'chromium is not on PATH (Debian package chromium)');

  const { dir, launch } = testFolder(t, 'knifeedge-web-');
  const dump = path.join(dir, 'dump');
  const secondDump = path.join(dir, 'dump2');
  const results = path.join(dir, 'results.csv');
  for (const [folder, keys, log] of [[dump, session + '5', results], [secondDump, secondSession + '5']]) {
    const headless = headlessRun(folder, keys, log);
    assert.equal(headless.status, 0, `the headless program failed: ${headless.stderr}`);
  }

  const context = await launch(executablePath, { deviceScaleFactor: 1 });
  const page = context.pages()[0] ?? await context.newPage();
  const origin = new URL(pageUrl).origin;
  const foreign = [];
  const errors = [];
  page.on('request', (r) => { if (!r.url().startsWith(origin + '/')) foreign.push(r.url()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(pageUrl);

  const cursorShown = () => page.evaluate(() => getComputedStyle(document.getElementById('cursor')).display !== 'none');

  let keysPressed = 0;
  // Keys go in one at a time, each once the program waits for it, as a
  // person types: a key typed while the program is busy may be one it
  // discards on purpose.
  const programWaits = () => page.waitForFunction((n) => window.Module.knifeedge.waitingAfterKeys === n,
                                                  keysPressed, { timeout: 20000 });
  async function type(script, onShot, beforeKey = async () => {}) {
    for (const item of items(script)) {
      await programWaits();
      if (item.shot) { await onShot(); continue; }
      await beforeKey(item);
      await page.keyboard.press(item.key);
      ++keysPressed;
    }
  }

  // Types the session, comparing the canvas with the dump at each shot.
  // `beforeKey(item, shotsSoFar)` runs before each key is pressed.
  async function typeAndCompare(script, folder, names, beforeKey = async () => {}) {
    let shot = 0;
    await type(script, async () => {
      const problem = differences(await canvasPixels(page), dumpPng(folder, shot + 1));
      assert.equal(problem, null, `at the ${names[shot]}: ${problem}\nheadless screen:\n${dumpText(folder, shot + 1)}`);
      // Single-key waits, all of them: no cursor.
      assert.equal(await cursorShown(), false, `a cursor at the ${names[shot]}`);
      ++shot;
    }, (item) => beforeKey(item, shot));
    assert.equal(shot, names.length);
  }

  await watchFrames(page);
  await t.test('the canvas holds what the headless program dumps at the title, the table, the curve and the menu', async () => {
    // The frames after the curve's key "2" (after the table's shot and its
    // key) are kept for the next test.
    await typeAndCompare(session, dump, shotNames, async (item, shots) => {
      if (shots === 2 && item.key === '2') await page.evaluate(() => { window.knifeedgeWatch.armed = true; });
    });
  });

  await t.test('the curve reaches the canvas while its ten tones sound', async () => {
    const frames = await page.evaluate(() => window.knifeedgeWatch.frames);
    const curve = dumpPng(dump, 3);
    const first = frames.find((f) => differences(f, curve) === null);
    assert.ok(first, `none of ${frames.length} frames after the key is the curve`);
    // Tones of 1/18.2 s each, one after the other: the last ones are yet to come.
    assert.ok(first.tones < 10, `the curve came after all ${first.tones} tones had started`);
  });

  await t.test('"Download results" saves the CSV of the native program for the same keys, but for the times', async () => {
    const [download] = await Promise.all([
      page.waitForEvent('download', { timeout: 10000 }),
      page.click('#download-results'),
    ]);
    const saved = fs.readFileSync(await download.path(), 'utf8');
    const native = fs.readFileSync(results, 'utf8');
    // One test of four zones: the curve left with the magnification kept
    // reduces the same test again, which makes no block.
    assert.equal(native.split('\r\n').length, 1 + 4 + 1);
    assert.equal(withoutTimes(saved), withoutTimes(native));
    assert.match(saved.split('\r\n')[1].split(',')[1], /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$/);
  });

  await t.test('"Report" shows the report the native program makes of the same results; "Download report" saves it', async () => {
    await page.click('#show-report');
    const shown = await page.locator('#report').getAttribute('srcdoc');
    assert.ok(await page.locator('#report').isVisible());
    const csv = path.join(dump, 'page-results.csv');
    fs.writeFileSync(csv, await page.evaluate(() => window.Module.knifeedge.resultsCsv));
    const html = path.join(dump, 'native-report.html');
    const made = spawnSync(binary, ['report', '-o', html, csv], { encoding: 'utf8' });
    assert.equal(made.status, 0, made.stderr);
    assert.equal(shown, fs.readFileSync(html, 'utf8'));
    assert.match(shown, /<svg/);
    const [download] = await Promise.all([
      page.waitForEvent('download', { timeout: 10000 }),
      page.click('#download-shown-report'),
    ]);
    // Named by the mirror the session typed and the browser's day.
    const day = await page.evaluate(() => { const d = new Date(); return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`; });
    assert.match(download.suggestedFilename(), new RegExp(`^knifeedge-report-D[0-9.]+-F[0-9.]+-${day}\\.html$`));
    assert.equal(fs.readFileSync(await download.path(), 'utf8'), shown);
    await page.click('#report-back');
    assert.equal(await page.locator('#report').isVisible(), false);
    const [again] = await Promise.all([
      page.waitForEvent('download', { timeout: 10000 }),
      page.click('#download-report'),
    ]);
    assert.equal(fs.readFileSync(await again.path(), 'utf8'), shown);
  });

  await t.test('the tones come in the order and the lengths of the headless run', async () => {
    const expected = fs.readFileSync(path.join(dump, 'tones.txt'), 'utf8').trim().split('\n')
      .map((line) => line.split(' ').map(Number));
    // Ten rising tones at the closed profile, then the wrong key's tone.
    assert.equal(expected.length, 11);
    assert.deepEqual(expected.at(-1), [500, 4]);
    const played = await page.evaluate(() => window.Module.knifeedge.tones);
    assert.deepEqual(played.map(([f, d]) => [Math.fround(f), Math.fround(d)]),
                     expected.map(([f, d]) => [Math.fround(f), Math.fround(d)]));
  });

  await t.test('the screen is scaled by whole factors of 640 x 480, sharp', async () => {
    const layout = async () => page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const box = canvas.getBoundingClientRect();
      const bottom = document.getElementById('keys').getBoundingClientRect().bottom;
      return { width: box.width, height: box.height, rows: canvas.height, bottom,
               rendering: getComputedStyle(canvas).imageRendering };
    });
    for (const [width, height, factor] of [[1600, 1300, 2], [2000, 1200, 2], [1400, 700, 1], [2600, 1800, 3]]) {
      await page.setViewportSize({ width, height });
      await page.waitForFunction((w) => document.getElementById('screen').getBoundingClientRect().width === w,
                                 640 * factor, { timeout: 20000 }).catch(() => {});
      const l = await layout();
      assert.deepEqual([l.width, l.height, l.rows], [640 * factor, 480 * factor, 480], `in a ${width} x ${height} window`);
      assert.ok(l.bottom <= height, `in a ${width} x ${height} window the page's text ends at ${l.bottom}`);
      assert.equal(l.rendering, 'pixelated');
    }
    await page.setViewportSize({ width: 1600, height: 1300 });
  });

  await t.test('choice 5 ends the program and the page says how to start it again', async () => {
    await type('5', async () => {});
    await page.waitForFunction(() => window.Module.knifeedge.ended, null, { timeout: 10000 });
    assert.equal((await page.textContent('#status')).trim(), endMessage);
  });

  await t.test('a reload starts the program again: a ten-zone paraboloid as the headless program shows it', async () => {
    await page.reload();
    keysPressed = 0;
    await typeAndCompare(secondSession, secondDump, secondShotNames);
  });

  await t.test('"Report" covers every session kept in the browser, as the native report of their results files does', async () => {
    const kept = await page.evaluate(() => window.knifeedgeSessions.allResults());
    assert.equal(kept.length, 2, 'the ended session and the running one');
    const files = kept.map((k, i) => {
      const file = path.join(dump, `kept-${i}.csv`);
      fs.writeFileSync(file, k.csv);
      return file;
    });
    const html = path.join(dump, 'native-every-session.html');
    const made = spawnSync(binary, ['report', '-o', html, ...files], { encoding: 'utf8' });
    assert.equal(made.status, 0, made.stderr);
    await page.click('#show-report');
    const shown = await page.locator('#report').getAttribute('srcdoc');
    assert.equal(shown, fs.readFileSync(html, 'utf8'));
    assert.match(shown, /254/, 'the ten-zone mirror of the running session');
    assert.match(shown, /200/, 'the mirror of the session before the reload');
    await page.click('#report-back');
  });

  await t.test('at a prompt a cursor blinks where the next character goes, and the canvas is the dump', async () => {
    // The diameter prompt with "20" typed.
    const promptDump = path.join(dir, 'dump3');
    const headless = headlessRun(promptDump, '\n20');
    assert.equal(headless.status, 3, `the headless program: ${headless.stderr}`);
    await page.reload();
    keysPressed = 0;
    await type('\n20', async () => {});
    await programWaits();
    const row = 25;
    const column = dumpText(promptDump, 1).split('\n')[row - 1].trimEnd().length + 1;
    assert.equal(differences(await canvasPixels(page), dumpPng(promptDump, 1)), null, 'the canvas holds a cursor');
    const place = await page.evaluate(() => {
      const canvas = document.getElementById('screen').getBoundingClientRect();
      const bar = document.getElementById('cursor');
      const box = bar.getBoundingClientRect();
      const scale = canvas.width / 640;
      return { x: (box.left - canvas.left) / scale, y: (box.top - canvas.top) / scale, width: box.width / scale,
               height: box.height / scale, colour: getComputedStyle(bar).backgroundColor };
    });
    assert.deepEqual([place.x, place.y, place.width, place.height], [8 * (column - 1), 16 * (row - 1) + 13, 8, 2]);
    // The colour of the echo: a lit pixel of the "0" before the cursor.
    const png = dumpPng(promptDump, 1);
    let ink = null;
    for (let y = 16 * (row - 1); y < 16 * row && !ink; ++y)
      for (let x = 8 * (column - 2); x < 8 * (column - 1) && !ink; ++x) {
        const k = 4 * (y * png.width + x);
        if (png.data[k] || png.data[k + 1] || png.data[k + 2]) ink = `rgb(${png.data[k]}, ${png.data[k + 1]}, ${png.data[k + 2]})`;
      }
    assert.equal(place.colour, ink);
    // Lit, then dark, then lit again: it blinks (at what rate is
    // page.timing.mjs's).
    const bar = 'document.getElementById("cursor")';
    for (const visibility of ['hidden', 'visible'])
      await page.waitForFunction(`getComputedStyle(${bar}).visibility === "${visibility}"`, null, { timeout: 20000 });
  });

  await t.test('the page fetched nothing from elsewhere and raised no error', async () => {
    assert.deepEqual(foreign, []);
    assert.deepEqual(errors, []);
  });
});

// Kept sessions: part of a session typed, the page reloaded, the last
// session continued, the rest typed; the canvas is what the headless
// program dumps for the whole sequence.  The saved session file replays
// headless to the same screen, the saved picture is the screen's own 640 x
// 480 pixels, keys on the buttons never reach the program, a session file
// opened from the disk that ended with choice 5 resumes at the menu, a
// second tab keeps its own session beside the first one's, and a session
// continued from the list goes on in its own entry with its earlier tests.
test('a kept session in the page', { timeout: 180000 }, async (t) => {
  assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
  assert.ok(binary && fs.existsSync(binary), `no native program at "${binary}" (KNIFEEDGE_BINARY)`);
  const executablePath = onPath('chromium');
  assert.ok(executablePath, 'chromium is not on PATH (Debian package chromium)');

  // A 200 mm f/6 sphere with the recommended zones and radii, cut off in
  // its third reading; then the rest, the table, the curve and the menu.
  const halfway = 'x200\n1200\n\n\n\n\n\n\n0\n0.1\n0.';
  const rest = '2\n0.3\n\n1<shot> 2<shot> \n';
  const whole = halfway + rest;
  const keyCount = (script) => items(script).filter((item) => !item.shot).length;

  const { dir, launch } = testFolder(t, 'knifeedge-web-session-');
  const halfwayDump = path.join(dir, 'halfway');
  const wholeDump = path.join(dir, 'whole');
  assert.equal(headlessRun(halfwayDump, halfway).status, 3);
  assert.equal(headlessRun(wholeDump, whole).status, 3);
  const wholeFinal = 3;  // table, curve, then the menu at the end

  const context = await launch(executablePath, { deviceScaleFactor: 1, acceptDownloads: true });
  const page = context.pages()[0] ?? await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(pageUrl);

  let keysTaken = 0;
  const programWaits = () => page.waitForFunction((n) => window.Module.knifeedge.waitingAfterKeys === n,
                                                  keysTaken, { timeout: 20000 });
  async function type(script, folder, firstShot = 1) {
    let shot = firstShot;
    for (const item of items(script)) {
      await programWaits();
      if (item.shot) {
        const problem = differences(await canvasPixels(page), dumpPng(folder, shot));
        assert.equal(problem, null, `at dump ${shot}: ${problem}\nheadless screen:\n${dumpText(folder, shot)}`);
        ++shot;
        continue;
      }
      await page.keyboard.press(item.key);
      ++keysTaken;
    }
    await programWaits();
  }
  // The session the page wrote last.
  const storedSession = (tab = page) => tab.evaluate(() =>
    window.localStorage.getItem('knifeedge.session.' + window.localStorage.getItem('knifeedge.last-session')));
  const continueShown = () => page.evaluate(() => !document.getElementById('continue-session').hidden);

  await t.test('the page keeps every key typed, key by key', async () => {
    assert.equal(await continueShown(), false, 'no session to continue in a new browser');
    await type(halfway, halfwayDump);
    assert.equal(await storedSession(), halfway);
  });

  await t.test('a reload, one key, a reload again: Continue still reaches the readings', async () => {
    await page.reload();
    keysTaken = 0;
    await programWaits();
    await page.keyboard.press('x');  // the title's key: no work, nothing kept
    ++keysTaken;
    await programWaits();
    await page.reload();
    keysTaken = 0;
    await programWaits();
    assert.equal(await continueShown(), true);
    await page.click('#continue-session');
    keysTaken = keyCount(halfway);
    await programWaits();
    assert.equal(differences(await canvasPixels(page), dumpPng(halfwayDump, 1)), null, 'at the third reading');
    assert.equal(await storedSession(), halfway);
  });

  await t.test('after a reload the page offers to continue; keys on its buttons do not reach the program', async () => {
    await page.reload();
    keysTaken = 0;
    await programWaits();
    assert.equal(await continueShown(), true);
    // Shift+Tab leaves the screen for the buttons (the Sessions list's come
    // last); Tab goes along them.
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    const focused = await page.evaluate(() => (document.getElementById('controls').contains(document.activeElement) ||
                                               document.getElementById('sessions').contains(document.activeElement)) &&
                                              document.activeElement.tagName);
    assert.equal(focused, 'BUTTON');
    // The program hears the keydown events that reach the document; each
    // press has been handled by the page when it returns.
    await page.evaluate(() => {
      window.knifeedgeHeard = 0;
      document.addEventListener('keydown', () => { ++window.knifeedgeHeard; });
    });
    for (const key of ['1', 'x', 'Tab']) await page.keyboard.press(key);
    assert.equal(await page.evaluate(() => window.knifeedgeHeard), 0, 'a key reached the document');
    assert.equal(await page.evaluate(() => window.Module.knifeedge.waitingAfterKeys), 0, 'a key reached the program');
    assert.equal(await storedSession(), halfway, 'the last session is still kept');
  });

  await t.test('"Continue last session" and the rest typed show what the headless program dumps for the whole', async () => {
    await page.click('#continue-session');
    keysTaken = keyCount(halfway);
    await programWaits();
    assert.equal(await continueShown(), false);
    assert.equal(differences(await canvasPixels(page), dumpPng(halfwayDump, 1)), null, 'after the replay');
    await type(rest, wholeDump);
    assert.equal(differences(await canvasPixels(page), dumpPng(wholeDump, wholeFinal)), null, 'at the menu');
    assert.equal(await storedSession(), whole.replaceAll('<shot>', ''));
  });

  await t.test('the Sessions list shows each session newest first with its mirror and tests, and its results', async () => {
    const rows = await page.$$eval('#sessions li', (items) => items.map((li) => li.textContent));
    // The session continued took up its own entry: one for both runs.
    assert.equal(rows.length, 1, JSON.stringify(rows));
    assert.match(rows[0], /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \u2014 200 mm, f 1200 mm, 4 zones \u2014 1 test \(this one\) Continue Save session Download results Delete$/);
    const starts = rows.map((r) => r.slice(0, 19));
    assert.deepEqual(starts, [...starts].sort().reverse(), 'newest first');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-results')]);
    assert.match(download.suggestedFilename(), /^knifeedge-[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{6}(-[0-9]+)?\.csv$/);
    const csv = fs.readFileSync(await download.path(), 'utf8');
    assert.equal(csv.split('\r\n').length, 1 + 4 + 1, 'one test of four zones: the kept magnification made no block');
  });

  await t.test('"Save session" gives a session file that replays headless to the same screen', async () => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-session')]);
    // Named by the run's start, with a number when an earlier run started in
    // the same second.
    assert.match(download.suggestedFilename(), /^knifeedge-[0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{6}(-[0-9]+)?\.keys$/);
    const saved = path.join(dir, 'saved.keys');
    await download.saveAs(saved);
    assert.equal(fs.readFileSync(saved, 'utf8'), whole.replaceAll('<shot>', ''));
    const replay = path.join(dir, 'replay');
    const run = spawnSync(binary, ['--headless', '--keys', saved, '--dump', replay], { encoding: 'utf8' });
    assert.equal(run.status, 3, run.stderr);
    assert.equal(fs.readFileSync(path.join(replay, '0001.png')).equals(
      fs.readFileSync(path.join(wholeDump, String(wholeFinal).padStart(4, '0') + '.png'))), true);
  });

  await t.test('"Save picture" gives the 640 x 480 screen as the headless program dumps it', async () => {
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-picture')]);
    const picture = path.join(dir, 'picture.png');
    await download.saveAs(picture);
    const png = PNG.sync.read(fs.readFileSync(picture));
    assert.deepEqual([png.width, png.height], [640, 480]);
    const expected = dumpPng(wholeDump, wholeFinal);
    assert.equal(Buffer.compare(png.data, expected.data), 0, 'the picture is not the dumped screen');
  });

  await t.test('a session file opened that ended with choice 5 resumes at the main menu', async () => {
    const ended = path.join(dir, 'ended.keys');
    fs.writeFileSync(ended, whole.replaceAll('<shot>', '') + '5');
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#open-session')]);
    // The program has taken keys: the page starts afresh with the file.
    await Promise.all([page.waitForEvent('load'), chooser.setFiles(ended)]);
    keysTaken = keyCount(whole);
    await programWaits();
    assert.equal(differences(await canvasPixels(page), dumpPng(wholeDump, wholeFinal)), null, 'at the menu');
    assert.equal(await storedSession(), whole.replaceAll('<shot>', ''));
    assert.equal(await page.evaluate(() => window.Module.knifeedge.ended), false);
  });

  await t.test('a file that is no session is refused in a line under the screen', async () => {
    const bad = path.join(dir, 'bad.keys');
    fs.writeFileSync(bad, 'x200\n1<Foo>');
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#open-session')]);
    await Promise.all([page.waitForEvent('load'), chooser.setFiles(bad)]);
    await page.waitForFunction(() => document.getElementById('session-note').textContent !== '', null,
                               { timeout: 10000 });
    assert.match(await page.textContent('#session-note'), /^bad\.keys:2:2: /);
    assert.equal(await page.evaluate(() => window.Module.knifeedge.waitingAfterKeys), 0);
    assert.equal(await continueShown(), true, 'the kept session can still be continued');
  });

  await t.test('a results CSV, NUL bytes or text that is not UTF-8 opened are refused in a line', async () => {
    const header = 'test,time,diameter_mm,focal_length_mm,conic_constant,zone_count,magnification,zone,' +
      'outer_radius_mm,mean_radius_mm,zone_width_mm,drt0_mm,drt1_mm,reading_mm,observed_error_mm,' +
      'correction_mm,corrected_error_mm,kn,slope,dh,height,surface_lambda_n,wavefront_lambda_n\r\n';
    const cases = [
      ['results.csv', Buffer.from(header + '1,2026-12-31T09:15:58+01:00,200\r\n'), /^results\.csv: not a key file: it is a results file/],
      ['nul.keys', Buffer.from('x200\n\0\n', 'latin1'), /^nul\.keys: not a key file: it holds NUL bytes/],
      ['latin1.keys', Buffer.from('x200\n\xe4\n', 'latin1'), /^latin1\.keys: not a key file: it is not UTF-8 text/],
    ];
    for (const [name, bytes, line] of cases) {
      const file = path.join(dir, name);
      fs.writeFileSync(file, bytes);
      await page.evaluate(() => { document.getElementById('session-note').textContent = ''; });
      const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#open-session')]);
      await chooser.setFiles(file);
      await page.waitForFunction(() => document.getElementById('session-note').textContent !== '', null,
                                 { timeout: 10000 });
      assert.match(await page.textContent('#session-note'), line);
      assert.equal(await page.evaluate(() => window.Module.knifeedge.waitingAfterKeys), 0, name + ' was typed');
    }
  });

  await t.test('a second tab keeps its own session and leaves the first one\'s alone', async () => {
    await page.click('#continue-session');
    keysTaken = keyCount(whole);
    await programWaits();
    const first = await storedSession();
    assert.equal(first, whole.replaceAll('<shot>', ''));
    const second = await context.newPage();
    second.on('pageerror', (e) => errors.push(String(e)));
    await second.goto(pageUrl);
    await second.waitForFunction(() => window.Module.knifeedge.waitingAfterKeys === 0, null, { timeout: 20000 });
    // The title's key, and a value begun: a session with work.
    await second.keyboard.press('x');
    await second.waitForFunction(() => window.Module.knifeedge.waitingAfterKeys === 1, null, { timeout: 20000 });
    await second.keyboard.press('2');
    await second.waitForFunction(() => window.Module.knifeedge.waitingAfterKeys === 2, null, { timeout: 20000 });
    assert.equal(await storedSession(second), 'x2');
    // The first tab types on; each tab's session is whole.
    await page.keyboard.press('1');
    ++keysTaken;
    await programWaits();
    const sessions = await page.evaluate(() => Object.keys(window.localStorage)
      .filter((k) => k.startsWith('knifeedge.session.')).map((k) => window.localStorage.getItem(k)));
    assert.ok(sessions.includes(first + '1'), `the first tab's session is not kept whole: ${JSON.stringify(sessions)}`);
    assert.ok(sessions.includes('x2'), "the second tab's session is not kept");
    await second.close();
  });

  await t.test('a continued session begins with the earlier results as they stand and keeps them, and a key after a button is the program\'s', async () => {
    const earlier = await page.evaluate(() => window.knifeedgeSessions.results());
    const earlierKeys = await storedSession();
    const name = await page.evaluate(() => window.localStorage.getItem('knifeedge.last-session'));
    assert.ok(earlier.split('\r\n').length > 2, earlier);
    await page.reload();
    keysTaken = 0;
    await programWaits();
    // The second tab's session is newer: this one is continued from the list.
    await page.click(`#sessions li[data-session="${name}"] button:text-is("Continue")`);
    keysTaken = keyCount(earlierKeys);
    await programWaits();
    assert.equal(await page.evaluate(() => window.knifeedgeSessions.results()), earlier, 'the replayed tests keep their times');
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-session')]);
    await download.path();
    await page.keyboard.press(' ');
    ++keysTaken;
    await programWaits();

    // The session goes on in its own entry, which cannot be deleted while
    // it runs; a new test (the curve and a new magnification): the results
    // still begin with the earlier ones.
    const running = await page.evaluate(() => window.localStorage.getItem('knifeedge.last-session'));
    assert.equal(running, name);
    assert.equal(await page.locator(`#sessions li[data-session="${name}"]`).count(), 1);
    assert.equal(await page.locator(`#sessions li[data-session="${name}"] button:text-is("Delete")`).isDisabled(), true);
    for (const key of ['2', ' ', '3', 'Enter']) {
      await page.keyboard.press(key);
      ++keysTaken;
      await programWaits();
    }
    const now = await page.evaluate(() => window.knifeedgeSessions.results());
    assert.ok(now.startsWith(earlier), `the earlier tests are gone:\n${now}`);
    assert.equal(now.split('\r\n').length, earlier.split('\r\n').length + 4, 'one more test of four zones');
    // A key after the reduction; the list's "Save session" of the running
    // session saves every key typed so far.
    await page.keyboard.press(' ');
    ++keysTaken;
    await programWaits();
    const [saved] = await Promise.all([page.waitForEvent('download'),
      page.click(`#sessions li[data-session="${running}"] button:text-is("Save session")`)]);
    assert.equal(fs.readFileSync(await saved.path(), 'utf8'), await storedSession());
  });

  await t.test('a full storage costs a line under the screen, and the session goes on', async () => {
    // Filled up to the last character the browser allows.
    await page.evaluate(() => {
      for (let size = 1 << 20, n = 0; size >= 1; size >>= 1) {
        for (;;) {
          try { window.localStorage.setItem('filler-' + n++, 'x'.repeat(size)); } catch (e) { break; }
        }
      }
    });
    // The storage may still take a few characters: the table and the menu
    // in turn until it takes no more.  Then the oldest sessions go, each
    // named under the screen; once only the running one is left, the page
    // says it keeps no more.
    let problem = '';
    const pressUntil = async (line) => {
      for (let n = 0; n < 40 && !line.test(problem); ++n) {
        await page.keyboard.press(n % 2 === 0 ? ' ' : '1');
        ++keysTaken;
        await programWaits();
        problem = await page.textContent('#session-note');
      }
    };
    await pressUntil(/removed from this browser \(its storage is full\)/);
    assert.match(problem, /^The sessions? of \d{4}-\d\d-\d\d \d\d:\d\d:\d\d.* removed from this browser/);
    await page.evaluate(() => {
      const running = window.localStorage.getItem('knifeedge.last-session');
      for (const k of Object.keys(window.localStorage))
        if (k.startsWith('knifeedge.') && !k.endsWith(running) && k !== 'knifeedge.last-session') window.localStorage.removeItem(k);
      for (let size = 1 << 20, n = 0; size >= 1; size >>= 1) {
        for (;;) {
          try { window.localStorage.setItem('filler2-' + n++, 'x'.repeat(size)); } catch (e) { break; }
        }
      }
    });
    await pressUntil(/does not keep the session/);
    assert.match(problem, /does not keep the session/);
    await page.keyboard.press('2');  // and the program takes keys on
    ++keysTaken;
    await programWaits();
    await page.evaluate(() => {
      for (const k of Object.keys(window.localStorage)) if (k.startsWith('filler')) window.localStorage.removeItem(k);
    });
    assert.deepEqual(errors, []);
  });
});

// The limit of kept sessions: with 201 sessions with work kept and a newer
// one without work (as an earlier page left them), a new session that comes
// to hold work removes the one without work first, then the oldest with
// work, until 200 with work are left, and names each in the line under the
// screen; the rest stay as they were.
test('the page keeps the newest 200 sessions with work', { timeout: 60000 }, async (t) => {
  assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
  const executablePath = onPath('chromium');
  assert.ok(executablePath, 'chromium is not on PATH (Debian package chromium)');
  const { launch } = testFolder(t, 'knifeedge-web-limit-');
  const context = await launch(executablePath, { deviceScaleFactor: 1 });
  const page = context.pages()[0] ?? await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(pageUrl);

  const two = (n) => String(n).padStart(2, '0');
  const withWork = Array.from({ length: 201 }, (_, i) => `2020-01-01_00${two(Math.floor(i / 60))}${two(i % 60)}`);
  const idle = '2021-01-01_000000';
  await page.evaluate(({ withWork, idle }) => {
    for (const name of withWork) window.localStorage.setItem('knifeedge.session.' + name, 'x150\n');
    window.localStorage.setItem('knifeedge.session.' + idle, 'x\n');
  }, { withWork, idle });
  await page.reload();
  let keys = 0;
  for (const key of ['x', '2']) {
    await page.waitForFunction((n) => window.Module.knifeedge.waitingAfterKeys === n, keys, { timeout: 20000 });
    await page.keyboard.press(key);
    ++keys;
  }
  await page.waitForFunction((n) => window.Module.knifeedge.waitingAfterKeys === n, keys, { timeout: 20000 });

  const kept = await page.evaluate(() => Object.keys(window.localStorage)
    .filter((k) => k.startsWith('knifeedge.session.')).map((k) => k.slice('knifeedge.session.'.length)).sort());
  const running = await page.evaluate(() => window.localStorage.getItem('knifeedge.last-session'));
  assert.deepEqual(kept, [...withWork.slice(2), running].sort());
  assert.equal(await page.textContent('#session-note'),
               'The sessions of 2021-01-01 00:00:00, 2020-01-01 00:00:00, 2020-01-01 00:00:01 were removed ' +
               'from this browser (it keeps the newest 200 sessions).');
  assert.equal(await page.locator('#sessions li').count(), 200);
  assert.deepEqual(errors, []);
});
