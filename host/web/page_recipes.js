// Recipes (web_recipe.cpp reads and writes them): what the page is given (a paste, a dropped
// file, the address's fragment) handed to the program as it came, the link in the address that
// follows the view, "Copy link", and the notes in the bar that say what became of them.
(function (page) {
  var canvas = document.getElementById('screen');
  // The program keeps the address's fragment on the view on show (its link, replacing the
  // history entry, so reload and Back keep the view) and the chunk "Save picture" carries.
  // What the page is given goes to the program as it came: the program reads it, strictly,
  // and replays a recipe it finds.
  var given = null, noteTimer = null;
  var GIVEN_TEXT = 1, GIVEN_FILE = 2, GIVEN_FRAGMENT = 3;
  var noteLine = document.getElementById('note');
  page.recipeChunk = null;
  page.lastNote = '';
  // A note in the bar, for two seconds.
  page.note = function (words) {
    page.lastNote = words;
    noteLine.textContent = words;
    clearTimeout(noteTimer);
    noteTimer = setTimeout(function () { noteLine.textContent = ''; }, 2000);
  };
  function give(kind, bytes) {
    given = { kind: kind, bytes: bytes };
    page.push('redraw', 0, 0, 0);  // wakes a waiting program
  }
  // A text far beyond a recipe or a link is not handed on (the program bounds it again).
  var MAX_TEXT = 1 << 20;
  function giveText(kind, text) {
    if (text.length > MAX_TEXT) { page.note('too long to be a recipe or a link'); return; }
    give(kind, new TextEncoder().encode(text));
  }
  function fragmentGiven() {
    if (/^#r1\./.test(location.hash)) giveText(GIVEN_FRAGMENT, location.hash.slice(1));
  }
  fragmentGiven();
  window.addEventListener('hashchange', fragmentGiven);
  document.addEventListener('paste', function (e) {
    if (!page.programHasKeys() || page.endedCode !== null || !e.clipboardData) return;
    e.preventDefault();
    var file = e.clipboardData.files && e.clipboardData.files[0];
    if (file) file.arrayBuffer().then(function (b) { give(GIVEN_FILE, new Uint8Array(b)); });
    else giveText(GIVEN_TEXT, e.clipboardData.getData('text/plain'));
  });
  var MAX_FILE = 32 << 20;
  document.addEventListener('dragover', function (e) { e.preventDefault(); });
  document.addEventListener('drop', function (e) {
    e.preventDefault();
    if (page.endedCode !== null || !e.dataTransfer) return;
    var file = e.dataTransfer.files && e.dataTransfer.files[0];
    if (!file) { giveText(GIVEN_TEXT, e.dataTransfer.getData('text/plain')); return; }
    if (file.size > MAX_FILE) { page.note(file.name + ': too long to hold a recipe'); return; }
    file.arrayBuffer().then(function (b) { give(GIVEN_FILE, new Uint8Array(b)); });
    canvas.focus({ preventScroll: true });
  });
  page.givenKind = function () { return given ? given.kind : 0; };
  page.givenSize = function () { return given ? given.bytes.length : 0; };
  page.takeGiven = function (heap, into) { if (given && into) heap.set(given.bytes, into); given = null; };

  // The address follows the view once it stands still; what takes the link takes it now.
  // Until the program has opened its screen its functions cannot be called.
  page.followNow = function () {
    if (page.opened && page.endedCode === null) _WebFollowViewNow();
  };
  window.addEventListener('pagehide', page.followNow);
  // The link and the chunk of the view on show, from the program when they change.
  page.recipeShown = function (fragment, chunk) {
    page.recipeChunk = fragment ? chunk : null;
    history.replaceState(history.state, '', (fragment ? '#' + fragment : location.pathname + location.search));
  };
  document.getElementById('copy').addEventListener('click', function (e) {
    e.preventDefault();
    canvas.focus({ preventScroll: true });
    page.followNow();
    if (!/^#r1\./.test(location.hash)) { page.note('no recipe yet'); return; }
    var href = location.href;
    page.copiedLink = href;
    if (!navigator.clipboard) { page.note('the link could not be copied'); return; }
    navigator.clipboard.writeText(href).then(function () { page.note('link copied'); },
                                             function () { page.note('the link could not be copied'); });
  });
})(Plot3d);
