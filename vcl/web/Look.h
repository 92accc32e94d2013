// The window's look as the page gives it, written once for the backend (Form.cpp) and for
// the site's static window (src/web/site_window.cpp), which the backend adopts: the font
// family for the design's face and a colour as CSS. No toolkit, no emscripten.
#pragma once

#include "Types.h"

#include <string>
#include <string_view>

namespace vcl::web {

// The design face first, then the faces that stand in for it, as on Linux: the browser
// takes the first one installed, for each character.
inline std::string FontFamily(std::string_view preferred) {
    std::string family = "\"" + std::string(preferred) + "\"";
    for (const char *face : {"Microsoft Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"})
        family += std::string(", \"") + face + "\"";
    return family + ", sans-serif";
}

// As the browser writes it back (style.color), so that the page can tell it is set already.
inline std::string Css(TColor c) {
    if (c.IsDefault())
        return "";
    return "rgb(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " +
           std::to_string(c.blue) + ")";
}

} // namespace vcl::web
