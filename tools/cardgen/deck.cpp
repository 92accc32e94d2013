#include "deck.h"

#include "Stack.h"

#include <utility>

namespace cardgen {

namespace {

const char *rankWord(Rank rank) {
    switch (rank) {
    case Rank::Sept:
        return "sept";
    case Rank::Huit:
        return "huit";
    case Rank::Neuf:
        return "neuf";
    case Rank::Dix:
        return "dix";
    case Rank::Valet:
        return "valet";
    case Rank::Dame:
        return "dame";
    case Rank::Roi:
        return "roi";
    case Rank::As:
        return "as";
    }
    return "";
}

// File names stay plain ASCII; labels keep the accents.
const char *suitFileWord(Suit suit) {
    switch (suit) {
    case Suit::Pique:
        return "pique";
    case Suit::Coeur:
        return "coeur";
    case Suit::Trefle:
        return "trefle";
    case Suit::Carreau:
        return "carreau";
    }
    return "";
}

QString suitLabelWord(Suit suit) {
    switch (suit) {
    case Suit::Pique:
        return QStringLiteral("pique");
    case Suit::Coeur:
        return QStringLiteral("c\u0153ur");
    case Suit::Trefle:
        return QStringLiteral("tr\u00e8fle");
    case Suit::Carreau:
        return QStringLiteral("carreau");
    }
    return {};
}

Rank rankOf(stack::Value value) {
    switch (value) {
    case stack::Value::Seven:
        return Rank::Sept;
    case stack::Value::Eight:
        return Rank::Huit;
    case stack::Value::Nine:
        return Rank::Neuf;
    case stack::Value::Ten:
        return Rank::Dix;
    case stack::Value::Jack:
        return Rank::Valet;
    case stack::Value::Queen:
        return Rank::Dame;
    case stack::Value::King:
        return Rank::Roi;
    case stack::Value::Ace:
        break;
    }
    return Rank::As;
}

Suit suitOf(stack::Suit suit) {
    switch (suit) {
    case stack::Suit::Spades:
        return Suit::Pique;
    case stack::Suit::Hearts:
        return Suit::Coeur;
    case stack::Suit::Clubs:
        return Suit::Trefle;
    case stack::Suit::Diamonds:
        break;
    }
    return Suit::Carreau;
}

} // namespace

const std::array<Card, kStackSize> &stack() {
    // Each position's picture has its own size, which the window's layout was drawn for.
    static constexpr std::array<std::pair<int, int>, kStackSize> sizes{{
        {225, 316}, {225, 312}, {223, 306}, {234, 300}, {225, 309}, {225, 300}, {227, 300},
        {222, 299}, {229, 291}, {225, 309}, {215, 316}, {224, 291}, {220, 300}, {215, 297},
        {215, 314}, {214, 312}, {225, 300}, {225, 300}, {229, 300}, {225, 306}, {218, 311},
        {225, 300}, {238, 306}, {223, 300}, {231, 300}, {225, 297}, {228, 300}, {226, 300},
        {226, 300}, {224, 311}, {225, 305}, {222, 297},
    }};
    static const std::array<Card, kStackSize> cards = [] {
        std::array<Card, kStackSize> c{};
        for (int k = 1; k <= kStackSize; ++k) {
            const stack::Card card = stack::CardAt(k);
            const auto [width, height] = sizes[static_cast<std::size_t>(k - 1)];
            c[static_cast<std::size_t>(k - 1)] = {rankOf(card.value), suitOf(card.suit), width,
                                                  height};
        }
        return c;
    }();
    return cards;
}

bool isRed(Suit suit) {
    return suit == Suit::Coeur || suit == Suit::Carreau;
}

bool isCourt(Rank rank) {
    return rank == Rank::Valet || rank == Rank::Dame || rank == Rank::Roi;
}

QColor inkColour(Suit suit) {
    return isRed(suit) ? QColor(172, 20, 32) : QColor(24, 22, 26);
}

QString fileName(int position, const Card &card) {
    return QStringLiteral("%1-%2-de-%3.jpg")
        .arg(position, 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(rankWord(card.rank)))
        .arg(QLatin1String(suitFileWord(card.suit)));
}

QString label(int position, const Card &card) {
    return QStringLiteral("%1 %2 de %3")
        .arg(position)
        .arg(QLatin1String(rankWord(card.rank)))
        .arg(suitLabelWord(card.suit));
}

} // namespace cardgen
