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
    if (page.endedCode !== null || !page.clicked) return;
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
  // value, not as keys. The input holds a blank, so that a Backspace with nothing typed is
  // still a change, then what the program's field was given since it opened. Each change is
  // told as what it added, each character typed as the key that types it (web_host.cpp), and
  // what it took away as Backspaces; whatever the caret, a character added goes at the end,
  // where the program's field takes it. A composition (an input method, a keyboard's word in
  // the making) is told once it is done.
  var typed = [], composing = false;
  function typeText(chars) {
    chars.forEach(function (c) { page.push('text', c.codePointAt(0), 0, 0); });
  }
  function backspaces(n) {
    for (; n > 0; --n) page.push('key', keyIndex.Backspace, 0, 0);
  }
  function showTyped() {
    textInput.value = ' ' + typed.join('');
    textInput.setSelectionRange(textInput.value.length, textInput.value.length);
  }
  function textStarts() { typed = []; showTyped(); }
  function textChanged() {
    var before = [' '].concat(typed), now = Array.from(textInput.value);
    var p = 0, s = 0;
    while (p < now.length && p < before.length && now[p] === before[p]) ++p;
    while (s < now.length - p && s < before.length - p && now[now.length - 1 - s] === before[before.length - 1 - s]) ++s;
    var removed = before.length - p - s, added = now.slice(p, now.length - s);
    if (removed === 0) {
      typed = typed.concat(added);
    } else if (s === 0 || p === 0) {
      // Taken away at the end (or the blank before the text): the field's last characters go.
      backspaces(removed);
      typed = typed.slice(0, Math.max(0, typed.length - removed)).concat(added);
    } else {
      // Taken away inside the text: the field goes back to there and types the rest again.
      backspaces(removed + s);
      added = added.concat(before.slice(before.length - s));
      typed = typed.slice(0, p - 1).concat(added);
    }
    typeText(added);
    showTyped();
  }
  textInput.addEventListener('compositionstart', function () { composing = true; });
  textInput.addEventListener('compositionend', function () { composing = false; textChanged(); });
  textInput.addEventListener('input', function (e) {
    if (!composing && !e.isComposing) textChanged();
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
