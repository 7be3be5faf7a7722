// The languages of the page: the strip of hints for readers of English, and the "English
// texts" switch for the program's own windows (web_host.cpp reads it at each turn).
(function (page) {
  var canvas = document.getElementById('screen');
  // The hints under the screen are for readers of English: shown unless the browser's
  // language is Russian.
  var strip = document.getElementById('strip');
  var languages = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
  if (!/^ru\b/i.test(languages[0])) {
    strip.hidden = false;
    strip.open = page.remembered('strip') !== 'folded';
  }
  strip.addEventListener('toggle', function () {
    page.remember('strip', strip.open ? 'open' : 'folded');
    canvas.focus({ preventScroll: true });
  });

  // The program's own texts in English: the windows it opens from now on use them. In the
  // first formula window, before any formula (the title tells), the page starts over in them.
  var english = document.getElementById('english');
  english.checked = page.remembered('english') === 'yes';
  page.englishTexts = english.checked;
  english.addEventListener('change', function () {
    page.remember('english', english.checked ? 'yes' : 'no');
    page.englishTexts = english.checked;
    canvas.focus({ preventScroll: true });
    if (page.endedCode === null && page.frames && document.title === 'plot3d') location.reload();
  });
  // A replay starting with the recipe's texts sets the switch to them.
  page.setEnglish = function (on) {
    english.checked = on;
    page.englishTexts = on;
    page.remember('english', on ? 'yes' : 'no');
  };
})(Plot3d);
