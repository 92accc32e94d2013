#pragma once

#include <QColor>
#include <QString>

#include <array>

namespace cardgen {

enum class Suit { Pique, Coeur, Trefle, Carreau };
enum class Rank { Sept, Huit, Neuf, Dix, Valet, Dame, Roi, As };

struct Card {
    Rank rank;
    Suit suit;
    int width;
    int height;
};

inline constexpr int kStackSize = 32;

// The stack in order (from the program's stack table), each card with its picture size.
const std::array<Card, kStackSize> &stack();

bool isRed(Suit suit);
bool isCourt(Rank rank);
QColor inkColour(Suit suit);

// Position is 1-based.
QString fileName(int position, const Card &card);
QString label(int position, const Card &card);

} // namespace cardgen
