// Touches on the program's screen.  At the title, which asks for any key,
// a tap on the screen is that key (the space bar's keydown, as the key
// pad's "Any key" sends it).  A double tap zooms the screen in, centred
// where it was tapped, and out again; two fingers pinch it in or out; a
// finger moves it while it is zoomed in.  The zoom is a transform of the
// screen inside its own box, so the rest of the page stays where it is;
// while the screen is not zoomed, a finger on it scrolls the page upright.
(function () {
  'use strict';
  const page = window.Module.knifeedge;
  const area = document.getElementById('screen-area');
  const zoomed = document.getElementById('screen-zoom');
  const most = 6, doubleTap = 2.5, tapMs = 350, tapPx = 12;
  let scale = 1, x = 0, y = 0;

  function show() {
    const w = area.clientWidth, h = area.clientHeight;
    x = Math.min(0, Math.max(w - w * scale, x));
    y = Math.min(0, Math.max(h - h * scale, y));
    zoomed.style.transform = scale === 1 ? '' : 'translate(' + x + 'px, ' + y + 'px) scale(' + scale + ')';
    area.style.touchAction = scale === 1 ? '' : 'none';
    area.dataset.zoom = String(Math.round(scale * 100) / 100);
  }
  // Zooms to `to`, the point (cx, cy) of the box staying where it is.
  function zoomAt(to, cx, cy) {
    const px = (cx - x) / scale, py = (cy - y) / scale;
    scale = Math.min(most, Math.max(1, to));
    x = cx - px * scale;
    y = cy - py * scale;
    if (scale === 1) x = y = 0;
    show();
  }
  page.zoomChanged = show;

  function atTitle() {
    return page.waitingAfterKeys === 0 && !page.ended && !page.pendingReplay && !page.readingLine;
  }
  function local(e) {
    const box = area.getBoundingClientRect();
    return { x: e.clientX - box.left, y: e.clientY - box.top };
  }

  const fingers = new Map();
  let pinch = null;
  let press = null;
  let lastTap = null;
  area.addEventListener('pointerdown', function (e) {
    fingers.set(e.pointerId, local(e));
    if (fingers.size === 1) press = { at: local(e), ms: e.timeStamp, moved: false };
    if (fingers.size === 2) {
      const [a, b] = Array.from(fingers.values());
      pinch = { distance: Math.hypot(a.x - b.x, a.y - b.y) || 1, scale: scale };
      press = null;
    }
  });
  area.addEventListener('pointermove', function (e) {
    if (!fingers.has(e.pointerId)) return;
    const before = fingers.get(e.pointerId);
    const now = local(e);
    fingers.set(e.pointerId, now);
    if (press && Math.hypot(now.x - press.at.x, now.y - press.at.y) > tapPx) press.moved = true;
    if (pinch && fingers.size === 2) {
      const [a, b] = Array.from(fingers.values());
      zoomAt(pinch.scale * Math.hypot(a.x - b.x, a.y - b.y) / pinch.distance, (a.x + b.x) / 2, (a.y + b.y) / 2);
    } else if (fingers.size === 1 && scale > 1) {
      x += now.x - before.x;
      y += now.y - before.y;
      show();
    }
  });
  function lift(e) {
    if (!fingers.delete(e.pointerId)) return;
    if (fingers.size < 2) pinch = null;
    const tap = press && !press.moved && e.type === 'pointerup' && e.timeStamp - press.ms < tapMs ? press.at : null;
    press = null;
    if (!tap) return;
    if (lastTap && e.timeStamp - lastTap.ms < tapMs && Math.hypot(tap.x - lastTap.at.x, tap.y - lastTap.at.y) < 3 * tapPx) {
      lastTap = null;
      zoomAt(scale > 1 ? 1 : doubleTap, tap.x, tap.y);
      return;
    }
    lastTap = { at: tap, ms: e.timeStamp };
    if (atTitle()) document.dispatchEvent(new KeyboardEvent('keydown', { key: ' ', bubbles: true, cancelable: true }));
  }
  area.addEventListener('pointerup', lift);
  area.addEventListener('pointercancel', lift);
})();
