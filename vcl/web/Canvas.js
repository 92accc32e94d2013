// The page's side of the canvas (Canvas.cpp). Each bitmap, turned once into the canvas's
// pixel order by the module as it is first drawn, is kept as an ImageData: the bitmaps
// live as long as the program.
mergeInto(LibraryManager.library, {
  morvelin_canvas_clear__deps: ['$MorvelinPage'],
  morvelin_canvas_clear: function(handle, x, y, width, height) {
    MorvelinPage.elements[handle].vclContext.clearRect(x, y, width, height);
  },

  morvelin_canvas_kept__deps: ['$MorvelinPage'],
  morvelin_canvas_kept: function(handle, pixels, width, height) {
    const images = MorvelinPage.elements[handle].vclImages;
    const image = images && images.get(pixels);
    return Boolean(image && image.width === width && image.height === height);
  },

  morvelin_canvas_keep__deps: ['$MorvelinPage'],
  morvelin_canvas_keep: function(handle, pixels, rgba, width, height) {
    const form = MorvelinPage.elements[handle];
    const images = form.vclImages || (form.vclImages = new Map());
    // One copy out of the module's memory, which the ImageData then holds.
    const bytes = new Uint8ClampedArray(HEAPU8.buffer.slice(rgba, rgba + width * height * 4));
    images.set(pixels, new ImageData(bytes, width, height));
  },

  morvelin_canvas_put__deps: ['$MorvelinPage'],
  morvelin_canvas_put: function(handle, pixels, originX, originY, x, y, width, height) {
    const form = MorvelinPage.elements[handle];
    // Unscaled, whatever the context's transform: device pixels at device origins.
    form.vclContext.putImageData(form.vclImages.get(pixels), originX, originY, x - originX,
                                 y - originY, width, height);
  },
});
