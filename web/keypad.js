// The key pad for a touch screen: taps in, key presses out.  Each key of
// the pad is sent to the program as the keydown of the key it names, the
// same event the keyboard gives, so that it reaches the program, the kept
// session and its replay exactly as a typed key does.  The pad has the
// digits, ".", "-", Backspace, Enter and a key that stands for any key
// (the space bar) at the title, the table and the curve.
//
// The pad stands beside the screen in landscape and under it in portrait
// (keypad.css), shown at first where touch is the primary pointer; the
// "Key pad" button shows or hides it on any device.  The page's fit() asks
// window.knifeedgeKeypad how much room the pad takes from the screen.
//
// The script runs in the page's head, so that nothing of the page is drawn
// before the pad is in place: the pad is built when the page first fits the
// screen, or when the page has been read, whichever comes first.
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
    const area = document.getElementById('screen-area');
    const controls = document.getElementById('controls');

    // The screen and the pad side by side, or one above the other.
    const stage = document.createElement('div');
    stage.id = 'stage';
    area.parentNode.insertBefore(stage, area);
    stage.appendChild(area);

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
    stage.appendChild(pad);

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
    return { pad: pad, stage: stage };
  }

  window.knifeedgeKeypad = {
    // A phone or a tablet, or a window narrower than the screen: the
    // screen takes the whole width, at a whole factor only where that
    // comes close.
    fillsWidth: function () {
      return touchFirst.matches || document.documentElement.clientWidth < 640;
    },
    // CSS pixels that the pad takes from the screen's room: its width when
    // it stands beside the screen, its height when under it.
    room: function () {
      const { pad, stage } = parts();
      if (pad.hidden) return { width: 0, height: 0 };
      const box = pad.getBoundingClientRect();
      const margin = 8;
      return getComputedStyle(stage).flexDirection === 'row'
        ? { width: box.width + margin, height: 0 } : { width: 0, height: box.height + margin };
    },
  };
})();
