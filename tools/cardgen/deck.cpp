/*
 * Joins the program's stack order with its picture sizes, and gives each card its ink colour, file
 * name and label. The table is built once, and callers share it by reference. Names come from one
 * French form, which fileName reduces further and label keeps.
 */
#include "deck.h"

#include "PictureSizes.h"

namespace cardgen {

namespace {

QString frenchName(const Card &card) {
    return QString::fromStdString(stack::FrenchName({card.rank, card.suit}));
}

} // namespace

const std::array<Card, kStackSize> &stack() {
    static const std::array<Card, kStackSize> cards = [] {
        std::array<Card, kStackSize> c{};
        // Positions start at 1 and the arrays at 0, so position 1 uses entry 0 in both; the size
        // table must therefore be in stack order.
        for (int k = 1; k <= kStackSize; ++k) {
            const stack::Card card = stack::CardAt(k);
            const cards::PictureSize size = cards::PictureSizes[static_cast<std::size_t>(k - 1)];
            c[static_cast<std::size_t>(k - 1)] = {card.value, card.suit, size.width, size.height};
        }
        return c;
    }();
    return cards;
}

bool isRed(Suit suit) {
    return suit == Suit::Hearts || suit == Suit::Diamonds;
}

bool isCourt(Rank rank) {
    return rank == Rank::Jack || rank == Rank::Queen || rank == Rank::King;
}

QColor inkColour(Suit suit) {
    return isRed(suit) ? QColor(172, 20, 32) : QColor(24, 22, 26);
}

// File names stay plain ASCII, words joined by hyphens; labels keep the accents.
QString fileName(int position, const Card &card) {
    // Only these two accented letters are replaced; another one would stay in the file name.
    QString name = frenchName(card)
                       .replace(QStringLiteral("\u0153"), QStringLiteral("oe"))
                       .replace(QStringLiteral("\u00e8"), QStringLiteral("e"))
                       .replace(QLatin1Char(' '), QLatin1Char('-'));
    // Two-digit padding, 7 becoming 07, makes files sort in stack order.
    return QStringLiteral("%1-%2.jpg").arg(position, 2, 10, QLatin1Char('0')).arg(name);
}

QString label(int position, const Card &card) {
    return QStringLiteral("%1 %2").arg(position).arg(frenchName(card));
}

} // namespace cardgen
