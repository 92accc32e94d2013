#include "Trainer.h"

#include <array>
#include <string>

namespace trainer {

const char *ControlName(Control c) {
    static const std::array<std::string, ControlCount> names = [] {
        std::array<std::string, ControlCount> n;
        for (int k = 1; k <= 32; ++k)
            n[static_cast<std::size_t>(k - 1)] = "Image" + std::to_string(k);
        n[32] = "StaticText1";
        n[33] = "StaticText2";
        return n;
    }();
    return names.at(static_cast<std::size_t>(c.index)).c_str();
}

namespace {

void HideCodeLines(Board &board) {
    board.Hide(SuitLine);
    board.Hide(ValueLine);
}

void HideAllPictures(Board &board) {
    for (int k = 1; k <= 32; ++k)
        board.Hide(Picture(k));
}

// Shows the picture at StackPosition, then hides the one before it (picture 32 before
// picture 1). Positions 0 and 33 name no card and do nothing.
void Reveal(const State &state, Board &board) {
    for (int k = 1; k <= 32; ++k) {
        if (state.StackPosition == k)
            board.Show(Picture(k));
        if (state.StackPosition == k)
            board.Hide(Picture(k == 1 ? 32 : k - 1));
    }
}

} // namespace

void FormCreate(Board &board) {
    HideAllPictures(board);
    HideCodeLines(board);
}

void Button1Click(State &state, Board &board) {
    state.StackPosition += 1;
    state.LastAction = 2;
    HideCodeLines(board);
    Reveal(state, board);
    // The press after the last card only wraps the position; the next one shows card 1.
    if (state.StackPosition == 33)
        state.StackPosition = 0;
}

void Button2Click(State &state, Board &board) {
    state.CodePresses += 1;
    if (state.CodePresses == 1) {
        board.Show(SuitLine);
        board.Show(ValueLine);
    }
    if (state.CodePresses == 2) {
        HideCodeLines(board);
        state.CodePresses = 0;
    }
}

void Timer1Timer(State &state) {
    state.TickPosition += 1;
    if (state.TickPosition == 33)
        state.TickPosition = 1;
}

void Button3Click(State &state, Board &board) {
    // Only a step leaves a single card to clear; a pick after a pick keeps what is shown.
    if (state.LastAction == 2) {
        HideAllPictures(board);
        HideCodeLines(board);
    }
    HideCodeLines(board);
    state.StackPosition = state.TickPosition;
    state.LastAction = 1;
    Reveal(state, board);
}

} // namespace trainer
