// The browser backend's window. See Form.h; the page's side is Form.js.
#include "Form.h"

#include "Canvas.h"
#include "Look.h"
#include "Page.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace vcl::web {

namespace {

// Each request brings one frame; Invalidate asks for another when there is new damage.
EM_BOOL OnFrame(double, void *form) {
    static_cast<Form *>(form)->Paint();
    return EM_FALSE;
}

} // namespace

Control::Control(Form &form, int element, TRect area, int margin, bool label)
    : form_(form), element_(element), area_(area), margin_(margin), label_(label) {
    // Listed so that Rescale can place it again. The destructor takes it off the form's list, so a
    // control must be destroyed before its form.
    form_.controls_.push_back(this);
    Place();
}

Control::~Control() {
    std::erase(form_.controls_, this);
    morvelin_element_remove(element_);
}

void Control::SetVisible(bool visible) {
    morvelin_element_set_visible(element_, visible);
}

TRect Control::Bounds() const {
    // A button's bounds follow from its design area, while a label's depend on how the page lays
    // out its text, so they are asked for and kept until the ratio changes.
    if (!label_)
        return Scaled(area_, form_.Scale());
    if (measuredAt_ != form_.Ratio()) {
        int box[4];
        morvelin_element_bounds(element_, form_.Ratio(), box);
        measured_ = {box[0], box[1], box[2], box[3]};
        measuredAt_ = form_.Ratio();
    }
    return measured_;
}

// Device pixels from the layer, as CSS pixels of the page at its ratio. A label's size is
// its text's: only its place and margin are given.
void Control::Place() {
    // Zero equals no real ratio, so the next Bounds measures the label again.
    measuredAt_ = 0;
    const double scale = form_.Scale();
    const TRect at = Scaled(area_, scale);
    morvelin_element_place(element_, form_.Ratio(), at.left, at.top, label_ ? -1 : at.Width(),
                           label_ ? -1 : at.Height(), margin_ * scale);
}

Form::Form(FormHost &host, const FormDescription &form)
    : host_(host), client_(form.client), fontHeight_(form.fontHeight) {
    element_ =
        morvelin_form_create(std::string(form.name).c_str(), std::string(form.caption).c_str(),
                             FontFamily(form.fontName).c_str());
    // Sets the ratio that Scale and each control's placing rely on, so it comes before any control
    // is made.
    Layout();
    morvelin_watch_ratio(element_, this);
}

Form::~Form() {
    morvelin_element_remove(element_);
}

void Form::Layout() {
    ratio_ = morvelin_device_pixel_ratio();
    const double scale = Scale();
    const TRect client = Scaled({0, 0, client_.width, client_.height}, scale);
    // The font height goes from design to device pixels and then to CSS pixels: 13 at a scale of 2
    // and a ratio of 2 is 26 device pixels, or 13 CSS pixels.
    morvelin_form_layout(element_, ratio_, client.Width(), client.Height(),
                         fontHeight_ * scale / ratio_);
}

// The ratio the elements are placed at, until Rescale places them anew: the layer's
// geometry and the labels' measured bounds then agree, also for a paint (a picture that
// arrived) between the ratio's change and the page's noticing it.
ScreenMetrics Form::Screen() const {
    return {96 * ratio_, 0};
}

std::unique_ptr<NativeControl> Form::CreateButton(const ButtonDescription &button) {
    // The page holds the Button's address and hands it back on a press. Each one is allocated by
    // itself, so the address stays valid as the vector grows, and it is freed with the form, not
    // with the control.
    buttons_.push_back(std::make_unique<Button>(Button{button.pressed}));
    const int element =
        morvelin_button_create(element_, buttons_.back().get(), std::string(button.name).c_str(),
                               std::string(button.caption).c_str(), button.tabStop);
    return std::make_unique<Control>(*this, element, button.area, 0, false);
}

std::unique_ptr<NativeControl> Form::CreateLabel(const LabelDescription &label) {
    const int element =
        morvelin_label_create(element_, std::string(label.name).c_str(),
                              std::string(label.caption).c_str(), Css(label.fontColor).c_str());
    return std::make_unique<Control>(*this, element, TRect::At(label.at, {}), label.margin, true);
}

void Form::Invalidate(const TRegion &region) {
    if (region.Empty())
        return;
    damage_.Add(region);
    // However many regions are invalidated before the frame comes, they gather in damage_ and are
    // painted together by one request.
    if (!frameRequested_) {
        frameRequested_ = true;
        emscripten_request_animation_frame(OnFrame, this);
    }
}

void Form::Paint() {
    // The flag and the damage are cleared before the host paints, so an Invalidate made during
    // painting asks for a new frame instead of being lost.
    frameRequested_ = false;
    const TRegion damage = std::move(damage_);
    damage_ = TRegion();
    PageCanvas canvas(element_);
    host_.Paint(canvas, damage);
}

void Form::SetExtent(TSize extent) {
    extent_ = extent;
    // Kept with the extent so that Rescale can convert it from the scale it was given at.
    extentScale_ = Scale();
    morvelin_form_set_extent(element_, extent.width, extent.height);
}

void Form::SetTabOrder(std::span<NativeControl *const> order) {
    std::vector<int> elements;
    for (NativeControl *control : order)
        elements.push_back(static_cast<Control *>(control)->Element());
    morvelin_focus_order(element_, elements.data(), static_cast<int>(elements.size()));
}

void Form::Show() {
    NamePictures();
    morvelin_form_show(element_, this);
}

std::span<const double> Form::PictureSets() const {
    // The page is asked once, with room for eight values. The vector is not changed afterwards, so
    // a returned span stays valid for as long as the form lives.
    if (!setsRead_) {
        double sets[8];
        const int count = morvelin_picture_sets(const_cast<Form *>(this), sets, 8);
        pictureSets_.assign(sets, sets + count);
        setsRead_ = true;
    }
    return pictureSets_;
}

PictureStream Form::PictureFile(std::string_view name, double set) {
    std::uint32_t file[2];
    // Zero from the page means the file is not there yet, and the caller is told to wait.
    if (!morvelin_picture_file(std::string(name).c_str(), set, file))
        return {PictureStream::State::Waiting, {}};
    // The page fills in two 32-bit words: an address in the module's memory, then the length in
    // bytes.
    return {
        PictureStream::State::Arrived,
        {reinterpret_cast<const std::uint8_t *>(static_cast<std::uintptr_t>(file[0])), file[1]}};
}

void Form::Later(std::function<void()> task) {
    later_.push_back(std::move(task));
    // The page is asked once for each task, and RunLater runs one task per call, so frames and
    // presses can come between them.
    morvelin_form_later(element_, this);
}

void Form::Prepare(const TBitmap &bitmap) {
    KeepInPage(element_, bitmap);
}

void Form::RunLater() {
    if (later_.empty())
        return;
    // Taken off the queue before it runs, so the task may call Later for its next slice, which
    // goes to the back.
    const std::function<void()> task = std::move(later_.front());
    later_.pop_front();
    task();
}

void Form::Rescale() {
    if (morvelin_device_pixel_ratio() == ratio_)
        return;
    // Read first, because SetExtent below overwrites it. Layout must then run before the controls
    // are placed, since it updates the ratio that Scale and Place use.
    const double before = extentScale_;
    Layout();
    for (Control *control : controls_)
        control->Place();
    const double scale = Scale();
    // Rounded up so that the extent never falls short of the scaled size: 1001 going from a scale
    // of 1 to 1.25 is 1251.25 and becomes 1252.
    SetExtent({static_cast<int>(std::ceil(extent_.width * scale / before)),
               static_cast<int>(std::ceil(extent_.height * scale / before))});
    // The old damage was in pixels of the former scale; adding the whole client area covers it all
    // at the new one.
    Invalidate(Scaled({0, 0, client_.width, client_.height}, scale));
}

} // namespace vcl::web

extern "C" {

// The pointer must be the one the form gave the page as `this`, with the form still alive; the
// same holds for the other calls below that take a form.
EMSCRIPTEN_KEEPALIVE void morvelin_web_rescale(void *form) {
    static_cast<vcl::web::Form *>(form)->Rescale();
}

EMSCRIPTEN_KEEPALIVE void morvelin_web_later(void *form) {
    static_cast<vcl::web::Form *>(form)->RunLater();
}

EMSCRIPTEN_KEEPALIVE void morvelin_web_pictures_arrived(void *form) {
    static_cast<vcl::web::Form *>(form)->PicturesArrived();
}

// Once, in a task of its own after the window shows (Form.js).
EMSCRIPTEN_KEEPALIVE void morvelin_web_warm_up(void *form) {
    static_cast<vcl::web::Form *>(form)->WarmUp();
}

// A click, a tap or Space on a button.
EMSCRIPTEN_KEEPALIVE void morvelin_web_press(void *button) {
    static_cast<vcl::web::Button *>(button)->pressed();
}

// Enter on a focused button, each key repeat included; the page swallows it either way.
EMSCRIPTEN_KEEPALIVE void morvelin_web_enter(void *button, int shift, int control, int alt,
                                             int meta) {
    // The layer's rule decides, from the modifier keys held, whether this Enter counts as a press;
    // if not, nothing is called.
    if (vcl::EnterPresses({shift != 0, control != 0, alt != 0, meta != 0}))
        static_cast<vcl::web::Button *>(button)->pressed();
}

} // extern "C"
