// The page's language switch, "Deutsch / English" beside the page's
// heading, above the screen.  The choice is kept in the browser's storage
// (knifeedge.language) and the program takes it each time its dialogue
// starts (src/platform/web/web_language.cpp): at the page's start, and when
// a session is continued or opened; never in the middle of a session.
// Switched before the program has taken a key, the page starts the program
// again at once, since nothing is lost; later the switch says that the
// choice waits for the next start.  Keys typed on the switch are the
// switch's and never reach the program.
(function () {
  'use strict';
  const item = 'knifeedge.language';
  const names = { de: 'Deutsch', en: 'English' };
  function storedChoice() {
    try { return window.localStorage.getItem(item) === 'en' ? 'en' : 'de'; } catch (e) { return 'de'; }
  }
  const group = document.getElementById('language');
  const note = document.getElementById('language-note');
  let chosen = storedChoice();
  // The language of the dialogue running now; the program may have started
  // with the stored choice before this script ran.
  let inForce = window.Module && window.Module.knifeedge.waitingAfterKeys !== null ? chosen : null;
  document.getElementById('language-' + chosen).checked = true;

  function showNote() {
    note.textContent = inForce && chosen !== inForce ? ' (' + names[chosen] + ' from the next start)' : '';
  }
  function choose(code) {
    chosen = code;
    try { window.localStorage.setItem(item, code); } catch (e) { /* kept for this page only */ }
    const program = window.Module && window.Module.knifeedge;
    if (inForce && program && program.waitingAfterKeys === 0 && !program.pendingReplay && !program.ended) {
      window.location.reload();
      return;
    }
    showNote();
  }
  for (const code of Object.keys(names)) {
    const input = document.getElementById('language-' + code);
    input.addEventListener('change', function () { if (input.checked) choose(code); });
  }

  window.knifeedgeLanguage = {
    // The language of the dialogue that starts now.
    start: function () {
      inForce = chosen;
      showNote();
      return chosen;
    },
  };

  window.addEventListener('keydown', function (e) { if (group.contains(e.target)) e.stopPropagation(); }, true);
  // After a click the keys go to the program again, the very next one too.
  group.addEventListener('click', function (e) {
    if (e.detail > 0 && group.contains(document.activeElement)) document.activeElement.blur();
  });
})();

// The switch "Fixed source" beside it: the readings of a session come from
// a tester whose light source stands fixed at the centre of curvature, and
// the program converts them to a moving source's.  Kept in the browser's
// storage (knifeedge.fixed-source) and taken, like the language, each time
// the dialogue starts; a session continued or opened keeps the tester its
// file names (<FixedSource>).
(function () {
  'use strict';
  const item = 'knifeedge.fixed-source';
  const input = document.getElementById('fixed-source');
  const note = document.getElementById('fixed-source-note');
  if (!input) return;
  function storedChoice() {
    try { return window.localStorage.getItem(item) === 'on'; } catch (e) { return false; }
  }
  let chosen = storedChoice();
  let inForce = window.Module && window.Module.knifeedge.waitingAfterKeys !== null ? chosen : null;
  input.checked = chosen;

  function showNote() {
    note.textContent = inForce !== null && chosen !== inForce ? ' (from the next start)' : '';
  }
  input.addEventListener('change', function () {
    chosen = input.checked;
    try { window.localStorage.setItem(item, chosen ? 'on' : 'off'); } catch (e) { /* kept for this page only */ }
    const program = window.Module && window.Module.knifeedge;
    if (inForce !== null && program && program.waitingAfterKeys === 0 && !program.pendingReplay && !program.ended) {
      window.location.reload();
      return;
    }
    showNote();
  });

  window.knifeedgeSource = {
    // Whether the dialogue that starts now takes fixed-source readings.
    start: function () {
      inForce = chosen;
      showNote();
      return chosen;
    },
  };

  const group = input.closest('p');
  window.addEventListener('keydown', function (e) { if (group.contains(e.target)) e.stopPropagation(); }, true);
  group.addEventListener('click', function (e) {
    if (e.detail > 0 && group.contains(document.activeElement)) document.activeElement.blur();
  });
})();
