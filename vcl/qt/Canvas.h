// Where the Qt backend's client area paints the form's pictures.
#pragma once

#include "Native.h"

#include <QColor>
#include <QPainter>
#include <QWidget>

#include <optional>

namespace vcl::qt {

// Draws in device pixels, whatever the screen's scale. Where the window's backing store is
// a 32-bit image at a whole-number scale, as on X11, on Wayland and offscreen, pictures and
// background go into it directly, row by row, with no painter: the pictures are opaque and
// already in its pixel format, and Qt would set up a clip of its own for each of the
// rectangles that the buttons cut a card into. Elsewhere (a fractional scale, a grab, a
// recording) Qt draws them.
class Painter : public Canvas {
public:
    // `device` and `offset`: where the widget's painting goes, as QWidget::redirected()
    // tells during a paint event.
    Painter(QWidget *widget, QColor background, QPaintDevice *device, QPoint offset);

    void FillBackground(const TRegion &region) override;
    void Draw(const TBitmap &bitmap, TPoint origin, const TRegion &clip) override;

private:
    bool OpenBackingImage(QPaintDevice *device, QPoint offset);
    // Row y of this widget in the backing image.
    QRgb *Row(int y) const {
        return reinterpret_cast<QRgb *>(bits_ + (y + offset_.y) * stride_) + offset_.x;
    }

    std::optional<QPainter> painter_; // only where Qt draws
    QColor background_;
    QRgb pixel_;
    uchar *bits_ = nullptr;
    qsizetype stride_ = 0;
    TPoint offset_; // this widget's top-left in the backing image
    TRect bounds_;  // the backing image, in this widget's device pixels
};

} // namespace vcl::qt
