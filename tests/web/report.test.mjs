// The figuring report's HTML file, made by the native program from a
// sitting of five sets that it logged itself: html-validate passes it, and
// headless Chromium loads it from the disk with no console error and no
// request beyond the file, and prints it to an A4 PDF.  Laid out at the
// width of an A4 page's column and of a phone, every figure takes the
// column's whole width, and no text of a figure meets another.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { HtmlValidate } from 'html-validate';
import { onPath, testFolder } from './browser.mjs';

const binary = process.env.KNIFEEDGE_BINARY;
const sets = ['0\n0.15\n0.30\n0.46\n0.63\n', '0\n0.16\n0.31\n0.45\n0.64\n', '0.01\n0.15\n0.29\n0.47\n0.62\n',
              '0\n0.14\n0.30\n0.46\n0.63\n', '0\n0.15\n0.32\n0.46\n0.64\n'];

function makeReport(dir) {
  const keys = '\n150\n1200\n5\n-1\n29\n43\n55\n66\n75\n' + sets.map((s) => s + '100\n').join('3') + '5';
  fs.writeFileSync(path.join(dir, 'mirror.keys'), keys);
  const csv = path.join(dir, 'mirror.csv');
  execFileSync(binary, ['--headless', '--no-session', '--keys', path.join(dir, 'mirror.keys'), '--log', csv]);
  const html = path.join(dir, 'report.html');
  execFileSync(binary, ['report', '-o', html, csv]);
  return html;
}

test('the report file is valid HTML and prints from Chromium without a request', { skip: !binary }, async (t) => {
  const folder = testFolder(t, 'knifeedge-report-');
  const html = makeReport(folder.dir);
  const text = fs.readFileSync(html, 'utf8');

  const report = await new HtmlValidate({ extends: ['html-validate:recommended'] }).validateString(text);
  assert.equal(report.valid, true, JSON.stringify(report.results.flatMap((r) => r.messages.map((m) => `${m.line}:${m.column} ${m.ruleId} ${m.message}`)), null, 1));
  assert.match(text, /<svg[^>]*role="img"[^>]*aria-labelledby=/);
  assert.doesNotMatch(text, /<script/);

  const browser = onPath('chromium');
  assert.ok(browser, 'chromium on PATH');
  const context = await folder.launch(browser);
  const page = await context.newPage();
  const errors = [];
  const requests = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('request', (r) => requests.push(r.url()));
  const url = pathToFileURL(html).href;
  await page.goto(url, { waitUntil: 'load' });
  assert.deepEqual(errors, []);
  assert.deepEqual(requests, [url]);
  assert.ok(await page.locator('svg').count() >= 5);
  assert.ok(await page.locator('svg.figure').count() >= 8);

  // A4 less its 15 mm margins is 180 mm, 680 CSS pixels; a phone 360.
  for (const [width, media] of [[680, 'print'], [360, 'screen'], [1280, 'screen']]) {
    await page.setViewportSize({ width, height: 900 });
    await page.emulateMedia({ media });
    const layout = await page.evaluate(() => {
      const column = document.querySelector('main').getBoundingClientRect().width;
      const figures = [...document.querySelectorAll('svg.figure')].map((svg) => {
        const texts = [...svg.querySelectorAll('text')].map((t) => {
          const r = t.getBoundingClientRect();
          return { text: t.textContent, left: r.left, right: r.right, top: r.top, bottom: r.bottom };
        });
        const box = svg.getBoundingClientRect();
        const meeting = [];
        for (let i = 0; i < texts.length; i++)
          for (let j = i + 1; j < texts.length; j++) {
            const a = texts[i], b = texts[j];
            if (a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5)
              meeting.push(`${a.text} / ${b.text}`);
          }
        const outside = texts.filter((t) => t.left < box.left - 0.5 || t.right > box.right + 0.5).map((t) => t.text);
        return { id: svg.getAttribute('aria-labelledby'), width: box.width, meeting, outside };
      });
      return { column, figures };
    });
    for (const f of layout.figures) {
      assert.ok(f.width >= layout.column - 1, `${f.id} is ${f.width} px wide in a column of ${layout.column} (${width} px, ${media})`);
      assert.deepEqual(f.meeting, [], `${f.id} at ${width} px (${media})`);
      assert.deepEqual(f.outside, [], `${f.id} at ${width} px (${media})`);
    }
    if (width >= 1280) assert.ok(layout.figures.every((f) => f.width >= 720), 'at least 720 px on a wide screen');
  }
  await page.emulateMedia({ media: 'screen' });

  const pdf = await page.pdf({ format: 'A4', printBackground: true });
  assert.equal(pdf.subarray(0, 5).toString(), '%PDF-');
  assert.ok(pdf.length > 5000);
});
