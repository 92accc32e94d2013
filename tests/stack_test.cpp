/*
 * Checks the 32-card stack in three independent ways: against a table written out by hand, against
 * a formula on the position, and against a rule that derives each card from the one before. The
 * formula and the rule both split the two code lines into words and turn them into cards through
 * the same two maps. Since a word's index in its line drives the arithmetic, the order of the
 * words matters as much as their spelling. The remaining tests check uniqueness, the blocks of
 * eight and the French names.
 */
#include "Stack.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using stack::Card;
using stack::Suit;
using stack::Value;

namespace {

std::vector<std::string> Words(std::string_view line) {
    std::istringstream in{std::string(line)};
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// What each word of the code lines stands for, as a learner reads it.
const std::map<std::string, Value> valueOfWord = {
    {"10", Value::Ten},   {"8", Value::Eight}, {"ROI", Value::King}, {"N9", Value::Nine},
    {"VAL", Value::Jack}, {"pAS", Value::Ace}, {"7", Value::Seven},  {"DAME", Value::Queen}};
const std::map<std::string, Suit> suitOfWord = {
    {"PI", Suit::Spades}, {"COE", Suit::Hearts}, {"TRE", Suit::Clubs}, {"CAR", Suit::Diamonds}};

// The card the code lines give for position k: value word (k-1) mod 8, suit word
// (k-1-floor((k-1)/8)) mod 4.
Card CardByRule(int k) {
    // For k = 9 the value index is 8 mod 8 = 0, a ten, and the suit index is (8 - 1) mod 4 = 3,
    // diamonds. The subtracted quotient counts the queens already passed, each of which held the
    // suit back once.
    const auto values = Words(stack::ValueLine);
    const auto suits = Words(stack::SuitLine);
    return {valueOfWord.at(values.at(static_cast<std::size_t>((k - 1) % 8))),
            suitOfWord.at(suits.at(static_cast<std::size_t>((k - 1 - (k - 1) / 8) % 4)))};
}

// The card after a given one: next value word, next suit word, but the suit stays after
// a queen.
Card Successor(Card c) {
    const auto values = Words(stack::ValueLine);
    const auto suits = Words(stack::SuitLine);
    auto indexOf = [](const auto &words, const auto &map, auto item) {
        for (std::size_t i = 0; i < words.size(); ++i)
            if (map.at(words[i]) == item)
                return i;
        // Reached only when no word maps to the item; a word the map lacks makes at() throw
        // earlier.
        throw std::logic_error("not in line");
    };
    const std::size_t v = indexOf(values, valueOfWord, c.value);
    const std::size_t s = indexOf(suits, suitOfWord, c.suit);
    // After the queen of diamonds (v = 7, s = 3) the value wraps to 0 and the suit stays, giving
    // the ten of diamonds.
    const Card next{valueOfWord.at(values[(v + 1) % 8]),
                    suitOfWord.at(suits[c.value == Value::Queen ? s : (s + 1) % 4])};
    return next;
}

} // namespace

TEST(CodeLines, AreShownExactlyAsWritten) {
    EXPECT_EQ(stack::SuitLine, "PI COE TRE CAR");
    EXPECT_EQ(stack::ValueLine, "10 8 ROI N9 VAL pAS 7 DAME");
}

// The table written out in the program is the one the code lines generate, and the one
// players learn, row by row.
TEST(Stack, EveryPositionHoldsItsCard) {
    const std::vector<std::string> learnt = {"10S", "8H", "KC", "9D", "JS", "AH", "7C", "QD",
                                             "10D", "8S", "KH", "9C", "JD", "AS", "7H", "QC",
                                             "10C", "8D", "KS", "9H", "JC", "AD", "7S", "QH",
                                             "10H", "8C", "KD", "9S", "JH", "AC", "7D", "QS"};
    const std::map<Value, std::string> v = {
        {Value::Ten, "10"}, {Value::Eight, "8"}, {Value::King, "K"},  {Value::Nine, "9"},
        {Value::Jack, "J"}, {Value::Ace, "A"},   {Value::Seven, "7"}, {Value::Queen, "Q"}};
    const std::map<Suit, std::string> s = {
        {Suit::Spades, "S"}, {Suit::Hearts, "H"}, {Suit::Clubs, "C"}, {Suit::Diamonds, "D"}};
    // Fatal on failure, because the loop below indexes the table without a bounds check.
    ASSERT_EQ(learnt.size(), 32u);
    for (int k = 1; k <= stack::Size; ++k) {
        SCOPED_TRACE("position " + std::to_string(k));
        const Card c = stack::CardAt(k);
        EXPECT_EQ(v.at(c.value) + s.at(c.suit), learnt[static_cast<std::size_t>(k - 1)]);
        EXPECT_EQ(c, CardByRule(k));
    }
}

TEST(Stack, SuccessorRuleHoldsForEveryStepAndCycles) {
    for (int k = 1; k <= stack::Size; ++k) {
        SCOPED_TRACE("position " + std::to_string(k));
        // The modulo sends 32 back to 1, so the queen of spades must lead to the ten of spades.
        EXPECT_EQ(Successor(stack::CardAt(k)), stack::CardAt(k % 32 + 1));
        Card c = stack::CardAt(k);
        for (int step = 0; step < 32; ++step)
            c = Successor(c);
        EXPECT_EQ(c, stack::CardAt(k));
    }
}

TEST(Stack, HoldsEachOfThe32CardsOnce) {
    std::set<std::pair<Value, Suit>> seen;
    for (const Card c : stack::Cards)
        seen.insert({c.value, c.suit});
    EXPECT_EQ(seen.size(), 32u);
}

// Eight cards advance the suit only seven times, so each block's ten lies one suit back in the
// line: spades, diamonds, clubs, hearts.
TEST(Stack, EachBlockOfEightRunsFromATenToAQueen) {
    const std::pair<int, Suit> tens[] = {
        {1, Suit::Spades}, {9, Suit::Diamonds}, {17, Suit::Clubs}, {25, Suit::Hearts}};
    for (auto [k, suit] : tens) {
        SCOPED_TRACE("position " + std::to_string(k));
        // The parentheses keep the macro from splitting its arguments at the comma inside the
        // braces.
        EXPECT_EQ(stack::CardAt(k), (Card{Value::Ten, suit}));
        EXPECT_EQ(stack::CardAt(k + 7).value, Value::Queen);
    }
}

TEST(Stack, FrenchNames) {
    const std::pair<int, const char *> cases[] = {{1, "dix de pique"},
                                                  {6, "as de cœur"},
                                                  {16, "dame de trèfle"},
                                                  {27, "roi de carreau"},
                                                  {29, "valet de cœur"}};
    for (auto [k, name] : cases)
        EXPECT_EQ(stack::FrenchName(stack::CardAt(k)), name) << "position " << k;
}
