// The keyboard for the program (web_host.cpp's OnKey): which keys are the program's and which
// the browser's, the text a phone's keyboard types into the input over the screen, and the row
// of keys a touch screen has in place of a keyboard.
(function (page) {
  var canvas = document.getElementById('screen');
  var textInput = document.getElementById('text');
  var keyIndex = page.keyIndex;
  function isDigitKey(code) { return /^Numpad[0-9]$|^NumpadDecimal$/.test(code); }

  // With Ctrl or Alt held, the program keeps only the keys whose keystroke still means
  // something to it (Ctrl+Enter is Enter, Alt+Esc is Esc, Alt with the keypad's * + -); every
  // other combination, and every one with Meta (Cmd), is the browser's: reload, find, zoom,
  // back, print, close.
  var KEPT_WITH_CTRL_OR_ALT = { Enter: 1, NumpadEnter: 1, Escape: 1, Backspace: 1 };
  var KEPT_WITH_ALT = { NumpadMultiply: 1, NumpadAdd: 1, NumpadSubtract: 1 };
  var NAMED_KEYS = { Enter: 1, Backspace: 1, Escape: 1 };
  // The program has the keyboard while the page's focus is on the screen (or on nothing);
  // Tab takes it to the page's links and buttons, Esc or a click brings it back.
  page.programHasKeys = function () {
    var a = document.activeElement;
    return !a || a === canvas || a === document.body || a === document.documentElement || a === textInput;
  };

  window.addEventListener('keydown', function (e) {
    if (page.endedCode !== null) return;
    if (!page.programHasKeys()) {
      if (e.key === 'Escape') { canvas.focus(); e.preventDefault(); }
      return;
    }
    if (e.code === 'Tab' || e.metaKey) return;
    var altGr = e.getModifierState && e.getModifierState('AltGraph');
    var ctrl = e.ctrlKey && !altGr, alt = e.altKey && !altGr;
    if (e.code === 'ScrollLock') { page.push('scrollLock', 0, 0, 0); e.preventDefault(); return; }
    if (alt && (e.code === 'Enter' || e.code === 'NumpadEnter')) {
      e.preventDefault();
      var change = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
      if (change) change.catch(function () {});  // refused: the page stays as it is
      return;
    }
    if ((ctrl || alt) && !KEPT_WITH_CTRL_OR_ALT[e.code] && !(alt && !ctrl && KEPT_WITH_ALT[e.code])) return;
    // An on-screen keyboard may name a key without its place.
    var key = keyIndex[e.code || (NAMED_KEYS[e.key] ? e.key : '')];
    if (!key) return;
    // The program's field starts empty again after Enter or Esc: so does the input's text.
    if (key === keyIndex.Enter || key === keyIndex.Escape || key === keyIndex.NumpadEnter) textStarts();
    var held = [];
    if (e.shiftKey) held.push('shift');
    if (ctrl) held.push('ctrl');
    if (alt) held.push('alt');
    // A keypad key types a digit exactly when Num Lock is on.
    if (isDigitKey(e.code) ? /^[0-9.,]$/.test(e.key) : e.getModifierState && e.getModifierState('NumLock')) held.push('numLock');
    var text = e.key.length === 1 || (e.key.length === 2 && e.key.codePointAt(0) > 0xFFFF) ? e.key.codePointAt(0) : 0;
    page.push('key', key, text, page.modifiers(held));
    // The browser keeps the function keys the program has no use for (reload, full screen, tools).
    if (!/^F([4-9]|1[0-2])$/.test(e.code)) e.preventDefault();
  });

  // Text from an on-screen keyboard (and from input methods) comes as changes of the input's
  // value, not as keys: each character added is typed as the key that types it on a US
  // keyboard, each one taken away is a Backspace. The value starts with a blank, so that a
  // Backspace with nothing typed is still a change.
  var US_KEYS = { ' ': 'Space', '-': 'Minus', '=': 'Equal', '[': 'BracketLeft', ']': 'BracketRight',
                  '\\': 'Backslash', ';': 'Semicolon', "'": 'Quote', ',': 'Comma', '.': 'Period',
                  '/': 'Slash', '`': 'Backquote', '\n': 'Enter' };
  var US_SHIFTED = { '_': 'Minus', '+': 'Equal', '{': 'BracketLeft', '}': 'BracketRight', '|': 'Backslash',
                     ':': 'Semicolon', '"': 'Quote', '<': 'Comma', '>': 'Period', '?': 'Slash', '~': 'Backquote',
                     '!': 'Digit1', '@': 'Digit2', '#': 'Digit3', '$': 'Digit4', '%': 'Digit5', '^': 'Digit6',
                     '&': 'Digit7', '*': 'Digit8', '(': 'Digit9', ')': 'Digit0' };
  function typeCharacter(c) {
    var code = US_KEYS[c] || US_SHIFTED[c], shift = !!US_SHIFTED[c] || /^[A-Z]$/.test(c);
    if (!code) code = /^[a-z]$/i.test(c) ? 'Key' + c.toUpperCase() : /^[0-9]$/.test(c) ? 'Digit' + c : 'KeyA';
    page.push('key', keyIndex[code], code === 'Enter' ? 0 : c.codePointAt(0), page.modifiers(shift ? ['shift'] : []));
  }
  var TEXT_START = ' ', textBefore = TEXT_START;
  function textStarts() { textInput.value = textBefore = TEXT_START; }
  textInput.addEventListener('input', function () {
    var now = textInput.value, same = 0;
    while (same < now.length && same < textBefore.length && now[same] === textBefore[same]) ++same;
    for (var k = Array.from(textBefore.slice(same)).length; k > 0; --k) page.push('key', keyIndex.Backspace, 0, 0);
    Array.from(now.slice(same)).forEach(typeCharacter);
    if (now.indexOf(TEXT_START) !== 0) now = textInput.value = TEXT_START;
    textBefore = now;
  });
  // Whether the program waits for typed text (web_host.cpp says so when it changes).
  page.textWanted = function (wanted) {
    if (wanted) {
      textStarts();
      textInput.style.display = 'block';
      // After a tap the device's keyboard may come up at once; otherwise the next tap brings it.
      if (page.lastWasTouch) textInput.focus({ preventScroll: true });
    } else {
      var focused = document.activeElement === textInput;
      textInput.style.display = 'none';
      if (focused) canvas.focus({ preventScroll: true });
    }
  };

  // Keys for a touch screen, which has no Esc, arrows or function keys (the Options window
  // needs them): each button is a press of its key. They keep the focus where it is.
  var keys = document.getElementById('keys');
  [['Escape', 'Esc'], ['F1', 'F1'], ['F2', 'F2'], ['F3', 'F3'], ['ArrowLeft', '\u2190'], ['ArrowUp', '\u2191'],
   ['ArrowDown', '\u2193'], ['ArrowRight', '\u2192'], ['NumpadMultiply', '*', 42], ['NumpadAdd', '+', 43],
   ['NumpadSubtract', '\u2212', 45], ['Enter', 'Enter'], ['ScrollLock', 'Scroll']].forEach(function (k) {
    var button = document.createElement('button');
    button.type = 'button';
    button.textContent = k[1];
    button.dataset.code = k[0];
    button.addEventListener('pointerdown', function (e) { e.preventDefault(); });
    button.addEventListener('mousedown', function (e) { e.preventDefault(); });
    button.addEventListener('click', function () {
      if (k[0] === 'ScrollLock') page.push('scrollLock', 0, 0, 0);
      else page.push('key', keyIndex[k[0]], k[2] || 0, 0);
    });
    keys.appendChild(button);
  });
  page.showKeys = function () { keys.hidden = false; };
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches) page.showKeys();
})(Plot3d);
