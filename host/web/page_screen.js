// The screen: the frames and the title the program presents (web_host.cpp's Present) on the
// canvas, its pointer shown or hidden, and its size kept at least 640 device pixels wide.
(function (page) {
  var canvas = document.getElementById('screen');
  var textInput = document.getElementById('text');
  var context = canvas.getContext('2d', { alpha: false });
  // The page on show as RGBA pixels (Save picture reads it).
  page.image = context.createImageData(640, 200);
  // `pixels`: the page as 640 x 200 RGBA pixels in the program's memory (`heap`, its byte
  // view as the program hands it), converted on the program's side.
  page.present = function (heap, pixels, cursor) {
    page.image.data.set(heap.subarray(pixels, pixels + 512000));
    context.putImageData(page.image, 0, 0);
    canvas.style.cursor = textInput.style.cursor = cursor ? 'default' : 'none';
    page.frames++;
  };

  // The program's title (the formula in force, Scroll mode, a passing note), also told to a
  // screen reader.
  var spoken = document.getElementById('spoken');
  page.showTitle = function (title) {
    document.title = title;
    spoken.textContent = title;
  };

  // The screen's smallest size is in device pixels.
  function noteDevicePixels() {
    document.documentElement.style.setProperty('--dpr', String(window.devicePixelRatio || 1));
    var stage = document.getElementById('stage');
    stage.scrollLeft = (stage.scrollWidth - stage.clientWidth) / 2;
  }
  // A zoom, or a move to another monitor, changes the ratio, not always the size.
  function watchDevicePixels() {
    noteDevicePixels();
    if (window.matchMedia)
      matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)')
        .addEventListener('change', watchDevicePixels, { once: true });
  }
  watchDevicePixels();
  window.addEventListener('resize', noteDevicePixels);
  window.addEventListener('resize', function () { page.push('redraw', 0, 0, 0); });
})(Plot3d);
