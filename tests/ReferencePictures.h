// The cards as the reference decoder (djpeg -dct float) decoded them on the build machine:
// MORVELIN_REFERENCE_DIR/NN.ppm, written by tests/shared.cmake.
#pragma once

#include "Types.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

// A binary PPM (P6, maxval 255) as djpeg writes it, as 0xFFRRGGBB pixels; empty if it
// cannot be read.
inline TBitmap ReadPpm(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    file >> magic >> width >> height >> maxval;
    file.get();
    TBitmap bitmap;
    if (!file || magic != "P6" || maxval != 255 || width <= 0 || height <= 0)
        return bitmap;
    std::string rgb(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, '\0');
    if (!file.read(rgb.data(), static_cast<std::streamsize>(rgb.size())))
        return bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.pixels.reserve(rgb.size() / 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        const auto byte = [&](std::size_t k) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[k]));
        };
        bitmap.pixels.push_back(0xFF000000u | byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2));
    }
    return bitmap;
}

// The card at stack position k (1..32), read once per run; empty if it cannot be read.
inline const TBitmap &ReferencePicture(int k) {
    static std::map<int, TBitmap> read;
    auto found = read.find(k);
    if (found == read.end()) {
        char name[16];
        std::snprintf(name, sizeof name, "/%02d.ppm", k);
        found = read.emplace(k, ReadPpm(std::string(MORVELIN_REFERENCE_DIR) + name)).first;
    }
    return found->second;
}
