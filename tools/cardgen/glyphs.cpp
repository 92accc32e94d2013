/*
 * Turns centre lines into widened outlines for the corner indices. indexGlyph gets a rank's shape
 * through rawGlyph, trims it to the cap band, scales it back to unit size and centres it. The
 * builders write coordinates at unit size with y growing downwards, but what they return is
 * already kWork times larger, because stroked enlarges it. Anything added to or cut from their
 * results has to use the larger scale too.
 */
#include "glyphs.h"

#include <QPainterPathStroker>
#include <QTransform>

namespace cardgen {

namespace {

constexpr qreal kStroke = 0.17;
// A centre line set this far inside a cap line puts the stroke's outer edge exactly on it: 0.085 -
// 0.085 = 0 at the top, 0.915 + 0.085 = 1 at the foot.
constexpr qreal kHalf = kStroke / 2;

// Outlines are built at 100x: boolean operations flatten curves with a fixed
// tolerance, which would be coarse at unit size.
constexpr qreal kWork = 100;

QPainterPath stroked(const QPainterPath &centreLine, qreal width = kStroke) {
    QPainterPathStroker stroker;
    stroker.setWidth(width * kWork);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    // The strokes of valet and as meet at roughly 31 and 35 degrees; a low limit would bevel those
    // long points instead of letting them run past the cap line to be trimmed.
    stroker.setMiterLimit(8);
    return stroker.createStroke(QTransform::fromScale(kWork, kWork).map(centreLine)).simplified();
}

QPainterPath ellipseLine(qreal cx, qreal cy, qreal rx, qreal ry) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

QPainterPath one() {
    QPainterPath stem;
    stem.moveTo(0.26, -0.1);
    stem.lineTo(0.26, 1.1);
    QPainterPath flag;
    flag.moveTo(0.26, 0.04);
    flag.lineTo(0.0, 0.25);
    return stroked(stem).united(stroked(flag));
}

QPainterPath zero() {
    return stroked(ellipseLine(0.24, 0.5, 0.19, 0.5 - kHalf));
}

QPainterPath seven() {
    QPainterPath path;
    path.moveTo(0.0, kHalf);
    path.lineTo(0.6, kHalf);
    path.cubicTo(0.44, 0.34, 0.3, 0.62, 0.27, 1.1);
    return stroked(path);
}

QPainterPath eight() {
    // The two rings share a waist: the upper one reaches down to 0.57 and the lower one starts at
    // 0.38, so their strokes overlap there and merge.
    return stroked(ellipseLine(0.31, 0.285, 0.2, 0.2))
        .united(stroked(ellipseLine(0.31, 0.69, 0.245, 0.31 - kHalf)));
}

QPainterPath nine() {
    QPainterPath tail;
    // 0.515 is the right end of the bowl's centre line (0.3 + 0.215), so the tail continues the
    // bowl without a step.
    tail.moveTo(0.515, 0.3);
    tail.lineTo(0.515, 0.55);
    tail.cubicTo(0.515, 0.84, 0.36, 1 - kHalf, 0.06, 1 - kHalf);
    return stroked(ellipseLine(0.3, 0.33, 0.215, 0.33 - kHalf)).united(stroked(tail));
}

QPainterPath ten() {
    // The two digits sit close so the index stays as narrow as the others.
    QPainterPath path = one();
    // The shift is multiplied by kWork because both digits are already enlarged. It leaves a gap
    // of 0.05: the stem of the one ends at 0.345 and the zero begins at 0.395.
    path.addPath(zero().translated(0.43 * kWork, 0));
    return path.simplified();
}

QPainterPath valet() {
    QPainterPath path;
    path.moveTo(-0.02, -0.2);
    path.lineTo(0.33, 1.06);
    path.lineTo(0.68, -0.2);
    return stroked(path);
}

QPainterPath dame() {
    QPainterPath stem;
    stem.moveTo(kHalf, -0.1);
    stem.lineTo(kHalf, 1.1);
    QPainterPath bowl;
    bowl.moveTo(kHalf, kHalf);
    bowl.lineTo(0.26, kHalf);
    bowl.cubicTo(0.52, kHalf, 0.6, 0.28, 0.6, 0.5);
    bowl.cubicTo(0.6, 0.72, 0.52, 1 - kHalf, 0.26, 1 - kHalf);
    bowl.lineTo(kHalf, 1 - kHalf);
    return stroked(stem).united(stroked(bowl));
}

QPainterPath roi() {
    QPainterPath stem;
    stem.moveTo(kHalf, -0.1);
    stem.lineTo(kHalf, 1.1);
    QPainterPath bowl;
    bowl.moveTo(kHalf, kHalf);
    bowl.lineTo(0.3, kHalf);
    bowl.cubicTo(0.5, kHalf, 0.56, 0.17, 0.56, 0.29);
    bowl.cubicTo(0.56, 0.43, 0.48, 0.52, 0.3, 0.52);
    bowl.lineTo(kHalf, 0.52);
    QPainterPath leg;
    leg.moveTo(0.28, 0.52);
    leg.lineTo(0.63, 1.1);
    return stroked(stem).united(stroked(bowl)).united(stroked(leg));
}

QPainterPath as() {
    QPainterPath legs;
    legs.moveTo(-0.03, 1.1);
    legs.lineTo(0.35, -0.12);
    legs.lineTo(0.73, 1.1);
    QPainterPath bar;
    bar.moveTo(0.12, 0.68);
    bar.lineTo(0.58, 0.68);
    // The bar's ends lie inside the legs, whose centre lines pass x = 0.10 and 0.60 at this
    // height, so no flat end shows.
    return stroked(legs).united(stroked(bar, kStroke * 0.85));
}

QPainterPath rawGlyph(Rank rank) {
    switch (rank) {
    case Rank::Seven:
        return seven();
    case Rank::Eight:
        return eight();
    case Rank::Nine:
        return nine();
    case Rank::Ten:
        return ten();
    case Rank::Jack:
        return valet();
    case Rank::Queen:
        return dame();
    case Rank::King:
        return roi();
    case Rank::Ace:
        return as();
    }
    // A value outside the cases above gives an empty path.
    return {};
}

} // namespace

QPainterPath indexGlyph(Rank rank) {
    // Strokes overshoot on purpose; cutting them at the cap lines gives
    // crisp flat tops and feet.
    QPainterPath band;
    // Wide enough, from -100 to 200, to cut only above and below: the widest glyph, the ten, ends
    // near 95.
    band.addRect(QRectF(-kWork, 0, 3 * kWork, kWork));
    const QPainterPath glyph =
        QTransform::fromScale(1 / kWork, 1 / kWork).map(rawGlyph(rank).intersected(band));
    // Centring follows the trim so that overshoot cut away doesn't shift the glyph; y stays
    // untouched to keep the top at 0.
    return glyph.translated(-glyph.boundingRect().center().x(), 0);
}

} // namespace cardgen
