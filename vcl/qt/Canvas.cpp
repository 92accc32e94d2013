// TBitmap's 0xFFRRGGBB words are, as they are, the pixels of Qt's RGB32 images and of the
// 32-bit backing stores taken here (RGB32, and ARGB32 either way, as the pictures are
// opaque): they are copied or wrapped, never converted.
#include "Canvas.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace vcl::qt {

Painter::Painter(QWidget *widget, QColor background, QPaintDevice *device, QPoint offset)
    : background_(background), pixel_(background.rgb()) {
    const qreal ratio = widget->devicePixelRatioF();
    if (ratio == std::floor(ratio) && OpenBackingImage(device, offset * ratio))
        return;
    painter_.emplace(widget);
    if (ratio != 1.0)
        painter_->scale(1 / ratio, 1 / ratio);
}

void Painter::FillBackground(const TRegion &region) {
    for (const TRect &r : region.Rects()) {
        if (painter_) {
            painter_->fillRect(QRect(r.left, r.top, r.Width(), r.Height()), background_);
            continue;
        }
        const TRect on = r & bounds_;
        if (on.Empty())
            continue;
        // One row filled, then copied down: a copy runs at the memory's speed, a fill of
        // one pixel at a time several times slower.
        QRgb *const first = Row(on.top) + on.left;
        std::fill_n(first, on.Width(), pixel_);
        for (int y = on.top + 1; y < on.bottom; ++y)
            std::copy_n(first, on.Width(), Row(y) + on.left);
    }
}

void Painter::Draw(const TBitmap &bitmap, TPoint origin, const TRegion &clip) {
    if (!painter_) {
        const TRect picture = TRect::At(origin, {bitmap.width, bitmap.height});
        for (const TRect &r : clip.Rects()) {
            const TRect on = r & picture & bounds_;
            if (on.Empty())
                continue;
            for (int y = on.top; y < on.bottom; ++y)
                std::copy_n(bitmap.pixels.data() +
                                static_cast<std::size_t>(y - origin.y) * bitmap.width +
                                (on.left - origin.x),
                            on.Width(), Row(y) + on.left);
        }
        return;
    }
    // Wrapped, not copied, and drawn whole under a clip of one rectangle at a time, which
    // Qt's raster engine copies plainly; a source rectangle or a clip of several
    // rectangles would take its slower path.
    const QImage image(reinterpret_cast<const uchar *>(bitmap.pixels.data()), bitmap.width,
                       bitmap.height, bitmap.width * 4, QImage::Format_RGB32);
    for (const TRect &r : clip.Rects()) {
        painter_->setClipRect(QRect(r.left, r.top, r.Width(), r.Height()));
        painter_->drawImage(QPoint(origin.x, origin.y), image);
    }
    painter_->setClipping(false);
}

// Takes the image the widget paints into, if it takes 0xFFRRGGBB pixels as they are;
// `offset` is where the image's top-left lies from the widget's, in device pixels.
bool Painter::OpenBackingImage(QPaintDevice *device, QPoint offset) {
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto *image = static_cast<QImage *>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return false;
    offset_ = {-offset.x(), -offset.y()};
    bounds_ = {offset.x(), offset.y(), image->width() + offset.x(), image->height() + offset.y()};
    bits_ = image->bits();
    stride_ = image->bytesPerLine();
    return true;
}

} // namespace vcl::qt
