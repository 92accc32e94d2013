// A JPEG picture: holds its encoded stream and decodes it with libjpeg the first time it
// is drawn, keeping the bitmap from then on.
#pragma once

#include "Graphics.h"

#include <cstdint>
#include <span>
#include <variant>
#include <vector>

class TJPEGImage : public TGraphic {
public:
    // A stream built into the program: not copied, as it lives as long as the program.
    explicit TJPEGImage(std::span<const std::uint8_t> builtIn);
    explicit TJPEGImage(std::vector<std::uint8_t> encoded);

    TSize Size() const override;
    // Decodes on the first call; after a failed decode reports "JPEG error #N" once, then
    // draws nothing.
    const TBitmap *Bitmap(std::optional<std::string> &error) override;

    bool Decoded() const { return !bitmap_.Empty(); }
    int DecodeCount() const { return decodeCount_; }
    const TBitmap &DecodedBitmap() const { return bitmap_; }

    // Full scale, 24-bit colour, floating-point inverse DCT: the bitmap, or libjpeg's
    // message code for why the stream cannot be decoded.
    static std::variant<TBitmap, int> Decode(std::span<const std::uint8_t> encoded);
    // The picture's size from its header alone, or the message code.
    static std::variant<TSize, int> ReadSize(std::span<const std::uint8_t> encoded);

private:
    std::vector<std::uint8_t> owned_;
    std::span<const std::uint8_t> encoded_;
    mutable TSize size_; // from the header, read once it could be read
    TBitmap bitmap_;
    bool broken_ = false;
    int decodeCount_ = 0;
};

namespace vcl {
// A tiny picture of the cards' kind, which TForm::WarmUp decodes (WarmUp.cpp).
std::span<const std::uint8_t> WarmUpPicture();
} // namespace vcl
