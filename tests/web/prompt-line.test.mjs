// The prompt line of the page, in headless Chromium on a phone (412 x 915,
// touch), in German and in English: a whole ten-zone session tapped on the
// key pad, and at every prompt the large line above the pad says what the
// headless program's screen says on its input row for the same keys (row
// 25, row 28 once the curve has been shown): the prompt and what has been
// typed so far, in the screen's language; under the curve it gives the
// curve's figure of the surface error.  The prompt is a live region, and
// its capitals are at least 6 mm tall.
//
// KNIFEEDGE_PAGE_URL is the served page, KNIFEEDGE_BINARY the native
// program (scripts/web-test.sh sets both).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';

import { onPath, testFolder } from './browser.mjs';
import { padKey, phone } from './phone.mjs';
import { dumpText, items } from './screens.mjs';

const pageUrl = process.env.KNIFEEDGE_PAGE_URL;
const binary = process.env.KNIFEEDGE_BINARY;

// Enter at the title, a 254 mm f/6 paraboloid with ten zones, the
// recommended radii, readings with a correction, magnification 2.5; the
// table, the menu, the curve; a new magnification asked under the curve,
// the one kept; the menu.
const session = '\n254\n1524\n10\n-1\n' + '\n'.repeat(10) +
  '0.0137\n0.1129\n0.2718\n0.4321\n0.6543\n0.8765\n1.1213\n1.3141\n1.5926\n1.9283\n2.57<Backspace>\n1 2 \n';

const collapsed = (text) => text.trim().replace(/\s+/g, ' ');

for (const language of ['de', 'en']) {
  test(`the prompt line over a whole ten-zone session, ${language}`, { timeout: 180000 }, async (t) => {
    assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
    assert.ok(binary && fs.existsSync(binary), `no native program at "${binary}" (KNIFEEDGE_BINARY)`);
    const executablePath = onPath('chromium');
    assert.ok(executablePath, 'chromium is not on PATH (Debian package chromium)');
    const { dir, launch } = testFolder(t, 'knifeedge-prompt-');

    // A dump before every key: dump n is the screen that waits for key n.
    const keys = items(session);
    const dump = path.join(dir, 'dump');
    const script = session.replace(/<Backspace>|[\s\S]/g, (k) => '<shot>' + k) + '<shot>';
    fs.writeFileSync(dump + '.keys', script);
    const run = spawnSync(binary, ['--headless', '--keys', dump + '.keys', '--dump', dump, '--language', language],
                          { encoding: 'utf8' });
    assert.equal(run.status, 3, run.stderr);

    const context = await launch(executablePath, phone);
    const page = context.pages()[0] ?? await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(pageUrl);
    const waits = (n) => page.waitForFunction((k) => window.Module.knifeedge.waitingAfterKeys === k, n, { timeout: 20000 });
    await waits(0);
    if (language === 'en') {
      await page.getByRole('button', { name: /^Language of the screen/ }).tap();
      await Promise.all([page.waitForEvent('load'), page.getByText('English', { exact: true }).tap()]);
      await waits(0);
    }

    const line = () => page.evaluate(() => document.getElementById('prompt-line').textContent);
    let prompts = 0, curveShown = false, typed = '';
    const asked = new Set();
    for (let n = 0; n <= keys.length; ++n) {
      await waits(n);
      const rows = dumpText(dump, n + 1).split('\n');
      const input = rows[(curveShown ? 28 : 25) - 1];
      const shown = collapsed(await line());
      if (collapsed(input) !== '' && !/[\u2500-\u259f]/u.test(input)) {
        // A prompt on the input row, with the characters typed for it.
        assert.equal(shown, collapsed(input), `before key ${n + 1}: the screen asks\n${input}`);
        assert.ok(shown.endsWith(typed), `"${shown}" does not end with "${typed}"`);
        asked.add(shown.slice(0, shown.length - typed.length));
        ++prompts;
      } else {
        typed = '';  // a wait for a single key
      }
      if (n === 1) {
        // The first prompt: a live region, in capitals of 6 mm (22.7 CSS px).
        const live = await page.evaluate(() => {
          const region = document.querySelector('#prompt-line [aria-live]');
          const style = getComputedStyle(document.getElementById('prompt-line'));
          const measure = document.createElement('canvas').getContext('2d');
          measure.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
          return { polite: region && region.getAttribute('aria-live'), cap: measure.measureText('H').actualBoundingBoxAscent };
        });
        assert.equal(live.polite, 'polite');
        assert.ok(live.cap >= 6 / 25.4 * 96, `the prompt line's capitals are ${live.cap} px tall`);
      }
      if (n === keys.length) break;
      const key = keys[n].key;
      if (key === 'Enter') typed = '';
      else if (key === 'Backspace') typed = typed.slice(0, -1);
      else if (/^[0-9.-]$/.test(key)) typed += key;
      await page.getByRole('button', { name: padKey(key), exact: true }).tap();
      if (key === '2' && keys[n - 1].key === ' ') {
        // The curve, drawn by this key: the line gives its figures, those
        // of the screen's last row.
        await waits(n + 1);
        const figures = dumpText(dump, n + 2).split('\n')[28 - 1].match(/[0-9]+\.[0-9]+/g);
        assert.ok(figures && figures.length >= 2, dumpText(dump, n + 2));
        const headline = collapsed(await line());
        for (const figure of figures) assert.ok(headline.includes(figure), `"${headline}" lacks ${figure}`);
        curveShown = true;
      }
    }
    // Diameter, focal length, zones, conic, ten radii, ten readings and two
    // magnifications, each asked afresh.
    assert.ok(asked.size >= 1 + 1 + 1 + 1 + 10 + 10 + 1, `only ${asked.size} prompts: ${[...asked].join(' | ')}`);
    assert.ok(prompts > asked.size);

    assert.deepEqual(errors, []);
  });
}
