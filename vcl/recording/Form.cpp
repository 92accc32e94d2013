// The recording backend's window and controls.
#include "Form.h"

#include "Application.h"
#include "Canvas.h"

#include <cmath>

namespace vcl::recording {

namespace {

// Characters, not bytes, of a UTF-8 text.
int Characters(std::string_view text) {
    // Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 only continue a
    // character: "é" is C3 A9 and counts as one.
    int n = 0;
    for (const char c : text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

} // namespace

Control::Control(Form &form, std::string name, TRect bounds, bool button, bool tabStop,
                 std::function<void()> pressed)
    : form_(form), name_(std::move(name)), bounds_(bounds), button_(button), tabStop_(tabStop),
      pressed_(std::move(pressed)) {}

void Control::SetVisible(bool visible) {
    // Only a change from visible to hidden exposes anything: hiding twice adds nothing more, and a
    // control being shown covers its own area.
    if (visible_ && !visible)
        form_.exposed.Add(bounds_);
    visible_ = visible;
}

// A label has no callback, and a button may have been given an empty one; calling an empty
// std::function would throw.
void Control::Click() const {
    if (button_ && pressed_)
        pressed_();
}

void Control::Enter(Modifiers held) const {
    if (EnterPresses(held))
        Click();
}

Form::Form(FormHost &host, const FormDescription &form)
    : budget(Recorded().taskBudget), host_(host), client_(form.client) {}

std::unique_ptr<NativeControl> Form::CreateButton(const ButtonDescription &button) {
    auto control = std::make_unique<Control>(*this, std::string(button.name), button.device, true,
                                             button.tabStop, button.pressed);
    // The caller owns the control and the form keeps a plain pointer, which Paint reads, so the
    // control must live for as long as the form paints.
    controls_.push_back(control.get());
    return control;
}

std::unique_ptr<NativeControl> Form::CreateLabel(const LabelDescription &label) {
    // A caption of five characters with a margin of 2 is 5 * 6 + 4 = 34 wide and 13 + 4 = 17 high
    // in design pixels. The bounds are scaled once, for the screen as it is now: a test that
    // changes the screen later does not move them.
    const int width = Characters(label.caption) * 6 + 2 * label.margin;
    const int height = 13 + 2 * label.margin;
    const TRect bounds =
        Scaled({label.at.x, label.at.y, label.at.x + width, label.at.y + height}, ScaleFor(screen));
    auto control =
        std::make_unique<Control>(*this, std::string(label.name), bounds, false, false, nullptr);
    controls_.push_back(control.get());
    return control;
}

void Form::SetTabOrder(std::span<NativeControl *const> order) {
    tabOrder.clear();
    for (NativeControl *control : order)
        tabOrder.push_back(&Of(*control));
}

TRegion Form::PaintInvalidated() {
    // Both regions are taken and emptied before painting, so whatever the host invalidates while
    // it paints is kept for the next call.
    TRegion region = std::move(invalidated);
    region.Add(exposed);
    invalidated = exposed = TRegion();
    Paint(region);
    return region;
}

int Form::RunLater(int most) {
    int ran = 0;
    // The limit ends the loop even when each task asks for another one.
    while (ran < most && !later_.empty()) {
        const std::function<void()> task = std::move(later_.front());
        later_.pop_front();
        task();
        ++ran;
    }
    return ran;
}

void Form::PaintAll() {
    // Everything is about to be painted, so what was still pending is dropped.
    invalidated = exposed = TRegion();
    const TRect client = Scaled({0, 0, client_.width, client_.height}, ScaleFor(screen));
    Paint(client);
}

void Form::Paint(const TRegion &region) {
    const TRect client = Scaled({0, 0, client_.width, client_.height}, ScaleFor(screen));
    // A changed screen scale changes the size: the bitmap is then made anew, all zero, and only
    // the region painted now is filled in.
    if (pixels.Size() != TSize{client.right, client.bottom}) {
        pixels.width = client.right;
        pixels.height = client.bottom;
        pixels.pixels.assign(static_cast<std::size_t>(pixels.width * pixels.height), 0);
    }
    // The native controls paint themselves: what lies under a visible one is kept.
    TRegion painted = region;
    painted.Intersect(client);
    for (const Control *control : controls_)
        if (control->Visible())
            painted.Subtract(control->Bounds());
    Painter painter(pixels, painted);
    // The host is told the full region, controls included; the painter's clip is what keeps its
    // drawing off the visible ones.
    host_.Paint(painter, region);
}

Form &Of(NativeForm &form) {
    // The cast is unchecked: the form must be one that this backend's CreateForm made.
    return static_cast<Form &>(form);
}

const Control &Of(const NativeControl &control) {
    return static_cast<const Control &>(control);
}

} // namespace vcl::recording

namespace vcl {

std::unique_ptr<NativeForm> CreateForm(FormHost &host, const FormDescription &form) {
    return std::make_unique<recording::Form>(host, form);
}

} // namespace vcl
