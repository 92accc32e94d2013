// A JPEG picture: holds its encoded stream and decodes it with libjpeg the first time it
// is drawn, keeping the bitmap from then on.
#pragma once

#include "Graphics.h"

#include <QByteArray>
#include <QImage>

#include <variant>

class TJPEGImage : public TGraphic {
public:
    // The stream is not copied when it comes from QByteArray::fromRawData.
    explicit TJPEGImage(QByteArray encoded);

    QSize Size() const override;
    // Decodes on the first call; after a failed decode reports "JPEG error #N" once, then
    // draws nothing.
    std::optional<QString> Draw(QPainter &painter, qreal devicePixelRatio) override;

    bool Opaque() const override { return Decoded(); } // JPEG has no transparency
    bool Decoded() const { return !bitmap_.isNull(); }
    int DecodeCount() const { return decodeCount_; }
    const QImage &Bitmap() const { return bitmap_; }

    // Full scale, 24-bit colour, floating-point inverse DCT. A decoded bitmap in Qt's
    // 32-bit RGB layout, or libjpeg's message code for why the stream cannot be decoded.
    static std::variant<QImage, int> Decode(const QByteArray &encoded);
    // The picture's size from its header alone, or the message code.
    static std::variant<QSize, int> ReadSize(const QByteArray &encoded);

private:
    QByteArray encoded_;
    mutable QSize size_; // from the header, read once it could be read
    QImage bitmap_;
    bool broken_ = false;
    int decodeCount_ = 0;
};
