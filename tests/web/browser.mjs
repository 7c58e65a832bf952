// Headless Chromium for the page tests: where a program lies on PATH, and a
// folder of a test's own in which a browser keeps its profile.  When the
// test ends the browser goes first (it writes into its profile until it has
// closed; one that has not closed within ten seconds is left to the end of
// the run), then the folder.
//
//   const folder = testFolder(t, 'knifeedge-web-');
//   const context = await folder.launch(onPath('chromium'), { deviceScaleFactor: 1 });
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

// The first executable `program` along PATH, or null.
export function onPath(program) {
  for (const dir of (process.env.PATH ?? '').split(path.delimiter)) {
    const candidate = path.join(dir, program);
    try { fs.accessSync(candidate, fs.constants.X_OK); return candidate; } catch { /* next */ }
  }
  return null;
}

// What every test's Chromium runs with: no GPU, nothing fetched beyond
// what a page asks for.
export const chromiumArgs = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                             '--disable-component-update', '--disable-sync'];

// A new folder under the temporary directory named from `prefix`, removed
// when test `t` ends.  Its `launch(executablePath, options)` starts the
// browser with its profile in the folder's "profile" (`profile`), the
// window 1600 x 1300, nothing fetched beyond what a page asks for, and
// `options` on top.
export function testFolder(t, prefix) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  const profile = path.join(dir, 'profile');
  let context = null;
  t.after(async () => {
    if (context) await Promise.race([context.close(), new Promise((resolve) => setTimeout(resolve, 10000).unref())]);
    fs.rmSync(dir, { recursive: true, force: true, maxRetries: 3 });
  });
  return {
    dir,
    profile,
    async launch(executablePath, options = {}) {
      context = await chromium.launchPersistentContext(profile, {
        executablePath,
        headless: true,
        chromiumSandbox: process.getuid() !== 0,
        args: chromiumArgs,
        viewport: { width: 1600, height: 1300 },
        ...options,
      });
      return context;
    },
  };
}
