// Lighthouse's mobile audit of the page (lighthouse.mjs), in the day view
// and in the night view: accessibility scores 100 and best practices at
// least 95, as the page's budget asks; performance, which Lighthouse
// reckons from the time the page's tasks take on this machine, at least
// 75 here, a floor that only a real fault of the page reaches (a script
// that blocks the first paint, a layout that shifts, a long task of its
// own).  Its budget of 95 is the benchmark's (bench.mjs,
// scripts/web-bench.sh), on a machine doing nothing else.  The scores are
// printed, and the audits that fell short are named when a score is too
// low.
//
// scripts/web-test.sh runs this file after the other page tests, alone.
// KNIFEEDGE_PAGE_URL is the served page (scripts/web-test.sh sets it).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { testFolder } from './browser.mjs';
import { audit, budget, describeScores, shortOf } from './lighthouse.mjs';

const pageUrl = process.env.KNIFEEDGE_PAGE_URL;
const least = { ...budget, performance: 0.75 };

for (const [view, scheme] of [['day', 'light'], ['night', 'dark']]) test(`Lighthouse's mobile audit of the page, ${view}`, { timeout: 240000 }, async (t) => {
  assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
  const { dir } = testFolder(t, 'knifeedge-lighthouse-');
  const result = audit(dir, pageUrl, scheme);
  assert.equal(result.configSettings.formFactor, 'mobile');
  console.log(describeScores(result, view));
  for (const [category, score] of Object.entries(least)) {
    assert.ok(result.categories[category].score >= score,
              `${category} scores ${result.categories[category].score}, below ${score}: ${shortOf(result, category).join(', ')}`);
  }
});
