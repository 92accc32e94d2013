#pragma once

#include "Stack.h"

#include <QColor>
#include <QString>

#include <array>

namespace cardgen {

// Values and suits are the program's own, from its stack table.
using Suit = stack::Suit;
using Rank = stack::Value;

struct Card {
    Rank rank;
    Suit suit;
    int width;
    int height;
};

inline constexpr int kStackSize = stack::Size;

// The stack in order, each card with its picture size.
const std::array<Card, kStackSize> &stack();

bool isRed(Suit suit);
bool isCourt(Rank rank);
QColor inkColour(Suit suit);

// Position is 1-based.
QString fileName(int position, const Card &card);
QString label(int position, const Card &card);

} // namespace cardgen
