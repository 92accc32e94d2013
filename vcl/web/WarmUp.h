// The decoder run once on a tiny picture, so that the browser has compiled it before the
// first card is painted (WarmUp.cpp).
#pragma once

#include <cstdint>
#include <span>

namespace vcl::web {

std::span<const std::uint8_t> WarmUpPicture();
// Decodes the picture; false if it could not be (it is built in: never, as a test proves).
bool WarmUpDecoder();

} // namespace vcl::web
