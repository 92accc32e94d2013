/*
 * Renders a complete card picture at a chosen scale. renderFace paints the card three times too
 * large in its own units, shrinks it and hands it to applyFinish for the photographic look.
 * paintFace lays down the paper and both corner indices, then picks the ace, the court figure or
 * the pips for the middle. Nearly all positions are fractions of the card's width or height, so
 * cards of different sizes keep the same layout.
 */
#include "face.h"

#include "court.h"
#include "finish.h"
#include "glyphs.h"
#include "suits.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cardgen {

namespace {

// Faces are painted larger and scaled down, which keeps thin strokes soft
// the way a photograph of print looks.
constexpr int kSupersample = 3;

// Side columns of three (7 and 8) or four (9 and 10), centre pips between.
constexpr QPointF kSeven[] = {{0, 0}, {1, 0}, {0, 0.5}, {1, 0.5}, {0, 1}, {1, 1}, {0.5, 0.25}};
constexpr QPointF kEight[] = {{0, 0}, {1, 0}, {0, 0.5},    {1, 0.5},
                              {0, 1}, {1, 1}, {0.5, 0.25}, {0.5, 0.75}};
constexpr QPointF kNine[] = {{0, 0},       {1, 0}, {0, 1.0 / 3}, {1, 1.0 / 3}, {0, 2.0 / 3},
                             {1, 2.0 / 3}, {0, 1}, {1, 1},       {0.5, 0.5}};
// The centre pips sit halfway between rows: 1/6 lies between 0 and 1/3, and 5/6 between 2/3 and 1.
constexpr QPointF kTen[] = {{0, 0},       {1, 0}, {0, 1.0 / 3}, {1, 1.0 / 3},   {0, 2.0 / 3},
                            {1, 2.0 / 3}, {0, 1}, {1, 1},       {0.5, 1.0 / 6}, {0.5, 5.0 / 6}};

// Pips below the middle are turned over. The test is strict, so those exactly at 0.5 stay upright,
// such as the middle row of the seven.
template <std::size_t N> std::vector<PipSpot> spots(const QPointF (&table)[N]) {
    std::vector<PipSpot> out;
    for (const QPointF &at : table)
        out.push_back({at, at.y() > 0.5});
    return out;
}

qreal indexHeight(const Card &card) {
    return 0.083 * card.height;
}

QPointF indexAnchor(const Card &card) {
    return {0.088 * card.width, 0.042 * card.height};
}

void drawCornerIndex(QPainter &painter, const Card &card) {
    const qreal glyphHeight = indexHeight(card);
    const QPointF anchor = indexAnchor(card);
    QTransform t;
    // The glyph is scaled first and moved second, since QTransform applies the latest call to the
    // points first; the anchor is therefore not scaled. The ten alone is narrowed, to 92 percent
    // of its width, at full height.
    t.translate(anchor.x(), anchor.y());
    t.scale(glyphHeight * (card.rank == Rank::Ten ? 0.92 : 1.0), glyphHeight);
    painter.fillPath(t.map(indexGlyph(card.rank)), inkColour(card.suit));

    const qreal pipHeight = 0.052 * card.height;
    // Stacks anchor, glyph, gap and half the pip. On a card 300 high that is 12.6 + 24.9 + 5.4 +
    // 7.8 = 50.7.
    const QPointF pipCentre(anchor.x(),
                            anchor.y() + glyphHeight + 0.018 * card.height + pipHeight / 2);
    drawPip(painter, card.suit, pipCentre, pipHeight);
}

void drawBothIndices(QPainter &painter, const Card &card) {
    drawCornerIndex(painter, card);
    painter.save();
    // From the far corner, a half turn sends (x, y) to (width - x, height - y), so the same code
    // paints the opposite index.
    painter.translate(card.width, card.height);
    painter.rotate(180);
    drawCornerIndex(painter, card);
    painter.restore();
}

void drawPips(QPainter &painter, const Card &card) {
    // The field is centred on the card and bounds the pips' centres, so the outer pips reach half
    // their size beyond it.
    const QRectF field(0.305 * card.width, 0.2 * card.height, 0.39 * card.width, 0.6 * card.height);
    // The width limit keeps pips small on narrow cards: 200 x 300 gives min(39.6, 36) = 36.
    const qreal height = std::min(0.132 * card.height, 0.18 * card.width);
    for (const PipSpot &spot : pipLayout(card.rank)) {
        const QPointF centre(field.left() + spot.at.x() * field.width(),
                             field.top() + spot.at.y() * field.height());
        drawPip(painter, card.suit, centre, height, spot.upsideDown);
    }
}

// A stroke of twice the inset, centred on the edge, covers exactly the inset on the inner side;
// cutting it away leaves the shape shrunk by that much. Parts thinner than twice the inset vanish.
QPainterPath insetOutline(const QPainterPath &shape, qreal inset) {
    QPainterPathStroker stroker;
    stroker.setWidth(2 * inset);
    stroker.setJoinStyle(Qt::RoundJoin);
    return shape.subtracted(stroker.createStroke(shape)).simplified();
}

// Built pointing up from the origin, then turned clockwise by the angle in degrees and moved to
// its base.
QPainterPath leaf(QPointF base, qreal angle, qreal length, qreal width) {
    QPainterPath path;
    path.moveTo(0, 0);
    path.cubicTo(width, -length * 0.3, width * 0.6, -length * 0.8, 0, -length);
    path.cubicTo(-width * 0.6, -length * 0.8, -width, -length * 0.3, 0, 0);
    QTransform t;
    t.translate(base.x(), base.y());
    t.rotate(angle);
    return t.map(path);
}

// The ace: one big pip inside a ring of beads and leaves.
void drawAce(QPainter &painter, const Card &card) {
    const QColor ink = inkColour(card.suit);
    const QPointF centre(card.width / 2.0, card.height / 2.0);
    // The diamond is the narrowest suit; a taller one balances the ring.
    const qreal stretch = card.suit == Suit::Diamonds ? 1.14 : 1.0;
    const qreal pipHeight = stretch * std::min(0.34 * card.height, 0.47 * card.width);
    const qreal ring = 0.335 * card.width;

    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, 1.1));
    painter.drawEllipse(centre, ring, ring);
    painter.setPen(QPen(ink, 0.5));
    painter.drawEllipse(centre, ring - 3.2, ring - 3.2);

    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    constexpr int beads = 36;
    for (int i = 0; i < beads; ++i) {
        // Angle 0 points up and grows clockwise, because y runs downwards: bead 9 of 36 is at the
        // right. Skipping each ninth bead frees the top, right, bottom and left for the leaves.
        const qreal a = 2 * std::numbers::pi * i / beads;
        if (i % 9 == 0)
            continue; // leaves go here
        const QPointF at = centre + QPointF(std::sin(a), -std::cos(a)) * (ring + 3.6);
        painter.drawEllipse(at, 1.05, 1.05);
    }
    for (int i = 0; i < 4; ++i) {
        const qreal degrees = 90.0 * i;
        const qreal a = degrees * std::numbers::pi / 180;
        const QPointF base = centre + QPointF(std::sin(a), -std::cos(a)) * (ring + 1);
        painter.fillPath(leaf(base, degrees, 0.075 * card.width, 0.03 * card.width), ink);
        painter.fillPath(leaf(base, degrees - 55, 0.05 * card.width, 0.02 * card.width), ink);
        painter.fillPath(leaf(base, degrees + 55, 0.05 * card.width, 0.02 * card.width), ink);
    }

    const QPainterPath pip = pipPath(card.suit, centre, pipHeight);
    painter.fillPath(pip, ink);
    // A paper-coloured line just inside the edge, like an engraved border.
    painter.strokePath(insetOutline(pip, 0.022 * card.width), QPen(paperColour(), 0.9));
}

QRectF courtFrame(const Card &card) {
    return QRectF(QPointF(0.175 * card.width, 0.07 * card.height),
                  QPointF(0.825 * card.width, 0.93 * card.height));
}

void paintFace(QPainter &painter, const Card &card) {
    painter.fillRect(QRectF(0, 0, card.width, card.height), paperColour());
    drawBothIndices(painter, card);
    if (card.rank == Rank::Ace)
        drawAce(painter, card);
    else if (isCourt(card.rank))
        drawCourt(painter, courtFrame(card), card.rank, card.suit);
    else
        drawPips(painter, card);
}

} // namespace

QColor paperColour() {
    return QColor(247, 242, 231);
}

std::vector<PipSpot> pipLayout(Rank rank) {
    switch (rank) {
    case Rank::Seven:
        return spots(kSeven);
    case Rank::Eight:
        return spots(kEight);
    case Rank::Nine:
        return spots(kNine);
    case Rank::Ten:
        return spots(kTen);
    default:
        return {};
    }
}

QSize faceSize(const Card &card, double scale) {
    return {static_cast<int>(std::lround(card.width * scale)),
            static_cast<int>(std::lround(card.height * scale))};
}

QImage renderFace(const Card &card, unsigned seed, double scale) {
    const QSize size = faceSize(card, scale);
    QImage big(size * kSupersample, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is read for scaling.
        QPainter painter(&big);
        painter.setRenderHint(QPainter::Antialiasing);
        // The face is drawn in the card's own units, whatever the scale.
        painter.scale(kSupersample * static_cast<double>(size.width()) / card.width,
                      kSupersample * static_cast<double>(size.height()) / card.height);
        paintFace(painter, card);
    }
    QImage face = big.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Has to follow the shrinking, which would otherwise average away the grain added to each
    // pixel.
    applyFinish(face, seed, scale);
    return face;
}

} // namespace cardgen
