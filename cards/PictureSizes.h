// The size of each card picture, which the window's layout was drawn for: plain data for
// the generator that draws the pictures and for the checks on them.
#pragma once

#include <array>

namespace cards {

struct PictureSize {
    int width, height;
};

// PictureSizes[k - 1] is the size of the picture of the card at stack position k.
inline constexpr std::array<PictureSize, 32> PictureSizes = {{
    {225, 316}, {225, 312}, {223, 306}, {234, 300}, {225, 309}, {225, 300}, {227, 300}, {222, 299},
    {229, 291}, {225, 309}, {215, 316}, {224, 291}, {220, 300}, {215, 297}, {215, 314}, {214, 312},
    {225, 300}, {225, 300}, {229, 300}, {225, 306}, {218, 311}, {225, 300}, {238, 306}, {223, 300},
    {231, 300}, {225, 297}, {228, 300}, {226, 300}, {226, 300}, {224, 311}, {225, 305}, {222, 297},
}};

} // namespace cards
