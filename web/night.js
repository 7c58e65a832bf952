// The night view: the whole page in dim red on black for eyes adapted to
// the dark, as a Foucault test is read.  One switch at the top ("Night"),
// kept in the browser's storage (knifeedge.night: "on" or "off"); without a
// choice kept, the view follows the system's wish for dark
// (prefers-color-scheme), and a choice made takes precedence over it.  The
// page's head sets the view before anything is drawn; this wires the
// switch, the brightness (kept as knifeedge.night-brightness, in per cent,
// down to very dim) and the browser's own colour (theme-color).  The
// program's screen is drawn again through the red palette by the page
// itself (Module.knifeedge.redraw); styles of the view are the page's
// (html.night), which extra panels take through its colour variables.
(function () {
  'use strict';
  const item = 'knifeedge.night', brightnessItem = 'knifeedge.night-brightness';
  const root = document.documentElement;
  const toggle = document.getElementById('night-switch');
  const brightness = document.getElementById('brightness');
  const themeColour = document.querySelector('meta[name="theme-color"]');
  const dark = window.matchMedia('(prefers-color-scheme: dark)');

  function stored(name) {
    try { return window.localStorage.getItem(name); } catch (e) { return null; }
  }
  function keep(name, value) {
    try { window.localStorage.setItem(name, value); } catch (e) { /* kept for this page only */ }
  }
  function chosen() {
    const kept = stored(item);
    return kept === 'on' || (kept !== 'off' && dark.matches);
  }
  function apply(night) {
    root.classList.toggle('night', night);
    toggle.setAttribute('aria-pressed', String(night));
    themeColour.content = night ? '#100000' : '#000000';
    const program = window.Module && window.Module.knifeedge;
    if (program && program.redraw) program.redraw();
    document.dispatchEvent(new CustomEvent('knifeedge-night', { detail: { night: night } }));
  }
  function setBrightness(percent) {
    const p = Math.min(100, Math.max(Number(brightness.min), Math.round(percent)));
    brightness.value = String(p);
    brightness.setAttribute('aria-valuetext', p + ' %');
    // Full brightness is the page's own; a change restyles the whole page.
    if (p === 100) root.style.removeProperty('--night-brightness');
    else root.style.setProperty('--night-brightness', String(p / 100));
  }

  toggle.addEventListener('click', function () {
    const night = !root.classList.contains('night');
    keep(item, night ? 'on' : 'off');
    apply(night);
    setTimeout(function () { toggle.blur(); }, 0);
  });
  dark.addEventListener('change', function () { if (stored(item) === null) apply(dark.matches); });
  brightness.addEventListener('input', function () {
    setBrightness(Number(brightness.value));
    keep(brightnessItem, brightness.value);
  });

  const keptBrightness = Number(stored(brightnessItem));
  setBrightness(keptBrightness > 0 ? keptBrightness : 100);
  apply(chosen());

  window.knifeedgeNight = { on: function () { return root.classList.contains('night'); } };
})();
