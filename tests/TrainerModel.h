// An independent model of what the trainer shows, for checking long runs of events, and
// the board string that tests write expected and actual screens in.
#pragma once

#include "Trainer.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// The 34 controls' visible flags, Image1..Image32 then StaticText1, StaticText2: '#' for
// visible, '.' for hidden. `visible` answers for one trainer::Control.
template <class Visible> std::string Flags(Visible visible) {
    std::string s;
    for (int i = 0; i < trainer::ControlCount; ++i)
        s += visible(trainer::Control{i}) ? '#' : '.';
    return s;
}

// The board with these pictures visible and the code lines as given.
inline std::string Flags(const std::set<int> &pictures, bool codeLines = false) {
    return Flags([&](trainer::Control c) {
        return c.index < 32 ? pictures.count(c.index + 1) > 0 : codeLines;
    });
}

// What a learner sees, worked out from the rules rather than from the actions: a step
// moves to the next card (after card 32 comes one press that changes nothing); a pick
// after a step clears the area, and any pick then reveals the counter's card.
struct TrainerModel {
    std::set<int> visible;
    bool codeShown = false;
    int position = 0, tick = 0, last = 0, presses = 0;

    static int Before(int k) { return k == 1 ? 32 : k - 1; }
    void Reveal(int k) {
        if (k < 1 || k > 32)
            return;
        visible.insert(k);
        visible.erase(Before(k));
    }
    void Step() {
        codeShown = false;
        last = 2;
        if (position == 32) {
            position = 0;
        } else {
            position += 1;
            Reveal(position);
        }
    }
    void Code() {
        presses = 1 - presses;
        codeShown = presses == 1;
    }
    void Tick() { tick = tick % 32 + 1; }
    void Pick() {
        if (last == 2)
            visible.clear();
        codeShown = false;
        last = 1;
        position = tick;
        Reveal(position);
    }
    std::string Flags() const { return ::Flags(visible, codeShown); }
};

// The program's board and four state values are those the model worked out.
inline ::testing::AssertionResult Agrees(const std::string &flags, const trainer::State &s,
                                         const TrainerModel &m) {
    if (flags == m.Flags() && s.StackPosition == m.position && s.TickPosition == m.tick &&
        s.LastAction == m.last && s.CodePresses == m.presses)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "board " << flags << ", state " << s.StackPosition << ' ' << s.TickPosition << ' '
           << s.LastAction << ' ' << s.CodePresses << "\nmodel " << m.Flags() << ", state "
           << m.position << ' ' << m.tick << ' ' << m.last << ' ' << m.presses;
}
