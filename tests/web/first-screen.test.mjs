// The benchmark of the page's start: the program's first screen (its
// title) on an emulated phone (412 x 915, touch) whose processor runs at a
// quarter speed (Chromium's CPU throttling of 4), from the navigation to
// the title drawn (the page's mark "knifeedge-first-screen", set in the
// frame that paints the first screen), in the night view and in the day
// view.  The page is loaded once to fill the cache, then 20 times; the
// median of the 20 stays at most 300 ms.  The loads are printed.
//
// KNIFEEDGE_PAGE_URL is the served page (scripts/web-test.sh sets it).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { onPath, testFolder } from './browser.mjs';
import { phone } from './phone.mjs';

const pageUrl = process.env.KNIFEEDGE_PAGE_URL;
const loads = 20;
const budgetMs = 300;

for (const scheme of ['dark', 'light']) {
  test(`the first screen at a quarter of the processor's speed, ${scheme === 'dark' ? 'night' : 'day'}`, { timeout: 240000 }, async (t) => {
    assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
    const executablePath = onPath('chromium');
    assert.ok(executablePath, 'chromium is not on PATH (Debian package chromium)');
    const { launch } = testFolder(t, 'knifeedge-first-screen-');
    const context = await launch(executablePath, { ...phone, colorScheme: scheme });
    const page = context.pages()[0] ?? await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    const firstScreen = async () => {
      await page.waitForFunction(() => performance.getEntriesByName('knifeedge-first-screen').length > 0, null,
                                 { timeout: 30000 });
      return page.evaluate(() => ({ ms: performance.getEntriesByName('knifeedge-first-screen')[0].startTime,
                                    night: document.documentElement.classList.contains('night') }));
    };
    await page.goto(pageUrl);
    assert.equal((await firstScreen()).night, scheme === 'dark');
    const times = [];
    for (let n = 0; n < loads; ++n) {
      await page.reload();
      times.push((await firstScreen()).ms);
    }
    const sorted = [...times].sort((a, b) => a - b);
    const median = (sorted[loads / 2 - 1] + sorted[loads / 2]) / 2;
    console.log(`first screen, ${scheme}, CPU / 4: median ${median.toFixed(0)} ms of ${loads} loads ` +
                `(${sorted[0].toFixed(0)} to ${sorted[loads - 1].toFixed(0)} ms): ${times.map((x) => x.toFixed(0)).join(' ')}`);
    assert.ok(median <= budgetMs, `the first screen took ${median.toFixed(0)} ms (median)`);
  });
}
