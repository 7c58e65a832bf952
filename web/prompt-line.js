// The prompt in large type, above the key pad: what the program asks now
// and what has been typed so far, read from the program's own screen.  At
// every wait for a key the program hands over the text its screen shows,
// read back from the pixels as the headless dumps read it
// (Module.knifeedge.showText: 25 or 30 lines of 80 characters, whether a
// typed line is read, the text cursor's row and column, the keys taken so
// far), so the line is in the screen's language and says exactly what the
// screen says.  At the title, before the first key, it is empty: the title
// asks for no value.
//
// While a typed line is read the line is the cursor's row: the prompt, up
// to where the cursor stood when the program began to read, and the
// characters typed since.  At a wait for a single key (the title, the
// table, the curve, the menu) it is the lowest row of plain text, a row
// with no drawing in it: the curve's headline figure, the menu's question.
// The screen draws the letter lambda as a picture two cells wide, which
// reads back as two "unreadable" cells before "=" or "/"; the line shows
// the letter.  The prompt's part is a live region, so that a screen reader
// speaks each new prompt.
(function () {
  'use strict';
  const page = window.Module.knifeedge;
  const line = document.getElementById('prompt-line');
  const asked = line.querySelector('.asked');
  const typed = line.querySelector('.typed');
  const drawing = /[\u2500-\u259f]/u;
  const lambda = /\u2592\u2592(?=\s*[=/])/gu;

  function plain(row) {
    const text = row.replace(lambda, '\u03bb');
    return drawing.test(text) || !/[\p{L}\p{N}]/u.test(text) ? null : text.trim().replace(/\s+/gu, ' ');
  }
  // A line too long for its room in smaller type, down to 18 px.
  function fitType() {
    line.style.fontSize = '';
    for (let px = 30; line.scrollHeight > line.clientHeight + 1 && px >= 18; px -= 2) line.style.fontSize = px + 'px';
  }
  function show(question, answer) {
    if (asked.textContent === question && typed.textContent === answer) return;
    if (asked.textContent !== question) asked.textContent = question;
    if (typed.textContent !== answer) typed.textContent = answer;
    fitType();
  }
  window.addEventListener('resize', fitType);

  // Where the typed characters of the line being read begin (a column from
  // 1), and the prompt before them.
  let readRow = 0, typedFrom = 0, prompt = '';
  page.showText = function (text, readingLine, row, column, keysTaken) {
    const rows = text.split('\n');
    page.readingLine = readingLine;
    if (readingLine && row >= 1 && row <= rows.length) {
      const cells = Array.from(rows[row - 1]);
      const before = cells.slice(0, Math.max(0, typedFrom - 1)).join('');
      if (row !== readRow || before !== prompt || column < typedFrom) {
        readRow = row;
        typedFrom = column;
        prompt = cells.slice(0, Math.max(0, column - 1)).join('');
      }
      show(prompt.replace(lambda, '\u03bb').trim().replace(/\s+/gu, ' '),
           cells.slice(typedFrom - 1).join('').trim());
      return;
    }
    readRow = 0;
    if (keysTaken === 0) { show('', ''); return; }
    for (let r = rows.length - 1; r >= 0; --r) {
      const found = plain(rows[r]);
      if (found) { show(found, ''); return; }
    }
    show('', '');
  };
  // The line's text as shown, for a driver of the page.
  page.promptLine = function () { return (asked.textContent + ' ' + typed.textContent).trim(); };
})();
