// A JPEG picture: holds its encoded stream and decodes it with libjpeg the first time it
// is drawn, keeping the bitmap from then on. Where the system keeps the program's pictures
// as files of its own, drawn at several scales (a site), the picture is named, and each
// drawing it shows is asked of the system by that name and decoded once, when first drawn.
// Where the form asks for slices, the decode goes a few rows at a time, from one call to
// the next, until the bitmap is whole.
#pragma once

#include "Graphics.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

class TJPEGImage : public TGraphic {
public:
    // A stream built into the program: not copied, as it lives as long as the program.
    // `name` names the picture to a system that keeps it drawn at several scales.
    explicit TJPEGImage(std::span<const std::uint8_t> builtIn, std::string name = {});
    explicit TJPEGImage(std::vector<std::uint8_t> encoded);
    ~TJPEGImage() override;

    TSize Size() const override;
    // Decodes on the first call (in slices, given `until`); after a failed decode reports
    // "JPEG error #N" once, then draws nothing. Nothing either while the stream is on its
    // way.
    const TBitmap *Bitmap(std::optional<std::string> &error, Deadline until) override;
    bool Making() const override { return Current().decoder != nullptr; }
    void Follow(vcl::NativeForm &window, double scale) override;
    bool Waiting() const override;

    // Of the drawing for the scale as it is now.
    bool Decoded() const { return !Current().bitmap.Empty(); }
    int DecodeCount() const { return Current().decodeCount; }
    const TBitmap &DecodedBitmap() const { return Current().bitmap; }

    // Full scale, 24-bit colour, floating-point inverse DCT: the bitmap, or libjpeg's
    // message code for why the stream cannot be decoded.
    static std::variant<TBitmap, int> Decode(std::span<const std::uint8_t> encoded);
    // The picture's size from its header alone, or the message code.
    static std::variant<TSize, int> ReadSize(std::span<const std::uint8_t> encoded);

    // A decode that goes on from one call to the next (Jpeg.cpp).
    class Decoder;

private:
    struct Drawing {
        // The program's own stream, there from the start; or one of the system's, to come.
        explicit Drawing(std::span<const std::uint8_t> own);
        explicit Drawing(double systemSet);

        double set = 0; // 0: the program's own stream
        std::span<const std::uint8_t> encoded;
        bool arrived = false; // the stream is there (always, for the program's own)
        TSize size;           // from the header, read once it could be read
        TBitmap bitmap;
        std::unique_ptr<Decoder> decoder; // while the bitmap is part made
        bool broken = false;
        int decodeCount = 0;
    };
    Drawing &Current() const { return drawings_[current_]; }
    // The system's stream for the current drawing, asked for until it has arrived.
    Drawing &Fetched() const;

    std::vector<std::uint8_t> owned_;
    std::string name_;
    vcl::NativeForm *window_ = nullptr; // where the system's drawings are asked for
    mutable std::vector<Drawing> drawings_;
    std::size_t current_ = 0;
};

namespace vcl {
// A tiny picture of the cards' kind, which TForm::WarmUp decodes (WarmUp.cpp).
std::span<const std::uint8_t> WarmUpPicture();
} // namespace vcl
