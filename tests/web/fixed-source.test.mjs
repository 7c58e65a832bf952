// The page's "Fixed source" switch in headless Chromium: ticked at the
// title it starts the program again at once, whose session converts its
// readings and says so on row 30, as the headless program does with
// --fixed-source; the page keeps the session with <FixedSource> first;
// unticked in the middle of a session it waits for the next start; and the
// session continued after a reload, with the switch off, replays as the
// fixed-source session it is.  Each screen is compared, pixel for pixel,
// with what the headless program dumps for the same keys.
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

// A 200 mm f/6 paraboloid with the recommended zones and radii, four
// readings, the magnification 1: the menu.
const toMenu = 'x200\n1200\n\n-1\n\n\n\n\n0\n0.2\n0.5\n0.9\n\n';

// The screen the headless program waits at after `keys`.
function headlessScreen(dir, name, keys, more) {
  const keysFile = path.join(dir, name + '.keys');
  const dump = path.join(dir, name);
  fs.writeFileSync(keysFile, keys);
  const run = spawnSync(binary, ['--headless', '--keys', keysFile, '--dump', dump, ...more], { encoding: 'utf8' });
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

test('the fixed-source switch', { timeout: 180000 }, async (t) => {
  assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
  assert.ok(binary && fs.existsSync(binary), `no native program at "${binary}" (KNIFEEDGE_BINARY)`);
  const executablePath = onPath('chromium');
  assert.ok(executablePath, 'chromium is not on PATH (Debian package chromium)');

  const { dir, launch } = testFolder(t, 'knifeedge-fixed-source-');
  const screens = {
    fixedMenu: headlessScreen(dir, 'fixed-menu', toMenu, ['--fixed-source']),
    movingMenu: headlessScreen(dir, 'moving-menu', toMenu, []),
  };
  assert.ok(!screens.fixedMenu.data.equals(screens.movingMenu.data), 'the menu does not tell the fixed source');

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
  const ticked = () => page.evaluate(() => document.getElementById('fixed-source').checked);
  const keptSession = () => page.evaluate(() => {
    const name = window.localStorage.getItem('knifeedge.last-session');
    return name ? window.localStorage.getItem('knifeedge.session.' + name) : null;
  });

  let taken = 0;
  await t.test('ticked at the title, the session converts its readings and says so', async () => {
    await waitsAfter(0);
    assert.equal(await ticked(), false);
    await Promise.all([page.waitForEvent('load'), page.click('#fixed-source')]);
    await waitsAfter(0);
    assert.equal(await ticked(), true);
    taken = await type(toMenu, 0);
    assert.equal(await canvasDiffers(page, screens.fixedMenu), null);
    const kept = await keptSession();
    assert.ok(kept && kept.startsWith('<FixedSource>x200\n1200\n'), `the kept session: ${kept}`);
  });

  await t.test('unticked in the middle of a session it waits for the next start', async () => {
    await page.evaluate(() => { window.stillThisPage = true; });
    await page.click('#fixed-source');
    assert.match(await page.textContent('#fixed-source-note'), /from the next start/);
    assert.equal(await page.evaluate(() => window.stillThisPage), true, 'the page was started again');
    assert.equal(await canvasDiffers(page, screens.fixedMenu), null);
  });

  await t.test('continued with the switch off, the session replays as a fixed-source one', async () => {
    await page.reload();
    await waitsAfter(0);
    assert.equal(await ticked(), false);
    await page.click('#continue-session');
    await waitsAfter(taken);
    assert.equal(await canvasDiffers(page, screens.fixedMenu), null);
  });

  await t.test('no error on the page', async () => assert.deepEqual(errors, []));
});
