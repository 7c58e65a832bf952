// The time to the program's first screen (its title) on an emulated phone
// (412 x 915, touch) whose processor runs at a quarter speed (Chromium's
// CPU throttling of 4): from the navigation to the page's mark
// "knifeedge-first-screen", set in the frame that paints the first screen.
// The page is loaded once to fill the browser's cache, then `loads` times.
//
// The wait for the mark is one expression evaluated through the DevTools
// protocol in the page, which resolves when the mark is made: Playwright's
// own waits would inject its scripts into each new page and poll every
// frame, work of the test's on the page's thread that a phone never does.
//
// Used by first-screen.timing.mjs (the page tests) and bench.mjs (the
// page's benchmark), which judge the figures each by its own bound.
import { onPath } from './browser.mjs';
import { phone } from './phone.mjs';

export const budgetMs = 300;

// In the browser: the mark's time once it is made, and the page's view.
const markMade = `new Promise((resolve) => {
  const made = () => {
    const mark = performance.getEntriesByName('knifeedge-first-screen')[0];
    if (!mark) return false;
    resolve({ ms: mark.startTime, night: document.documentElement.classList.contains('night') });
    return true;
  };
  if (!made()) new PerformanceObserver((list, observer) => { if (made()) observer.disconnect(); }).observe({ type: 'mark' });
})`;

// The loads of `pageUrl` in the browser that `folder` (browser.mjs's
// testFolder) launches, in the view the browser asks for by `scheme`
// ('dark' or 'light'): { night (the page's view at its first load), times
// (ms, in the order of the loads), median }.
export async function firstScreenLoads(folder, pageUrl, scheme, loads = 20) {
  const executablePath = onPath('chromium');
  if (!executablePath) throw new Error('chromium is not on PATH (Debian package chromium)');
  const context = await folder.launch(executablePath, { ...phone, colorScheme: scheme });
  const page = context.pages()[0] ?? await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  const firstScreen = async () => {
    const reply = await cdp.send('Runtime.evaluate', { expression: markMade, awaitPromise: true, returnByValue: true });
    if (reply.exceptionDetails) throw new Error(`the page's mark was not read: ${reply.exceptionDetails.text}`);
    return reply.result.value;
  };
  await page.goto(pageUrl, { waitUntil: 'commit' });
  const { night } = await firstScreen();
  const times = [];
  for (let n = 0; n < loads; ++n) {
    await page.reload({ waitUntil: 'commit' });
    times.push((await firstScreen()).ms);
  }
  const sorted = [...times].sort((a, b) => a - b);
  const half = Math.floor(loads / 2);
  const median = loads % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
  return { night, times, median };
}

// One line of the loads for a log.
export function describeLoads(scheme, { times, median }) {
  const sorted = [...times].sort((a, b) => a - b);
  return `first screen, ${scheme === 'dark' ? 'night' : 'day'}, CPU / 4: median ${median.toFixed(0)} ms of ` +
         `${times.length} loads (${sorted[0].toFixed(0)} to ${sorted[sorted.length - 1].toFixed(0)} ms): ` +
         times.map((x) => x.toFixed(0)).join(' ');
}
