// The trainer's four state values and its five actions. The actions change what is on
// screen only by showing and hiding controls of a Board; they never read a control back.
#pragma once

namespace trainer {

// One of the 34 controls the trainer shows and hides: picture 1 to 32, then the two
// code lines.
struct Control {
    int index; // 0-based: pictures 0..31, suit line 32, value line 33
    friend constexpr bool operator==(Control, Control) = default;
};

inline constexpr int ControlCount = 34;

// Picture k shows the card at stack position k (1 to 32).
constexpr Control Picture(int k) {
    return Control{k - 1};
}
inline constexpr Control SuitLine{32};  // StaticText1
inline constexpr Control ValueLine{33}; // StaticText2

// The controls' names in the window: "Image1".."Image32", "StaticText1", "StaticText2".
const char *ControlName(Control c);

// What the actions act on: the real window, or a board of flags in tests.
class Board {
public:
    virtual void Show(Control c) = 0;
    virtual void Hide(Control c) = 0;

protected:
    ~Board() = default;
};

// The program's state. Whole numbers held as doubles and compared for exact equality,
// so that 0 to 33 behave exactly as integers would.
struct State {
    double StackPosition = 0; // position last reached by a step or a pick; 33 only mid-step
    double TickPosition = 0;  // advanced by each tick through 1..32; 0 before the first
    double LastAction = 0;    // 2 after a step, 1 after a pick, 0 before either
    double CodePresses = 0;   // "Code" presses since the code lines were last hidden
};

// Start-up: hides every picture and both code lines.
void FormCreate(Board &board);
// "suivant": hides the code lines, then reveals the card after the current one.
void Button1Click(State &state, Board &board);
// "Code": shows the code lines on the first press, hides them on the second.
void Button2Click(State &state, Board &board);
// One second has passed: advances the hidden counter, changing nothing on screen.
void Timer1Timer(State &state);
// "Alea": after a step clears the card area, then reveals the card the counter names.
void Button3Click(State &state, Board &board);

} // namespace trainer
