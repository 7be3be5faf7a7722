// "Save picture": what the screen shows as a PNG, with the recipe's chunk that web_recipe.cpp
// hands the page spliced in.
(function (page) {
  var canvas = document.getElementById('screen');
  // The 4:3 picture 1280 x 960 (each screen pixel 2 wide and 4.8 tall, each picture pixel the
  // screen pixel under its centre, as in the desktop window), as plot3d-YYYYMMDD-HHMMSS.png.
  function pictureName(t) {
    function two(n) { return (n < 10 ? '0' : '') + n; }
    return 'plot3d-' + t.getFullYear() + two(t.getMonth() + 1) + two(t.getDate()) + '-' +
           two(t.getHours()) + two(t.getMinutes()) + two(t.getSeconds()) + '.png';
  }
  function savePicture() {
    page.followNow();
    var w = 1280, h = 960, big = document.createElement('canvas');
    big.width = w; big.height = h;
    var bigContext = big.getContext('2d', { alpha: false });
    var picture = bigContext.createImageData(w, h), to = picture.data, from = page.image.data;
    for (var y = 0, o = 0; y < h; ++y) {
      var row = Math.floor((2 * y + 1) * 200 / (2 * h)) * 640;
      for (var x = 0; x < w; ++x, o += 4) {
        var i = 4 * (row + Math.floor((2 * x + 1) * 640 / (2 * w)));
        to[o] = from[i]; to[o + 1] = from[i + 1]; to[o + 2] = from[i + 2]; to[o + 3] = 255;
      }
    }
    bigContext.putImageData(picture, 0, 0);
    var name = pictureName(new Date()), chunk = page.recipeChunk;
    big.toBlob(function (blob) {
      if (chunk) blob.arrayBuffer().then(function (b) { offer(withChunk(new Uint8Array(b), chunk)); });
      else offer(blob);
    }, 'image/png');
    function offer(blob) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    }
  }
  // The browser's PNG with the program's recipe chunk spliced in before its image data.
  function withChunk(png, chunk) {
    for (var at = 8; at + 12 <= png.length;) {
      var length = (png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]) >>> 0;
      if (String.fromCharCode(png[at + 4], png[at + 5], png[at + 6], png[at + 7]) === 'IDAT') {
        var out = new Uint8Array(png.length + chunk.length);
        out.set(png.subarray(0, at)); out.set(chunk, at); out.set(png.subarray(at), at + chunk.length);
        return new Blob([out], { type: 'image/png' });
      }
      at += 12 + length;
    }
    return new Blob([png], { type: 'image/png' });
  }
  document.getElementById('save').addEventListener('click', function (e) {
    e.preventDefault();
    savePicture();
    canvas.focus({ preventScroll: true });
  });
})(Plot3d);
