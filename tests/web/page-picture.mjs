// The guide's picture of the page on a phone: the built site served, the
// keys of a key file tapped on the key pad of a 320 x 568 touch screen at
// two device pixels per CSS pixel (so that the screen is drawn at one
// device pixel per screen pixel), and the stage (the program's screen, the
// prompt line and the pad under them) saved as a PNG, the cursor lit.  scripts/guide-pictures.sh runs it.
//
//   node tests/web/page-picture.mjs SITE_DIR KEYS_FILE OUT.png
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

import { chromiumArgs, onPath } from './browser.mjs';
import { tap } from './phone.mjs';
import { serve } from './serve.mjs';

const [site, keys, out] = process.argv.slice(2);
if (!out) {
  console.error('usage: node tests/web/page-picture.mjs SITE_DIR KEYS_FILE OUT.png');
  process.exit(2);
}
const server = await serve(site);
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'knifeedge-picture-'));
let context = null;
try {
  context = await chromium.launchPersistentContext(profile, {
    executablePath: onPath('chromium'), headless: true, chromiumSandbox: process.getuid() !== 0, args: chromiumArgs,
    viewport: { width: 320, height: 568 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const page = context.pages()[0] ?? await context.newPage();
  await page.goto(`http://127.0.0.1:${server.port}/`);
  const state = { keys: 0 };
  await tap(page, state, fs.readFileSync(keys, 'utf8'));
  await page.waitForFunction((n) => window.Module.knifeedge.waitingAfterKeys === n, state.keys, { timeout: 20000 });
  await page.waitForFunction(() => getComputedStyle(document.getElementById('cursor')).visibility === 'visible');
  await page.locator('#stage').screenshot({ path: out });
} finally {
  if (context) await context.close();
  await server.stop();
  fs.rmSync(profile, { recursive: true, force: true });
}
