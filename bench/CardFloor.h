// The floor for a step: one plain widget holding the 32 real cards, decoded as the program
// decodes them, that shows one card at a time where the program shows it. Written as well
// as such a widget can be: it paints opaquely, and moving to the next card repaints only
// the new card's rectangle and the parts of the old one that it leaves uncovered.
#pragma once

#include "CardLayout.h"
#include "CardPictures.h"
#include "Jpeg.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <array>
#include <cstdlib>
#include <variant>

class CardFloor : public QWidget {
public:
    explicit CardFloor(QWidget *parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        QRect area;
        for (int k = 1; k <= 32; ++k) {
            const auto i = static_cast<std::size_t>(k - 1);
            auto decoded = TJPEGImage::Decode(cards::Pictures[i]);
            if (!std::holds_alternative<TBitmap>(decoded))
                std::abort();
            // Wrapped, not copied, as the program's window draws its bitmaps.
            const TBitmap &bitmap = bitmaps_[i] = std::get<TBitmap>(std::move(decoded));
            images_[i] = QImage(reinterpret_cast<const uchar *>(bitmap.pixels.data()), bitmap.width,
                                bitmap.height, bitmap.width * 4, QImage::Format_RGB32);
            const CardRect r = CardAt(k);
            area |= QRect(r.x, r.y, r.width, r.height);
        }
        setGeometry(area);
    }

    // Shows the next card, 1 after 32, instead of the current one.
    void ShowNext() {
        const QRect old = Rect(current_);
        current_ = current_ % 32 + 1;
        update(QRegion(Rect(current_)) + (QRegion(old) - Rect(current_)));
    }
    int Current() const { return current_; }

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter painter(this);
        const QRect shown = Rect(current_);
        // A whole picture clipped to one rectangle at a time takes the raster engine's
        // plain copy; a source rectangle, or a clip of several, takes its slower path.
        if (current_)
            for (const QRect &r : event->region() & shown) {
                painter.setClipRect(r);
                painter.drawImage(shown.topLeft(), images_[static_cast<std::size_t>(current_ - 1)]);
            }
        painter.setClipping(false);
        const QColor background = palette().color(QPalette::Window);
        for (const QRect &r : event->region() - shown)
            painter.fillRect(r, background);
    }

private:
    // Card k's rectangle in this widget's coordinates; nothing for 0.
    QRect Rect(int k) const {
        if (k == 0)
            return {};
        const CardRect r = CardAt(k);
        return QRect(r.x, r.y, r.width, r.height).translated(-pos());
    }

    std::array<TBitmap, 32> bitmaps_;
    std::array<QImage, 32> images_; // over bitmaps_
    int current_ = 0;               // none shown yet
};
