// The recording backend: no window, no toolkit, for the shared tests on every system.
//
// Implements the whole contract, as a record that tests read: the window keeps what it was
// asked (what to repaint, the extents, the tab order, each part told of and each line
// said) and paints, when a test asks, into a bitmap of its own; its tasks have the budget
// a test gives them, and what is to run later runs when a test asks (Form, Canvas); the timer
// ticks when a test lets time pass (Timer); the application keeps the title, the icon and
// the errors it was to show, runs posted tasks when a test asks, and returns from Run as
// a test sets it (Application); a screen reader listens unless a test says not
// (Accessibility). Leaves out: any window system, input (tests press through the
// controls' callbacks) and scroll bars. Labels measure six design pixels per character
// and thirteen in height.
#pragma once

#include "Native.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vcl::recording {

class Form;

class Control : public NativeControl {
public:
    Control(Form &form, std::string name, TRect bounds, bool button, bool tabStop,
            std::function<void()> pressed);
    // Hidden, it leaves what lies beneath to be repainted, as a window system does.
    void SetVisible(bool visible) override;
    TRect Bounds() const override { return bounds_; }

    const std::string &Name() const { return name_; }
    bool Visible() const { return visible_; }
    bool Button() const { return button_; }
    bool TabStop() const { return tabStop_; }
    // A click, or a key as a backend hands it on: Enter with `held`.
    void Click() const;
    void Enter(Modifiers held) const;

private:
    Form &form_;
    std::string name_;
    TRect bounds_;
    bool button_, tabStop_;
    bool visible_ = true;
    std::function<void()> pressed_;
};

class Form : public NativeForm {
public:
    Form(FormHost &host, const FormDescription &form);

    // What a test sets: the screen, whether a screen reader listens, and the budget of a
    // task (TaskBudget; 0: none; at first, the application record's).
    ScreenMetrics screen;
    bool listening = true;
    double budget = 0;

    // What the form asked, oldest first.
    TRegion invalidated; // since the last paint
    TRegion exposed;     // by a control hidden since the last paint
    std::vector<TSize> extents;
    std::vector<const Control *> tabOrder;
    std::vector<std::string> told; // "Image5 shown", "StaticText1 hidden"
    std::vector<std::string> said;
    std::vector<const TBitmap *> prepared;
    int shows = 0;

    // What the client area shows, one pixel per device pixel: the form's painting, with
    // each visible control's bounds left as they were (native controls paint themselves).
    TBitmap pixels;
    // Paints what was invalidated or exposed, as the event loop would; returns that region.
    TRegion PaintInvalidated();
    // Paints the whole client area anew.
    void PaintAll();
    // Runs the tasks asked for with Later, the oldest first, those they ask for included;
    // returns how many ran. `most` at the most.
    int RunLater(int most = 1000000);

    FormHost &Host() const { return host_; }
    std::vector<const Control *> Controls() const { return controls_; }

    ScreenMetrics Screen() const override { return screen; }
    std::unique_ptr<NativeControl> CreateButton(const ButtonDescription &button) override;
    std::unique_ptr<NativeControl> CreateLabel(const LabelDescription &label) override;
    void Invalidate(const TRegion &region) override { invalidated.Add(region); }
    void SetExtent(TSize extent) override { extents.push_back(extent); }
    void SetTabOrder(std::span<NativeControl *const> order) override;
    // In Accessibility.cpp.
    bool ScreenReaderListening() const override;
    void VisibilityChanged(Part part, bool visible) override;
    void Announce(const std::string &line) override;
    void Show() override { ++shows; }
    double TaskBudget() const override { return budget; }
    void Later(std::function<void()> task) override { later_.push_back(std::move(task)); }
    void Prepare(const TBitmap &bitmap) override { prepared.push_back(&bitmap); }

private:
    void Paint(const TRegion &region);

    FormHost &host_;
    std::deque<std::function<void()>> later_;
    TSize client_; // design pixels
    std::vector<const Control *> controls_;
};

// The record made for a form, and a control's.
Form &Of(NativeForm &form);
const Control &Of(const NativeControl &control);

} // namespace vcl::recording
