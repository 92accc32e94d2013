// A plain-coloured picture standing in for a card in window tests.
#pragma once

#include "Graphics.h"

#include <cstdint>

class StandInPicture : public TGraphic {
public:
    StandInPicture(TSize size, std::uint32_t pixel) {
        bitmap_.width = size.width;
        bitmap_.height = size.height;
        bitmap_.pixels.assign(
            static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height), pixel);
    }
    // A colour of the window tests (a QColor).
    template <class Colour>
    requires requires(const Colour &c) { c.rgb(); }
    StandInPicture(TSize size, const Colour &colour) : StandInPicture(size, colour.rgb()) {}
    TSize Size() const override { return bitmap_.Size(); }
    const TBitmap *Bitmap(std::optional<std::string> &, Deadline) override { return &bitmap_; }

private:
    TBitmap bitmap_;
};
