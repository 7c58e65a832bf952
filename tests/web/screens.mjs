// What the page tests compare: the keys of a key file as the browser types
// them, the headless program's dumps of the same keys, and the canvas's own
// pixels beside them.
//
// KNIFEEDGE_BINARY is the native program (scripts/web-test.sh sets it).
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { PNG } from 'pngjs';

const binary = process.env.KNIFEEDGE_BINARY;

// Key-file items: { key: name for the browser's keyboard } or { shot: true }.
export function items(script) {
  const names = { Enter: 'Enter', Backspace: 'Backspace', Esc: 'Escape', Tab: 'Tab', Up: 'ArrowUp',
                  Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', lt: '<' };
  const out = [];
  for (let i = 0; i < script.length; ++i) {
    const c = script[i];
    if (c === '\n') { out.push({ key: 'Enter' }); continue; }
    if (c !== '<') { out.push({ key: c }); continue; }
    const close = script.indexOf('>', i);
    const name = script.slice(i + 1, close);
    i = close;
    if (name === 'shot') out.push({ shot: true });
    else out.push({ key: names[name] ?? name });  // F1 .. F12 keep their names
  }
  return out;
}

// The headless program typing the same keys; it leaves its dumps and its
// tones in the folder `dump`.
// With `log`, the results of its reductions go to that CSV file.
export function headlessRun(dump, script, log) {
  const keys = dump + '.keys.txt';
  fs.writeFileSync(keys, script);
  const logArgs = log ? ['--log', log] : [];
  return spawnSync(binary, ['--headless', '--keys', keys, '--dump', dump, ...logArgs], { encoding: 'utf8' });
}

// A CSV text with the time column (the second) emptied, row by row.
export function withoutTimes(csv) {
  return csv.split('\r\n').map((row) => row.replace(/^([^,]*),[^,]*/, '$1,')).join('\r\n');
}

export function dumpPng(dump, n) {
  return PNG.sync.read(fs.readFileSync(path.join(dump, String(n).padStart(4, '0') + '.png')));
}

export function dumpText(dump, n) {
  return fs.readFileSync(path.join(dump, String(n).padStart(4, '0') + '.txt'), 'utf8');
}

// The canvas at its own resolution, whatever its size on the page.
export async function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, rgba: btoa(binary) };
  });
}

export function differences(shown, png) {
  if (shown.width !== png.width || shown.height !== png.height)
    return `canvas ${shown.width} x ${shown.height}, dump ${png.width} x ${png.height}`;
  const rgba = Buffer.from(shown.rgba, 'base64');
  let count = 0;
  let first = '';
  for (let i = 0; i < png.width * png.height; ++i) {
    const same = rgba[4 * i] === png.data[4 * i] && rgba[4 * i + 1] === png.data[4 * i + 1] &&
                 rgba[4 * i + 2] === png.data[4 * i + 2] && rgba[4 * i + 3] === 255;
    if (!same && count++ === 0) {
      const hex = (d, k) => [0, 1, 2].map((c) => d[k + c].toString(16).padStart(2, '0')).join('');
      first = `first at (${i % png.width}, ${Math.floor(i / png.width)}): ${hex(rgba, 4 * i)}, not ${hex(png.data, 4 * i)}`;
    }
  }
  return count === 0 ? null : `${count} pixels differ, ${first}`;
}
