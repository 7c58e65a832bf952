// The page's layout on phones and on the desktop, in headless Chromium: on
// a touch screen of 360 x 640 or 412 x 915 held upright the screen takes at
// least 95 % of the width with the key pad under it, held sideways (915 x
// 412) the pad stands beside it and the screen takes the height under the
// switches, at a whole number of device pixels per screen pixel where that
// comes within 5 % of the room; nothing reaches out sideways, every key of
// the pad is at least 48 x 48 CSS pixels, takes no double-tap zoom and
// shows its press, and the explanatory text comes after the pad.  On the
// desktop the pad is hidden until its button shows it, and hidden again.
//
// KNIFEEDGE_PAGE_URL is the served page (scripts/web-test.sh sets it).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import { onPath, testFolder } from './browser.mjs';

const pageUrl = process.env.KNIFEEDGE_PAGE_URL;

// The boxes of the page's parts in CSS pixels, the viewport, and what
// reaches beyond its sides.
function measure() {
  const box = (el) => { const r = el.getBoundingClientRect(); return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height }; };
  const width = document.documentElement.clientWidth;
  const outside = [];
  for (const el of document.body.querySelectorAll('*')) {
    const r = el.getBoundingClientRect();
    if (r.width > 0 && (r.left < -0.5 || r.right > width + 0.5)) outside.push(`${el.tagName}#${el.id}.${el.className}`);
  }
  const keys = Array.from(document.querySelectorAll('#keypad button'), (b) => ({
    name: b.getAttribute('aria-label') || b.textContent, ...box(b), touchAction: getComputedStyle(b).touchAction }));
  return {
    width, height: window.innerHeight, scrollWidth: document.documentElement.scrollWidth, dpr: window.devicePixelRatio,
    screen: box(document.getElementById('screen-area')), pad: box(document.getElementById('keypad')),
    top: box(document.getElementById('top-bar')), about: box(document.getElementById('about')), help: box(document.getElementById('keys')),
    rendering: getComputedStyle(document.getElementById('screen')).imageRendering, outside, keys,
  };
}

test('the page on a phone, upright and sideways', { timeout: 120000 }, async (t) => {
  assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
  const executablePath = onPath('chromium');
  assert.ok(executablePath, 'chromium is not on PATH (Debian package chromium)');

  for (const [width, height, dpr] of [[360, 640, 3], [412, 915, 2.625], [915, 412, 2.625]]) {
    await t.test(`${width} x ${height} at ${dpr} device pixels per CSS pixel`, async (tt) => {
      const { launch } = testFolder(tt, 'knifeedge-layout-');
      const context = await launch(executablePath, {
        viewport: { width, height }, deviceScaleFactor: dpr, isMobile: true, hasTouch: true });
      const page = context.pages()[0] ?? await context.newPage();
      await page.goto(pageUrl);
      await page.waitForFunction(() => window.Module.knifeedge.waitingAfterKeys === 0, null, { timeout: 20000 });
      const m = await page.evaluate(measure);

      assert.equal(m.scrollWidth, m.width, 'the page scrolls sideways');
      assert.deepEqual(m.outside, [], 'elements reach beyond the sides');
      assert.equal(m.keys.length, 15);
      for (const key of m.keys) {
        assert.ok(key.width >= 48 && key.height >= 48, `the key ${key.name} is ${key.width} x ${key.height}`);
        assert.equal(key.touchAction, 'manipulation', `the key ${key.name} takes double-tap zoom`);
      }
      // The screen keeps its shape, on whole device pixels (to the 1/64 CSS
      // pixel that the layout rounds to), within the viewport's height.
      const layoutPx = 1 / 64;
      assert.ok(Math.abs(m.screen.width * 3 - m.screen.height * 4) < 8 * layoutPx, `screen ${m.screen.width} x ${m.screen.height}`);
      const devicePx = Math.round(m.screen.width * dpr);
      assert.ok(Math.abs(m.screen.width * dpr - devicePx) < layoutPx * dpr, `the screen is ${m.screen.width * dpr} device pixels wide`);
      assert.ok(m.screen.bottom <= m.height, 'the screen reaches below the viewport');
      if (height > width) {
        assert.ok(m.screen.width >= 0.95 * m.width, `the screen is ${m.screen.width} of ${m.width} px wide`);
        assert.ok(m.pad.top >= m.screen.bottom, 'the pad is not under the screen');
        assert.ok(m.pad.bottom <= m.height, 'the pad reaches below the viewport');
      } else {
        assert.ok(m.pad.left >= m.screen.right, 'the pad is not beside the screen');
        assert.ok(m.pad.bottom <= m.height, 'the pad reaches below the viewport');
        // The screen takes the height under the switches.
        assert.ok(m.screen.height >= 0.95 * (m.height - m.top.bottom), `the screen is ${m.screen.height} px high`);
      }
      assert.ok(m.about.top >= m.pad.bottom && m.help.top >= m.pad.bottom, 'the explanatory text comes before the pad');
    });
  }
});

test('on the desktop the key pad shows its press and comes and goes with its button', { timeout: 60000 }, async (t) => {
  assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
  const executablePath = onPath('chromium');
  assert.ok(executablePath, 'chromium is not on PATH (Debian package chromium)');
  const { launch } = testFolder(t, 'knifeedge-layout-desktop-');
  const context = await launch(executablePath, { deviceScaleFactor: 1 });
  const page = context.pages()[0] ?? await context.newPage();
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.Module.knifeedge.waitingAfterKeys === 0, null, { timeout: 20000 });
  const screenWidth = () => page.evaluate(() => document.getElementById('screen-area').getBoundingClientRect().width);
  const before = await screenWidth();

  assert.equal(await page.isVisible('#keypad'), false, 'the pad is shown with a mouse and a keyboard');
  const toggle = page.getByRole('button', { name: 'Key pad' });
  await toggle.click();
  assert.equal(await page.isVisible('#keypad'), true);
  assert.equal(await toggle.getAttribute('aria-pressed'), 'true');
  // Pressed, the key looks otherwise until it is let go.
  const seven = page.getByRole('button', { name: '7', exact: true });
  const look = () => seven.evaluate((b) => getComputedStyle(b).backgroundColor);
  const idle = await look();
  const box = await seven.boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  assert.notEqual(await look(), idle, 'a pressed key looks as before');
  await page.mouse.up();
  // The tap was a key: the title has gone.
  await page.waitForFunction(() => window.Module.knifeedge.waitingAfterKeys === 1, null, { timeout: 20000 });
  await page.mouse.move(0, 0);
  assert.equal(await look(), idle);

  await toggle.click();
  assert.equal(await page.isVisible('#keypad'), false);
  assert.equal(await screenWidth(), before, 'the screen did not take its room back');
});
