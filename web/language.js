// The page's language switch, "Deutsch / English", on the line of the
// page's heading, above the screen (the page's text keeps its height, so
// the screen keeps its scale).  The choice is kept in the browser's storage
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
  let chosen = storedChoice();
  let inForce = null;  // the language of the dialogue running now

  const group = document.createElement('span');
  group.id = 'language';
  group.style.marginLeft = '1.5em';
  group.setAttribute('role', 'radiogroup');
  group.setAttribute('aria-label', 'Language of the screen');
  const note = document.createElement('span');
  note.id = 'language-note';
  note.setAttribute('role', 'status');
  ['de', 'en'].forEach(function (code, i) {
    if (i > 0) group.append(' / ');
    const label = document.createElement('label');
    const input = document.createElement('input');
    input.type = 'radio';
    input.name = 'language';
    input.value = code;
    input.id = 'language-' + code;
    input.checked = code === chosen;
    input.addEventListener('change', function () { if (input.checked) choose(code); });
    label.append(input, ' ' + names[code]);
    group.append(label);
  });
  group.append(note);
  const heading = document.querySelector('#about h1');
  heading.style.display = 'inline-block';
  heading.after(group);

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

  window.knifeedgeLanguage = {
    // The language of the dialogue that starts now.
    start: function () {
      inForce = chosen;
      showNote();
      return chosen;
    },
  };

  window.addEventListener('keydown', function (e) { if (group.contains(e.target)) e.stopPropagation(); }, true);
  // After a click the keys go to the program again.
  group.addEventListener('click', function (e) {
    if (e.detail > 0 && e.target instanceof HTMLInputElement) setTimeout(function () { e.target.blur(); }, 0);
  });
})();
