// The program itself (main.cpp): which of its two builds the page loads, the reasons it tells
// when the program cannot load or stops, the program's end, and the copy kept for offline use.
(function (page) {
  var canvas = document.getElementById('screen');
  // A program that cannot load or stops on an error says so in the page, with the reason.
  // Opened as a file, the page cannot fetch its WebAssembly: it says how to serve it instead.
  var message = document.getElementById('message'), servedFromFile = location.protocol === 'file:';
  // The program runs on threads where the page may share its memory with workers (it is
  // cross-origin isolated: its server says so, or the service worker below) and the browser
  // offers more than one processor; on the page's one thread everywhere else.
  var program = self.crossOriginIsolated === true && typeof SharedArrayBuffer === 'function' &&
                navigator.hardwareConcurrency > 1 ? 'index-mt' : 'index';
  page.program = program;
  function say(text) {
    message.textContent = text;
    message.style.display = 'block';
  }
  // The first reason stands: one failure often brings others after it (a worker whose script
  // is missing is also an uncaught error of the program's own), which say less.
  var told = false;
  function failed(reason) {
    if (servedFromFile || page.endedCode !== null || told) return;
    told = true;
    reason = String(reason).replace(/\s*Build with -s ASSERTIONS=1 for more info\./g, '');
    for (var m; (m = /^(?:RuntimeError: )?Aborted\((.*)\)\.?$/.exec(reason));) reason = m[1];
    if (page.frames) { say('The program has stopped: ' + reason); return; }
    say('The program could not be loaded: ' + reason);
    // Which of the files is missing, when one is.
    fetch(program + '.wasm', { method: 'HEAD', cache: 'no-store' }).then(function (r) {
      if (!r.ok) say('The program could not be loaded: ' + reason + ' (' + program + '.wasm: ' + r.status + ' ' + r.statusText + ')');
    }, function () {});
  }
  // A worker of the threaded program whose script does not load tells only the worker's own
  // listeners, and emscripten listens only once the program is compiled: the page listens
  // from the start.
  if (program === 'index-mt') {
    var PageWorker = self.Worker;
    self.Worker = function (url, options) {
      var worker = new PageWorker(url, options);
      worker.addEventListener('error', function (e) { if (!(e instanceof ErrorEvent)) failed(url + ' did not load.'); });
      return worker;
    };
  }
  if (servedFromFile)
    say('This page was opened as a file, and a browser runs its program only when it is served. ' +
        'Build it with "make web" and serve the folder it names, for example: ' +
        'python3 -m http.server --bind 127.0.0.1 --directory web-dist 8000, then open http://127.0.0.1:8000/');
  // Before the first frame every error keeps the program from starting; after it, only the
  // program's own (its script's, or the WebAssembly's) stop it.
  function theProgram(error, file) {
    return !page.frames || error instanceof WebAssembly.RuntimeError || /index(-mt)?(\.worker)?\.js$/.test(file || '');
  }
  window.addEventListener('error', function (e) {
    if (e.target && e.target.tagName === 'SCRIPT') failed(e.target.src + ' did not load.');
    else if (e instanceof ErrorEvent && theProgram(e.error, e.filename)) failed(e.message || String(e.error));
  }, true);
  window.addEventListener('unhandledrejection', function (e) {
    var r = e.reason;
    if (theProgram(r, r && r.stack)) failed(r && r.message ? r.message : String(r));
  });

  // The program's end, with its exit code; "Start again" loads the page again.
  page.ended = function (code) {
    page.endedCode = code;
    page.forgetEvents();
    document.getElementById('ended-text').textContent =
      code === 0 ? 'The program has ended.' : 'The program has ended with code ' + code + '.';
    document.getElementById('ended').style.display = 'block';
    document.title = 'plot3d';
    page.textWanted(false);
    canvas.style.cursor = 'default';
  };
  document.getElementById('again').addEventListener('click', function () { location.reload(); });

  // Inside another page the view takes the focus only from a click.
  if (!page.embedded) canvas.focus();
  // A visit keeps the page for use offline (served pages only: a file has no service worker).
  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol))
    navigator.serviceWorker.register('sw.js').catch(function () {});
  // The program's script (index.js on the page's thread, or index-mt.js on threads), once the
  // page's words are painted, so that they show at once while the program loads behind them.
  // A page that is not shown paints nothing: there the program loads after a moment all the
  // same.
  var loading = false;
  function loadProgram() {
    if (loading) return;
    loading = true;
    var script = document.createElement('script');
    script.src = program + '.js';
    script.async = true;
    document.body.appendChild(script);
  }
  requestAnimationFrame(function () { setTimeout(loadProgram, 0); });
  setTimeout(loadProgram, 250);
})(Plot3d);
