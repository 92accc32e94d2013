// Push buttons and static text: native controls of the window system.
#pragma once

#include "Controls.h"

#include <functional>
#include <string>

// A push button. Enter presses it, once per key press and again while held, but only
// with no Shift, Ctrl or Alt held; Space presses it as usual.
class TButton : public TWinControl {
public:
    TButton(const TComponentDesign &design, TContainer &owner);

    TControlKind Kind() const override { return TControlKind::Button; }
    const std::string &Caption() const { return caption_; }
    std::string AccessibleName() const override { return caption_; }
    // Presses the button, as a click, Enter or Space does.
    void Click();
    std::function<void()> OnClick;

private:
    std::string caption_;
};

// A borderless, opaque label that sizes itself to its text and never takes the focus.
class TStaticText : public TWinControl {
public:
    TStaticText(const TComponentDesign &design, TContainer &owner);

    TControlKind Kind() const override { return TControlKind::Label; }
    const std::string &Caption() const { return caption_; }
    TColor FontColor() const { return Design().fontColor; }
    std::string AccessibleName() const override { return caption_; }

private:
    std::string caption_;
};
