// The night view on a phone (412 x 915 and 915 x 412, touch), in headless
// Chromium, through the page's own controls: on by itself where the
// system asks for dark, an explicit choice taking precedence and kept
// across a reload.  In it no pixel of a screenshot of the page gives blue or
// green light (each pixel's green and blue at most a tenth of its red) with
// the program at a reading prompt, with the language switch open, with
// the Sessions list and with the report open; the brightness dims the
// whole page; the program's 16 colours are drawn as distinct levels of
// red, while the program's own picture stays the dump.  The day view is
// the program's screen as the headless program dumps it.
//
// KNIFEEDGE_PAGE_URL is the served page, KNIFEEDGE_BINARY the native
// program (scripts/web-test.sh sets both).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { PNG } from 'pngjs';

import { onPath, testFolder } from './browser.mjs';
import { tap } from './phone.mjs';
import { canvasPixels, differences, dumpPng, headlessRun } from './screens.mjs';

const pageUrl = process.env.KNIFEEDGE_PAGE_URL;
const binary = process.env.KNIFEEDGE_BINARY;

// The title's key, a 200 mm f/6 sphere, the recommended zones and radii,
// four readings, the magnification kept: the menu, with a test reduced.
// The first part stops at the diameter prompt with "20" typed.
const atPrompt = ' 20';
const toMenu = '0\n1200\n\n\n\n\n\n\n0\n0.1\n0.2\n0.3\n\n';

// Pixels of a screenshot that give green or blue light: [count, first].
function coloured(png) {
  let count = 0, first = '';
  for (let i = 0; i < png.width * png.height; ++i) {
    const [r, g, b] = [png.data[4 * i], png.data[4 * i + 1], png.data[4 * i + 2]];
    if (g > 0.1 * r || b > 0.1 * r) {
      if (count++ === 0) first = `(${i % png.width}, ${Math.floor(i / png.width)}) is rgb(${r}, ${g}, ${b})`;
    }
  }
  return [count, first];
}
function brightest(png) {
  let most = 0;
  for (let i = 0; i < png.data.length; i += 4) most = Math.max(most, png.data[i], png.data[i + 1], png.data[i + 2]);
  return most;
}
async function redOnly(page, view) {
  const png = PNG.sync.read(await page.screenshot());
  const [count, first] = coloured(png);
  assert.equal(count, 0, `${view}: ${count} pixels give green or blue light, first ${first}`);
  return png;
}

for (const [width, height] of [[412, 915], [915, 412]]) {
  test(`the night view on a phone, ${width} x ${height}`, { timeout: 180000 }, async (t) => {
    assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
    assert.ok(binary && fs.existsSync(binary), `no native program at "${binary}" (KNIFEEDGE_BINARY)`);
    const executablePath = onPath('chromium');
    assert.ok(executablePath, 'chromium is not on PATH (Debian package chromium)');
    const { dir, launch } = testFolder(t, 'knifeedge-night-');
    const dump = path.join(dir, 'dump');
    assert.equal(headlessRun(dump, '<shot>' + atPrompt + '<shot>').status, 3);

    const context = await launch(executablePath, {
      viewport: { width, height }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, colorScheme: 'dark' });
    const page = context.pages()[0] ?? await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(pageUrl);
    const state = { keys: 0 };
    const night = () => page.evaluate(() => document.documentElement.classList.contains('night'));
    const themeColour = () => page.evaluate(() => document.querySelector('meta[name="theme-color"]').content);
    const nightSwitch = page.getByRole('button', { name: 'Night' });

    await t.test('where the system asks for dark the night view is on, and a choice made wins and is kept', async () => {
      await page.waitForFunction(() => window.Module.knifeedge.waitingAfterKeys === 0, null, { timeout: 20000 });
      assert.equal(await night(), true);
      assert.equal(await nightSwitch.getAttribute('aria-pressed'), 'true');
      await nightSwitch.tap();
      assert.equal(await night(), false);
      assert.equal(await themeColour(), '#000000');
      await page.reload();
      await page.waitForFunction(() => window.Module.knifeedge.waitingAfterKeys === 0, null, { timeout: 20000 });
      assert.equal(await night(), false, 'the choice of day did not outlast a reload');
      await nightSwitch.tap();
      assert.equal(await night(), true);
      await page.reload();
      assert.equal(await night(), true);
      await page.emulateMedia({ colorScheme: 'light' });
      assert.equal(await night(), true, 'the system took precedence over the choice');
    });

    await t.test('at a reading prompt nothing on the page is blue or green', async () => {
      await tap(page, state, atPrompt);
      await page.waitForFunction((n) => window.Module.knifeedge.waitingAfterKeys === n, state.keys);
      assert.equal(await themeColour(), '#100000');
      await redOnly(page, 'at the prompt');
      // The screen: each colour of the dump a level of red of its own.
      const shown = await canvasPixels(page);
      const png = dumpPng(dump, 2);
      const rgba = Buffer.from(shown.rgba, 'base64');
      const levels = new Map();
      for (let i = 0; i < png.width * png.height; ++i) {
        const day = png.data.readUInt32BE(4 * i) >>> 8;
        const red = [rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]];
        assert.deepEqual(red.slice(1), [0, 0], `the screen's pixel ${i} is not red`);
        if (!levels.has(day)) levels.set(day, red[0]);
        assert.equal(levels.get(day), red[0], `the colour ${day.toString(16)} is drawn in two reds`);
      }
      assert.ok(levels.size >= 3, `only ${levels.size} colours on the screen`);
      assert.equal(new Set(levels.values()).size, levels.size, 'two colours share one red');
      assert.equal(levels.get(0), 0, 'black is not black');
    });

    await t.test('the language switch open is red on black', async () => {
      await page.getByRole('button', { name: /^Language of the screen/ }).tap();
      assert.equal(await page.isVisible('#language-choices'), true);
      await redOnly(page, 'with the language switch open');
      await page.getByRole('button', { name: /^Language of the screen/ }).tap();
      assert.equal(await page.isVisible('#language-choices'), false);
    });

    await t.test('the Sessions list is red on black', async () => {
      await tap(page, state, toMenu);
      await page.waitForFunction((n) => window.Module.knifeedge.waitingAfterKeys === n, state.keys);
      await page.locator('#sessions').scrollIntoViewIfNeeded();
      assert.ok(await page.locator('#sessions li').count() >= 1);
      await redOnly(page, 'at the Sessions list');
    });

    await t.test('the report is shown full height, red on black, and Back leaves it', async () => {
      await page.getByRole('button', { name: 'Report', exact: true }).tap();
      const frame = page.frameLocator('#report');
      await frame.locator('svg').first().waitFor();
      const box = await page.locator('#report').boundingBox();
      assert.ok(box.height >= 0.8 * height, `the report is ${box.height} px high`);
      await redOnly(page, 'with the report open');
      await page.getByRole('button', { name: /Back/ }).tap();
      assert.equal(await page.isVisible('#report-view'), false);
    });

    await t.test('the brightness dims the whole page, down to very dim', async () => {
      await page.evaluate(() => window.scrollTo(0, 0));
      const before = brightest(await redOnly(page, 'before dimming'));
      await page.locator('#brightness').fill('3');
      const dim = brightest(await redOnly(page, 'dimmed'));
      assert.ok(dim <= 0.05 * before, `dimmed to ${dim} from ${before}`);
      await page.reload();
      await page.waitForFunction(() => window.Module.knifeedge.waitingAfterKeys === 0, null, { timeout: 20000 });
      assert.equal(await page.inputValue('#brightness'), '3', 'the brightness was not kept');
    });

    await t.test('in the day view the screen is the dump, and the page has its colours', async () => {
      await nightSwitch.tap();
      assert.equal(await night(), false);
      state.keys = 0;
      assert.equal(differences(await canvasPixels(page), dumpPng(dump, 1)), null, 'the day view of the title');
      const [count] = coloured(PNG.sync.read(await page.screenshot()));
      assert.ok(count > 0, 'the day view is red only');
      assert.deepEqual(errors, []);
    });
  });
}
