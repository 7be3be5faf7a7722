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
  canvas.addEventListener('pointerdown', function (e) {
    page.lastWasTouch = e.pointerType !== 'mouse';
    if (!page.lastWasTouch || touching !== null) return;
    page.showKeys();
    touching = e.pointerId;
    e.preventDefault();
    var p = screenPoint(e); page.push('move', p[0], p[1], 0);
    page.push('down', 1, 0, 0); canvas.focus();
  });
  canvas.addEventListener('pointermove', function (e) {
    if (e.pointerId !== touching) return;
    var p = screenPoint(e); page.push('move', p[0], p[1], 0);
  });
  function touchEnds(e) {
    if (e.pointerId !== touching) return;
    touching = null;
    page.push('up', 1, 0, 0);
  }
  window.addEventListener('pointerup', touchEnds);
  window.addEventListener('pointercancel', touchEnds);
  // Losing the focus, the page hears no more of the buttons and keys held: the program lets
  // them all go.
  function releaseHeld() {
    touching = null;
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
