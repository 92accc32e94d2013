// The browser backend (WebAssembly with emscripten: the DOM and one canvas).
//
// Implements the whole contract: the window, the client area as an element at the page's
// top-left with its buttons and labels as the page's own <button> and text elements, placed
// in CSS pixels at the device pixels the layer gives, the page scrolling over the extent,
// Enter handled by the layer's rule, the tab order as the elements' order, the layer's
// long work in slices of a few milliseconds, each a task of the page's own (Form); one
// canvas beneath them whose backing store has one pixel per device pixel, pictures put in
// unscaled, the background the client area's own colour (Canvas); a timer that counts the
// periods elapsed and catches up after the browser held it back (Timer); posted tasks as
// microtasks, the error box as a modal <dialog>, the title from the module's URL
// (Application); the canvas named after the picture on top and each line said in a polite
// live region (Accessibility). Each .cpp has its page side in the .js of the same name.
// Where the page holds the window already (the site's index.html shows it before the
// module has arrived), its elements are adopted by their ids, and the presses the page kept
// meanwhile are handed on in order once the window shows (Form.js).
// The pictures are the site's files, a set for each scale they are drawn at, fetched by the
// page in its order and put in the module's memory as they arrive (Pictures.js).
// Leaves out: the icon's pixels (the site's own icon files are the page's icons). Run and
// the error box return at once: the browser runs the event loop. The scale is the page's
// device pixel ratio, and follows it when it changes (the browser's zoom, another screen).
#pragma once

#include "Native.h"

#include <deque>
#include <string>

namespace vcl::web {

class Form;

// A <button> or a label's element, placed at its scaled design area.
class Control : public NativeControl {
public:
    Control(Form &form, int element, TRect area, int margin, bool label);
    ~Control() override;
    void SetVisible(bool visible) override;
    TRect Bounds() const override;
    int Element() const { return element_; }
    // Placed again at the form's scale as it is now.
    void Place();

private:
    Form &form_;
    int element_;
    TRect area_; // design pixels; a label's right and bottom are its text's
    int margin_;
    bool label_;
    // A label as measured, at the ratio it was measured at (0: not yet): measuring lays the
    // page out, and a label's text and place change only with the ratio.
    mutable TRect measured_;
    mutable double measuredAt_ = 0;
};

// A button's press, from a click, a tap, Space or Enter.
struct Button {
    std::function<void()> pressed;
};

class Form : public NativeForm {
public:
    Form(FormHost &host, const FormDescription &form);
    ~Form() override;

    ScreenMetrics Screen() const override;
    std::unique_ptr<NativeControl> CreateButton(const ButtonDescription &button) override;
    std::unique_ptr<NativeControl> CreateLabel(const LabelDescription &label) override;
    void Invalidate(const TRegion &region) override;
    void SetExtent(TSize extent) override;
    void SetTabOrder(std::span<NativeControl *const> order) override;
    bool ScreenReaderListening() const override;
    void VisibilityChanged(Part part, bool visible) override;
    void Announce(const std::string &line) override;
    void Show() override;
    std::span<const double> PictureSets() const override;
    PictureStream PictureFile(std::string_view name, double set) override;
    // A frame or a press should wait for no task of the program's longer than this: on a
    // slow phone a large card's decode takes over a hundred milliseconds in one go.
    double TaskBudget() const override { return 8; }
    void Later(std::function<void()> task) override;
    void Prepare(const TBitmap &bitmap) override;

    int Element() const { return element_; }
    double Ratio() const { return ratio_; }
    double Scale() const { return ScaleFor(Screen()); }
    // The animation frame: paints what was invalidated.
    void Paint();
    // The page's device pixel ratio changed (the browser's zoom, another screen): every
    // element is placed again and the whole client area repainted.
    void Rescale();
    // The decoder's first run, while the page is idle after the window shows.
    void WarmUp() { host_.WarmUp(); }
    // Pictures asked for have arrived.
    void PicturesArrived() { host_.PicturesArrived(); }
    // The oldest of the tasks asked for with Later.
    void RunLater();

private:
    void Layout();
    // The canvas is named after the picture on top, for screen readers.
    void NamePictures();

    FormHost &host_;
    int element_;
    TSize client_; // design pixels
    int fontHeight_;
    double ratio_ = 1; // the device pixel ratio the elements are placed at
    TSize extent_;     // device pixels, as last given
    double extentScale_ = 1;
    TRegion damage_;
    bool frameRequested_ = false;
    std::vector<Control *> controls_;
    std::vector<std::unique_ptr<Button>> buttons_;
    std::deque<std::function<void()>> later_;
    std::string pictureName_;
    mutable std::vector<double> pictureSets_; // as the page gives them, read once
    mutable bool setsRead_ = false;
    friend class Control;
};

} // namespace vcl::web
