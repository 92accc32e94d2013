// A plain-coloured picture standing in for a card in window tests.
#pragma once

#include "Graphics.h"

#include <QColor>

class StandInPicture : public TGraphic {
public:
    StandInPicture(TSize size, QColor colour) {
        bitmap_.width = size.width;
        bitmap_.height = size.height;
        bitmap_.pixels.assign(static_cast<std::size_t>(size.width) *
                                  static_cast<std::size_t>(size.height),
                              colour.rgb());
    }
    TSize Size() const override { return bitmap_.Size(); }
    const TBitmap *Bitmap(std::optional<std::string> &) override { return &bitmap_; }

private:
    TBitmap bitmap_;
};
