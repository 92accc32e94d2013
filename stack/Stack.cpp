/*
 * Names a card in French by joining words from two tables.
 */
#include "Stack.h"

namespace stack {

std::string FrenchName(Card card) {
    // Must keep the order of Value, whose number is the index: Ace is 5, so "as".
    static constexpr std::array<std::string_view, 8> values = {"dix",   "huit", "roi",  "neuf",
                                                               "valet", "as",   "sept", "dame"};
    static constexpr std::array<std::string_view, 4> suits = {"pique", "cœur", "trèfle", "carreau"};
    std::string name(values[static_cast<std::size_t>(card.value)]);
    name += " de ";
    name += suits[static_cast<std::size_t>(card.suit)];
    return name;
}

} // namespace stack
