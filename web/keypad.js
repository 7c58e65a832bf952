// The key pad for a touch screen: taps in, key presses out.  Each key of
// the pad is sent to the program as the keydown of the key it names, the
// same event the keyboard gives, so that it reaches the program, the kept
// session and its replay exactly as a typed key does.  The pad has the
// digits, ".", "-", Backspace, Enter and a key that stands for any key
// (the space bar) at the title, the table and the curve.
//
// The pad stands under the prompt line, beside the screen in landscape and
// under it in portrait (the page's styles), shown at first where touch is the
// primary pointer; the "Key pad" button shows or hides it on any device.
// The page's fit() asks window.knifeedgeKeypad whether the screen fills
// the width.
//
// The script runs before the page's own script, so that the screen is
// never drawn without the pad in place: the pad is built when the page
// first fits the screen, or when the page has been read, whichever comes
// first.
(function () {
  'use strict';
  const touchFirst = window.matchMedia('(pointer: coarse)');
  let built = null;
  function parts() {
    if (!built) built = build();
    return built;
  }
  document.addEventListener('DOMContentLoaded', parts);

  function build() {
    const side = document.getElementById('side');
    const controls = document.getElementById('controls');

    const pad = document.createElement('div');
    pad.id = 'keypad';
    pad.setAttribute('role', 'group');
    pad.setAttribute('aria-label', 'Key pad');
    // [label, key name of the keydown, accessible name, class]
    const keys = [
      ['7', '7'], ['8', '8'], ['9', '9'], ['\u232b', 'Backspace', 'Backspace'],
      ['4', '4'], ['5', '5'], ['6', '6'], ['\u2212', '-', 'minus'],
      ['1', '1'], ['2', '2'], ['3', '3'], ['.', '.', 'point'],
      ['0', '0'], ['Any key', ' ', 'Any key', 'any'], ['Enter', 'Enter', 'Enter', 'enter'],
    ];
    for (const [label, key, name, kind] of keys) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.dataset.key = key;
      if (name) button.setAttribute('aria-label', name);
      if (kind) button.className = kind;
      pad.appendChild(button);
    }
    side.insertBefore(pad, document.getElementById('start-again'));

    function send(key) {
      document.dispatchEvent(new KeyboardEvent('keydown', { key: key, bubbles: true, cancelable: true }));
    }

    // A press shows while the finger is on the key; the key goes on the tap.
    pad.addEventListener('pointerdown', function (e) {
      const button = e.target.closest('button');
      if (button) button.classList.add('pressed');
    });
    for (const type of ['pointerup', 'pointercancel', 'pointerleave', 'pointerout']) {
      pad.addEventListener(type, function (e) {
        const button = e.target.closest('button');
        if (button) button.classList.remove('pressed');
      });
    }
    pad.addEventListener('click', function (e) {
      const button = e.target.closest('button');
      if (!button) return;
      send(button.dataset.key);
      // The keyboard's keys go to the program again, not to this button.
      setTimeout(function () { button.blur(); }, 0);
    });
    // Keys typed while a key of the pad has the focus are the button's, as
    // on the other buttons: Enter or the space bar presses it.
    window.addEventListener('keydown', function (e) {
      if (pad.contains(e.target)) e.stopPropagation();
    }, true);

    const toggle = document.createElement('button');
    toggle.type = 'button';
    toggle.id = 'keypad-toggle';
    toggle.textContent = 'Key pad';
    controls.insertBefore(toggle, controls.firstChild);
    function show(shown) {
      pad.hidden = !shown;
      document.body.classList.toggle('keypad-shown', shown);
      toggle.setAttribute('aria-pressed', String(shown));
    }
    toggle.addEventListener('click', function () {
      show(pad.hidden);
      window.dispatchEvent(new Event('resize'));
    });
    show(touchFirst.matches);
    return { pad: pad };
  }

  window.knifeedgeKeypad = {
    // A phone or a tablet, or a window narrower than the screen: the
    // screen takes the whole width, at a whole factor only where that
    // comes close.
    fillsWidth: function () {
      return touchFirst.matches || document.documentElement.clientWidth < 640;
    },
    // The pad, built at the first call.
    pad: function () { return parts().pad; },
  };
})();
