// The Camera panel in headless Chromium.  The series: a 150 mm f/8
// paraboloid of five zones as the program's own simulator shows it under
// the knife at fifteen positions that bracket every zone's null, read by
// `knifeedge read-images` on the same pictures.  The page's camera is a
// canvas stream that shows one picture of the series at a time; at each
// position the knife's place is typed (the first on the key pad) and
// "Record" tapped, and the panel's readings agree with the command's
// within the command's standard error, a zone's reading standing as soon
// as its null is bracketed.  "Type readings" types them into the program's
// reading prompts: the session holds them as key lines and the reduction
// takes them.  Opening the same pictures as photos reads the same.  The
// panel takes the mirror from the program once its data are typed (none
// halfway through them), and keys typed in the panel stay there.  A flat
// picture (the simulator's knife withdrawn past the light) opened as a
// photo or recorded from the camera after the series gives the readings
// of `read-images --flat`; a knife picture recorded as the flat one is
// named as the flat picture at fault, and forgetting it reads as before.
//
// KNIFEEDGE_PAGE_URL is the served page, KNIFEEDGE_BINARY the native
// program (scripts/web-test.sh sets both).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { PNG } from 'pngjs';

import { onPath, testFolder } from './browser.mjs';

const pageUrl = process.env.KNIFEEDGE_PAGE_URL;
const binary = process.env.KNIFEEDGE_BINARY;

// The mirror as typed at the program's prompts, up to the first reading.
const mirrorKeys = '\n150\n1200\n5\n-1\n29\n43\n55\n66\n75\n';
const zones = [29, 43, 55, 66, 75];
// The readings its surface is made from for the simulator.
const surfaceKeys = mirrorKeys + '0\n0.15\n0.30\n0.46\n0.63\n100\n5';
const start_mm = 0.2, step_mm = 0.06, positions = 15, side_px = 400;

// The rows of a results CSV as objects of its header's names.
function csvRows(csv) {
  const [header, ...rows] = csv.split(/\r?\n/).filter((l) => l);
  const names = header.split(',');
  return rows.map((r) => Object.fromEntries(r.split(',').map((v, i) => [names[i], v])));
}

test('the Camera panel reads a series from the camera and from photos as read-images does, and types it into the prompts',
     { skip: !binary, timeout: 180000 }, async (t) => {
  assert.ok(pageUrl, 'KNIFEEDGE_PAGE_URL is not set (run scripts/web-test.sh)');
  const folder = testFolder(t, 'knifeedge-camera-');
  const run = (args) => execFileSync(binary, args, { cwd: folder.dir, encoding: 'utf8' });
  fs.writeFileSync(path.join(folder.dir, 'surface.keys'), surfaceKeys);
  run(['--headless', '--no-session', '--keys', 'surface.keys', '--log', 'surface.csv']);
  const pictures = [];
  for (let i = 0; i < positions; ++i) {
    const name = 'knife' + String(i).padStart(2, '0') + '.png';
    run(['simulate', '--foucault', (start_mm + step_mm * i).toFixed(3), '--size', String(side_px), '-o', name, 'surface.csv']);
    pictures.push(path.join(folder.dir, name));
  }
  const readImages = (more) => JSON.parse(run(['read-images', '--knife', start_mm + ':' + step_mm, '--mirror', 'surface.csv',
                                              '--json', ...more, ...pictures.map((p) => path.basename(p))]));
  const expected = readImages([]).zones;
  assert.equal(expected.length, zones.length);
  for (const z of expected) assert.ok(z.reading_mm !== null && z.standard_error_mm > 0, `read-images: ${JSON.stringify(z)}`);
  // The flat picture: the knife's edge at the light's far side, where it
  // covers none of it (the light's half width comes from the command's
  // refusal of an edge past it).  A lit disc: every point well inside the
  // rim at the one lit level, every point well outside it black.
  const flatAt = (start_mm + step_mm * 7).toFixed(3);
  let refusal = '';
  try {
    execFileSync(binary, ['simulate', '--foucault', flatAt + ':-1000', '--size', String(side_px), '-o', 'none.png', 'surface.csv'],
                 { cwd: folder.dir, encoding: 'utf8', stdio: 'pipe' });
  } catch (e) { refusal = String(e.stderr); }
  const light = refusal.match(/in the knife plane, -([0-9.]+) to \+([0-9.]+) mm/);
  assert.ok(light, `simulate's refusal: ${refusal}`);
  const flatName = 'flat.png';
  run(['simulate', '--foucault', flatAt + ':-' + (Number(light[1]) - 0.0005).toFixed(4), '--size', String(side_px), '-o',
       flatName, 'surface.csv']);
  const flatPicture = path.join(folder.dir, flatName);
  {
    const { data, width } = PNG.sync.read(fs.readFileSync(flatPicture));
    const centre = (width - 1) / 2;
    let lit = null, dark = 0;
    for (let y = 0; y < width; ++y)
      for (let x = 0; x < width; ++x) {
        const r = Math.hypot(x - centre, y - centre) / (width / 2), grey = data[4 * (y * width + x)];
        if (r < 0.97) {
          lit ??= grey;
          assert.ok(grey === lit && grey > 100, `flat picture at ${x}, ${y}: ${grey}, the disc ${lit}`);
        } else if (r > 1.03) dark = Math.max(dark, grey);
      }
    assert.equal(dark, 0, 'the flat picture outside its disc');
  }
  const withFlat = readImages(['--flat', flatName]);
  assert.equal(withFlat.flat, flatName);
  for (const z of withFlat.zones)
    assert.ok(z.reading_mm !== null && z.standard_error_mm > 0, `read-images --flat: ${JSON.stringify(z)}`);
  // Two pictures in a row differ by this much at least (mean absolute
  // difference of grey levels): a frame nearer its picture than a third of
  // it is that picture and not the last one.
  const greys = pictures.map((p) => PNG.sync.read(fs.readFileSync(p)).data);
  let apart = Infinity;
  for (let i = 1; i < greys.length; ++i) {
    let sum = 0;
    for (let k = 0; k < greys[i].length; k += 4) sum += Math.abs(greys[i][k] - greys[i - 1][k]);
    apart = Math.min(apart, sum / (greys[i].length / 4));
  }
  assert.ok(apart > 0.5, `successive pictures differ by ${apart} grey levels only`);

  const browser = onPath('chromium');
  assert.ok(browser, 'chromium on PATH');
  const context = await folder.launch(browser);
  // The camera: a canvas's stream, the canvas showing one picture of the
  // series at a time.
  await context.addInitScript((side) => {
    if (window !== window.top) return;
    const canvas = document.createElement('canvas');
    canvas.width = side;
    canvas.height = side;
    const drawing = canvas.getContext('2d');
    drawing.fillRect(0, 0, side, side);
    let shown = null;
    window.fakeCamera = {
      asked: null,
      async show(url) {
        const image = new Image();
        image.src = url;
        await image.decode();
        drawing.drawImage(image, 0, 0);
        shown = image;
      },
      // Mean absolute difference of the video's frame from the canvas.
      shownApart() {
        const video = document.getElementById('camera-video');
        if (!video || video.videoWidth !== side) return Infinity;
        const copy = document.createElement('canvas');
        copy.width = side;
        copy.height = side;
        const c = copy.getContext('2d', { willReadFrequently: true });
        c.drawImage(video, 0, 0);
        const a = c.getImageData(0, 0, side, side).data, b = drawing.getImageData(0, 0, side, side).data;
        let sum = 0;
        for (let i = 0; i < a.length; i += 4) sum += Math.abs(a[i] - b[i]);
        return sum / (a.length / 4);
      },
    };
    navigator.mediaDevices.getUserMedia = async (constraints) => {
      window.fakeCamera.asked = constraints;
      // A stream's frames come as its canvas is painted: painted again
      // and again, as a camera sends its frames.
      setInterval(() => { if (shown) drawing.drawImage(shown, 0, 0); else drawing.fillRect(0, 0, side, side); }, 40);
      return canvas.captureStream();
    };
  }, side_px);
  const page = context.pages()[0] ?? await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.Module && typeof window.Module._knifeedge_camera_read === 'function' &&
                             window.Module.knifeedge.waitingAfterKeys === 0, null, { timeout: 30000 });
  const programWaitsAfter = (n) => page.waitForFunction((k) => window.Module.knifeedge.waitingAfterKeys === k, n,
                                                        { timeout: 20000 });

  const typeToProgram = async (keys) => {
    await page.evaluate(() => document.activeElement && document.activeElement.blur());
    for (const c of keys) {
      await programWaitsAfter(taken);
      await page.keyboard.press(c === '\n' ? 'Enter' : c);
      ++taken;
    }
    await programWaitsAfter(taken);
  };
  // Halfway through the mirror's data the program has no mirror to give.
  let taken = 0;
  const halfway = mirrorKeys.indexOf('5\n');
  await typeToProgram(mirrorKeys.slice(0, halfway));
  await page.click('#show-camera');
  await page.click('#camera-from-program');
  assert.equal(await page.inputValue('#camera-diameter'), '');
  assert.equal(await page.inputValue('#camera-zones'), '');
  // At the first reading prompt it gives the mirror as typed.
  await typeToProgram(mirrorKeys.slice(halfway));
  await page.click('#camera-from-program');
  assert.equal(await page.inputValue('#camera-diameter'), '150');
  assert.equal(await page.inputValue('#camera-zones'), zones.join(', '));
  // What is typed in the panel is the panel's, not the program's.
  await page.fill('#camera-zones', zones.join(' '));
  assert.equal(await page.evaluate(() => window.Module.knifeedge.waitingAfterKeys), taken, 'a key reached the program');
  await page.click('#camera-start');
  await page.waitForFunction(() => document.getElementById('camera-panel').dataset.camera === 'on', null, { timeout: 10000 });
  assert.deepEqual(await page.evaluate(() => window.fakeCamera.asked.video.facingMode), { ideal: 'environment' });

  const tableRows = () => page.$$eval('#camera-readings tbody tr', (rows) => rows.map((r) => Array.from(r.cells, (c) => c.textContent)));
  const panelReading = () => page.evaluate(() => window.Module.knifeedge.cameraReading);
  let firstBracketed = null;
  const showOnCamera = async (file) => {
    const url = 'data:image/png;base64,' + fs.readFileSync(file).toString('base64');
    await page.evaluate((u) => window.fakeCamera.show(u), url);
    await page.waitForFunction((limit) => window.fakeCamera.shownApart() < limit, apart / 3, { timeout: 10000 });
  };
  const picturesHeld = (n) => page.waitForFunction((k) => document.getElementById('camera-panel').dataset.pictures === String(k),
                                                   n, { timeout: 10000 });
  for (let i = 0; i < positions; ++i) {
    await showOnCamera(pictures[i]);
    const knife = (start_mm + step_mm * i).toFixed(2);
    if (i === 0) {
      // On the key pad, after a tap on the field.
      if (await page.locator('#keypad').isHidden()) await page.click('#keypad-toggle');
      await page.click('#camera-knife');
      for (const c of knife) await page.click(`#keypad button[data-key="${c}"]`);
      assert.equal(await page.inputValue('#camera-knife'), knife);
    } else {
      await page.fill('#camera-knife', knife);
    }
    await page.click('#camera-record');
    await picturesHeld(i + 1);
    if (i >= 2) {
      const rows = await tableRows();
      assert.equal(rows.length, zones.length);
      const bracketed = rows.filter((r) => r.length === 3).length;
      if (firstBracketed === null && bracketed > 0 && bracketed < zones.length) firstBracketed = rows;
      // A zone not yet bracketed is named with the side to take more on.
      for (const r of rows) if (r.length === 2) assert.match(r[1], /^zone \d+: /);
    }
  }
  assert.ok(firstBracketed, 'some zones had their readings while others still waited');
  assert.equal(await page.evaluate(() => window.Module.knifeedge.waitingAfterKeys), taken, 'a key reached the program');
  // The overlay followed the camera and found its disc.
  await page.waitForFunction(() => Number(document.getElementById('camera-panel').dataset.frames) >= 2, null, { timeout: 10000 });
  const disc = await page.evaluate(() => window.Module.knifeedge.cameraDisc);
  assert.ok(disc.found && Math.abs(disc.r - side_px / 2) < 4, `overlay disc ${JSON.stringify(disc)}`);

  const compare = (reading, how, native = expected) => {
    assert.equal(reading.ok, true, how + ': ' + JSON.stringify(reading));
    t.diagnostic(how + ' - read-images, mm (its SE): ' + reading.zones.map((z, i) =>
      (z.reading - native[i].reading_mm).toFixed(5) + ' (' + native[i].standard_error_mm.toFixed(5) + ')').join(', '));
    reading.zones.forEach((z, i) => {
      const e = native[i];
      assert.equal(z.bracketed, true, `${how}: zone ${z.zone}: ${z.message}`);
      assert.ok(Math.abs(z.reading - e.reading_mm) <= e.standard_error_mm,
                `${how}: zone ${z.zone}: ${z.reading} mm against read-images' ${e.reading_mm} +- ${e.standard_error_mm}`);
    });
  };
  const fromCamera = await panelReading();
  compare(fromCamera, 'camera');
  const rows = await tableRows();
  rows.forEach((r, i) => assert.deepEqual(r, [String(i + 1), fromCamera.zones[i].reading.toFixed(3),
                                              '\u00b1' + fromCamera.zones[i].se.toFixed(3)]));

  // Type readings: the prompts take them as typed keys.
  const lines = fromCamera.zones.map((z) => z.reading.toFixed(3) + '\n').join('');
  await page.click('#camera-type');
  taken += lines.length;
  await programWaitsAfter(taken);
  await typeToProgram('100\n');
  await page.waitForFunction(() => window.knifeedgeSessions.results() !== '', null, { timeout: 20000 });
  const session = await page.evaluate(() =>
    window.localStorage.getItem('knifeedge.session.' + window.localStorage.getItem('knifeedge.last-session')));
  assert.equal(session, mirrorKeys + lines + '100\n');
  const reduced = csvRows(await page.evaluate(() => window.knifeedgeSessions.results()));
  assert.deepEqual(reduced.map((r) => Number(r.reading_mm)), fromCamera.zones.map((z) => Number(z.reading.toFixed(3))));

  // At the menu, the mirror of the test just reduced.
  await page.fill('#camera-diameter', '');
  await page.fill('#camera-zones', '');
  await page.click('#camera-from-program');
  assert.equal(await page.inputValue('#camera-diameter'), '150');
  assert.equal(await page.inputValue('#camera-zones'), zones.join(', '));

  // The same pictures opened as photos, in the order of their names.
  await page.click('#camera-forget');
  assert.equal(await page.evaluate(() => document.getElementById('camera-panel').dataset.pictures), '0');
  await page.fill('#camera-photos-start', String(start_mm));
  await page.fill('#camera-photos-step', String(step_mm));
  await page.setInputFiles('#camera-photos', [...pictures].reverse());
  await page.waitForFunction((n) => document.getElementById('camera-panel').dataset.opened === String(n), positions,
                             { timeout: 20000 });
  const fromPhotos = await panelReading();
  compare(fromPhotos, 'photos');
  // The same pixels as read-images decodes: the same readings.
  fromPhotos.zones.forEach((z, i) => assert.ok(Math.abs(z.reading - expected[i].reading_mm) < 1e-6,
                                               `photos: zone ${z.zone}: ${z.reading} against ${expected[i].reading_mm}`));
  // A file that is no picture is named, and the series stays as it was.
  await page.setInputFiles('#camera-photos', { name: 'notes.txt', mimeType: 'text/plain', buffer: Buffer.from('0.2\n') });
  await page.waitForFunction(() => document.getElementById('camera-note').textContent.startsWith('notes.txt: '), null,
                             { timeout: 10000 });
  assert.equal(await page.evaluate(() => document.getElementById('camera-panel').dataset.pictures), String(positions));

  // The flat photo beside them: the readings of read-images --flat, to the
  // same pixels.
  const flatState = () => page.textContent('#camera-flat-state');
  assert.equal(await flatState(), 'no flat picture');
  assert.equal(fromPhotos.flat, false);
  await page.setInputFiles('#camera-flat-photo', flatPicture);
  await page.waitForFunction(() => document.getElementById('camera-panel').dataset.flat === 'held', null, { timeout: 10000 });
  await page.waitForFunction(() => window.Module.knifeedge.cameraReading.flat === true, null, { timeout: 10000 });
  assert.equal(await flatState(), 'flat picture: ' + flatName);
  const flatPhotos = await panelReading();
  compare(flatPhotos, 'photos, flat photo', withFlat.zones);
  flatPhotos.zones.forEach((z, i) => assert.ok(Math.abs(z.reading - withFlat.zones[i].reading_mm) < 1e-6,
                                               `flat photo: zone ${z.zone}: ${z.reading} against ${withFlat.zones[i].reading_mm}`));
  // "Start again" forgets the flat picture with the series.
  await page.click('#camera-forget');
  assert.equal(await flatState(), 'no flat picture');
  assert.equal(await page.evaluate(() => document.getElementById('camera-panel').dataset.flat), undefined);

  // From the camera: the series, read with its own gains (no flat kept
  // from before), then the flat frame, with no knife position for it.
  for (let i = 0; i < positions; ++i) {
    await showOnCamera(pictures[i]);
    await page.fill('#camera-knife', (start_mm + step_mm * i).toFixed(2));
    await page.click('#camera-record');
    await picturesHeld(i + 1);
  }
  compare(await panelReading(), 'camera again');
  assert.equal((await panelReading()).flat, false);
  await showOnCamera(flatPicture);
  await page.click('#camera-record-flat');
  assert.equal(await flatState(), 'flat picture recorded');
  const flatCamera = await panelReading();
  assert.equal(flatCamera.flat, true);
  compare(flatCamera, 'camera, flat frame', withFlat.zones);

  // A knife picture recorded as the flat one: one line that names the flat
  // picture, and no readings.
  await showOnCamera(pictures[7]);
  await page.click('#camera-record-flat');
  await page.waitForFunction(() => window.Module.knifeedge.cameraReading.ok === false, null, { timeout: 10000 });
  assert.equal((await panelReading()).picture, -2);
  const fault = await page.textContent('#camera-note');
  assert.match(fault, /^The flat picture: [^\n]+\.$/);
  assert.deepEqual(await tableRows(), []);
  // Forgotten, the series reads again with its own gains.
  await page.click('#camera-forget-flat');
  assert.equal(await flatState(), 'no flat picture');
  const unflat = await panelReading();
  assert.equal(unflat.flat, false);
  compare(unflat, 'camera, flat forgotten');
  assert.deepEqual(errors, []);
});
