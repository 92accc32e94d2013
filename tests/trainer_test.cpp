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

    // Image1..Image32 then StaticText1, StaticText2, '#' visible, '.' hidden.
    std::string Picture() const {
        std::string s;
        for (bool v : visible)
            s += v ? '#' : '.';
        return s;
    }
    std::vector<std::string> log;

private:
    void Set(Control c, bool v) {
        visible.at(static_cast<std::size_t>(c.index)) = v;
        log.push_back((v ? "+" : "-") + std::string(trainer::ControlName(c)));
    }
    std::vector<bool> visible;
};

// The expected board: these pictures visible, the code lines as given.
std::string Shown(std::set<int> pictures, bool codeLines = false) {
    std::string s;
    for (int k = 1; k <= 32; ++k)
        s += pictures.count(k) ? '#' : '.';
    s += codeLines ? "##" : "..";
    return s;
}

// A freshly started program: state at zero, start-up hiding done.
struct Trainer : ::testing::Test {
    State state;
    RecordingBoard board;
    void SetUp() override { trainer::FormCreate(board); }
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
    EXPECT_EQ(board.Picture(), std::string(34, '#'));
    trainer::FormCreate(board);
    EXPECT_EQ(board.Picture(), Shown({}));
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
        const std::string before = board.Picture();
        board.log.clear();
        Steps(1);
        const int inCycle = (n - 1) % 33 + 1; // 1..33
        if (inCycle == 33) {
            EXPECT_EQ(board.Picture(), before);
            EXPECT_EQ(board.Picture(), Shown({32}));
            ExpectState(state, 0, 0, 2, 0);
            EXPECT_EQ(board.log, (std::vector<std::string>{"-StaticText1", "-StaticText2"}));
        } else {
            EXPECT_EQ(board.Picture(), Shown({inCycle}));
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
    ExpectState(state, 0, 100 % 32 == 0 ? 32 : 100 % 32, 0, 0);
}

TEST_F(Trainer, CodeTogglesTheLinesWithoutTouchingPicturesOrOtherState) {
    Steps(3);
    const std::vector<std::pair<std::string, double>> expected = {
        {Shown({3}, true), 1}, {Shown({3}, false), 0}, {Shown({3}, true), 1}};
    for (const auto &[picture, presses] : expected) {
        board.log.clear();
        Code();
        EXPECT_EQ(board.Picture(), picture);
        ExpectState(state, 3, 0, 2, presses);
        for (const auto &op : board.log)
            EXPECT_EQ(op.find("Image"), std::string::npos) << op;
    }
}

// "after a random pick that follows a step": the counter's card alone.
TEST_F(Trainer, PickAfterAStepClearsTheCardAreaAndShowsTheCounterCard) {
    const std::vector<std::pair<int, int>> cases = {{1, 7}, {10, 1}, {32, 32}, {33, 5}};
    for (auto [steps, ticks] : cases) {
        SCOPED_TRACE(std::to_string(steps) + " steps, " + std::to_string(ticks) + " ticks");
        Steps(steps);
        Ticks(ticks);
        Pick();
        const int tick = static_cast<int>(state.TickPosition);
        EXPECT_EQ(board.Picture(), Shown({tick}));
        EXPECT_EQ(state.StackPosition, tick);
        EXPECT_EQ(state.LastAction, 1);
        Steps(1); // back to LastAction 2 for the next case
    }
}

TEST_F(Trainer, PickBeforeTheFirstTickEmptiesTheCardAreaAndTheNextStepShowsCardOne) {
    Steps(5);
    Pick();
    EXPECT_EQ(board.Picture(), Shown({}));
    ExpectState(state, 0, 0, 1, 0);
    Steps(1);
    EXPECT_EQ(board.Picture(), Shown({1}));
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
TEST_F(Trainer, SecondPickInARowKeepsTheFirstCardUnlessItIsItsOwnOrItsPredecessor) {
    struct Case {
        int first, second;
        std::set<int> visible;
    };
    const std::vector<Case> cases = {
        {10, 20, {10, 20}}, // both stay; 20 lies on top
        {20, 10, {10, 20}}, // both stay; the earlier 20 still lies on top
        {10, 10, {10}},     // the same card
        {10, 11, {11}},     // the card after: its reveal hides 10
        {32, 1, {1}},       // the card after 32 is 1
        {1, 32, {1, 32}},   // 32 hides 31, not 1
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        State s;
        RecordingBoard b;
        trainer::FormCreate(b);
        trainer::Button1Click(s, b); // a step first, so the first pick starts from a clear area
        auto pickAt = [&](int k) {
            while (s.TickPosition != k)
                trainer::Timer1Timer(s);
            trainer::Button3Click(s, b);
        };
        pickAt(c.first);
        EXPECT_EQ(b.Picture(), Shown({c.first}));
        b.log.clear();
        pickAt(c.second);
        EXPECT_EQ(b.Picture(), Shown(c.visible));
        EXPECT_EQ(b.log[0], "-StaticText1") << "a pick after a pick starts at the code lines";
        EXPECT_EQ(b.log.size(), 4u);
        EXPECT_EQ(s.StackPosition, c.second);
    }
}

TEST_F(Trainer, PickAtThirtyTwoThenStepChangesNothingThenTheNextStepShowsCardOne) {
    Ticks(32);
    Pick();
    EXPECT_EQ(board.Picture(), Shown({32}));
    Steps(1);
    EXPECT_EQ(board.Picture(), Shown({32}));
    ExpectState(state, 0, 32, 2, 0);
    board.log.clear();
    Steps(1);
    EXPECT_EQ(board.Picture(), Shown({1}));
    EXPECT_EQ(board.log,
              (std::vector<std::string>{"-StaticText1", "-StaticText2", "+Image1", "-Image32"}));
}

// A step or a pick hides shown code lines but leaves the count at 1, so the next "Code"
// press hides nothing visible and resets it, and the one after shows the lines again.
TEST_F(Trainer, StepsAndPicksHideTheCodeLinesButKeepTheirCount) {
    for (bool pick : {false, true}) {
        SCOPED_TRACE(pick ? "pick" : "step");
        Code();
        ASSERT_EQ(board.Picture().substr(32), "##");
        pick ? Pick() : Steps(1);
        EXPECT_EQ(board.Picture().substr(32), "..");
        EXPECT_EQ(state.CodePresses, 1);
        const std::string before = board.Picture();
        Code();
        EXPECT_EQ(board.Picture(), before);
        EXPECT_EQ(state.CodePresses, 0);
        Code();
        EXPECT_EQ(board.Picture().substr(32), "##");
        Code();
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
    State state;
    RecordingBoard board;
    TrainerModel model;
    trainer::FormCreate(board);
    std::mt19937 rng(20021207);
    std::discrete_distribution<int> event({30, 10, 45, 15}); // step, code, tick, pick
    for (int i = 0; i < 100000; ++i) {
        switch (event(rng)) {
        case 0:
            trainer::Button1Click(state, board);
            model.Step();
            break;
        case 1:
            trainer::Button2Click(state, board);
            model.Code();
            break;
        case 2:
            trainer::Timer1Timer(state);
            model.Tick();
            break;
        default:
            trainer::Button3Click(state, board);
            model.Pick();
            break;
        }
        ASSERT_EQ(board.Picture(), Shown(model.visible, model.codeShown)) << "event " << i;
        ASSERT_EQ(state.StackPosition, model.position) << "event " << i;
        ASSERT_EQ(state.TickPosition, model.tick) << "event " << i;
        ASSERT_EQ(state.LastAction, model.last) << "event " << i;
        ASSERT_EQ(state.CodePresses, model.presses) << "event " << i;
    }
}
