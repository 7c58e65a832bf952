// The page's language switch in headless Chromium, opened by its button: German at the
// first start; English chosen at the title starts the program again in
// English at once and stays chosen across a reload; chosen in the middle of
// a session it waits for the next start and the screen stays as it is;
// keys typed on the switch never reach the program; and a session typed in
// English, continued after a reload in German, replays the same keys to
// the German screens.  Each screen is compared, pixel for pixel, with what
// the headless program dumps for the same keys and language.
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

const pageUrl = process.env.KNIFEEDGE_PAGE_URL;
const binary = process.env.KNIFEEDGE_BINARY;

// A 200 mm f/6 sphere with the recommended zones and radii, four readings,
// the magnification 1: the menu; then the table.
const toMenu = 'x200\n1200\n\n\n\n\n\n\n0\n0.1\n0.2\n0.3\n\n';
const toTable = toMenu + '1';
const backToMenu = toTable + 'k';

// The screen the headless program waits at after `keys`, in `language`.
function headlessScreen(dir, name, keys, language) {
  const keysFile = path.join(dir, name + '.keys');
  const dump = path.join(dir, name);
  fs.writeFileSync(keysFile, keys);
  const run = spawnSync(binary, ['--headless', '--keys', keysFile, '--dump', dump, '--language', language],
                        { encoding: 'utf8' });
  assert.equal(run.status, 3, `the headless program: ${run.stderr}`);
  return PNG.sync.read(fs.readFileSync(path.join(dump, '0001.png')));
}

async function canvasDiffers(page, png) {
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, rgba: btoa(binary) };
  });
  if (shown.width !== png.width || shown.height !== png.height) return `canvas ${shown.width} x ${shown.height}`;
  const rgba = Buffer.from(shown.rgba, 'base64');
  let count = 0;
  for (let i = 0; i < png.width * png.height * 4; i += 4)
    if (rgba[i] !== png.data[i] || rgba[i + 1] !== png.data[i + 1] || rgba[i + 2] !== png.data[i + 2]) ++count;
  return count === 0 ? null : `${count} pixels differ`;
}

test('the language switch', { timeout: 180000 }, async (t) => {
  assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
  assert.ok(binary && fs.existsSync(binary), `no native program at "${binary}" (KNIFEEDGE_BINARY)`);
  const executablePath = onPath('chromium');
  assert.ok(executablePath, 'chromium is not on PATH (Debian package chromium)');

  const { dir, launch } = testFolder(t, 'knifeedge-language-');
  const screens = {
    germanTitle: headlessScreen(dir, 'de-title', '', 'de'),
    englishTitle: headlessScreen(dir, 'en-title', '', 'en'),
    englishTable: headlessScreen(dir, 'en-table', toTable, 'en'),
    englishMenu: headlessScreen(dir, 'en-menu', backToMenu, 'en'),
    germanMenu: headlessScreen(dir, 'de-menu', backToMenu, 'de'),
  };
  assert.ok(!screens.germanMenu.data.equals(screens.englishMenu.data), "the menu is the same in both languages");

  const context = await launch(executablePath, { deviceScaleFactor: 1 });
  const page = context.pages()[0] ?? await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(pageUrl);

  const waitsAfter = (n) => page.waitForFunction((k) => window.Module && window.Module.knifeedge.waitingAfterKeys === k,
                                                 n, { timeout: 20000 });
  async function type(keys, taken) {
    for (const c of keys) {
      await waitsAfter(taken);
      await page.keyboard.press(c === '\n' ? 'Enter' : c);
      ++taken;
    }
    await waitsAfter(taken);
    return taken;
  }
  const checked = () => page.evaluate(() => document.querySelector('#language input:checked').value);

  await t.test('German at the first start', async () => {
    await waitsAfter(0);
    assert.equal(await checked(), 'de');
    assert.equal(await canvasDiffers(page, screens.germanTitle), null);
  });

  await t.test('English chosen at the title starts the program again in English, also after a reload', async () => {
    await page.click('#language-button');
    await Promise.all([page.waitForEvent('load'), page.click('#language-en')]);
    await waitsAfter(0);
    assert.equal(await canvasDiffers(page, screens.englishTitle), null);
    await page.reload();
    await waitsAfter(0);
    assert.equal(await checked(), 'en');
    assert.equal(await canvasDiffers(page, screens.englishTitle), null);
  });

  let taken = 0;
  await t.test('chosen in the middle of a session the language waits for the next start', async () => {
    taken = await type(toTable, 0);
    assert.equal(await canvasDiffers(page, screens.englishTable), null);
    await page.evaluate(() => { window.stillThisPage = true; });
    await page.click('#language-button');
    await page.click('#language-de');
    assert.match(await page.textContent('#language-note'), /Deutsch from the next start/);
    taken = await type('k', taken);
    assert.equal(await page.evaluate(() => window.stillThisPage), true, 'the page was started again');
    assert.equal(await canvasDiffers(page, screens.englishMenu), null);
  });

  await t.test('keys typed on the switch do not reach the program', async () => {
    await page.click('#language-button');
    await page.focus('#language-de');
    // The program hears the keydown events that reach the document; each
    // press has been handled by the page when it returns.
    await page.evaluate(() => {
      window.knifeedgeHeard = 0;
      document.addEventListener('keydown', () => { ++window.knifeedgeHeard; });
    });
    await page.keyboard.press('1');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => window.knifeedgeHeard), 0, 'a key reached the document');
    assert.equal(await page.evaluate(() => window.Module.knifeedge.waitingAfterKeys), taken);
    assert.equal(await canvasDiffers(page, screens.englishMenu), null);
  });

  await t.test('the session typed in English replays in German at the next start', async () => {
    await page.reload();
    await page.click('#continue-session');
    await waitsAfter(taken);
    assert.equal(await checked(), 'de');
    assert.equal(await canvasDiffers(page, screens.germanMenu), null);
    assert.equal(await page.textContent('#language-note'), '');
  });

  await t.test('no error on the page', async () => assert.deepEqual(errors, []));
});
