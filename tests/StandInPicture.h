// A plain-coloured picture standing in for a card in window tests.
#pragma once

#include "Graphics.h"

#include <QImage>
#include <QPainter>

class StandInPicture : public TGraphic {
public:
    StandInPicture(QSize size, QColor colour) : image_(size, QImage::Format_RGB32) {
        image_.fill(colour);
    }
    QSize Size() const override { return image_.size(); }
    std::optional<QString> Draw(QPainter &painter, qreal devicePixelRatio) override {
        image_.setDevicePixelRatio(devicePixelRatio);
        painter.drawImage(0, 0, image_);
        return std::nullopt;
    }

private:
    QImage image_;
};
