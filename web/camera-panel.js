// The Camera panel: readings from pictures of the knife-edge shadow at the
// tester.  The phone's rear camera shows the lit mirror, with the disc the
// program finds on the current frame and each zone's two openings drawn
// over it; at each knife position the user types the position (on the key
// pad or the keyboard) and taps "Record", which keeps the frame with it.
// Photos taken earlier can be opened instead, at a first position and a
// step in the order of their names.  A flat picture, the mirror lit whole
// with the knife withdrawn ("Record flat", or a photo opened as one), sets
// each opening's gain in place of the series' own; the panel says that it
// holds one, and "Forget flat" or "Start again" drops it.  From three
// pictures on, each zone's reading and its standard error stand in the
// table as soon as the pictures bracket its null; "Type readings" types
// them into the reading prompts of the program as the key pad does, one
// line a zone, so that the session keeps keys only.  The mirror's diameter
// and zones come from the running session as the program replays it, from
// the last test the page has reduced, or are typed in the panel.
//
// The page turns each frame into 8-bit grey; the program's imaging
// library (Module._knifeedge_camera_*, as read-images uses it) does the
// rest.  The panel's look is camera-panel.css, over custom properties that
// a night style may set.
(function () {
  'use strict';
  const style = document.createElement('link');
  style.rel = 'stylesheet';
  style.href = 'camera-panel.css';
  document.head.appendChild(style);

  const controls = document.getElementById('controls');
  const open = document.createElement('button');
  open.type = 'button';
  open.id = 'show-camera';
  open.textContent = 'Camera';
  open.setAttribute('aria-expanded', 'false');
  const before = document.getElementById('show-tester') || document.getElementById('show-report');
  controls.insertBefore(open, before ? before.nextSibling : null);

  const panel = document.createElement('section');
  panel.id = 'camera-panel';
  panel.className = 'camera-panel';
  panel.hidden = true;
  panel.setAttribute('aria-label', 'Camera');
  panel.innerHTML =
    '<p><label>Mirror diameter, mm <input id="camera-diameter" inputmode="decimal" size="6"></label> ' +
    '<label>Zones\u2019 outer radii, mm <input id="camera-zones" inputmode="decimal" size="24" ' +
    'placeholder="29, 43, 55, 66, 75"></label> ' +
    '<button type="button" id="camera-from-program">From the program</button></p>' +
    '<div class="camera-view"><video id="camera-video" playsinline muted></video>' +
    '<canvas id="camera-overlay" aria-hidden="true"></canvas></div>' +
    '<p><button type="button" id="camera-start">Start camera</button> ' +
    '<label class="camera-file">Open photos\u2026<input type="file" id="camera-photos" accept="image/*" multiple></label> ' +
    '<label>first at, mm <input id="camera-photos-start" inputmode="decimal" size="6"></label> ' +
    '<label>step, mm <input id="camera-photos-step" inputmode="decimal" size="6"></label> ' +
    '<label class="camera-file">Open flat photo\u2026<input type="file" id="camera-flat-photo" accept="image/*"></label></p>' +
    '<p><label>Knife position, mm <input id="camera-knife" inputmode="decimal" size="8"></label> ' +
    '<button type="button" id="camera-record">Record</button> ' +
    '<button type="button" id="camera-forget">Start again</button></p>' +
    '<p><button type="button" id="camera-record-flat">Record flat</button> ' +
    '<button type="button" id="camera-forget-flat" hidden>Forget flat</button> ' +
    '<span id="camera-flat-state">no flat picture</span></p>' +
    '<table id="camera-readings"><caption>Readings from <span id="camera-count">0</span> pictures</caption>' +
    '<thead><tr><th scope="col">Zone</th><th scope="col">Reading, mm</th><th scope="col">SE, mm</th></tr></thead>' +
    '<tbody></tbody></table>' +
    '<p><button type="button" id="camera-type">Type readings</button> ' +
    '<span class="camera-hint">at the program\u2019s first reading prompt</span></p>' +
    '<p id="camera-note" role="status"></p>';
  const after = document.getElementById('tester-view') || controls;
  after.parentNode.insertBefore(panel, after.nextSibling);

  const $ = function (id) { return document.getElementById(id); };
  const video = $('camera-video'), overlay = $('camera-overlay'), note = $('camera-note');
  const knife = $('camera-knife');
  const overlayMaxPx = 640;  // the frame's longer side for the overlay's disc
  const overlayEveryMs = 300;
  let stream = null, overlayTimer = 0;
  let reading = null;   // the last reading of the series, as the program gives it
  let padToKnife = false;

  function module() {
    return window.Module && typeof window.Module._knifeedge_camera_read === 'function' ? window.Module : null;
  }
  function tell(text) { note.textContent = text; }
  function count(n) { panel.dataset.pictures = String(n); $('camera-count').textContent = String(n); }
  // Whether the program holds a flat picture, and from where.
  function flatHeld(text) {
    if (text) panel.dataset.flat = 'held';
    else delete panel.dataset.flat;
    $('camera-flat-state').textContent = text || 'no flat picture';
    $('camera-forget-flat').hidden = !text;
  }

  // A number as typed: "," taken for ".", nothing else around it.
  function typedNumber(text) {
    const t = String(text).trim().replace(',', '.');
    return /^[-+]?([0-9]+\.?[0-9]*|\.[0-9]+)$/.test(t) ? Number(t) : NaN;
  }
  function mirror() {
    const diameter = typedNumber($('camera-diameter').value);
    const zones = $('camera-zones').value.split(/[\s;,]+/).filter(function (s) { return s; }).map(typedNumber);
    if (!(diameter > 0) || zones.length === 0 || zones.some(function (r) { return !(r > 0); })) return null;
    return { diameter: diameter, zones: zones };
  }
  // The running session's mirror (its keys replayed by the program), or
  // else the last test the page has reduced.
  function mirrorFromProgram(quiet) {
    const m = module();
    if (!m) return false;
    let session = '';
    try {
      session = window.localStorage.getItem('knifeedge.session.' + window.localStorage.getItem('knifeedge.last-session')) || '';
    } catch (e) { /* no storage: the results, or typed */ }
    m.knifeedge.cameraSession = session;
    m._knifeedge_camera_session_mirror();
    if (!m.knifeedge.cameraMirror && window.knifeedgeSessions) {
      m.knifeedge.cameraFiles = window.knifeedgeSessions.allResults();
      m._knifeedge_camera_mirror();
    }
    const found = m.knifeedge.cameraMirror;
    if (!found) {
      if (!quiet) tell('The program has no mirror yet: type its diameter and zones, or its data at the program\u2019s prompts.');
      return false;
    }
    $('camera-diameter').value = String(found.diameter);
    $('camera-zones').value = found.zones.join(', ');
    return true;
  }

  // The frame's pixels as 8-bit grey in the program's memory, the
  // longer side at most `maxPx` (0: as it is); calls `use(pointer, width,
  // height)` and frees them.
  function withGrey(source, width, height, maxPx, use) {
    const m = module();
    const factor = maxPx > 0 ? Math.max(1, Math.max(width, height) / maxPx) : 1;
    const w = Math.max(1, Math.round(width / factor)), h = Math.max(1, Math.round(height / factor));
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.drawImage(source, 0, 0, w, h);
    const rgba = context.getImageData(0, 0, w, h).data;
    const pointer = m._malloc(w * h);
    if (!pointer) return null;
    const grey = m.HEAPU8.subarray(pointer, pointer + w * h);
    for (let i = 0, j = 0; j < w * h; i += 4, ++j)
      grey[j] = Math.round(0.299 * rgba[i] + 0.587 * rgba[i + 1] + 0.114 * rgba[i + 2]);
    try { return use(pointer, w, h); } finally { m._free(pointer); }
  }

  function keep(source, width, height, knife_mm) {
    // Larger photos the browser brings down to 4096 px; the program
    // shrinks the rest as read-images does.
    const n = withGrey(source, width, height, Math.max(width, height) > 4096 ? 4096 : 0, function (p, w, h) {
      return module()._knifeedge_camera_add(p, w, h, knife_mm);
    });
    if (n) count(n);
    return n;
  }
  function keepFlat(source, width, height) {
    return withGrey(source, width, height, Math.max(width, height) > 4096 ? 4096 : 0, function (p, w, h) {
      return module()._knifeedge_camera_flat(p, w, h);
    });
  }

  function cell(row, text) { const td = document.createElement('td'); td.textContent = text; row.appendChild(td); }

  // The series read again, the table and the note from its result.
  function readSeries() {
    const m = module(), setup = mirror();
    const body = panel.querySelector('#camera-readings tbody');
    body.textContent = '';
    reading = null;
    if (!setup) { tell('Type the mirror\u2019s diameter and its zones\u2019 outer radii.'); return; }
    if (Number(panel.dataset.pictures || 0) < 3) {
      tell('Record at least three knife positions around the nulls.');
      return;
    }
    const zones = m._malloc(8 * setup.zones.length);
    m.HEAPF64.set(setup.zones, zones / 8);
    m._knifeedge_camera_read(setup.diameter, zones, setup.zones.length);
    m._free(zones);
    const result = m.knifeedge.cameraReading;
    panel.dataset.read = String((Number(panel.dataset.read) || 0) + 1);
    if (!result.ok) {
      const which = result.picture >= 0 ? 'Picture ' + (result.picture + 1) + ': '
        : result.picture === -2 ? 'The flat picture: ' : '';
      tell(which + result.why + '.');
      return;
    }
    reading = result;
    const open = [];
    for (const z of result.zones) {
      const row = document.createElement('tr');
      cell(row, String(z.zone));
      if (z.bracketed) {
        cell(row, z.reading.toFixed(3));
        cell(row, z.se === null ? '\u2013' : '\u00b1' + z.se.toFixed(3));
      } else {
        const td = document.createElement('td');
        td.colSpan = 2;
        td.textContent = z.message;
        row.appendChild(td);
        open.push(z.zone);
      }
      body.appendChild(row);
    }
    tell(open.length ? 'Not yet bracketed: zone ' + open.join(', ') + '.' : 'Every zone has its reading.');
  }

  function record() {
    const m = module();
    if (!m) { tell('The program is still loading.'); return; }
    const knife_mm = typedNumber(knife.value);
    if (!isFinite(knife_mm)) { tell('Type the knife position in mm first.'); return; }
    if (!stream || !video.videoWidth) { tell('Start the camera first.'); return; }
    if (!keep(video, video.videoWidth, video.videoHeight, knife_mm)) { tell('The frame could not be kept.'); return; }
    knife.value = '';
    readSeries();
  }
  // The current frame as the flat picture: no knife position for it.
  function recordFlat() {
    if (!module()) { tell('The program is still loading.'); return; }
    if (!stream || !video.videoWidth) { tell('Start the camera first.'); return; }
    if (!keepFlat(video, video.videoWidth, video.videoHeight)) { tell('The frame could not be kept.'); return; }
    flatHeld('flat picture recorded');
    readSeries();
  }

  // The overlay: the disc of the current frame and each zone's openings,
  // ±20° arcs left and right of the centre along the cut.
  function drawOverlay(disc, scale) {
    const box = video.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    overlay.width = Math.max(1, Math.round(box.width * dpr));
    overlay.height = Math.max(1, Math.round(box.height * dpr));
    const context = overlay.getContext('2d');
    context.clearRect(0, 0, overlay.width, overlay.height);
    if (!disc || !disc.found || !video.videoWidth) return;
    const k = (overlay.width / video.videoWidth) * scale;
    const x = (disc.x + 0.5) * k, y = (disc.y + 0.5) * k, r = disc.r * k;
    const colour = getComputedStyle(panel).getPropertyValue('--camera-overlay').trim() || '#0f0';
    context.strokeStyle = colour;
    context.lineWidth = 2 * dpr;
    context.beginPath();
    context.arc(x, y, r, 0, 2 * Math.PI);
    context.stroke();
    const setup = mirror();
    if (!setup) return;
    const cut = reading ? reading.cut : 0, half = 20 * Math.PI / 180;
    let inner = 0;
    for (const outer of setup.zones) {
      const a = r * inner / (setup.diameter / 2), b = r * outer / (setup.diameter / 2);
      for (const centre of [cut, cut + Math.PI]) {
        context.beginPath();
        context.arc(x, y, b, centre - half, centre + half);
        context.arc(x, y, a, centre + half, centre - half, true);
        context.closePath();
        context.stroke();
      }
      inner = outer;
    }
  }
  function overlayFrame() {
    overlayTimer = 0;
    const m = module();
    if (!stream || panel.hidden) return;
    if (m && video.videoWidth) {
      const width = video.videoWidth, height = video.videoHeight;
      const scale = Math.max(1, Math.max(width, height) / overlayMaxPx);
      withGrey(video, width, height, overlayMaxPx, function (p, w, h) { return m._knifeedge_camera_disc(p, w, h); });
      drawOverlay(m.knifeedge.cameraDisc, width / Math.round(width / scale));
      panel.dataset.frames = String((Number(panel.dataset.frames) || 0) + 1);
    }
    overlayTimer = setTimeout(overlayFrame, overlayEveryMs);
  }

  function startCamera() {
    if (stream) return;
    if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
      tell('This browser gives the page no camera; open photos instead.');
      return;
    }
    navigator.mediaDevices.getUserMedia({
      video: { facingMode: { ideal: 'environment' }, width: { ideal: 1280 }, height: { ideal: 960 } }, audio: false,
    }).then(function (s) {
      stream = s;
      video.srcObject = s;
      return video.play();
    }).then(function () {
      panel.dataset.camera = 'on';
      tell('Type the knife position and tap \u201cRecord\u201d at each position.');
      overlayFrame();
    }).catch(function (e) {
      tell('No camera: ' + (e && e.message || e) + '.');
    });
  }
  function stopCamera() {
    if (!stream) return;
    for (const track of stream.getTracks()) track.stop();
    stream = null;
    video.srcObject = null;
    clearTimeout(overlayTimer);
    overlayTimer = 0;
    delete panel.dataset.camera;
  }

  // An opened photo as a bitmap, or null once the user is told why not.
  async function bitmapOf(file) {
    try {
      return await createImageBitmap(file);
    } catch (e) {
      tell(file.name + ': not a picture this browser can open.');
      return null;
    }
  }

  // Opened photos: in the order of their names, at the first position and
  // then one step further each.
  async function openPhotos(files) {
    const m = module();
    if (!m) { tell('The program is still loading.'); return; }
    const start = typedNumber($('camera-photos-start').value), step = typedNumber($('camera-photos-step').value);
    if (!isFinite(start) || !isFinite(step)) { tell('Type the first photo\u2019s knife position and the step.'); return; }
    const sorted = Array.from(files).sort(function (a, b) { return a.name < b.name ? -1 : a.name > b.name ? 1 : 0; });
    let i = 0;
    for (const file of sorted) {
      const bitmap = await bitmapOf(file);
      if (!bitmap) return;
      const kept = keep(bitmap, bitmap.width, bitmap.height, start + step * i);
      bitmap.close();
      if (!kept) { tell(file.name + ': the picture could not be kept.'); return; }
      ++i;
    }
    readSeries();
    panel.dataset.opened = String((Number(panel.dataset.opened) || 0) + sorted.length);
  }
  async function openFlatPhoto(file) {
    if (!module()) { tell('The program is still loading.'); return; }
    const bitmap = await bitmapOf(file);
    if (!bitmap) return;
    const kept = keepFlat(bitmap, bitmap.width, bitmap.height);
    bitmap.close();
    if (!kept) { tell(file.name + ': the picture could not be kept.'); return; }
    flatHeld('flat picture: ' + file.name);
    readSeries();
  }

  // The readings into the reading prompts: each as three decimals and
  // Enter, as keydown events of the page, which the key pad sends too;
  // each key when the program waits for it, as a hand types, so that the
  // session holds none as typed ahead.
  const program = window.Module.knifeedge;
  const toType = [];
  const programWaits = program.waitingForKey;
  program.waitingForKey = function (keysTaken) {
    programWaits(keysTaken);
    if (toType.length) setTimeout(typeNext, 0);
  };
  function typeNext() {
    if (!toType.length || program.ended) { toType.length = 0; return; }
    document.dispatchEvent(new KeyboardEvent('keydown', { key: toType.shift(), bubbles: true, cancelable: true }));
  }
  function typeReadings() {
    padToKnife = false;
    if (!reading) { tell('No readings yet.'); return; }
    if (toType.length) return;
    const open = reading.zones.filter(function (z) { return !z.bracketed; });
    if (open.length) { tell('Not typed: ' + open.map(function (z) { return z.message; }).join('; ') + '.'); return; }
    for (const z of reading.zones) {
      for (const ch of z.reading.toFixed(3)) toType.push(ch);
      toType.push('Enter');
    }
    typeNext();
    tell('Typed ' + reading.zones.length + ' readings.');
    // The keyboard's keys go to the program again, not to this button.
    $('camera-type').blur();
  }

  // Keys typed in the panel's fields are the fields', not the program's.
  // After the knife field has been tapped, the key pad's keys type into
  // it (Enter records) until a tap elsewhere than the field or the pad.
  window.addEventListener('keydown', function (e) {
    if (panel.contains(e.target)) { e.stopPropagation(); return; }
    if (!padToKnife || panel.hidden || (e.target !== document && e.target !== document.body)) return;
    if (/^[0-9.\-]$/.test(e.key)) knife.value += e.key;
    else if (e.key === 'Backspace') knife.value = knife.value.slice(0, -1);
    else if (e.key === 'Enter') record();
    else return;
    e.stopPropagation();
    e.preventDefault();
  }, true);
  knife.addEventListener('focus', function () { padToKnife = true; });
  knife.addEventListener('keydown', function (e) { if (e.key === 'Enter') record(); });
  document.addEventListener('pointerdown', function (e) {
    const pad = document.getElementById('keypad');
    if (e.target !== knife && !(pad && pad.contains(e.target))) padToKnife = false;
  }, true);

  open.addEventListener('click', function () {
    if (!panel.hidden) {
      panel.hidden = true;
      open.setAttribute('aria-expanded', 'false');
      stopCamera();
      return;
    }
    panel.hidden = false;
    open.setAttribute('aria-expanded', 'true');
    if (!mirror()) mirrorFromProgram(true);
  });
  $('camera-from-program').addEventListener('click', function () { if (mirrorFromProgram(false)) readSeries(); });
  $('camera-start').addEventListener('click', startCamera);
  $('camera-record').addEventListener('click', record);
  $('camera-forget').addEventListener('click', function () {
    const m = module();
    if (m) m._knifeedge_camera_clear();
    count(0);
    flatHeld('');
    readSeries();
  });
  $('camera-record-flat').addEventListener('click', recordFlat);
  $('camera-forget-flat').addEventListener('click', function () {
    const m = module();
    if (m) m._knifeedge_camera_forget_flat();
    flatHeld('');
    readSeries();
  });
  $('camera-flat-photo').addEventListener('change', function (e) {
    const file = e.target.files[0];
    if (!file) return;
    openFlatPhoto(file).finally(function () { e.target.value = ''; });
  });
  $('camera-type').addEventListener('click', typeReadings);
  $('camera-photos').addEventListener('change', function (e) {
    const files = e.target.files;
    openPhotos(files).finally(function () { e.target.value = ''; });
  });
  for (const id of ['camera-diameter', 'camera-zones'])
    $(id).addEventListener('change', function () { if (Number(panel.dataset.pictures || 0) >= 3) readSeries(); });
})();
