// The 32 card pictures as built into the program: encoded JPEG streams, in stack order.
#pragma once

#include <array>
#include <span>

namespace cards {

// Pictures[k - 1] is the card at stack position k.
extern const std::array<std::span<const unsigned char>, 32> Pictures;

} // namespace cards
