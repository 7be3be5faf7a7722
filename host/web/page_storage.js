// What the page keeps between visits, in the browser's storage for the page: the English
// texts and whether the strip of hints is folded. A browser that keeps nothing keeps nothing.
(function (page) {
  page.remembered = function (name) { try { return localStorage.getItem('plot3d.' + name); } catch (e) { return null; } };
  page.remember = function (name, value) { try { localStorage.setItem('plot3d.' + name, value); } catch (e) {} };
})(Plot3d);
