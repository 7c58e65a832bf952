// The new user's session of the page tests (page.test.mjs for what the
// page shows, page.timing.mjs for how fast it shows it): its keys, the
// watch over the frames that reach the canvas after a key, and the
// processor time the whole browser has used.
import fs from 'node:fs';

// Title (text mode), a 200 mm f/6 mirror whose diameter is typed with a
// correction, the recommended zones and radii, a sphere, four readings, the
// magnification kept; the table, the curve, then F1 at the menu (a key
// without a character: the wrong-key message and tone).  Written as a key
// file of the headless program: a line break is Enter.  Choice 5 follows.
export const session = '<shot>x2001<Backspace>\n1200\n\n\n\n\n\n\n0\n0.1\n0.2\n0.3\n\n1<shot> 2<shot> \n<F1><shot>';
export const shotNames = ['title', 'table', 'curve', 'menu after F1'];

// Has `page` keep the frames that reach the canvas after the key the test
// arms for (window.knifeedgeWatch.armed = true), at most eight, each with
// its time after that key and the tones started by then.
export function watchFrames(page) {
  return page.evaluate(() => {
    const k = window.Module.knifeedge;
    const show = k.showFrame;
    const watch = { armed: false, keyAt: 0, frames: [] };
    window.knifeedgeWatch = watch;
    document.addEventListener('keydown', () => {
      if (watch.armed && !watch.keyAt) watch.keyAt = performance.now();
    }, true);
    k.showFrame = function (rgba, width, height) {
      show(rgba, width, height);
      if (!watch.keyAt || watch.frames.length >= 8) return;
      const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, width, height).data;
      let binary = '';
      for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      watch.frames.push({ ms: performance.now() - watch.keyAt, tones: k.tones.length, width, height, rgba: btoa(binary) });
    };
  });
}

// Processor time of the whole browser, in clock ticks: the process whose
// command line names the profile folder and every process below it.
export const ticksPerSecond = 100;  // USER_HZ, the same on every Linux
export function browserTicks(profile) {
  const procs = [];
  for (const pid of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(pid)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
      // After the command name in parentheses: state, ppid, ..., utime and
      // stime as the 12th and 13th fields.
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const cmdline = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      procs.push({ pid: Number(pid), ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]), cmdline });
    } catch { /* gone meanwhile */ }
  }
  const tree = new Set(procs.filter((p) => p.cmdline.includes(profile)).map((p) => p.pid));
  for (let grew = true; grew;) {
    grew = false;
    for (const p of procs) if (!tree.has(p.pid) && tree.has(p.ppid)) { tree.add(p.pid); grew = true; }
  }
  return procs.filter((p) => tree.has(p.pid)).reduce((sum, p) => sum + p.ticks, 0);
}
