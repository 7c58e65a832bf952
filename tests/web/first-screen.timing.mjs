// The page's start on an emulated phone at a quarter of its processor's
// speed (first-screen.mjs), in the night view and in the day view: every
// load draws the first screen and makes the page's mark, in the view the
// browser asks for, and the median of 20 loads stays under a ceiling that
// only a real fault of the page's start reaches (a program that no longer
// compiles while the page is read, work of a second before the first
// frame).  The budget of 300 ms is the benchmark's (bench.mjs,
// scripts/web-bench.sh), measured on a machine doing nothing else: a
// figure of time taken beside other work says more of the machine than of
// the page.  The loads are printed.
//
// scripts/web-test.sh runs this file after the other page tests, alone.
// KNIFEEDGE_PAGE_URL is the served page (scripts/web-test.sh sets it).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { testFolder } from './browser.mjs';
import { budgetMs, describeLoads, firstScreenLoads } from './first-screen.mjs';

const pageUrl = process.env.KNIFEEDGE_PAGE_URL;
const loads = 20;
const ceilingMs = 5 * budgetMs;

for (const scheme of ['dark', 'light']) {
  test(`the first screen at a quarter of the processor's speed, ${scheme === 'dark' ? 'night' : 'day'}`, { timeout: 240000 }, async (t) => {
    assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
    const measured = await firstScreenLoads(testFolder(t, 'knifeedge-first-screen-'), pageUrl, scheme, loads);
    console.log(describeLoads(scheme, measured));
    assert.equal(measured.night, scheme === 'dark');
    assert.equal(measured.times.length, loads);
    for (const ms of measured.times) assert.ok(Number.isFinite(ms) && ms > 0, `a load's mark came at ${ms} ms`);
    assert.ok(measured.median <= ceilingMs,
              `the first screen took ${measured.median.toFixed(0)} ms (median), past the ceiling of ${ceilingMs} ms`);
  });
}
