// The platform layer's own rules, without a window: the same program on Linux and, under
// Wine, on Windows.
#include "CardPictures.h"
#include "Forms.h"
#include "Jpeg.h"
#include "ReferencePictures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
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

// Full scale, 24-bit colour, float IDCT: pixel for pixel what djpeg -dct float gave on the
// build machine, decoded in one go or in slices of a band of rows each (a budget spent at
// once), the decoder's state kept from one slice to the next.
TEST(BuiltInPictures, DecodeEqualsTheReferenceDecoderWholeOrInSlices) {
    for (int k = 1; k <= 32; ++k) {
        SCOPED_TRACE("position " + std::to_string(k));
        const auto stream = cards::Pictures[static_cast<std::size_t>(k - 1)];
        const TBitmap &reference = ReferencePicture(k);
        const auto decoded = TJPEGImage::Decode(stream);
        if (reference.Empty() || !std::holds_alternative<TBitmap>(decoded)) {
            ADD_FAILURE() << (reference.Empty() ? "no reference picture" : "did not decode");
            continue;
        }
        const TBitmap &ours = std::get<TBitmap>(decoded);
        EXPECT_EQ(ours.Size(), reference.Size());
        EXPECT_TRUE(ours.pixels == reference.pixels);

        TJPEGImage sliced(stream);
        std::optional<std::string> error;
        int slices = 1;
        const TBitmap *made = nullptr;
        while (!(made = sliced.Bitmap(error, std::chrono::steady_clock::time_point::min())) &&
               sliced.Making() && slices <= reference.height)
            ++slices;
        ASSERT_TRUE(made && !error);
        // 16 rows a slice at the most.
        EXPECT_GE(slices, (reference.height + 15) / 16);
        EXPECT_EQ(sliced.DecodeCount(), 1);
        EXPECT_TRUE(made->Size() == reference.Size() && made->pixels == reference.pixels);
    }
}
