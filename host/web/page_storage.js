// What the page keeps between visits, in the browser's storage for the page: the English
// texts, whether the strip of hints is folded, and the formula history (web_host.cpp's
// HostLoadHistory and HostSaveHistory). A browser that keeps nothing keeps nothing.
(function (page) {
  page.remembered = function (name) { try { return localStorage.getItem('plot3d.' + name); } catch (e) { return null; } };
  page.remember = function (name, value) { try { localStorage.setItem('plot3d.' + name, value); } catch (e) {} };

  // The history's text is kept one character a byte. What is kept is handed to the program
  // only within its bound and made of bytes, and the program reads it strictly; a history
  // the page will not hand on is not the page's to replace: it stays as it is.
  var historyRead = '', historyRefused = false;
  page.historySize = function (limit) {
    var kept = page.remembered('history') || '';
    historyRefused = kept.length > limit || /[^\x00-\xff]/.test(kept);
    if (historyRefused) console.warn('plot3d: the formula history kept by this browser is not read, and kept as it is');
    historyRead = historyRefused ? '' : kept;
    return historyRead.length;
  };
  page.historyText = function (heap, into) {
    for (var i = 0; i < historyRead.length; ++i) heap[into + i] = historyRead.charCodeAt(i);
    historyRead = '';
  };
  page.keepHistory = function (bytes) {
    if (historyRefused) return;
    var text = '';
    for (var i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
    page.remember('history', text);
  };
})(Plot3d);
