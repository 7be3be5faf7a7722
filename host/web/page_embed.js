// The view inside another page: the page opened with "?embed" in its address shows the screen
// alone, with a small link to the full page, and takes keys, the wheel and the pointer's
// presses only once it has been clicked; "Copy the frame" writes the <iframe> that shows the
// view on show. Everything else is the page's own: the recipe read strictly, nothing run.
(function (page) {
  var canvas = document.getElementById('screen');
  page.embedded = new URLSearchParams(location.search).has('embed');
  page.clicked = !page.embedded;  // whether the view may take the keys: a click gave it them
  var full = document.getElementById('full');
  if (page.embedded) {
    document.documentElement.classList.add('embedded');
    // The full page, with the view on show.
    full.addEventListener('click', function () { full.href = location.pathname + location.hash; });
    full.href = location.pathname + location.hash;
    window.addEventListener('pointerdown', function () { page.clicked = true; }, true);
    window.addEventListener('blur', function () { page.clicked = false; });
  }
  // The <iframe> of the view on show, for another page.
  page.frameOf = function (link) {
    var u = new URL(link);
    u.search = '?embed';
    var title = (document.title.replace(/^plot3d \u2014 /, '') || 'plot3d').replace(/[&<>"]/g, function (c) {
      return { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' }[c];
    });
    return '<iframe src="' + u.href.replace(/"/g, '%22') + '" width="640" height="500" title="plot3d: ' + title +
           '" style="border: 0" allow="fullscreen"></iframe>';
  };
  document.getElementById('copy-frame').addEventListener('click', function (e) {
    e.preventDefault();
    canvas.focus({ preventScroll: true });
    page.followNow();
    if (!/^#r1\./.test(location.hash)) { page.note('no recipe yet'); return; }
    var frame = page.frameOf(location.href);
    page.copiedFrame = frame;
    if (!navigator.clipboard) { page.note('the frame could not be copied'); return; }
    navigator.clipboard.writeText(frame).then(function () { page.note('frame copied'); },
                                              function () { page.note('the frame could not be copied'); });
  });
})(Plot3d);
