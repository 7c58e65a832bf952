// The figuring report of the tests kept in this browser: "Report" shows it
// under the screen (and hides it again), "Download report" saves it as one
// HTML file.  The program itself makes it (Module._knifeedge_report, the
// same analysis as `knifeedge report -o`) from the results CSV of every
// session the page keeps, as the native report reads every results file
// of the sessions folder.
(function () {
  'use strict';
  const controls = document.getElementById('controls');
  const show = document.createElement('button');
  show.type = 'button';
  show.id = 'show-report';
  show.textContent = 'Report';
  const save = document.createElement('button');
  save.type = 'button';
  save.id = 'download-report';
  save.textContent = 'Download report';
  const note = document.createElement('p');
  note.id = 'report-note';
  note.setAttribute('role', 'status');
  const frame = document.createElement('iframe');
  frame.id = 'report';
  frame.title = 'Figuring report';
  frame.setAttribute('sandbox', '');
  frame.hidden = true;
  frame.style.cssText = 'width: 100%; height: 80vh; border: 1px solid #888; background: #fff';
  const results = document.getElementById('download-results');
  controls.insertBefore(save, results ? results.nextSibling : null);
  controls.insertBefore(show, save);
  controls.appendChild(note);
  controls.parentNode.insertBefore(frame, controls.nextSibling);

  // Every session's results kept in the browser, the oldest first, as
  // { name, csv }; the running session's as it stands now.  A continued
  // session's results repeat those of the session it took up, and the
  // report counts each of those tests once.
  function files() {
    const page = window.Module && window.Module.knifeedge;
    const all = window.knifeedgeSessions ? window.knifeedgeSessions.allResults() : [];
    if (all.length === 0 && page && page.resultsCsv) all.push({ name: 'page', csv: page.resultsCsv });
    return all;
  }
  // The report's HTML, or null with the reason in the note.
  function report() {
    const kept = files();
    const module = window.Module;
    if (kept.length === 0) { note.textContent = 'No test has been reduced yet.'; return null; }
    if (!module || typeof module._knifeedge_report !== 'function') { note.textContent = 'The program is still loading.'; return null; }
    module.knifeedge.reportFiles = kept;
    module._knifeedge_report();
    if (!module.knifeedge.reportHtml) { note.textContent = 'No report: ' + module.knifeedge.reportError; return null; }
    // A stored session whose last test was cut short: the report of the
    // whole tests, and the line that names what was left out.
    note.textContent = module.knifeedge.reportNotes || '';
    return module.knifeedge.reportHtml;
  }
  // "Report" shows the report as it stands now; pressed again, hides it.
  show.addEventListener('click', function () {
    if (!frame.hidden) { frame.hidden = true; show.setAttribute('aria-expanded', 'false'); return; }
    const html = report();
    if (!html) return;
    frame.srcdoc = html;
    frame.hidden = false;
    show.setAttribute('aria-expanded', 'true');
  });
  save.addEventListener('click', function () {
    const html = report();
    if (!html) return;
    window.Module.knifeedge.download(new Blob([html], { type: 'text/html' }), 'knifeedge-report.html');
  });
})();
