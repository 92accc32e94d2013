// The platform layer's own rules, without a window: the same program on Linux and, under
// Wine, on Windows.
#include "Forms.h"
#include "Jpeg.h"

#include <gtest/gtest.h>

#ifdef MORVELIN_REFERENCE_DIR
#include "CardPictures.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#endif

#include <string>

// The executable's file name without folder and extension, each letter after the first
// in lower case, with either kind of slash.
TEST(ApplicationTitle, IsTheExecutableNameWithLaterLettersInLowerCase) {
    const std::pair<const char *, const char *> cases[] = {
        {"/usr/bin/morvelin", "morvelin"},
        {"MORVELIN.EXE", "Morvelin"},
        {"/opt/Jeux/Project1.exe", "Project1"},
        {"./mOrVeLiN", "morvelin"},
        {"/a.b/Trainer.tar.gz", "Trainer.tar"},
        {"C:\\Program Files\\Morvelin 32 cartes\\MORVELIN.EXE", "Morvelin"},
        {"D:\\Jeux\\ÉCARTÉ.EXE", "Écarté"},
        {"", ""},
    };
    for (auto [path, title] : cases)
        EXPECT_EQ(TApplication::TitleFor(path), title) << path;
}

#ifdef MORVELIN_REFERENCE_DIR
namespace {

// A binary PPM (P6, maxval 255) as djpeg writes it; empty if it cannot be read.
TBitmap ReadPpm(const std::string &path) {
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
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        const auto byte = [&](std::size_t k) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[k]));
        };
        bitmap.pixels.push_back(0xFF000000u | byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2));
    }
    return bitmap;
}

} // namespace

// Full scale, 24-bit colour, float IDCT: pixel for pixel what djpeg -dct float gave on the
// build machine.
TEST(BuiltInPictures, DecodeEqualsTheReferenceDecoder) {
    for (int k = 1; k <= 32; ++k) {
        SCOPED_TRACE("position " + std::to_string(k));
        char name[16];
        std::snprintf(name, sizeof name, "/%02d.ppm", k);
        const TBitmap reference = ReadPpm(std::string(MORVELIN_REFERENCE_DIR) + name);
        const auto decoded = TJPEGImage::Decode(cards::Pictures[static_cast<std::size_t>(k - 1)]);
        if (reference.Empty() || !std::holds_alternative<TBitmap>(decoded)) {
            ADD_FAILURE() << (reference.Empty() ? "no reference picture" : "did not decode");
            continue;
        }
        const TBitmap &ours = std::get<TBitmap>(decoded);
        EXPECT_EQ(ours.Size(), reference.Size());
        EXPECT_TRUE(ours.pixels == reference.pixels);
    }
}
#endif
