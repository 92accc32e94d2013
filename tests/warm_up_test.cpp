// The picture a browser decodes once to have the decoder compiled before the first card
// (TForm::WarmUp): it decodes, and it takes the cards' way through libjpeg, so that the
// functions compiled are theirs.
#include "CardPictures.h"
#include "Jpeg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <jpeglib.h>

namespace {

// What decides libjpeg's way through a stream: its coding, its components and their
// sampling.
struct Kind {
    bool progressive = false, arithmetic = false;
    int components = 0;
    int sampling[3][2] = {};
    bool operator==(const Kind &) const = default;
};

Kind KindOf(std::span<const std::uint8_t> stream) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, stream.data(), static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&cinfo, TRUE);
    Kind kind{cinfo.progressive_mode != 0, cinfo.arith_code != 0, cinfo.num_components};
    for (int i = 0; i < cinfo.num_components && i < 3; ++i) {
        kind.sampling[i][0] = cinfo.comp_info[i].h_samp_factor;
        kind.sampling[i][1] = cinfo.comp_info[i].v_samp_factor;
    }
    jpeg_destroy_decompress(&cinfo);
    return kind;
}

} // namespace

TEST(WarmUpPicture, DecodesAsTheCardsDo) {
    const auto decoded = TJPEGImage::Decode(vcl::WarmUpPicture());
    ASSERT_TRUE(std::holds_alternative<TBitmap>(decoded));
    EXPECT_EQ(std::get<TBitmap>(decoded).Size(), (TSize{16, 16}));

    const Kind warmUp = KindOf(vcl::WarmUpPicture());
    EXPECT_EQ(warmUp.components, 3);
    for (int k = 1; k <= 32; ++k)
        EXPECT_TRUE(KindOf(cards::Pictures[static_cast<std::size_t>(k - 1)]) == warmUp)
            << "card " << k << " is not of the warm-up picture's kind";
}
