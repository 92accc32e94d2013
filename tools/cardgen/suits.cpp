/*
 * Describes the four suits as paths in a box from -0.5 to 0.5, y growing downwards, and places
 * copies of them on a face. suitShape holds the shared shapes, pipPath moves and sizes one, and
 * drawPip fills exactly what pipPath returns, so a filled pip and its outline always coincide.
 */
#include "suits.h"

#include <QPainter>
#include <QTransform>

namespace cardgen {

namespace {

// Runs from the bottom tip up the left side to the notch and down the right. The right half
// repeats the left with x negated and the order reversed, so a change to one side needs its
// mirror.
QPainterPath heart() {
    QPainterPath path;
    path.moveTo(0, 0.5);
    path.cubicTo(-0.14, 0.3, -0.5, 0.1, -0.5, -0.19);
    path.cubicTo(-0.5, -0.39, -0.37, -0.5, -0.25, -0.5);
    path.cubicTo(-0.11, -0.5, -0.02, -0.41, 0, -0.3);
    path.cubicTo(0.02, -0.41, 0.11, -0.5, 0.25, -0.5);
    path.cubicTo(0.37, -0.5, 0.5, -0.39, 0.5, -0.19);
    path.cubicTo(0.5, 0.1, 0.14, 0.3, 0, 0.5);
    path.closeSubpath();
    return path;
}

QPainterPath spade() {
    QPainterPath path;
    path.moveTo(0, -0.5);
    path.cubicTo(0.12, -0.3, 0.5, -0.12, 0.5, 0.1);
    path.cubicTo(0.5, 0.26, 0.38, 0.34, 0.26, 0.34);
    // Both lobes stop at 0.035 from the axis, leaving a neck 0.07 wide from which the foot flares
    // out.
    path.cubicTo(0.15, 0.34, 0.07, 0.29, 0.035, 0.23);
    path.cubicTo(0.05, 0.36, 0.1, 0.45, 0.21, 0.5);
    path.lineTo(-0.21, 0.5);
    path.cubicTo(-0.1, 0.45, -0.05, 0.36, -0.035, 0.23);
    path.cubicTo(-0.07, 0.29, -0.15, 0.34, -0.26, 0.34);
    path.cubicTo(-0.38, 0.34, -0.5, 0.26, -0.5, 0.1);
    path.cubicTo(-0.5, -0.12, -0.12, -0.3, 0, -0.5);
    path.closeSubpath();
    return path;
}

QPainterPath club() {
    // Built at 100x and scaled down: the boolean operations flatten curves
    // with a fixed tolerance, which would be coarse at unit size.
    constexpr qreal r = 22.5;
    QPainterPath leaves;
    // Each leaf's centre sits one radius inside the box, so the leaves just touch its edges: -27.5
    // - 22.5 = -50.
    leaves.addEllipse(QPointF(0, -50 + r), r, r);
    QPainterPath left;
    left.addEllipse(QPointF(-50 + r, 9), r, r);
    QPainterPath right;
    right.addEllipse(QPointF(50 - r, 9), r, r);
    QPainterPath heartOfLeaves;
    // Neighbouring leaves don't quite meet, their centres being about 45.7 apart against two radii
    // of 45; this disc reaches all three and joins them.
    heartOfLeaves.addEllipse(QPointF(0, 2), 13, 13);
    QPainterPath stem;
    stem.moveTo(-4.5, 5);
    stem.lineTo(4.5, 5);
    stem.cubicTo(5, 30, 10, 44, 20, 50);
    stem.lineTo(-20, 50);
    stem.cubicTo(-10, 44, -5, 30, -4.5, 5);
    stem.closeSubpath();
    const QPainterPath joined =
        leaves.united(left).united(right).united(heartOfLeaves).united(stem).simplified();
    return QTransform::fromScale(0.01, 0.01).map(joined);
}

QPainterPath diamond() {
    // Sides bow inwards a little, which reads better than straight edges.
    QPainterPath path;
    path.moveTo(0, -0.5);
    path.quadTo(0.15, -0.21, 0.39, 0);
    path.quadTo(0.15, 0.21, 0, 0.5);
    path.quadTo(-0.15, 0.21, -0.39, 0);
    path.quadTo(-0.15, -0.21, 0, -0.5);
    path.closeSubpath();
    return path;
}

} // namespace

const QPainterPath &suitShape(Suit suit) {
    // Built on first use and kept, so the returned reference stays valid. The order must match
    // Suit's numeric values, which serve as the index.
    static const QPainterPath shapes[] = {spade(), heart(), club(), diamond()};
    return shapes[static_cast<int>(suit)];
}

QPainterPath pipPath(Suit suit, QPointF centre, qreal height, bool upsideDown) {
    QTransform t;
    // Points go through these steps last to first: turn, scale, then move. For a centre of (100,
    // 200), height 40 and upside down, the tip (0, -0.5) becomes (0, 0.5), (0, 20) and finally
    // (100, 220).
    t.translate(centre.x(), centre.y());
    t.scale(height, height);
    if (upsideDown)
        t.rotate(180);
    return t.map(suitShape(suit));
}

void drawPip(QPainter &painter, Suit suit, QPointF centre, qreal height, bool upsideDown) {
    painter.fillPath(pipPath(suit, centre, height, upsideDown), inkColour(suit));
}

} // namespace cardgen
