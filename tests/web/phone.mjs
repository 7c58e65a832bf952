// A phone for the page tests: Chromium's emulation of a touch screen
// without a keyboard, and keys tapped on the page's key pad.
import assert from 'node:assert/strict';

import { items } from './screens.mjs';

// A phone of 412 x 915 CSS pixels at 2.625 device pixels each, held upright.
export const phone = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };

// The pad's key for each key of a key file, by its accessible name.
const padNames = { Enter: 'Enter', Backspace: 'Backspace', ' ': 'Any key', '.': 'point', '-': 'minus' };
export function padKey(key) {
  const name = padNames[key] ?? (/^[0-9]$/.test(key) ? key : null);
  assert.ok(name, `the pad has no key "${key}"`);
  return name;
}

// Taps the keys of `script` on the pad of `page`, each once the program
// waits for it; at each <shot> `onShot()`.  `state.keys` counts the keys
// the program has taken.
export async function tap(page, state, script, onShot = async () => {}) {
  for (const item of items(script)) {
    await page.waitForFunction((n) => window.Module.knifeedge.waitingAfterKeys === n, state.keys, { timeout: 20000 });
    if (item.shot) { await onShot(); continue; }
    await page.getByRole('button', { name: padKey(item.key), exact: true }).tap();
    ++state.keys;
  }
}
