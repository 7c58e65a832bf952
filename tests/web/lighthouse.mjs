// Lighthouse's audit of the page (the lock file pins its version) in
// Debian's Chromium, headless, with Lighthouse's default settings, those of
// a mid-range phone on a slow mobile network, in the day view or the night
// view (the browser asking for dark).  Used by lighthouse.timing.mjs (the
// page tests) and bench.mjs (the page's benchmark), which judge the scores
// each by its own bounds.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { chromiumArgs, onPath } from './browser.mjs';

export const categories = ['accessibility', 'best-practices', 'performance'];
// The page's budget: what the benchmark holds it to.
export const budget = { accessibility: 1, 'best-practices': 0.95, performance: 0.95 };

// Lighthouse's result (its JSON) for `pageUrl` in `scheme` ('dark' or
// 'light'), its files in the folder `dir`.
export function audit(dir, pageUrl, scheme) {
  const lighthouse = path.join(import.meta.dirname, 'node_modules', '.bin', 'lighthouse');
  if (!fs.existsSync(lighthouse)) throw new Error('Lighthouse is not installed (npm ci in tests/web)');
  const executablePath = onPath('chromium');
  if (!executablePath) throw new Error('chromium is not on PATH (Debian package chromium)');
  const report = path.join(dir, `report-${scheme}.json`);
  const flags = ['--headless=new', ...chromiumArgs, ...(process.getuid() === 0 ? ['--no-sandbox'] : []),
                 `--blink-settings=preferredColorScheme=${scheme === 'dark' ? 0 : 1}`];
  const run = spawnSync(lighthouse, [pageUrl, '--quiet', '--output=json', `--output-path=${report}`,
    `--only-categories=${categories.join(',')}`, `--chrome-flags=${flags.join(' ')}`],
  { encoding: 'utf8', env: { ...process.env, CHROME_PATH: executablePath, TMPDIR: dir }, timeout: 200000 });
  if (run.status !== 0) throw new Error(`Lighthouse failed: ${run.error ?? ''} ${run.stderr}`);
  return JSON.parse(fs.readFileSync(report, 'utf8'));
}

// The scores of `result` as whole per cent, on one line.
export function describeScores(result, view) {
  return `Lighthouse ${result.lighthouseVersion}, ${view}: ` +
         categories.map((c) => `${c} ${Math.round(result.categories[c].score * 100)}`).join(', ');
}

// The audits of `category` that fell short, each with its score and figure.
export function shortOf(result, category) {
  return result.categories[category].auditRefs
    .map((ref) => result.audits[ref.id])
    .filter((a) => a.score !== null && a.score < 1 && !['informative', 'manual', 'notApplicable'].includes(a.scoreDisplayMode))
    .map((a) => `${a.id} ${a.score}${a.displayValue ? ' (' + a.displayValue + ')' : ''}`);
}
