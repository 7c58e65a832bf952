// Lighthouse's audit of the page (the lock file pins its version) in
// Debian's Chromium, headless, with Lighthouse's default settings, those of
// a mid-range phone on a slow mobile network, in the day view and in the
// night view (the browser asking for dark): accessibility scores 100, best
// practices and performance at least 95.  The scores are printed, and the
// audits that fell short are named when a score is too low.
//
// KNIFEEDGE_PAGE_URL is the served page (scripts/web-test.sh sets it).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';

import { chromiumArgs, onPath, testFolder } from './browser.mjs';

const pageUrl = process.env.KNIFEEDGE_PAGE_URL;
const lighthouse = path.join(import.meta.dirname, 'node_modules', '.bin', 'lighthouse');
const least = { accessibility: 1, 'best-practices': 0.95, performance: 0.95 };

for (const [view, scheme] of [['day', 'light'], ['night', 'dark']]) test(`Lighthouse's mobile audit of the page, ${view}`, { timeout: 240000 }, async (t) => {
  assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
  const executablePath = onPath('chromium');
  assert.ok(executablePath, 'chromium is not on PATH (Debian package chromium)');
  assert.ok(fs.existsSync(lighthouse), 'Lighthouse is not installed (npm ci in tests/web)');
  const { dir } = testFolder(t, 'knifeedge-lighthouse-');
  const report = path.join(dir, 'report.json');
  const flags = ['--headless=new', ...chromiumArgs, ...(process.getuid() === 0 ? ['--no-sandbox'] : []),
                 `--blink-settings=preferredColorScheme=${scheme === 'dark' ? 0 : 1}`];
  const run = spawnSync(lighthouse, [pageUrl, '--quiet', '--output=json', `--output-path=${report}`,
    `--only-categories=${Object.keys(least).join(',')}`, `--chrome-flags=${flags.join(' ')}`],
  { encoding: 'utf8', env: { ...process.env, CHROME_PATH: executablePath, TMPDIR: dir }, timeout: 200000 });
  assert.equal(run.status, 0, `Lighthouse failed: ${run.stderr}`);
  const result = JSON.parse(fs.readFileSync(report, 'utf8'));
  assert.equal(result.configSettings.formFactor, 'mobile');
  console.log(`Lighthouse ${result.lighthouseVersion}, ${view}: ` +
              Object.keys(least).map((c) => `${c} ${Math.round(result.categories[c].score * 100)}`).join(', '));
  for (const [category, score] of Object.entries(least)) {
    const shortOf = result.categories[category].auditRefs
      .map((ref) => result.audits[ref.id])
      .filter((a) => a.score !== null && a.score < 1 && !['informative', 'manual', 'notApplicable'].includes(a.scoreDisplayMode))
      .map((a) => `${a.id} ${a.score}${a.displayValue ? ' (' + a.displayValue + ')' : ''}`);
    assert.ok(result.categories[category].score >= score,
              `${category} scores ${result.categories[category].score}, below ${score}: ${shortOf.join(', ')}`);
  }
});
