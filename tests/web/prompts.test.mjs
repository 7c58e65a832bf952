// The page's link to the screen's texts in English, followed in headless
// Chromium as a user would: it opens the table from the page's own server in
// a new tab, the program's tab stays where it was, and the table gives the
// English of the prompts a new user meets first.
//
// KNIFEEDGE_PAGE_URL is the served page (scripts/web-test.sh sets it).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { onPath, testFolder } from './browser.mjs';

const pageUrl = process.env.KNIFEEDGE_PAGE_URL;

test('the link under the title opens the English table beside the program', { timeout: 60000 }, async (t) => {
  assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
  const executablePath = onPath('chromium');
  assert.ok(executablePath, 'chromium is not on PATH (Debian package chromium)');

  const { launch } = testFolder(t, 'knifeedge-prompts-');
  const context = await launch(executablePath);
  const origin = new URL(pageUrl).origin;
  const foreign = [];
  context.on('request', (r) => { if (!r.url().startsWith(origin + '/')) foreign.push(r.url()); });

  const page = context.pages()[0] ?? await context.newPage();
  await page.goto(pageUrl);
  await page.waitForFunction(() => document.getElementById('status').textContent === '', null, { timeout: 20000 });

  const link = page.getByRole('link', { name: 'what the screen says, in English' });
  const [table] = await Promise.all([context.waitForEvent('page'), link.click()]);
  await table.waitForLoadState();

  assert.equal(new URL(table.url()).pathname, new URL('prompts.html', pageUrl).pathname);
  assert.equal(page.url(), pageUrl, 'the program tab kept its page');
  assert.equal(await page.evaluate(() => window.Module.knifeedge.ended), false);

  // Each row: the German text as the screen shows it, the English screen's, its meaning.
  const rows = await table.$$eval('tbody tr', (trs) => trs.map((tr) => Array.from(tr.cells, (c) => c.textContent)));
  const english = new Map(rows.filter((r) => r.length === 3).map((r) => [r[0], r[2]]));
  for (const [german, meaning] of [
    ['Spiegel Durchmesser = mm. ?', 'mirror diameter, in mm?'],
    ['Wieviele Zonen  ?', 'how many zones?'],
    ['DRO1 Zone  1 = mm. ?', 'knife-edge reading of zone 1, in mm?'],
    ['3 - Neue Ablesung', '3 - new readings (same mirror)'],
  ]) assert.equal(english.get(german), meaning, `the row of "${german}"`);
  // The blanks inside a text stand as on the screen.
  assert.equal(await table.$eval('code', (c) => getComputedStyle(c).whiteSpace), 'pre');
  assert.deepEqual(foreign, []);
});
