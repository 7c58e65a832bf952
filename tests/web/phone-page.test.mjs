// The page on a phone in headless Chromium (412 x 915 upright, 915 x 412
// sideways, touch, the notch and gesture bar emulated as safe-area insets),
// through the page's own controls only: the switches at the top of the
// first screen; the screen full width upright, beside the pad sideways;
// nothing overlapping and no sideways scroll; every visible button and
// input at least 48 x 48 CSS pixels, 8 pixels from the next one, none
// within the insets at the sides, and none of the first screen's within
// those at the top and the bottom.  A tap on the screen at the title moves
// on; a double tap and a pinch zoom the screen in and out; a reload keeps
// the screen in view; Continue leaves one entry in the Sessions list;
// "Start again" after the end gives the title without a reload.
//
// KNIFEEDGE_PAGE_URL is the served page, KNIFEEDGE_BINARY the native
// program (scripts/web-test.sh sets both).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { onPath, testFolder } from './browser.mjs';
import { tap } from './phone.mjs';
import { canvasPixels, differences, dumpPng, headlessRun } from './screens.mjs';

const pageUrl = process.env.KNIFEEDGE_PAGE_URL;
const binary = process.env.KNIFEEDGE_BINARY;

// Every visible button and input, and the boxes of the page's main parts.
function measure() {
  const box = (el) => { const r = el.getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height }; };
  const targets = [];
  for (const el of document.querySelectorAll('button, input, select, a')) {
    const r = el.getBoundingClientRect();
    const style = getComputedStyle(el);
    if (r.width === 0 || r.height === 0 || style.visibility === 'hidden' || r.bottom <= 0 || r.top >= window.innerHeight) continue;
    if (el.tagName === 'A' && el.closest('p')) continue;  // a link in running text
    targets.push({ name: `${el.tagName}#${el.id} ${el.getAttribute('aria-label') || el.textContent}`.trim(),
                   firstScreen: !!el.closest('#top-bar, #stage'), ...box(el) });
  }
  return {
    width: document.documentElement.clientWidth, height: window.innerHeight,
    scrollWidth: document.documentElement.scrollWidth, targets,
    top: box(document.getElementById('top-bar')), canvas: box(document.getElementById('screen')),
    screen: box(document.getElementById('screen-area')), prompt: box(document.getElementById('prompt-line')),
    pad: box(document.getElementById('keypad')),
    switches: ['language-button', 'night-switch'].map((id) => box(document.getElementById(id))),
  };
}
const overlap = (a, b) => Math.min(a.right, b.right) - Math.max(a.left, b.left) > 0.5 &&
                          Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0.5;
const gap = (a, b) => Math.max(a.left - b.right, b.left - a.right, a.top - b.bottom, b.top - a.bottom);

for (const [width, height, insets] of [[412, 915, { top: 24, bottom: 34, left: 0, right: 0 }],
                                       [915, 412, { top: 0, bottom: 21, left: 44, right: 44 }]]) {
  test(`the page on a phone, ${width} x ${height}`, { timeout: 180000 }, async (t) => {
    assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
    assert.ok(binary && fs.existsSync(binary), `no native program at "${binary}" (KNIFEEDGE_BINARY)`);
    const executablePath = onPath('chromium');
    assert.ok(executablePath, 'chromium is not on PATH (Debian package chromium)');
    const { dir, launch } = testFolder(t, 'knifeedge-phone-page-');
    const title = path.join(dir, 'title');
    assert.equal(headlessRun(title, '').status, 3);

    const context = await launch(executablePath, {
      viewport: { width, height }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true });
    const page = context.pages()[0] ?? await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
    await page.goto(pageUrl);
    const state = { keys: 0 };
    const waits = (n) => page.waitForFunction((k) => window.Module.knifeedge.waitingAfterKeys === k, n, { timeout: 20000 });
    await waits(0);

    await t.test('the first screen: switches at the top, the screen and the pad filling it, nothing overlapping', async () => {
      const m = await page.evaluate(measure);
      assert.equal(m.scrollWidth, m.width, 'the page scrolls sideways');
      for (const s of m.switches) assert.ok(s.top >= insets.top && s.bottom <= m.screen.top + 0.5, 'a switch is not at the top');
      if (height > width) {
        assert.ok(m.canvas.width >= 0.95 * m.width, `the screen is ${m.canvas.width} of ${m.width} px wide`);
        assert.ok(m.prompt.top >= m.screen.bottom && m.pad.top >= m.prompt.bottom, 'the prompt and the pad are not under the screen');
      } else {
        assert.ok(m.pad.left >= m.screen.right && m.prompt.left >= m.screen.right, 'the pad is not beside the screen');
      }
      // No empty band: the pad reaches the bottom of the first screen.
      assert.ok(m.height - insets.bottom - m.pad.bottom <= 16, `the pad ends ${m.height - m.pad.bottom} px above the bottom`);
      const parts = { top: m.top, screen: m.screen, prompt: m.prompt, pad: m.pad };
      for (const [a, x] of Object.entries(parts))
        for (const [b, y] of Object.entries(parts)) if (a < b) assert.ok(!overlap(x, y), `${a} and ${b} overlap`);
    });

    const targetsFit = async (where, least = 15) => {
      const m = await page.evaluate(measure);
      const scrolledToTop = await page.evaluate(() => window.scrollY === 0);
      assert.ok(m.targets.length >= least, `${where}: ${m.targets.length} targets`);
      for (const b of m.targets) {
        assert.ok(b.width >= 48 && b.height >= 48, `${where}: ${b.name} is ${b.width} x ${b.height}`);
        // The content under the first screen scrolls past the top and the
        // bottom; the sides hold for everything.
        assert.ok(b.left >= insets.left - 0.5 && b.right <= m.width - insets.right + 0.5, `${where}: ${b.name} lies within the insets`);
        if (b.firstScreen && scrolledToTop) {
          assert.ok(b.top >= insets.top - 0.5 && b.bottom <= m.height - insets.bottom + 0.5, `${where}: ${b.name} lies within the insets`);
        }
      }
      for (let i = 0; i < m.targets.length; ++i)
        for (let j = i + 1; j < m.targets.length; ++j)
          assert.ok(gap(m.targets[i], m.targets[j]) >= 7.5, `${where}: ${m.targets[i].name} and ${m.targets[j].name} are closer than 8 px`);
    };

    await t.test('every button and input is 48 x 48 px or more, 8 px apart, outside the insets', async () => {
      await targetsFit('the first screen');
      await page.getByRole('button', { name: /^Language of the screen/ }).tap();
      await targetsFit('the language switch open');
      await page.getByRole('button', { name: /^Language of the screen/ }).tap();
    });

    await t.test('a tap on the screen at the title moves on; a double tap and a pinch zoom it in and out', async () => {
      await page.locator('#screen-area').tap();
      await waits(++state.keys);
      assert.equal(await page.evaluate(() => document.getElementById('screen-area').dataset.zoom || '1'), '1');
      await page.locator('#screen-area').tap({ position: { x: 40, y: 40 } });
      await page.locator('#screen-area').tap({ position: { x: 40, y: 40 } });
      assert.ok(Number(await page.locator('#screen-area').getAttribute('data-zoom')) > 1, 'no zoom');
      const zoomed = await page.evaluate(() => document.getElementById('screen').getBoundingClientRect().width);
      assert.ok(zoomed > width * 0.9, 'the screen did not grow');
      assert.equal(await page.evaluate(() => window.Module.knifeedge.waitingAfterKeys), state.keys, 'a tap was a key');
      await page.locator('#screen-area').tap({ position: { x: 40, y: 40 } });
      await page.locator('#screen-area').tap({ position: { x: 40, y: 40 } });
      assert.equal(await page.locator('#screen-area').getAttribute('data-zoom'), '1');
      // Two fingers drawn apart zoom it in; drawn together, out again.
      const area = await page.locator('#screen-area').boundingBox();
      const [cx, cy] = [area.x + area.width / 2, area.y + area.height / 2];
      const fingers = (apart) => [{ x: cx - apart, y: cy, id: 1 }, { x: cx + apart, y: cy, id: 2 }];
      const pinch = async (from, to) => {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(from) });
        for (let step = 1; step <= 5; ++step)
          await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(from + (to - from) * step / 5) });
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      };
      await pinch(20, 80);
      const pinched = Number(await page.locator('#screen-area').getAttribute('data-zoom'));
      assert.ok(pinched > 3 && pinched < 5, `pinched to ${pinched}`);
      await pinch(80, 20);
      assert.equal(await page.locator('#screen-area').getAttribute('data-zoom'), '1');
      assert.equal(await page.evaluate(() => window.Module.knifeedge.waitingAfterKeys), state.keys, 'a pinch was a key');
    });

    await t.test('the Sessions list: 48 px targets, and Continue leaves one entry', async () => {
      await tap(page, state, '200\n1200\n');
      await page.locator('#sessions').scrollIntoViewIfNeeded();
      await targetsFit('at the Sessions list');
      await page.reload();
      await waits(0);
      await page.getByRole('button', { name: 'Continue last session' }).tap();
      state.keys = 1 + 9;
      await waits(state.keys);
      await tap(page, state, '\n');
      const entries = await page.locator('#sessions li').count();
      assert.equal(entries, 1, 'the continued session has more than one entry');
      assert.match(await page.textContent('#sessions li'), /^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \u2014 mirror not reduced yet \u2014 no test yet \(this one\)/);
    });

    await t.test('a reload keeps the screen in view', async () => {
      await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
      assert.ok(await page.evaluate(() => window.scrollY) > 0);
      await page.reload();
      await waits(0);
      const top = await page.evaluate(() => ({ y: window.scrollY, screen: document.getElementById('screen-area').getBoundingClientRect().top,
                                               restoration: window.history.scrollRestoration }));
      assert.equal(top.restoration, 'manual');
      assert.equal(top.y, 0);
      assert.ok(top.screen >= 0 && top.screen < height / 2);
    });

    await t.test('"Start again" after the end gives the title, without a reload', async () => {
      state.keys = 0;
      await page.evaluate(() => { window.stillThisPage = true; });
      await tap(page, state, ' 200\n1200\n\n\n\n\n\n\n0\n0.1\n0.2\n0.3\n\n5');
      await page.waitForFunction(() => window.Module.knifeedge.ended, null, { timeout: 10000 });
      const again = page.getByRole('button', { name: 'Start again' });
      await targetsFit('at the end', 3);
      await again.tap();
      await waits(0);
      assert.equal(await page.evaluate(() => window.stillThisPage), true, 'the page was reloaded');
      assert.equal(differences(await canvasPixels(page), dumpPng(title, 1)), null, 'the title');
      assert.equal(await again.isVisible(), false);
      // The new session's keys are its own.
      await page.locator('#screen-area').tap();
      await waits(1);
      assert.deepEqual(errors, []);
    });
  });
}
