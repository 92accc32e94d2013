#include "Trainer.h"
#include "TrainerModel.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

using trainer::Control;
using trainer::State;

namespace {

// 34 visible flags that start visible, as the window's controls do, and record every
// operation in order ("+Image5", "-Image4").
class RecordingBoard : public trainer::Board {
public:
    RecordingBoard() { visible.assign(trainer::ControlCount, true); }
    void Show(Control c) override { Set(c, true); }
    void Hide(Control c) override { Set(c, false); }

    std::string Flags() const {
        return ::Flags([this](Control c) { return visible.at(static_cast<std::size_t>(c.index)); });
    }
    std::vector<std::string> log;

private:
    void Set(Control c, bool v) {
        visible.at(static_cast<std::size_t>(c.index)) = v;
        log.push_back((v ? "+" : "-") + std::string(trainer::ControlName(c)));
    }
    std::vector<bool> visible;
};

// A freshly started program: state at zero, start-up hiding done.
struct Program {
    State state;
    RecordingBoard board;
    Program() { trainer::FormCreate(board); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            trainer::Button1Click(state, board);
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            trainer::Timer1Timer(state);
    }
    void Code() { trainer::Button2Click(state, board); }
    void Pick() { trainer::Button3Click(state, board); }
};

struct Trainer : ::testing::Test, Program {};

void ExpectState(const State &s, double stack, double tick, double last, double code) {
    EXPECT_EQ(s.StackPosition, stack);
    EXPECT_EQ(s.TickPosition, tick);
    EXPECT_EQ(s.LastAction, last);
    EXPECT_EQ(s.CodePresses, code);
}

} // namespace

TEST(TrainerStartUp, HidesAllPicturesThenTheCodeLinesAndTouchesNoState) {
    State state;
    RecordingBoard board;
    EXPECT_EQ(board.Flags(), std::string(34, '#'));
    trainer::FormCreate(board);
    EXPECT_EQ(board.Flags(), Flags({}));
    ASSERT_EQ(board.log.size(), 34u);
    for (int k = 1; k <= 32; ++k)
        EXPECT_EQ(board.log[static_cast<std::size_t>(k - 1)], "-Image" + std::to_string(k));
    EXPECT_EQ(board.log[32], "-StaticText1");
    EXPECT_EQ(board.log[33], "-StaticText2");
    ExpectState(state, 0, 0, 0, 0);
}

// The step from card 4 hides the code lines first, shows the new card, then hides the old.
TEST_F(Trainer, OneStepRunsInTheOrderOfTheReveal) {
    Steps(4);
    board.log.clear();
    Steps(1);
    EXPECT_EQ(board.log,
              (std::vector<std::string>{"-StaticText1", "-StaticText2", "+Image5", "-Image4"}));
    ExpectState(state, 5, 0, 2, 0);
}

// Every step from start for a whole cycle and a bit: n steps show card n alone, the 33rd
// press changes nothing and wraps to 0, the 34th shows card 1 and hides card 32.
TEST_F(Trainer, StepsFollowTheStackThroughTheThirtyThreePressCycle) {
    for (int n = 1; n <= 66; ++n) {
        SCOPED_TRACE("step " + std::to_string(n));
        const std::string before = board.Flags();
        board.log.clear();
        Steps(1);
        const int inCycle = (n - 1) % 33 + 1; // 1..33
        if (inCycle == 33) {
            EXPECT_EQ(board.Flags(), before);
            EXPECT_EQ(board.Flags(), Flags({32}));
            ExpectState(state, 0, 0, 2, 0);
            EXPECT_EQ(board.log, (std::vector<std::string>{"-StaticText1", "-StaticText2"}));
        } else {
            EXPECT_EQ(board.Flags(), Flags({inCycle}));
            ExpectState(state, inCycle, 0, 2, 0);
        }
    }
}

TEST_F(Trainer, FirstStepShowsTenOfSpadesAndHidesTheAlreadyHiddenQueen) {
    board.log.clear();
    Steps(1);
    EXPECT_EQ(board.log,
              (std::vector<std::string>{"-StaticText1", "-StaticText2", "+Image1", "-Image32"}));
}

// The tick counts 1..32 and wraps to 1, never 0, and never touches the screen.
TEST_F(Trainer, TickCyclesOneToThirtyTwoAndChangesNothingOnScreen) {
    board.log.clear();
    for (int n = 1; n <= 100; ++n) {
        Ticks(1);
        EXPECT_EQ(state.TickPosition, (n - 1) % 32 + 1) << "tick " << n;
    }
    EXPECT_TRUE(board.log.empty());
    ExpectState(state, 0, 4, 0, 0); // 100 = 3 * 32 + 4
}

TEST_F(Trainer, CodeTogglesTheLinesWithoutTouchingPicturesOrOtherState) {
    Steps(3);
    const std::vector<std::pair<std::string, double>> expected = {
        {Flags({3}, true), 1}, {Flags({3}, false), 0}, {Flags({3}, true), 1}};
    for (std::size_t press = 0; press < expected.size(); ++press) {
        SCOPED_TRACE("press " + std::to_string(press + 1));
        const auto &[picture, presses] = expected[press];
        board.log.clear();
        Code();
        EXPECT_EQ(board.Flags(), picture);
        ExpectState(state, 3, 0, 2, presses);
        for (const auto &op : board.log)
            EXPECT_EQ(op.find("Image"), std::string::npos) << op;
    }
}

// "after a random pick that follows a step": the counter's card alone; a step then goes
// on from it.
TEST(TrainerPick, AfterAStepClearsTheCardAreaAndShowsTheCounterCard) {
    struct Case {
        int steps, ticks;
        int picked;    // the one card visible after the pick
        int nextShown; // the one card visible after one more step
    };
    const Case cases[] = {
        {1, 7, 7, 8},     {10, 1, 1, 2}, // 1 hides 32, not 10: only the clear-all removes 10
        {32, 32, 32, 32},                // the step after 32 changes nothing
        {33, 5, 5, 6},                   // from the press that changed nothing
        {3, 40, 8, 9},                   // the counter has wrapped past 32
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.steps) + " steps, " + std::to_string(c.ticks) + " ticks");
        Program p;
        p.Steps(c.steps);
        p.Ticks(c.ticks);
        p.Pick();
        EXPECT_EQ(p.board.Flags(), Flags({c.picked}));
        EXPECT_EQ(p.state.StackPosition, c.picked);
        EXPECT_EQ(p.state.LastAction, 1);
        p.Steps(1);
        EXPECT_EQ(p.board.Flags(), Flags({c.nextShown}));
    }
}

TEST_F(Trainer, PickBeforeTheFirstTickEmptiesTheCardAreaAndTheNextStepShowsCardOne) {
    Steps(5);
    Pick();
    EXPECT_EQ(board.Flags(), Flags({}));
    ExpectState(state, 0, 0, 1, 0);
    Steps(1);
    EXPECT_EQ(board.Flags(), Flags({1}));
    ExpectState(state, 1, 0, 2, 0);
}

TEST_F(Trainer, PickRightAfterStartUpShowsNothing) {
    board.log.clear();
    Pick();
    EXPECT_EQ(board.log, (std::vector<std::string>{"-StaticText1", "-StaticText2"}));
    ExpectState(state, 0, 0, 1, 0);
}

// Two picks in a row: the second clears nothing, so the first card stays unless the
// second lands on it or on the card right after it.
TEST(TrainerPick, SecondInARowKeepsTheFirstCardUnlessItIsItsOwnOrItsPredecessor) {
    struct Case {
        int first, second;
        std::set<int> visible;
        const char *shown, *hidden; // what the second pick's reveal shows and hides
    };
    const Case cases[] = {
        {10, 20, {10, 20}, "+Image20", "-Image19"}, // both stay; 20 lies on top
        {20, 10, {10, 20}, "+Image10", "-Image9"},  // both stay; the earlier 20 still lies on top
        {10, 10, {10}, "+Image10", "-Image9"},      // the same card
        {10, 11, {11}, "+Image11", "-Image10"},     // the card after: its reveal hides 10
        {32, 1, {1}, "+Image1", "-Image32"},        // the card after 32 is 1
        {1, 32, {1, 32}, "+Image32", "-Image31"},   // 32 hides 31, not 1
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        Program p;
        p.Steps(1); // a step first, so the first pick starts from a clear area
        auto pickAt = [&p](int k) {
            for (int i = 0; i < 32 && p.state.TickPosition != k; ++i)
                p.Ticks(1);
            p.Pick();
        };
        pickAt(c.first);
        EXPECT_EQ(p.board.Flags(), Flags({c.first}));
        p.board.log.clear();
        pickAt(c.second);
        EXPECT_EQ(p.board.Flags(), Flags(c.visible));
        // No clear-all: only the code lines and the reveal.
        EXPECT_EQ(p.board.log,
                  (std::vector<std::string>{"-StaticText1", "-StaticText2", c.shown, c.hidden}));
        EXPECT_EQ(p.state.StackPosition, c.second);
    }
}

TEST_F(Trainer, PickAtThirtyTwoThenStepChangesNothingThenTheNextStepShowsCardOne) {
    Ticks(32);
    Pick();
    EXPECT_EQ(board.Flags(), Flags({32}));
    Steps(1);
    EXPECT_EQ(board.Flags(), Flags({32}));
    ExpectState(state, 0, 32, 2, 0);
    board.log.clear();
    Steps(1);
    EXPECT_EQ(board.Flags(), Flags({1}));
    EXPECT_EQ(board.log,
              (std::vector<std::string>{"-StaticText1", "-StaticText2", "+Image1", "-Image32"}));
}

// A step or a pick hides shown code lines but leaves the count at 1, so the next "Code"
// press hides nothing visible and resets it, and the one after shows the lines again.
TEST(TrainerCode, StepsAndPicksHideTheCodeLinesButKeepTheirCount) {
    struct Case {
        const char *action;
        bool pick;
        int card; // on screen after the action
    };
    for (const Case &c : {Case{"step", false, 3}, Case{"pick", true, 6}}) {
        SCOPED_TRACE(c.action);
        Program p;
        p.Steps(2);
        p.Ticks(6);
        p.Code();
        EXPECT_EQ(p.board.Flags(), Flags({2}, true));
        c.pick ? p.Pick() : p.Steps(1);
        EXPECT_EQ(p.board.Flags(), Flags({c.card}, false));
        EXPECT_EQ(p.state.CodePresses, 1);
        p.Code(); // hides the hidden lines and resets the count: nothing visible happens
        EXPECT_EQ(p.board.Flags(), Flags({c.card}, false));
        EXPECT_EQ(p.state.CodePresses, 0);
        p.Code();
        EXPECT_EQ(p.board.Flags(), Flags({c.card}, true));
        EXPECT_EQ(p.state.CodePresses, 1);
    }
}

TEST_F(Trainer, PickAfterAStepHidesTheCodeLinesTwice) {
    Steps(2);
    Ticks(3);
    board.log.clear();
    Pick();
    std::vector<std::string> expected;
    for (int k = 1; k <= 32; ++k)
        expected.push_back("-Image" + std::to_string(k));
    for (int twice = 0; twice < 2; ++twice) {
        expected.push_back("-StaticText1");
        expected.push_back("-StaticText2");
    }
    expected.push_back("+Image3");
    expected.push_back("-Image2");
    EXPECT_EQ(board.log, expected);
}

TEST(TrainerRandomRun, HundredThousandEventsAgreeWithTheModel) {
    Program p;
    TrainerModel model;
    std::mt19937 rng(20021207);
    std::discrete_distribution<int> event({30, 10, 45, 15}); // step, code, tick, pick
    for (int i = 0; i < 100000; ++i) {
        switch (event(rng)) {
        case 0:
            p.Steps(1);
            model.Step();
            break;
        case 1:
            p.Code();
            model.Code();
            break;
        case 2:
            p.Ticks(1);
            model.Tick();
            break;
        default:
            p.Pick();
            model.Pick();
            break;
        }
        // Past the first disagreement every later event would only repeat it.
        ASSERT_TRUE(Agrees(p.board.Flags(), p.state, model)) << "event " << i;
    }
}
