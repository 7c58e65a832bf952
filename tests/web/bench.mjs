// The page's benchmark (scripts/web-bench.sh runs it): the time to the first
// screen on an emulated phone at a quarter of its speed, median of 20 loads
// (first-screen.mjs), and Lighthouse's mobile audit (lighthouse.mjs), each
// in the night view and the day view, one after another, each printed
// against its budget with "met" or "MISSED".  Exits 1 when a budget is
// missed.  The machine's load average is printed before and after: the
// figures hold only for a machine doing nothing else.
//
// KNIFEEDGE_PAGE_URL is the served page.
import os from 'node:os';

import { testFolder } from './browser.mjs';
import { budgetMs, describeLoads, firstScreenLoads } from './first-screen.mjs';
import { audit, budget, categories, describeScores, shortOf } from './lighthouse.mjs';

const pageUrl = process.env.KNIFEEDGE_PAGE_URL;
if (!pageUrl) {
  console.error('KNIFEEDGE_PAGE_URL is not set (run scripts/web-bench.sh)');
  process.exit(2);
}

// What browser.mjs's testFolder asks of a test: its folder goes when the
// benchmark has ended.
const cleanups = [];
const run = { after: (cleanup) => cleanups.push(cleanup) };
const load = () => os.loadavg().map((x) => x.toFixed(2)).join(' ');
const lines = [];
let missed = false;
const judge = (what, figure, bound, met) => {
  missed ||= !met;
  lines.push(`${what}: ${figure}, budget ${bound}: ${met ? 'met' : 'MISSED'}`);
};

console.log(`load average before: ${load()}`);
try {
  for (const scheme of ['dark', 'light']) {
    const view = scheme === 'dark' ? 'night' : 'day';
    const measured = await firstScreenLoads(testFolder(run, 'knifeedge-bench-'), pageUrl, scheme);
    console.log(describeLoads(scheme, measured));
    judge(`first screen, ${view}, median of ${measured.times.length}`, `${measured.median.toFixed(0)} ms`,
          `${budgetMs} ms`, measured.median <= budgetMs);
  }
  for (const scheme of ['light', 'dark']) {
    const view = scheme === 'dark' ? 'night' : 'day';
    const { dir } = testFolder(run, 'knifeedge-bench-');
    const result = audit(dir, pageUrl, scheme);
    console.log(describeScores(result, view));
    for (const c of categories) {
      const met = result.categories[c].score >= budget[c];
      judge(`Lighthouse ${c}, ${view}`, Math.round(result.categories[c].score * 100), `${budget[c] * 100}`, met);
      if (!met) console.log(`Lighthouse ${c}, ${view}, short of full marks: ${shortOf(result, c).join(', ')}`);
    }
  }
} finally {
  for (const cleanup of cleanups.reverse()) await cleanup();
}
console.log(`load average after: ${load()}`);
for (const line of lines) console.log(line);
process.exit(missed ? 1 : 0);
