/*
 * Turns XPM text into pixels: the header gives the counts, the colour lines fill a palette indexed
 * by character, and the rows look it up.
 */
#include "Icon.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace vcl {

TBitmap IconFromXpm(const char *const *xpm) {
    TBitmap icon;
    int width = 0, height = 0, colours = 0, perPixel = 0;
    if (!xpm || std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 ||
        perPixel != 1 || width <= 0 || height <= 0 || colours <= 0)
        return icon;
    std::array<std::uint32_t, 256> palette{}; // 0: transparent
    for (int i = 1; i <= colours; ++i) {
        const char *line = xpm[i];
        // The search skips the key character, which may itself be 'c', as in "c c #FF0000".
        const char *value = std::strstr(line + 1, "c ");
        unsigned rgb = 0;
        // "#FF8000" becomes 0xFFFF8000, opaque; None fails the scan and gives 0.
        palette[static_cast<unsigned char>(line[0])] =
            value && std::sscanf(value + 2, "#%6x", &rgb) == 1 ? 0xFF000000u | rgb : 0;
    }
    icon.width = width;
    icon.height = height;
    icon.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Rows follow the header and the colours: with 16 colours, row 0 is xpm[17].
        const char *row = xpm[1 + colours + y];
        for (int x = 0; x < width; ++x)
            icon.pixels[static_cast<std::size_t>(y * width + x)] =
                palette[static_cast<unsigned char>(row[x])];
    }
    return icon;
}

} // namespace vcl
