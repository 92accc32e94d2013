// An independent model of what the trainer shows, for checking long runs of events.
#pragma once

#include <set>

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
};
