// The gallery of examples in the page's bar: each entry a link whose fragment is the example's
// recipe (docs/examples, filled in at build time), which the page replays when it is followed.
(function () {
  var examples = [
@PLOT3D_WEB_EXAMPLES@  ];
  var list = document.getElementById('examples');
  if (!list) return;
  examples.forEach(function (example) {
    var link = document.createElement('a');
    link.href = '#r1.' + btoa(example[1]).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    link.textContent = example[0];
    link.addEventListener('click', function () { list.open = false; });
    list.appendChild(link);
  });
})();
