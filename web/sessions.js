// The page's kept sessions: every key the program takes, as key-file text,
// kept in the browser's storage as it comes, and the results of each
// session beside it.  A run is kept once it holds work (a character typed
// after the title's key), in an item of its own named by the time it came
// to hold work, so that a glance at the page buries no session and two
// tabs never write over each other.  The Sessions list under the screen
// shows every kept session, newest first, with its start, its mirror and
// how far it got, and continues, saves, downloads or deletes each one.
// "Continue last session" takes the newest session that holds work.  A
// session continued (or opened from a file) is replayed by the program
// from its start, and its results begin with the earlier session's blocks
// as they stand there.  When the storage runs short, sessions without
// work go first, then the oldest; each one that goes is named under the
// screen.  Loaded after the page's own script, before the program.
(function () {
  'use strict';
  const page = window.Module.knifeedge;
  const sessionPrefix = 'knifeedge.session.', resultsPrefix = 'knifeedge.results.';
  const lastSessionItem = 'knifeedge.last-session', replayItem = 'knifeedge.replay';
  const sessionsWithWorkKept = 200;
  const maxSessionBytes = 1 << 20;
  const controls = document.getElementById('controls');
  const canvas = document.getElementById('screen');
  const continueButton = document.getElementById('continue-session');
  const resultsButton = document.getElementById('download-results');
  const note = document.getElementById('session-note');

  function storage() {
    try { return window.localStorage; } catch (e) { return null; }
  }
  function stored(item) {
    try { return window.localStorage.getItem(item) || ''; } catch (e) { return ''; }
  }
  // The line under the screen.
  function tell(text) { note.textContent = text; }

  // Whether key-file text types a character after the title's key: the
  // rule by which the native program keeps a session file too.
  function holdsWork(text) {
    let taken = 0;
    for (const m of text.matchAll(/<([A-Za-z0-9]+)>|([\s\S])/gu)) {
      const name = m[1] ? m[1].toLowerCase() : '';
      if (name === 'shot' || name === 'ahead' || name === 'fixedsource') continue;
      const isChar = m[1] ? name === 'lt' : m[2] >= ' ' && m[2] !== '\x7f';
      if (taken > 0 && isChar) return true;
      ++taken;
    }
    return false;
  }

  // Local time as the program names its session files: 2026-12-31_142501.
  function timestamp(date) {
    const two = function (n) { return String(n).padStart(2, '0'); };
    return date.getFullYear() + '-' + two(date.getMonth() + 1) + '-' + two(date.getDate()) + '_' +
           two(date.getHours()) + two(date.getMinutes()) + two(date.getSeconds());
  }
  // "2026-12-31_142501-2" as "2026-12-31 14:25:01".
  function startText(name) {
    const m = /^([0-9]{4}-[0-9]{2}-[0-9]{2})_([0-9]{2})([0-9]{2})([0-9]{2})/.exec(name);
    return m ? m[1] + ' ' + m[2] + ':' + m[3] + ':' + m[4] : name;
  }

  // The kept sessions' names, the newest first.
  function sessionNames() {
    const s = storage();
    const names = [];
    if (!s) return names;
    for (let i = 0; i < s.length; ++i) {
      const item = s.key(i);
      if (item && item.startsWith(sessionPrefix)) names.push(item.slice(sessionPrefix.length));
    }
    const order = function (name) {
      const m = /^(.*?)(?:-([0-9]+))?$/.exec(name);
      return [m[1], Number(m[2] || 1)];
    };
    return names.sort(function (a, b) {
      const x = order(a), y = order(b);
      return x[0] < y[0] ? 1 : x[0] > y[0] ? -1 : y[1] - x[1];
    });
  }
  function newestWithWork() {
    for (const name of sessionNames()) if (holdsWork(stored(sessionPrefix + name))) return name;
    return '';
  }

  // A results CSV's blocks: the rows after the header, by test number.
  function resultRows(csv) {
    const lines = csv.split('\r\n');
    return { header: lines[0] ? lines[0] + '\r\n' : '', rows: lines.slice(1).filter(function (l) { return l; }) };
  }
  function testsIn(csv) {
    let tests = 0;
    for (const row of resultRows(csv).rows) tests = Math.max(tests, Number(row.split(',')[0]) || 0);
    return tests;
  }
  // "200 mm, f 1200 mm, 4 zones" from the last block of the results.
  function mirrorOf(csv) {
    const rows = resultRows(csv).rows;
    if (!rows.length) return 'mirror not reduced yet';
    const cells = rows[rows.length - 1].split(',');
    return cells[2] + ' mm, f ' + cells[3] + ' mm, ' + cells[5] + ' zones';
  }
  function howFar(name) {
    const tests = testsIn(stored(resultsPrefix + name));
    if (tests > 0) return tests + (tests === 1 ? ' test' : ' tests');
    return 'no test yet';
  }

  // The running session: its keys, its item's name once it holds work, and
  // the results of the session it continues, which its own begin with:
  // read when the replay starts, so that they stand even when that session
  // is deleted or has to make room meanwhile.
  let kept = '';
  let keptName = '';
  let keysKept = 0;
  let earlierResults = '';
  let results = '';
  let storageFailed = false;

  function storageProblem(e) {
    if (storageFailed) return;
    storageFailed = true;
    tell('This browser does not keep the session (' + (e && e.message || e) + '); "Save session" still saves it.');
  }
  function remove(name) {
    try {
      window.localStorage.removeItem(sessionPrefix + name);
      window.localStorage.removeItem(resultsPrefix + name);
    } catch (e) { /* the storage refuses even that */ }
  }
  // Makes room: a session without work first, then the oldest; never the
  // running one.  Its name, or '' when there is nothing left to remove.
  function evictOne() {
    const names = sessionNames().filter(function (n) { return n !== keptName; });
    if (!names.length) return '';
    const idle = names.filter(function (n) { return !holdsWork(stored(sessionPrefix + n)); });
    const victim = idle.length ? idle[idle.length - 1] : names[names.length - 1];
    remove(victim);
    return victim;
  }
  // Names the sessions that had to go, in one line.
  function tellRemoved(victims, why) {
    if (!victims.length) return;
    tell((victims.length === 1 ? 'The session of ' : 'The sessions of ') + victims.map(startText).join(', ') +
         (victims.length === 1 ? ' was' : ' were') + ' removed from this browser (' + why + ').');
  }
  // Stores `value` under `item`, making room as long as there is some.
  function put(item, value) {
    const victims = [];
    for (;;) {
      try {
        window.localStorage.setItem(item, value);
        tellRemoved(victims, 'its storage is full');
        return true;
      } catch (e) {
        const victim = e && e.name === 'QuotaExceededError' ? evictOne() : '';
        if (!victim) {
          tellRemoved(victims, 'its storage is full');
          storageProblem(e);
          return false;
        }
        victims.push(victim);
      }
    }
  }
  function newSessionName() {
    const start = timestamp(new Date());
    const s = storage();
    if (!s) return start;
    let name = start;
    try {
      for (let n = 2; s.getItem(sessionPrefix + name) !== null; ++n) name = start + '-' + n;
    } catch (e) { return start; }
    return name;
  }
  let limitKept = false;
  function keep() {
    if (!put(sessionPrefix + keptName, kept)) return;
    put(lastSessionItem, keptName);
    // The limit is looked after once, when the run's item is new.
    if (limitKept) return;
    limitKept = true;
    const victims = [];
    const withWork = function () {
      return sessionNames().filter(function (n) { return holdsWork(stored(sessionPrefix + n)); }).length;
    };
    for (let victim; withWork() > sessionsWithWorkKept && (victim = evictOne());) victims.push(victim);
    tellRemoved(victims, 'it keeps the newest ' + sessionsWithWorkKept + ' sessions');
    showSessions();
  }

  page.sessionRecord = function (text) {
    if (keysKept === 0) kept = '';
    ++keysKept;
    kept += text;
    if (!keptName && holdsWork(kept)) {
      keptName = newSessionName();
      continueButton.hidden = true;
    }
    if (keptName) keep();
  };
  page.sessionRestart = function () { keysKept = 0; };
  page.sessionProblem = function (text) {
    tell(text);
    updateContinue();
  };

  // The results of the running session: the program hands over the CSV of
  // all its tests; those it only replayed stand as the earlier session's
  // file holds them, times and all.
  page.keepResults = function (csv) {
    const replayed = testsIn(earlierResults);
    const now = resultRows(csv);
    const before = resultRows(earlierResults);
    results = (before.header || now.header) + before.rows.map(function (r) { return r + '\r\n'; }).join('') +
              now.rows.filter(function (r) { return (Number(r.split(',')[0]) || 0) > replayed; })
                .map(function (r) { return r + '\r\n'; }).join('');
    page.resultsCsv = results;
    if (keptName) put(resultsPrefix + keptName, results);
    resultsButton.disabled = false;
    showSessions();
  };

  function download(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
  }
  page.download = download;
  function bytesToBinary(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return s;
  }
  function binaryToBytes(s) {
    const bytes = new Uint8Array(s.length);
    for (let i = 0; i < s.length; ++i) bytes[i] = s.charCodeAt(i);
    return bytes;
  }
  // Hands a session (text or UTF-8 bytes) to the program, which replays it
  // from its start: at once while it has taken no key, else after a reload.
  function startReplay(name, text, from) {
    continueButton.hidden = true;
    if (keysKept === 0 && !page.ended) {
      earlierResults = from ? stored(resultsPrefix + from) : '';
      page.pendingReplay = { name: name, text: text };
      if (page.wakeProgram) page.wakeProgram();
      return;
    }
    const bytes = typeof text === 'string' ? new TextEncoder().encode(text) : text;
    try {
      window.sessionStorage.setItem(replayItem, JSON.stringify({ name: name, bytes: bytesToBinary(bytes), from: from || '' }));
    } catch (e) {
      tell('The browser cannot hold the session to open it (' + (e && e.message || e) + ').');
      return;
    }
    window.location.reload();
  }
  (function replayAfterReload() {
    let waiting = null;
    try {
      waiting = window.sessionStorage.getItem(replayItem);
      window.sessionStorage.removeItem(replayItem);
    } catch (e) { return; }
    if (!waiting) return;
    let r = null;
    try { r = JSON.parse(waiting); } catch (e) { return; }
    earlierResults = r.from ? stored(resultsPrefix + r.from) : '';
    page.pendingReplay = { name: r.name, text: binaryToBytes(r.bytes) };
  })();
  page.pendingReplay = page.pendingReplay || null;

  function continueSession(name) {
    startReplay(name + '.keys', stored(sessionPrefix + name), name);
  }
  function saveSession(name, text) {
    download(new Blob([text], { type: 'text/plain' }), 'knifeedge-' + name + '.keys');
  }
  function downloadResults(name, csv) {
    download(new Blob([csv], { type: 'text/csv' }), 'knifeedge-' + name + '.csv');
  }

  // "Continue last session" while the running one holds no work.
  function updateContinue() {
    continueButton.hidden = !!keptName || !!page.pendingReplay || !newestWithWork();
  }
  continueButton.addEventListener('click', function () {
    const name = newestWithWork();
    if (name) continueSession(name);
  });
  document.getElementById('save-session').addEventListener('click', function () {
    const name = keptName || newestWithWork();
    const text = keptName ? kept : stored(sessionPrefix + name);
    if (!text) { tell('No value has been typed yet.'); return; }
    saveSession(name, text);
  });
  const fileInput = document.getElementById('open-session-file');
  document.getElementById('open-session').addEventListener('click', function () { fileInput.click(); });
  fileInput.addEventListener('change', function () {
    const file = fileInput.files[0];
    fileInput.value = '';
    if (!file) return;
    if (file.size > maxSessionBytes) { tell(file.name + ': the session file is larger than 1 MiB'); return; }
    file.arrayBuffer().then(function (buffer) { startReplay(file.name, new Uint8Array(buffer), ''); },
                            function (e) { tell(file.name + ': ' + (e && e.message || e)); });
  });
  resultsButton.addEventListener('click', function () {
    const name = keptName || newestWithWork();
    const csv = keptName ? results : stored(resultsPrefix + name);
    if (csv) downloadResults(name, csv);
  });
  resultsButton.disabled = !stored(resultsPrefix + newestWithWork());
  // The screen's own pixels, 640 x 480 (640 x 400 on the text screen),
  // named after the running session.
  document.getElementById('save-picture').addEventListener('click', function () {
    const name = keptName || timestamp(new Date());
    canvas.toBlob(function (blob) { if (blob) download(blob, 'knifeedge-' + name + '.png'); }, 'image/png');
  });

  // ---- The Sessions list.
  const section = document.createElement('section');
  section.id = 'sessions';
  section.setAttribute('aria-label', 'Sessions');
  const heading = document.createElement('h2');
  heading.textContent = 'Sessions';
  const list = document.createElement('ul');
  section.append(heading, list);
  // Below the text about the keys, so that the screen keeps its size.
  document.getElementById('keys').after(section);
  function button(text, action) {
    const b = document.createElement('button');
    b.type = 'button';
    b.textContent = text;
    b.addEventListener('click', action);
    return b;
  }
  function showSessions() {
    const names = sessionNames();
    section.hidden = names.length === 0;
    list.replaceChildren();
    // The running session's keys and results as they stand when a button is
    // pressed, not as they stood when the list was drawn.
    const keysOf = function (name) { return name === keptName ? kept : stored(sessionPrefix + name); };
    const resultsOf = function (name) {
      return (name === keptName && results) || stored(resultsPrefix + name);
    };
    for (const name of names) {
      const csv = resultsOf(name);
      const item = document.createElement('li');
      item.dataset.session = name;
      const label = document.createElement('span');
      label.textContent = startText(name) + ' \u2014 ' + mirrorOf(csv) + ' \u2014 ' + howFar(name) +
                          (name === keptName ? ' (this one)' : '');
      const remover = button('Delete', function () {
        remove(name);
        tell('The session of ' + startText(name) + ' was deleted.');
        showSessions();
        updateContinue();
      });
      remover.disabled = name === keptName;
      const downloader = button('Download results', function () { downloadResults(name, resultsOf(name)); });
      downloader.disabled = !csv;
      item.append(label, ' ', button('Continue', function () { continueSession(name); }), ' ',
                  button('Save session', function () { saveSession(name, keysOf(name)); }), ' ', downloader, ' ', remover);
      list.append(item);
    }
  }

  // Keys on the list's buttons are the buttons', as on the controls; after
  // any button the keyboard goes to the program again at once.
  window.addEventListener('keydown', function (e) {
    if (section.contains(e.target)) e.stopPropagation();
  }, true);
  document.addEventListener('click', function (e) {
    const b = e.target.closest && e.target.closest('button');
    if (b && (controls.contains(b) || section.contains(b))) b.blur();
  });

  window.knifeedgeSessions = {
    // The results CSV of the running session, or of the newest with work.
    results: function () { return keptName ? results : stored(resultsPrefix + newestWithWork()); },
    // Every session's results, the oldest first, as { name, csv }: the
    // running session's as it stands now.
    allResults: function () {
      const all = [];
      for (const name of sessionNames().reverse()) {
        const csv = name === keptName ? results : stored(resultsPrefix + name);
        if (csv) all.push({ name: name, csv: csv });
      }
      return all;
    },
  };
  showSessions();
  updateContinue();
})();
