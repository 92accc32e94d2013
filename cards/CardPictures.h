// The 32 card pictures as built into the program: encoded JPEG streams, in stack order,
// with their file names. The same faces drawn larger, for screens of higher pixel ratios,
// are files of their own in the folders named after the scales in Sets (1.5x/ ...).
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace cards {

// Pictures[k - 1] is the card at stack position k: empty where the program is built
// without them (its pictures are then the site's files).
extern const std::array<std::span<const unsigned char>, 32> Pictures;
// Names[k - 1] is its file's name ("01-dix-de-pique.jpg").
extern const std::array<std::string_view, 32> Names;
// The scales the cards are drawn at, ascending: this folder, then 1.5x/, 2x/, 3x/.
inline constexpr std::array<double, 4> Sets = {1, 1.5, 2, 3};

} // namespace cards
