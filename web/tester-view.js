// The Tester view: any test the page keeps, as the Foucault tester, the
// Ronchi grating or the star shows it.  Sliders set the knife's distance
// from the centre of curvature and its cut, the grating's lines and
// offset, the star's defocus.  While a slider moves, each frame of the
// display redraws the picture with the geometric tester (the star on a
// coarse grid); when it rests, the diffraction model's picture follows.
// The program draws (Module._knifeedge_tester_draw, the optics of
// `knifeedge simulate`); this file only asks and shows.
(function () {
  'use strict';
  const controls = document.getElementById('controls');
  const open = document.createElement('button');
  open.type = 'button';
  open.id = 'show-tester';
  open.textContent = 'Tester view';
  open.setAttribute('aria-expanded', 'false');
  const report = document.getElementById('show-report');
  controls.insertBefore(open, report ? report.nextSibling : null);

  const view = document.createElement('section');
  view.id = 'tester-view';
  view.hidden = true;
  view.setAttribute('aria-label', 'Tester view');
  view.innerHTML =
    '<p><label>Test <select id="tester-test"></select></label> ' +
    '<label>View <select id="tester-kind"><option value="0">Foucault</option>' +
    '<option value="1">Ronchi</option><option value="2">Star</option></select></label></p>' +
    '<p class="tester-foucault"><label>Knife from the centre of curvature, mm ' +
    '<input type="range" id="tester-offset" step="0.001"></label> <output id="tester-offset-value"></output></p>' +
    '<p class="tester-foucault"><label>Knife cut, mm <input type="range" id="tester-cut" step="0.0005"></label> ' +
    '<output id="tester-cut-value"></output></p>' +
    '<p class="tester-ronchi"><label>Lines per inch <input type="range" id="tester-lines" min="20" max="200" step="1" value="100"></label> ' +
    '<output id="tester-lines-value"></output></p>' +
    '<p class="tester-ronchi"><label>Grating from the centre of curvature, mm ' +
    '<input type="range" id="tester-grating" step="0.01"></label> <output id="tester-grating-value"></output></p>' +
    '<p class="tester-star"><label>Defocus, waves P-V (outside focus positive) ' +
    '<input type="range" id="tester-defocus" min="-12" max="12" step="0.25" value="4"></label> ' +
    '<output id="tester-defocus-value"></output></p>' +
    '<canvas id="tester-canvas" class="night-picture" width="256" height="256" role="img" aria-label="The mirror as the tester shows it"></canvas>' +
    '<p id="tester-note" role="status"></p>';
  // The page's place for panels, where the night view reaches them too.
  const panels = document.getElementById('panels');
  if (panels) panels.appendChild(view); else controls.parentNode.insertBefore(view, controls.nextSibling);
  const $ = function (id) { return document.getElementById(id); };
  const canvas = $('tester-canvas');
  const context = canvas.getContext('2d');
  const note = $('tester-note');
  const sliders = ['tester-offset', 'tester-cut', 'tester-lines', 'tester-grating', 'tester-defocus'];
  const moving = 128, resting = 256;  // pixels across while a slider moves and when it rests
  const slit_mm = 0.02;
  let tests = [];
  let frameAsked = false, restTimer = 0;

  // A canvas off the page for each smaller picture's side.
  const smallCanvases = {};
  function smallCanvas(side) {
    if (!smallCanvases[side]) {
      const c = document.createElement('canvas');
      c.width = side;
      c.height = side;
      smallCanvases[side] = { canvas: c, context: c.getContext('2d') };
    }
    return smallCanvases[side];
  }

  function module() { return window.Module && typeof window.Module._knifeedge_tester_draw === 'function' ? window.Module : null; }
  function value(id) { return Number($(id).value); }

  // The stage's range for the chosen test: the paraboloid's nulls run to
  // r^2 / 2R at the edge; a quarter of that again either side.
  function ranges() {
    const t = tests[value('tester-test')];
    if (!t) return;
    const edge = (t.diameter / 2) * (t.diameter / 2) / (2 * t.radius);
    const set = function (id, min, max, v) { const s = $(id); s.min = min; s.max = max; s.value = v; };
    set('tester-offset', (-0.25 * edge).toFixed(3), (1.25 * edge).toFixed(3), (0.5 * edge).toFixed(3));
    set('tester-cut', -0.05, 0.05, 0);
    set('tester-grating', (-4 * edge).toFixed(2), (4 * edge).toFixed(2), (-2 * edge).toFixed(2));
  }

  function showKind() {
    const kind = value('tester-kind');
    for (const [name, k] of [['tester-foucault', 0], ['tester-ronchi', 1], ['tester-star', 2]])
      for (const p of view.getElementsByClassName(name)) p.hidden = kind !== k;
  }

  function draw(diffraction) {
    const m = module();
    if (!m || tests.length === 0) return;
    for (const id of sliders) $(id + '-value').textContent = $(id).value;
    const kind = value('tester-kind');
    const a = kind === 0 ? value('tester-offset') : kind === 1 ? value('tester-lines') : value('tester-defocus');
    const b = kind === 0 ? value('tester-cut') : kind === 1 ? value('tester-grating') : 0;
    const side = diffraction ? resting : moving;
    if (!m._knifeedge_tester_draw(value('tester-test'), kind, a, b, slit_mm, diffraction ? 1 : 0, side)) {
      note.textContent = 'These values make no picture.';
      return;
    }
    // On the canvas within this frame: a smaller picture through a canvas
    // of its own size, scaled as it is drawn.
    const picture = m.knifeedge.testerPicture;
    if (picture.side === canvas.width) {
      context.putImageData(picture.image, 0, 0);
    } else {
      const small = smallCanvas(picture.side);
      small.context.putImageData(picture.image, 0, 0);
      context.imageSmoothingEnabled = true;
      context.drawImage(small.canvas, 0, 0, canvas.width, canvas.height);
    }
    // At rest, what the next slider's first frame needs.
    if (diffraction) m._knifeedge_tester_prepare(value('tester-test'), moving);
    note.textContent = diffraction ? 'Diffraction model.' : 'Geometric model.';
    view.dataset.drawn = String((Number(view.dataset.drawn) || 0) + 1);
    view.dataset.model = diffraction ? 'diffraction' : 'geometric';
  }

  // A slider's move asks for one frame; when none has come for a quarter
  // of a second, the diffraction picture.
  function moved() {
    if (!frameAsked) {
      frameAsked = true;
      window.requestAnimationFrame(function () { frameAsked = false; draw(false); });
    }
    clearTimeout(restTimer);
    restTimer = setTimeout(function () { draw(true); }, 250);
  }

  function load() {
    const m = module();
    const kept = window.knifeedgeSessions ? window.knifeedgeSessions.allResults() : [];
    if (!m) { note.textContent = 'The program is still loading.'; return false; }
    if (kept.length === 0) { note.textContent = 'No test has been reduced yet.'; return false; }
    m.knifeedge.testerFiles = kept;
    m._knifeedge_tester_load();
    tests = m.knifeedge.testerTests || [];
    const select = $('tester-test');
    select.textContent = '';
    tests.forEach(function (t, i) {
      const option = document.createElement('option');
      option.value = String(i);
      option.textContent = t.label;
      select.appendChild(option);
    });
    if (tests.length === 0) { note.textContent = 'No kept test makes a mirror.'; return false; }
    select.value = String(tests.length - 1);
    ranges();
    return true;
  }

  open.addEventListener('click', function () {
    if (!view.hidden) { view.hidden = true; open.setAttribute('aria-expanded', 'false'); return; }
    view.hidden = false;
    open.setAttribute('aria-expanded', 'true');
    showKind();
    if (load()) draw(true);
  });
  $('tester-test').addEventListener('change', function () { ranges(); draw(true); });
  $('tester-kind').addEventListener('change', function () { showKind(); draw(true); });
  for (const id of sliders) $(id).addEventListener('input', moved);
})();
