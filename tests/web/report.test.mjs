// The figuring report's HTML file, made by the native program from a
// sitting of five sets that it logged itself: html-validate passes it, and
// headless Chromium loads it from the disk with no console error and no
// request beyond the file, and prints it to an A4 PDF.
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
  const pdf = await page.pdf({ format: 'A4', printBackground: true });
  assert.equal(pdf.subarray(0, 5).toString(), '%PDF-');
  assert.ok(pdf.length > 5000);
});
