// The page's side of the canvas (Canvas.cpp). Each bitmap is turned once into the canvas's
// pixel order, as it is first drawn, and kept: the bitmaps live as long as the program.
mergeInto(LibraryManager.library, {
  morvelin_canvas_clear__deps: ['$MorvelinPage'],
  morvelin_canvas_clear: function(handle, x, y, width, height) {
    MorvelinPage.elements[handle].vclContext.clearRect(x, y, width, height);
  },

  morvelin_canvas_put__deps: ['$MorvelinPage'],
  morvelin_canvas_put: function(handle, pixels, bitmapWidth, bitmapHeight, originX, originY,
                                x, y, width, height) {
    const form = MorvelinPage.elements[handle];
    const images = form.vclImages || (form.vclImages = new Map());
    let image = images.get(pixels);
    if (!image || image.width !== bitmapWidth || image.height !== bitmapHeight) {
      image = new ImageData(bitmapWidth, bitmapHeight);
      // 0xAARRGGBB words to bytes red, green, blue, alpha (0xAABBGGRR, little-endian).
      const from = HEAPU32.subarray(pixels >> 2, (pixels >> 2) + bitmapWidth * bitmapHeight);
      const to = new Uint32Array(image.data.buffer);
      for (let i = 0; i < from.length; ++i) {
        const p = from[i];
        to[i] = (p & 0xFF00FF00) | ((p >>> 16) & 0xFF) | ((p & 0xFF) << 16);
      }
      images.set(pixels, image);
    }
    // Unscaled, whatever the context's transform: device pixels at device origins.
    form.vclContext.putImageData(image, originX, originY, x - originX, y - originY, width,
                                 height);
  },
});
