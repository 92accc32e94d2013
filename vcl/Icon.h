// The main icon, from the XPM data it is kept in to the pixels a backend takes.
#pragma once

#include "Types.h"

namespace vcl {

// XPM data of one character per pixel, with "#RRGGBB" colours and None: straight
// 0xAARRGGBB pixels, 0 where None. Empty if the data is not of that kind.
TBitmap IconFromXpm(const char *const *xpm);

} // namespace vcl
