// The form: its components and their tab order, the geometry of its pictures and the
// extent, painting, and what it tells screen readers.
#include "Forms.h"

#include "Composition.h"
#include "Graphics.h"
#include "Native.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

// A message box must not open inside a paint: the error goes to the event loop.
void ReportLater(const std::string &message) {
    vcl::Post([message] {
        if (Application)
            Application->ShowException(message);
    });
}

} // namespace

TForm::TForm(const TFormDesign &design)
    : design_(design), native_(vcl::CreateForm(*this, {design.name,
                                                       design.caption,
                                                       {design.left, design.top},
                                                       {design.clientWidth, design.clientHeight},
                                                       design.fontName,
                                                       design.fontHeight})),
      alive_(std::make_shared<bool>(true)) {}

// The components' native controls go before the window that holds them.
TForm::~TForm() {
    screenReader_.Clear();
    pictures_.clear();
    natives_.clear();
    components_.clear();
}

TComponent *TForm::FindComponent(std::string_view name) const {
    for (const auto &component : components_)
        if (component->Name() == name)
            return component.get();
    return nullptr;
}

double TForm::Scale() const {
    return vcl::ScaleFor(native_->Screen());
}

void TForm::Adopt(std::unique_ptr<TComponent> component) {
    if (TControl *control = component->AsControl()) {
        if (control->Kind() == TControlKind::Picture) {
            screenReader_.Add(*control, {nullptr, pictures_.size()});
            pictures_.push_back(control);
        } else {
            auto *native = static_cast<TWinControl *>(control);
            screenReader_.Add(*control, {&native->Native(), 0});
            natives_.push_back(native);
        }
    }
    components_.push_back(std::move(component));
    geometry_.scale = 0;
}

void TForm::DoCreate() {
    if (OnCreate)
        OnCreate();
    std::vector<const TWinControl *> buttons;
    for (const TWinControl *control : natives_)
        if (control->Kind() == TControlKind::Button && control->Design().tabOrder >= 0)
            buttons.push_back(control);
    std::stable_sort(buttons.begin(), buttons.end(),
                     [](const TWinControl *a, const TWinControl *b) {
                         return a->Design().tabOrder < b->Design().tabOrder;
                     });
    std::vector<vcl::NativeControl *> order;
    for (const TWinControl *button : buttons)
        order.push_back(&button->Native());
    native_->SetTabOrder(order);
    // The geometry is built from here on, once: before, nothing is on screen, and building
    // it would measure components that OnCreate is about to hide. Where the window gives
    // its tasks a budget, in a task of its own (unless an event needs it first), so that
    // the program's start is two shorter tasks.
    created_ = true;
    if (native_->TaskBudget() <= 0) {
        UpdateExtent(CurrentGeometry());
        return;
    }
    Later([this] { UpdateExtent(CurrentGeometry()); });
}

void TForm::Later(std::function<void()> task) {
    native_->Later([task = std::move(task), alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired())
            task();
    });
}

// Kept between events: every show or hide of a picture needs the layers and the cover,
// which change as a whole only with the screen's scale or when a native control shows or
// hides; a picture's own layer is brought up to date as it changes.
TForm::Geometry &TForm::CurrentGeometry() const {
    const double scale = Scale();
    if (geometry_.scale != scale) {
        geometry_.scale = scale;
        geometry_.cover = TRegion();
        for (const TWinControl *control : natives_)
            if (control->Visible())
                geometry_.cover.Add(control->BoundsRect());
        geometry_.layers.resize(pictures_.size());
        geometry_.uncovered.resize(pictures_.size());
        geometry_.waiting.resize(pictures_.size());
        for (std::size_t i = 0; i < pictures_.size(); ++i) {
            // The drawing for this scale, where the system keeps several.
            if (TGraphic *graphic = pictures_[i]->Picture())
                graphic->Follow(*native_, scale);
            Recompose(geometry_, i);
        }
    }
    return geometry_;
}

// Picture `index`'s layer as the control stands now, and what of it the cover leaves. A
// hidden picture's size is read from it once it shows.
void TForm::Recompose(Geometry &geometry, std::size_t index) const {
    const TControl &picture = *pictures_[index];
    const TGraphic *graphic = picture.Picture();
    const bool visible = graphic && picture.Visible();
    vcl::Layer &layer = geometry.layers[index];
    layer = {vcl::Scaled(picture.Design().Bounds(), geometry.scale),
             visible ? graphic->Size() : TSize{}, visible};
    geometry.waiting[index] = visible && (graphic->Waiting() || graphic->Making());
    geometry.uncovered[index] = vcl::Uncovered(layer, geometry.cover);
}

// A picture shown before its stream arrived painted nothing: it is painted now, all of it
// that shows. One still on its way is left as it is.
void TForm::PicturesArrived() {
    if (!created_)
        return;
    Geometry &geometry = CurrentGeometry();
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        const TGraphic &graphic = *pictures_[i]->Picture();
        if (!geometry.waiting[i] || graphic.Waiting() || graphic.Making())
            continue;
        Recompose(geometry, i);
        native_->Invalidate(vcl::Exposed(geometry.layers, i, geometry.uncovered[i]));
    }
}

TGraphic::Deadline TForm::TaskDeadline() const {
    const double budget = native_->TaskBudget();
    if (budget <= 0)
        return std::nullopt;
    using Clock = std::chrono::steady_clock;
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(
                              std::chrono::duration<double, std::milli>(budget));
}

void TForm::MakeLater() {
    if (making_)
        return;
    making_ = true;
    Later([this] {
        making_ = false;
        MakePictures();
    });
}

// A task of its own: each picture shown whose bitmap is part made goes on with it, a part
// at least, till the task's budget is spent. One that is made is prepared for drawing and
// painted, all of it that shows; one found broken is reported, and what lies beneath it
// shows.
void TForm::MakePictures() {
    Geometry &geometry = CurrentGeometry();
    const TGraphic::Deadline until = TaskDeadline();
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        TGraphic *graphic = pictures_[i]->Picture();
        if (!geometry.waiting[i] || !graphic || !graphic->Making())
            continue;
        std::optional<std::string> error;
        const TBitmap *made = graphic->Bitmap(error, until);
        if (error)
            ReportLater(*error);
        if (graphic->Making()) {
            MakeLater();
            continue;
        }
        if (made)
            native_->Prepare(*made);
        Recompose(geometry, i);
        native_->Invalidate(vcl::Exposed(geometry.layers, i, geometry.uncovered[i]));
    }
}

std::size_t TForm::PictureIndex(const TControl &picture) const {
    return static_cast<std::size_t>(std::find(pictures_.begin(), pictures_.end(), &picture) -
                                    pictures_.begin());
}

const TRegion &TForm::Cover() const {
    return CurrentGeometry().cover;
}

void TForm::PictureChanged(TControl &picture) {
    if (!created_)
        return;
    Geometry &geometry = CurrentGeometry();
    const std::size_t index = PictureIndex(picture);
    const TRect before = geometry.layers[index].area;
    Recompose(geometry, index);
    native_->Invalidate(TRegion(before).Add(geometry.layers[index].area));
}

void TForm::VisibilityChanged(TControl &control) {
    const bool picture = control.Kind() == TControlKind::Picture;
    if (!picture) {
        static_cast<TWinControl &>(control).Native().SetVisible(control.Visible());
        geometry_.scale = 0; // the cover changed
    }
    if (created_) {
        Geometry &geometry = CurrentGeometry();
        if (picture) {
            const std::size_t index = PictureIndex(control);
            vcl::Layer &layer = geometry.layers[index];
            layer.visible = control.Picture() && control.Visible();
            if (layer.visible && layer.picture.Empty())
                Recompose(geometry, index);
            else
                geometry.waiting[index] = false;
            native_->Invalidate(vcl::Exposed(geometry.layers, index, geometry.uncovered[index]));
        }
        UpdateExtent(geometry);
    }
    // Before the form is created nothing is on screen to announce, and asking whether a
    // screen reader listens would load what speaks to one before the window shows.
    if (!created_ || !native_->ScreenReaderListening()) {
        screenReader_.Settle(control);
    } else if (!announcing_) {
        // Once the event that changed it is over, so that one press says one line.
        announcing_ = true;
        vcl::Post([this, alive = std::weak_ptr<bool>(alive_)] {
            if (alive.expired())
                return;
            announcing_ = false;
            screenReader_.Tell(*native_);
        });
    }
}

void TForm::UpdateExtent(const Geometry &geometry) {
    TRect extent = geometry.cover.Bounds();
    for (std::size_t i = 0; i < pictures_.size(); ++i)
        if (pictures_[i]->Visible())
            extent = extent | geometry.layers[i].area;
    if (const TSize size{extent.right, extent.bottom}; size != extent_) {
        extent_ = size;
        native_->SetExtent(size);
    }
}

vcl::PictureInfo TForm::Picture(std::size_t index) const {
    const TControl &picture = *pictures_[index];
    return {picture.Name(), picture.AccessibleName(), picture.Design().Bounds(), picture.Visible()};
}

// Each picture is decoded the first time it has to paint; one that cannot be decoded paints
// nothing, and what lies beneath shows in its place. Its error is reported once, after the
// paint. Where the window gives its tasks a budget, a picture whose decode outlasts it
// paints nothing either, until MakePictures has made the rest.
void TForm::Paint(vcl::Canvas &canvas, const TRegion &damage) {
    Geometry &geometry = CurrentGeometry();
    // A picture that cannot paint is taken out until it is shown again, or made.
    std::vector<vcl::Layer> &layers = geometry.layers;
    const TRegion &cover = geometry.cover;
    const TGraphic::Deadline until = TaskDeadline();
    for (;;) {
        const vcl::Composition composition = vcl::Compose(layers, cover, damage);
        std::vector<const TBitmap *> bitmaps;
        bool missing = false;
        for (const auto &[index, part] : composition.pictures) {
            TGraphic &graphic = *pictures_[index]->Picture();
            std::optional<std::string> error;
            const TBitmap *bitmap = graphic.Bitmap(error, until);
            if (error)
                ReportLater(*error);
            if (!bitmap) {
                layers[index].visible = false;
                if (graphic.Making()) {
                    geometry.waiting[index] = true;
                    MakeLater();
                }
                missing = true;
            }
            bitmaps.push_back(bitmap);
        }
        if (missing)
            continue;
        for (std::size_t i = 0; i < bitmaps.size(); ++i) {
            const auto &[index, part] = composition.pictures[i];
            canvas.Draw(*bitmaps[i], layers[index].area.TopLeft(), part);
        }
        if (!composition.background.Empty())
            canvas.FillBackground(composition.background);
        return;
    }
}
