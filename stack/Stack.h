// The stack: the fixed cyclic order of the 32 cards, and the two code lines that encode it.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace stack {

// Values and suits in the order of the code lines, so that each enumerator's number is
// its word's place in its line.
enum class Value { Ten, Eight, King, Nine, Jack, Ace, Seven, Queen };
enum class Suit { Spades, Hearts, Clubs, Diamonds };

struct Card {
    Value value;
    Suit suit;
    friend constexpr bool operator==(Card, Card) = default;
};

inline constexpr int Size = 32;

// Shown to the user exactly as written, "N9" and "pAS" included.
inline constexpr std::string_view SuitLine = "PI COE TRE CAR";
inline constexpr std::string_view ValueLine = "10 8 ROI N9 VAL pAS 7 DAME";

// The stack itself, written out: Cards[k - 1] is the card at position k.
inline constexpr std::array<Card, Size> Cards = {{
    {Value::Ten, Suit::Spades},     // 1
    {Value::Eight, Suit::Hearts},   // 2
    {Value::King, Suit::Clubs},     // 3
    {Value::Nine, Suit::Diamonds},  // 4
    {Value::Jack, Suit::Spades},    // 5
    {Value::Ace, Suit::Hearts},     // 6
    {Value::Seven, Suit::Clubs},    // 7
    {Value::Queen, Suit::Diamonds}, // 8
    {Value::Ten, Suit::Diamonds},   // 9
    {Value::Eight, Suit::Spades},   // 10
    {Value::King, Suit::Hearts},    // 11
    {Value::Nine, Suit::Clubs},     // 12
    {Value::Jack, Suit::Diamonds},  // 13
    {Value::Ace, Suit::Spades},     // 14
    {Value::Seven, Suit::Hearts},   // 15
    {Value::Queen, Suit::Clubs},    // 16
    {Value::Ten, Suit::Clubs},      // 17
    {Value::Eight, Suit::Diamonds}, // 18
    {Value::King, Suit::Spades},    // 19
    {Value::Nine, Suit::Hearts},    // 20
    {Value::Jack, Suit::Clubs},     // 21
    {Value::Ace, Suit::Diamonds},   // 22
    {Value::Seven, Suit::Spades},   // 23
    {Value::Queen, Suit::Hearts},   // 24
    {Value::Ten, Suit::Hearts},     // 25
    {Value::Eight, Suit::Clubs},    // 26
    {Value::King, Suit::Diamonds},  // 27
    {Value::Nine, Suit::Spades},    // 28
    {Value::Jack, Suit::Hearts},    // 29
    {Value::Ace, Suit::Clubs},      // 30
    {Value::Seven, Suit::Diamonds}, // 31
    {Value::Queen, Suit::Spades},   // 32
}};

// The card at stack position k, 1 to 32.
constexpr Card CardAt(int k) {
    return Cards[static_cast<std::size_t>(k - 1)];
}

// The card's French name, as a player says it: "dix de pique", "as de cœur".
std::string FrenchName(Card card);

} // namespace stack
