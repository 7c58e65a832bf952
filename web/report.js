// The figuring report of the tests kept in this browser: "Report" shows it
// in a view of its own over the whole page, with "Back" to the program,
// "Print" and "Download report" (which saves it as one HTML file; the
// button beside "Report" does so too).  In the night view the report is
// shown through the page's red filter; it prints in its own colours.  The program itself makes it (Module._knifeedge_report, the
// same analysis as `knifeedge report -o`) from the results CSV of every
// session the page keeps, as the native report reads every results file
// of the sessions folder.
(function () {
  'use strict';
  function button(id, text) {
    const b = document.createElement('button');
    b.type = 'button';
    b.id = id;
    b.textContent = text;
    return b;
  }
  const controls = document.getElementById('controls');
  const show = button('show-report', 'Report');
  const save = button('download-report', 'Download report');
  const note = document.createElement('p');
  note.id = 'report-note';
  note.setAttribute('role', 'status');
  // The view: a bar of buttons and the report under it, the full height.
  const view = document.createElement('section');
  view.id = 'report-view';
  view.setAttribute('aria-label', 'Figuring report');
  view.hidden = true;
  const bar = document.createElement('div');
  bar.id = 'report-bar';
  const back = button('report-back', '\u2190 Back');
  const print = button('print-report', 'Print');
  const saveHere = button('download-shown-report', 'Download report');
  const title = document.createElement('h2');
  title.textContent = 'Figuring report';
  bar.append(back, print, saveHere, title);
  view.append(bar);
  // The report's frame, made when it is first shown (a frame costs the
  // page's start a document of its own).  Scripts stay off in the report
  // (it has none); the page may print it.
  let frame = null;
  function reportFrame() {
    if (frame) return frame;
    frame = document.createElement('iframe');
    frame.id = 'report';
    frame.title = 'Figuring report';
    frame.setAttribute('sandbox', 'allow-same-origin allow-modals');
    view.append(frame);
    return frame;
  }
  const results = document.getElementById('download-results');
  controls.insertBefore(save, results ? results.nextSibling : null);
  controls.insertBefore(show, save);
  controls.appendChild(note);
  document.body.appendChild(view);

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
  // "Report" opens the view with the report as it stands now; "Back"
  // closes it, the page where it was.
  let scrolled = 0;
  function close() {
    view.hidden = true;
    document.documentElement.classList.remove('report-open');
    show.setAttribute('aria-expanded', 'false');
    window.scrollTo(0, scrolled);
    show.focus();
  }
  show.setAttribute('aria-expanded', 'false');
  show.addEventListener('click', function () {
    if (!view.hidden) { close(); return; }
    const html = report();
    if (!html) return;
    scrolled = window.scrollY;
    reportFrame().srcdoc = html;
    view.hidden = false;
    document.documentElement.classList.add('report-open');
    show.setAttribute('aria-expanded', 'true');
    back.focus();
  });
  back.addEventListener('click', close);
  print.addEventListener('click', function () {
    if (frame && frame.contentWindow) frame.contentWindow.print();
  });
  function reportName() { return window.Module.knifeedge.reportName || 'knifeedge-report.html'; }
  function saveReport() {
    const html = report();
    if (!html) return;
    window.Module.knifeedge.download(new Blob([html], { type: 'text/html' }), reportName());
  }
  save.addEventListener('click', saveReport);
  saveHere.addEventListener('click', function () {
    if (!frame) return;
    window.Module.knifeedge.download(new Blob([frame.srcdoc], { type: 'text/html' }), reportName());
  });
  // Keys in the view are its own, never the program's; Escape goes back.
  window.addEventListener('keydown', function (e) {
    if (!view.hidden) {
      e.stopPropagation();
      if (e.key === 'Escape') close();
    }
  }, true);
})();
