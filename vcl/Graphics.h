// A picture that a TImage draws: natural size, top-left at the control's top-left.
#pragma once

#include <QSize>
#include <QString>

#include <optional>

class QPainter;

class TGraphic {
public:
    virtual ~TGraphic() = default;
    // Size in image pixels.
    virtual QSize Size() const = 0;
    // Draws at (0, 0), one image pixel to one device pixel of a device whose pixel ratio
    // is devicePixelRatio. Returns a message the first time the picture cannot be drawn.
    virtual std::optional<QString> Draw(QPainter &painter, qreal devicePixelRatio) = 0;
    // Whether drawing now covers the whole of Size() with opaque pixels.
    virtual bool Opaque() const { return false; }
};
