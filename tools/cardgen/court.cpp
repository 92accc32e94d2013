/*
 * Paints a framed, two-headed court figure from vector paths. drawCourt fits the design box into
 * the upper half of the frame and runs drawHalfFigure twice, the second time under a half turn.
 * drawHalfFigure sets up the palette and calls the part painters from back to front, so their
 * order decides what covers what. The parts share nothing but the painter, and shape() and
 * stroke() set its pen and brush afresh on each call. The frame goes on last, over the line where
 * the halves meet.
 */
#include "court.h"

#include "suits.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QRadialGradient>

#include <algorithm>

namespace cardgen {

namespace {

// The half figure is designed in a 100 x 90 box: x = 50 is the middle, y = 0
// the top of the frame and y = 90 the dividing line.
constexpr qreal kBoxWidth = 100;
constexpr qreal kBoxHeight = 90;
// Measured in box units, so outlines grow and shrink with the figure.
constexpr qreal kLine = 0.65;

// The suit and hair colours have no default here and are invalid until drawHalfFigure sets them,
// which it does before painting anything.
struct Palette {
    QColor suit;
    QColor ink{30, 26, 28};
    QColor blue{38, 70, 140};
    QColor gold{222, 170, 48};
    QColor goldDark{168, 116, 26};
    QColor flesh{244, 214, 184};
    QColor white{250, 248, 242};
    QColor hair;
};

QColor hairColour(Rank rank) {
    switch (rank) {
    case Rank::King:
        return {150, 138, 124};
    case Rank::Queen:
        return {196, 140, 52};
    default:
        return {86, 54, 32};
    }
}

// Fills the path and inks its outline. The line is centred on the path, so half its width falls
// outside the given geometry. Pen and brush stay set afterwards, so code that paints directly must
// choose its own.
void shape(QPainter &p, const QPainterPath &path, const QColor &fill, const Palette &c,
           qreal line = kLine) {
    p.setPen(QPen(c.ink, line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(path);
}

// The brush has to be cleared because drawPath also fills open paths, and the colour left by the
// last shape() would flood the area under the curve.
void stroke(QPainter &p, const QPainterPath &path, const QColor &colour, qreal width) {
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

QPainterPath ellipse(QPointF centre, qreal rx, qreal ry) {
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

QPainterPath rect(qreal x, qreal y, qreal w, qreal h) {
    QPainterPath path;
    path.addRect(x, y, w, h);
    return path;
}

QPainterPath line(QPointF from, QPointF to) {
    QPainterPath path;
    path.moveTo(from);
    path.lineTo(to);
    return path;
}

// Without the closing step the edge from the last point back to the first would be filled but not
// inked.
QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// Turns a centre line into a closed outline that shape() can both fill and ink. Flat caps end the
// strip exactly where the line ends, and simplified() merges overlapping pieces so that no ink
// lines show inside it.
QPainterPath band(const QPainterPath &centreLine, qreal width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    return stroker.createStroke(centreLine).simplified();
}

// Body outline from the neck down; it runs past the dividing line so the two
// halves meet without a gap.
QPainterPath shoulders(Rank rank) {
    // The dame's shoulders are narrower and more sloping.
    const qreal inset = rank == Rank::Queen ? 4 : 0;
    // The queen's outline starts at x = 14 instead of 10 and her shoulder curve at y = 69 instead
    // of 66. The neck edge at y = 49 is the same for all ranks, so one face and neck fits each
    // body.
    const qreal drop = rank == Rank::Queen ? 3 : 0;
    QPainterPath path;
    path.moveTo(10 + inset, 92);
    path.lineTo(11 + inset, 66 + drop);
    path.cubicTo(11 + inset, 57 + drop, 18 + inset, 54 + drop, 28, 52.5 + drop);
    path.cubicTo(34, 51.5, 38, 50, 40, 49);
    path.lineTo(60, 49);
    path.cubicTo(62, 50, 66, 51.5, 72, 52.5 + drop);
    path.cubicTo(82 - inset, 54 + drop, 89 - inset, 57 + drop, 89 - inset, 66 + drop);
    path.lineTo(90 - inset, 92);
    path.closeSubpath();
    return path;
}

// A seam where the sleeve meets the body.
void drawSleeveSeams(QPainter &p, qreal x, const Palette &c) {
    // Side mirrors the geometry about the middle, x = 50. The parameter is a distance from there:
    // 30 ends the seams at x = 20 and x = 80.
    for (qreal side : {-1.0, 1.0}) {
        QPainterPath seam;
        seam.moveTo(50 + side * (x - 1), 56);
        seam.quadTo(50 + side * (x + 1), 74, 50 + side * x, 92);
        stroke(p, seam, c.ink, kLine);
    }
}

// Paints the whole path twice under clips that meet at x = 50, so each colour ends sharply there
// while the ink outline runs on unbroken. Setting a clip rectangle replaces the one before it, and
// the restore brings back the caller's clip.
void fillHalves(QPainter &p, const QPainterPath &path, const QColor &left, const QColor &right,
                const Palette &c) {
    p.save();
    p.setClipRect(QRectF(-20, -20, 70, 130));
    shape(p, path, left, c);
    p.setClipRect(QRectF(50, -20, 70, 130));
    shape(p, path, right, c);
    p.restore();
}

void drawRoiGarment(QPainter &p, const Palette &c) {
    const QPainterPath body = shoulders(Rank::King);
    fillHalves(p, body, c.suit, c.blue, c);
    // Gold fleurons scattered on the blue half.
    p.save();
    // Dots that cross the edge of the garment are cut off at its outline.
    p.setClipPath(body);
    // The rows fall at y = 62, 71, 80 and 89. Rows with an odd y start at x = 66 instead of 62,
    // which staggers the dots.
    for (qreal y = 62; y < 92; y += 9)
        for (qreal x = 62 + (static_cast<int>(y) % 2) * 4; x < 96; x += 9)
            shape(p, ellipse({x, y}, 1.3, 1.3), c.gold, c, 0.4);
    p.restore();
    drawSleeveSeams(p, 30, c);
    // The gold panel spans x = 44 to 56 and so hides the join of the two colours at x = 50; it
    // must come after fillHalves.
    shape(p, rect(44, 50, 12, 42), c.gold, c);
    for (qreal y = 58; y < 92; y += 8)
        shape(p, ellipse({50, y}, 2, 2), c.suit, c, 0.4);

    // Ermine collar over the shoulders.
    QPainterPath collarLine;
    collarLine.moveTo(14, 64);
    collarLine.cubicTo(22, 53, 36, 51, 50, 51);
    collarLine.cubicTo(64, 51, 78, 53, 86, 64);
    const QPainterPath collar = band(collarLine, 7);
    shape(p, collar, c.white, c);
    for (int i = 0; i < 7; ++i) {
        // The seven tails sit at fractions 0.08 to 0.92 of the collar line. The fourth is at 0.08
        // + 3 * 0.14 = 0.5, the middle, so the row is symmetrical.
        const qreal t = 0.08 + i * 0.14;
        const QPointF at = collarLine.pointAtPercent(t);
        shape(p, polygon({at + QPointF(-0.9, -1.8), at + QPointF(0.9, -1.8), at + QPointF(0, 1.6)}),
              c.ink, c, 0.3);
    }
}

void drawDameGarment(QPainter &p, const Palette &c) {
    const QPainterPath body = shoulders(Rank::Queen);
    shape(p, body, c.blue, c);
    // Bodice in the suit's colour between the sleeves.
    QPainterPath bodice;
    bodice.moveTo(26, 92);
    bodice.lineTo(30, 58);
    bodice.lineTo(70, 58);
    bodice.lineTo(74, 92);
    bodice.closeSubpath();
    shape(p, bodice.intersected(body), c.suit, c);
    // Gold lacing down the front.
    for (qreal side : {-1.0, 1.0}) {
        QPainterPath lace;
        lace.moveTo(50 - side * 5, 61);
        // Each pass is a zigzag between x = 45 and x = 55 that drops 4 units a step. For side 1 it
        // goes from (45, 61) to (55, 65) to (45, 69) and ends at y = 93, past the dividing line.
        // The mirrored pass crosses it at x = 50 on each step, which makes the lacing.
        for (int i = 1; i <= 8; ++i)
            lace.lineTo(50 + (i % 2 == 1 ? side : -side) * 5, 61 + i * 4);
        stroke(p, lace, c.gold, 1.0);
    }
    for (qreal x : {28.5, 71.5})
        stroke(p, line({x, 60}, {x, 92}), c.gold, 1.4);

    // Square neckline with a white chemise and a string of pearls.
    shape(p, rect(38, 50, 24, 9), c.white, c);
    stroke(p, line({38, 58.5}, {62, 58.5}), c.gold, 1.6);
    for (int i = 0; i < 9; ++i) {
        const qreal x = 42 + i * 2;
        // The pearls hang on a parabola: at the ends, x = 42 and 58, y is 52.5, and in the middle
        // it is 52.5 + 2.2 = 54.7. The neck, painted later, ends at y = 52 and leaves them
        // visible.
        const qreal y = 52.5 + 2.2 * (1 - ((x - 50) / 8) * ((x - 50) / 8));
        shape(p, ellipse({x, y}, 0.9, 0.9), c.white, c, 0.3);
    }
    shape(p, ellipse({50, 56}, 1.5, 1.8), c.suit, c, 0.4);
}

void drawValetGarment(QPainter &p, const Palette &c) {
    const QPainterPath body = shoulders(Rank::Jack);
    shape(p, body, c.blue, c);
    // Striped doublet: suit colour and gold.
    p.save();
    p.setClipPath(body);
    // Six stripes of width 8 run from x = 26 to x = 74, just inside the sleeve seams. They start
    // at y = 48, above the shoulders, and the clip trims them to the body.
    for (int i = 0; i < 6; ++i) {
        const qreal x = 26 + i * 8;
        shape(p, rect(x, 48, 8, 44), i % 2 == 0 ? c.suit : c.gold, c, 0.4);
    }
    p.restore();
    drawSleeveSeams(p, 26, c);
    // Ruff collar of small white scallops.
    for (int i = 0; i < 9; ++i) {
        // Scallops 5.6 wide stand 3.5 apart, so each overlaps the one before it. Odd ones hang 1.3
        // lower, which gives the ruff its wavy edge.
        const qreal x = 36 + i * 3.5;
        const qreal y = 50.5 + 1.3 * (i % 2);
        shape(p, ellipse({x, y}, 2.8, 2.4), c.white, c, 0.4);
    }
}

void drawGarment(QPainter &p, Rank rank, const Palette &c) {
    switch (rank) {
    case Rank::King:
        drawRoiGarment(p, c);
        break;
    case Rank::Queen:
        drawDameGarment(p, c);
        break;
    default:
        drawValetGarment(p, c);
        break;
    }
}

// Painted before everything else, so only hair that sticks out beyond the face, clothes and
// headwear is seen. The queen's hair runs down to y = 68, but her garment covers the part over the
// shoulders.
void drawHairBehind(QPainter &p, Rank rank, const Palette &c) {
    QPainterPath hair;
    if (rank == Rank::Queen) {
        hair.moveTo(50, 19);
        hair.cubicTo(34, 19, 36, 40, 32, 52);
        hair.cubicTo(30, 60, 28, 64, 30, 68);
        hair.lineTo(70, 68);
        hair.cubicTo(72, 64, 70, 60, 68, 52);
        hair.cubicTo(64, 40, 66, 19, 50, 19);
    } else if (rank == Rank::King) {
        hair.moveTo(50, 20);
        hair.cubicTo(36, 20, 37, 34, 36.5, 48);
        hair.lineTo(63.5, 48);
        hair.cubicTo(63, 34, 64, 20, 50, 20);
    } else {
        hair.moveTo(50, 20);
        hair.cubicTo(38, 20, 38, 30, 39, 40);
        hair.lineTo(61, 40);
        hair.cubicTo(62, 30, 62, 20, 50, 20);
    }
    hair.closeSubpath();
    shape(p, hair, c.hair, c);
}

void drawFace(QPainter &p, Rank rank, const Palette &c) {
    // The neck comes first so that the head, which reaches down to y = 45.5, covers its upper end
    // at y = 42.
    shape(p, rect(45.5, 42, 9, 10), c.flesh, c);
    shape(p, ellipse({50, 34}, 9.5, 11.5), c.flesh, c);

    // The gradient is centred on the origin, and moving the painter to each cheek moves it along,
    // so one brush serves both. It fades to fully transparent at radius 3, the edge of the circle,
    // and leaves no visible rim.
    QRadialGradient blush(QPointF(0, 0), 3);
    blush.setColorAt(0, QColor(232, 120, 110, 110));
    blush.setColorAt(1, QColor(232, 120, 110, 0));
    for (qreal x : {44.5, 55.5}) {
        p.save();
        p.translate(x, 38);
        p.setPen(Qt::NoPen);
        p.setBrush(blush);
        p.drawEllipse(QPointF(0, 0), 3, 3);
        p.restore();
    }

    // darker(160) divides the brightness of the hair colour by 1.6, which keeps the brows distinct
    // from the hair.
    const QColor brow = rank == Rank::Queen ? QColor(120, 80, 40) : c.hair.darker(160);
    for (qreal side : {-1.0, 1.0}) {
        QPainterPath eyebrow;
        eyebrow.moveTo(50 + side * 1.6, 30.2);
        eyebrow.quadTo(50 + side * 4.2, 29, 50 + side * 6.6, 30.6);
        stroke(p, eyebrow, brow, 0.75);
        // The stroke just made left the brow's pen set and the brush empty, so both must be chosen
        // again before the eye is filled.
        p.setPen(Qt::NoPen);
        p.setBrush(c.ink);
        p.drawEllipse(QPointF(50 + side * 4.1, 32.7), 1.25, 0.8);
    }
    QPainterPath nose;
    nose.moveTo(50.4, 32.6);
    nose.lineTo(49.2, 37.6);
    nose.lineTo(51, 38);
    stroke(p, nose, c.ink, 0.5);
}

void drawMouth(QPainter &p, Rank rank) {
    QPainterPath mouth;
    mouth.moveTo(47.8, 41.2);
    mouth.quadTo(50, 42.4, 52.2, 41.2);
    stroke(p, mouth, rank == Rank::Queen ? QColor(196, 40, 52) : QColor(168, 64, 60),
           rank == Rank::Queen ? 1.1 : 0.8);
}

// A crescent whose outer edge comes to a point at y = 57. Its upper edge passes the middle at y =
// 43.6, below the mouth, which reaches only about y = 42.
void drawBeard(QPainter &p, const Palette &c) {
    QPainterPath beard;
    beard.moveTo(40.6, 34);
    beard.cubicTo(40.5, 45, 44, 54, 50, 57);
    beard.cubicTo(56, 54, 59.5, 45, 59.4, 34);
    beard.cubicTo(57.5, 40, 55, 43.6, 50, 43.6);
    beard.cubicTo(45, 43.6, 42.5, 40, 40.6, 34);
    beard.closeSubpath();
    shape(p, beard, c.hair, c);
    for (qreal x : {45.0, 50.0, 55.0}) {
        QPainterPath curl;
        curl.moveTo(x, 46);
        // The curls lean towards the middle: the one at x = 45 ends at 46.5, the one at 55 ends at
        // 53.5, and the middle one ends where it began. The added 0.8 bows each of them to the
        // right.
        curl.quadTo(x + (50 - x) * 0.2 + 0.8, 50, x + (50 - x) * 0.3, 53);
        stroke(p, curl, c.hair.darker(150), 0.5);
    }
    // Moustache framing the mouth.
    for (qreal side : {-1.0, 1.0}) {
        QPainterPath moustache;
        moustache.moveTo(50, 39.4);
        moustache.cubicTo(50 + side * 3, 38.6, 50 + side * 6, 40, 50 + side * 7, 42.6);
        moustache.cubicTo(50 + side * 5, 41, 50 + side * 3, 40.8, 50, 40.6);
        moustache.closeSubpath();
        shape(p, moustache, c.hair, c, 0.4);
    }
}

void drawKingCrown(QPainter &p, const Palette &c) {
    // The cap lies behind the crown and shows only in the gaps between the points, above the
    // notches at y = 15.
    shape(p, ellipse({50, 15}, 11, 8), c.suit, c);
    QPainterPath crown;
    crown.moveTo(37, 24);
    crown.lineTo(37, 9);
    crown.lineTo(40.25, 15);
    crown.lineTo(43.5, 6);
    crown.lineTo(46.75, 15);
    crown.lineTo(50, 3);
    crown.lineTo(53.25, 15);
    crown.lineTo(56.5, 6);
    crown.lineTo(59.75, 15);
    crown.lineTo(63, 9);
    crown.lineTo(63, 24);
    crown.closeSubpath();
    shape(p, crown, c.gold, c);
    for (QPointF tip :
         {QPointF(37, 9), QPointF(43.5, 6), QPointF(50, 3), QPointF(56.5, 6), QPointF(63, 9)})
        shape(p, ellipse(tip, 1.5, 1.5), c.gold, c, 0.5);
    // The dark band covers the foot of the crown, from y = 19 to its lower edge at 24, and is the
    // ground for the three stones.
    shape(p, rect(36.5, 19, 27, 5), c.goldDark, c);
    shape(p, ellipse({50, 21.5}, 1.8, 1.6), c.suit, c, 0.4);
    for (qreal x : {42.0, 58.0})
        shape(p, ellipse({x, 21.5}, 1.4, 1.3), c.blue, c, 0.4);
}

void drawQueenTiara(QPainter &p, const Palette &c) {
    QPainterPath arc;
    arc.moveTo(40.5, 25.5);
    arc.cubicTo(43, 21.5, 46.5, 20.8, 50, 20.8);
    arc.cubicTo(53.5, 20.8, 57, 21.5, 59.5, 25.5);
    for (qreal side : {-1.0, 1.0})
        shape(p,
              polygon({{50 + side * 4.2, 22.6}, {50 + side * 6.3, 15.5}, {50 + side * 8.2, 23.8}}),
              c.gold, c, 0.5);
    shape(p, polygon({{46.8, 21.6}, {50, 10.5}, {53.2, 21.6}}), c.gold, c, 0.5);
    // The band must follow the spikes to hide their feet. At x = 50 it covers y = 19.4 to 22.2,
    // and the middle spike ends at 21.6.
    shape(p, band(arc, 2.8), c.gold, c, 0.5);
    shape(p, ellipse({50, 10.3}, 1.3, 1.3), c.white, c, 0.4);
    for (qreal side : {-1.0, 1.0})
        shape(p, ellipse({50 + side * 6.3, 15.3}, 1, 1), c.white, c, 0.4);
    shape(p, ellipse({50, 18.6}, 1.4, 1.8), c.suit, c, 0.4);
}

// The plume is painted first because its root, from (42, 17) to (38, 21), lies where the cap will
// cover it. The gold brim goes on top of both.
void drawValetCap(QPainter &p, const Palette &c) {
    // A plume swept back over the brim, with a few barbs marked in.
    QPainterPath feather;
    feather.moveTo(42, 17);
    feather.cubicTo(36, 8, 30, 3, 22, 2);
    feather.cubicTo(25, 5, 24, 8, 27, 10);
    feather.cubicTo(27, 13, 30, 15, 32, 16);
    feather.cubicTo(33, 19, 36, 20, 38, 21);
    feather.closeSubpath();
    shape(p, feather, c.white, c, 0.5);
    QPainterPath quill;
    quill.moveTo(40, 19);
    quill.cubicTo(35, 12, 30, 6, 23, 3);
    stroke(p, quill, c.ink, 0.35);
    for (qreal t : {0.3, 0.5, 0.7}) {
        const QPointF at = quill.pointAtPercent(t);
        QPainterPath barb;
        barb.moveTo(at);
        barb.lineTo(at + QPointF(-1.5, 3));
        stroke(p, barb, c.ink, 0.3);
    }
    p.save();
    // Moving the origin to the cap's centre first makes the rotation tilt the cap in place, with
    // its right end up, rather than swing it around the corner of the box.
    p.translate(50, 18);
    p.rotate(-7);
    shape(p, ellipse({0, 0}, 15.5, 5.8), c.suit, c);
    p.restore();
    QPainterPath brim;
    brim.moveTo(39.5, 24.5);
    brim.quadTo(50, 19, 60.5, 24.5);
    shape(p, band(brim, 3), c.gold, c, 0.5);
}

void drawHeadwear(QPainter &p, Rank rank, const Palette &c) {
    switch (rank) {
    case Rank::King:
        drawKingCrown(p, c);
        break;
    case Rank::Queen:
        drawQueenTiara(p, c);
        break;
    default:
        drawValetCap(p, c);
        break;
    }
}

// Paints the sleeve, then the cuff, then the fist, each over the end of the last. The point given
// is the centre of the fist. The elbow lies 8 to the right and 24 below, so this suits only the
// right side of the box. Call it after the held object, or the shaft will cover the fingers.
void drawHand(QPainter &p, QPointF at, const Palette &c) {
    // Forearm coming up from an elbow at the side of the body.
    QPainterPath arm;
    arm.moveTo(at + QPointF(8, 24));
    arm.quadTo(at + QPointF(8, 9), at + QPointF(0, 4));
    shape(p, band(arm, 6.5), c.blue, c);
    shape(p, ellipse(at + QPointF(0, 3.5), 5, 2.6), c.white, c, 0.5);
    shape(p, ellipse(at, 3.8, 3.2), c.flesh, c);
}

// What each figure holds, on the side away from the corner pip.
void drawSceptre(QPainter &p, const Palette &c) {
    shape(p, rect(77.8, 16, 2.6, 76), c.gold, c);
    shape(p, rect(78.5, 2.5, 1.2, 8), c.gold, c, 0.4);
    shape(p, rect(76.3, 4.8, 5.6, 1.2), c.gold, c, 0.4);
    // The orb reaches from y = 9.9 to 17.1 and hides both the top of the shaft at 16 and the foot
    // of the cross at 10.5, so it is painted after them.
    shape(p, ellipse({79.1, 13.5}, 3.6, 3.6), c.gold, c);
    stroke(p, line({75.5, 13.5}, {82.7, 13.5}), c.goldDark, 0.6);
    drawHand(p, {79.1, 66}, c);
}

void drawFlower(QPainter &p, const Palette &c) {
    const QColor leafGreen(62, 112, 56);
    QPainterPath stem;
    stem.moveTo(77, 68);
    stem.cubicTo(79, 60, 80, 52, 80.5, 42);
    // The same curve is stroked twice: the green line, 0.8 wide, on an ink line of 1.4 leaves a
    // dark edge of 0.3 on each side.
    stroke(p, stem, c.ink, 1.4);
    stroke(p, stem, leafGreen, 0.8);
    QPainterPath leafShape;
    leafShape.moveTo(79.4, 54);
    leafShape.cubicTo(82, 50, 86, 50, 88, 51);
    leafShape.cubicTo(86, 54, 82, 55, 79.4, 54);
    shape(p, leafShape, leafGreen, c, 0.4);
    const QColor petal(200, 40, 56);
    for (int i = 0; i < 5; ++i) {
        // The offset is turned about the origin in steps of 72 degrees and only then moved to the
        // flower's centre. With radius 2.3 at distance 2.4 neighbouring petals overlap, and the
        // gold disc covers the point where they meet.
        const QPointF at = QTransform().rotate(72.0 * i).map(QPointF(0, -2.4)) + QPointF(80.5, 40);
        shape(p, ellipse(at, 2.3, 2.3), petal, c, 0.4);
    }
    shape(p, ellipse({80.5, 40}, 1.3, 1.3), c.gold, c, 0.4);
    drawHand(p, {77.5, 66}, c);
}

void drawHalberd(QPainter &p, const Palette &c) {
    const QColor steel(170, 178, 188);
    // The shaft spans x = 79 to 81.2. The blade starts on its left edge, the back spike on its
    // right, and the point overlaps its top by 0.5, so changing the shaft means moving all three.
    shape(p, rect(79, 9, 2.2, 83), QColor(140, 92, 46), c);
    shape(p, polygon({{80.1, 0.5}, {82.4, 9.5}, {77.8, 9.5}}), steel, c, 0.5);
    QPainterPath blade;
    blade.moveTo(79, 11);
    blade.cubicTo(74, 10, 71, 12, 70, 14);
    blade.cubicTo(71, 18, 74, 21, 79, 20);
    blade.closeSubpath();
    shape(p, blade, steel, c, 0.5);
    shape(p, polygon({{81.2, 13}, {86, 15.5}, {81.2, 17.5}}), steel, c, 0.5);
    drawHand(p, {80.1, 66}, c);
}

void drawHeld(QPainter &p, Rank rank, const Palette &c) {
    switch (rank) {
    case Rank::King:
        drawSceptre(p, c);
        break;
    case Rank::Queen:
        drawFlower(p, c);
        break;
    default:
        drawHalberd(p, c);
        break;
    }
}

// Paints one upright half in box units; the caller must already have set the scale and origin.
void drawHalfFigure(QPainter &p, Rank rank, Suit suit) {
    Palette c;
    c.suit = inkColour(suit);
    c.hair = hairColour(rank);
    drawHairBehind(p, rank, c);
    drawGarment(p, rank, c);
    drawFace(p, rank, c);
    if (rank == Rank::King)
        drawBeard(p, c);
    // Follows the beard so that the moustache and its outline cannot lie over the lips.
    drawMouth(p, rank);
    drawHeadwear(p, rank, c);
    drawHeld(p, rank, c);
    // This corner is free: the held objects stay to the right of about x = 70, and the jack's
    // plume reaches left only to about x = 22.
    drawPip(p, suit, {11, 12}, 13);
}

void drawFrame(QPainter &p, const QRectF &frame, Suit suit) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(30, 26, 28), 1.0));
    p.drawRect(frame);
    p.setPen(QPen(inkColour(suit), 0.5));
    // This line is 0.5 wide and centred 2 units in, so it ends 2.25 from the edge, just short of
    // the figure's area, which drawCourt starts at 2.5.
    p.drawRect(frame.adjusted(2, 2, -2, -2));
    p.setPen(QPen(QColor(30, 26, 28), 0.9));
    const qreal mid = frame.center().y();
    p.drawLine(QPointF(frame.left(), mid), QPointF(frame.right(), mid));
}

} // namespace

void drawCourt(QPainter &painter, const QRectF &frame, Rank rank, Suit suit) {
    const QRectF inner = frame.adjusted(2.5, 2.5, -2.5, -2.5);
    const QRectF upper(inner.left(), inner.top(), inner.width(), inner.height() / 2);
    // The smaller ratio lets the whole box fit without distortion. A 200 x 300 frame leaves an
    // upper half of 195 x 147.5, so the scale is min(1.95, 1.64) = 1.64 and about 15.6 units stay
    // empty on each side.
    const qreal scale = std::min(upper.width() / kBoxWidth, upper.height() / kBoxHeight);
    // Centred across but set on the bottom edge, so that y = 90 in the box falls on the middle of
    // the frame. The half turn leaves that line in place, and so the two halves meet there.
    const QPointF origin(upper.center().x() - scale * kBoxWidth / 2,
                         upper.bottom() - scale * kBoxHeight);

    for (int half = 0; half < 2; ++half) {
        painter.save();
        if (half == 1) {
            // Together the three steps turn the painter about the frame's centre, sending (x, y)
            // to (2cx - x, 2cy - y).
            painter.translate(frame.center());
            painter.rotate(180);
            painter.translate(-frame.center());
        }
        // Must come before the box transform, as the rectangle is in the frame's units. Under the
        // half turn the same rectangle lands on the lower half.
        painter.setClipRect(upper);
        painter.translate(origin);
        painter.scale(scale, scale);
        drawHalfFigure(painter, rank, suit);
        painter.restore();
    }
    drawFrame(painter, frame, suit);
}

} // namespace cardgen
