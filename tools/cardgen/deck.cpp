#include "deck.h"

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

} // namespace

const std::array<Card, kStackSize> &stack() {
    using R = Rank;
    using S = Suit;
    static const std::array<Card, kStackSize> cards{{
        {R::Dix, S::Pique, 225, 316},     {R::Huit, S::Coeur, 225, 312},
        {R::Roi, S::Trefle, 223, 306},    {R::Neuf, S::Carreau, 234, 300},
        {R::Valet, S::Pique, 225, 309},   {R::As, S::Coeur, 225, 300},
        {R::Sept, S::Trefle, 227, 300},   {R::Dame, S::Carreau, 222, 299},
        {R::Dix, S::Carreau, 229, 291},   {R::Huit, S::Pique, 225, 309},
        {R::Roi, S::Coeur, 215, 316},     {R::Neuf, S::Trefle, 224, 291},
        {R::Valet, S::Carreau, 220, 300}, {R::As, S::Pique, 215, 297},
        {R::Sept, S::Coeur, 215, 314},    {R::Dame, S::Trefle, 214, 312},
        {R::Dix, S::Trefle, 225, 300},    {R::Huit, S::Carreau, 225, 300},
        {R::Roi, S::Pique, 229, 300},     {R::Neuf, S::Coeur, 225, 306},
        {R::Valet, S::Trefle, 218, 311},  {R::As, S::Carreau, 225, 300},
        {R::Sept, S::Pique, 238, 306},    {R::Dame, S::Coeur, 223, 300},
        {R::Dix, S::Coeur, 231, 300},     {R::Huit, S::Trefle, 225, 297},
        {R::Roi, S::Carreau, 228, 300},   {R::Neuf, S::Pique, 226, 300},
        {R::Valet, S::Coeur, 226, 300},   {R::As, S::Trefle, 224, 311},
        {R::Sept, S::Carreau, 225, 305},  {R::Dame, S::Pique, 222, 297},
    }};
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
