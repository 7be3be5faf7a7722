// The mouse, a finger and the wheel over the screen, as the program's pointer, its buttons and
// its Size+ and Size- keys (web_host.cpp reports them to the mouse driver).
(function (page) {
  var canvas = document.getElementById('screen');
  var textInput = document.getElementById('text');
  var BUTTON_BITS = [1, 4, 2];  // DOM button number -> the mouse driver's button bit
  function screenPoint(e) {
    var r = canvas.getBoundingClientRect();
    return [Math.floor((e.clientX - r.left) * 640 / r.width), Math.floor((e.clientY - r.top) * 200 / r.height)];
  }
  // A finger (or a pen) is the left button, pressed for as long as it touches, so a press held
  // on a zone repeats. Its pointer events stand in for the mouse events a browser makes of it.
  function fromTouch(e) { return e.sourceCapabilities && e.sourceCapabilities.firesTouchEvents; }
  // The mouse over the screen, and over the input laid on it while the program reads text.
  function onScreen(type, f, options) {
    canvas.addEventListener(type, f, options);
    textInput.addEventListener(type, f, options);
  }
  onScreen('mousemove', function (e) {
    if (fromTouch(e) || !page.clicked) return;
    var p = screenPoint(e); page.push('move', p[0], p[1], 0);
  });
  onScreen('mousedown', function (e) {
    if (fromTouch(e)) return;
    var p = screenPoint(e); page.push('move', p[0], p[1], 0);
    page.push('down', BUTTON_BITS[e.button] || 0, 0, 0); canvas.focus(); e.preventDefault();
  });
  window.addEventListener('mouseup', function (e) {
    if (fromTouch(e)) return;
    page.push('up', BUTTON_BITS[e.button] || 0, 0, 0);
  });
  var touching = null;
  page.lastWasTouch = false;  // whether the last press was a finger's: its keyboard may come up
  // A screen larger than its room (a small phone at scale 1) pans under a finger that moves,
  // so that every zone at its edges comes within reach: there a finger's press waits a moment
  // (or its lifting) to tell a press from a pan, which is no press for the program.
  var stage = document.getElementById('stage'), PAN_SLOP = 10, PRESS_WAIT_MS = 120;
  var pressAt = null, pressTimer = null, pan = null;  // pan: where the finger and the room were
  function screenPans() {
    return stage.scrollWidth > stage.clientWidth + 1 || stage.scrollHeight > stage.clientHeight + 1;
  }
  function pressNow() {
    clearTimeout(pressTimer);
    if (!pressAt) return;
    page.push('move', pressAt[0], pressAt[1], 0);
    page.push('down', 1, 0, 0);
    pressAt = null;
  }
  canvas.addEventListener('pointerdown', function (e) {
    page.lastWasTouch = e.pointerType !== 'mouse';
    if (!page.lastWasTouch || touching !== null) return;
    page.showKeys();
    touching = e.pointerId;
    e.preventDefault();
    pressAt = screenPoint(e);
    pan = null;
    canvas.focus();
    if (!screenPans()) { pressNow(); return; }
    pan = [e.clientX, e.clientY, stage.scrollLeft, stage.scrollTop, false];
    pressTimer = setTimeout(pressNow, PRESS_WAIT_MS);
  });
  canvas.addEventListener('pointermove', function (e) {
    if (e.pointerId !== touching) return;
    if (pan && (pan[4] || (pressAt && Math.hypot(e.clientX - pan[0], e.clientY - pan[1]) > PAN_SLOP))) {
      pan[4] = true;
      clearTimeout(pressTimer);
      pressAt = null;
      stage.scrollLeft = pan[2] - (e.clientX - pan[0]);
      stage.scrollTop = pan[3] - (e.clientY - pan[1]);
      return;
    }
    if (pressAt) return;
    var p = screenPoint(e); page.push('move', p[0], p[1], 0);
  });
  function touchEnds(e) {
    if (e.pointerId !== touching) return;
    touching = null;
    var panned = pan && pan[4];
    pan = null;
    if (panned) return;
    pressNow();
    page.push('up', 1, 0, 0);
  }
  window.addEventListener('pointerup', touchEnds);
  window.addEventListener('pointercancel', touchEnds);
  // Losing the focus, the page hears no more of the buttons and keys held: the program lets
  // them all go.
  function releaseHeld() {
    touching = null;
    clearTimeout(pressTimer);
    pressAt = pan = null;
    page.push('release', 0, 0, 0);
  }
  window.addEventListener('blur', releaseHeld);
  document.addEventListener('visibilitychange', function () { if (document.hidden) releaseHeld(); });

  onScreen('contextmenu', function (e) { e.preventDefault(); });
  // The mouse wheel: a notch up is Size+, a notch down Size- (the keypad's + and -). A notch is
  // 100 pixels of scrolling, or 3 lines; a touchpad's small steps add up to one. Ctrl with the
  // wheel stays the browser's zoom.
  var wheelTurned = 0;
  onScreen('wheel', function (e) {
    if (e.ctrlKey || e.metaKey || page.endedCode !== null || !page.clicked) return;
    e.preventDefault();
    wheelTurned += e.deltaMode === 1 ? e.deltaY * 100 / 3 : e.deltaMode === 2 ? e.deltaY * 100 : e.deltaY;
    for (; wheelTurned <= -100; wheelTurned += 100) page.push('key', page.keyIndex.NumpadAdd, 43, 0);
    for (; wheelTurned >= 100; wheelTurned -= 100) page.push('key', page.keyIndex.NumpadSubtract, 45, 0);
  }, { passive: false });
})(Plot3d);
