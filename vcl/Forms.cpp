#include "Forms.h"

#include "Composition.h"
#include "ExtCtrls.h"
#include "Native.h"
#include "StdCtrls.h"

#include <algorithm>
#include <optional>

TApplication *Application = nullptr;

namespace {

// Bytes of the UTF-8 character that starts at `text[i]`.
std::size_t CharacterLength(std::string_view text, std::size_t i) {
    std::size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

// Lower case for ASCII and the Latin-1 letters (UTF-8 C3 80..C3 9E, but the sign ×).
void LowerCase(std::string &text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        auto &c = reinterpret_cast<unsigned char &>(text[i]);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        else if (c == 0xC3 && i + 1 < text.size()) {
            auto &next = reinterpret_cast<unsigned char &>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9E && next != 0x97)
                next = static_cast<unsigned char>(next + 0x20);
            ++i;
        }
    }
}

} // namespace

std::string TApplication::TitleFor(std::string_view executablePath) {
    if (const auto slash = executablePath.find_last_of("/\\"); slash != std::string_view::npos)
        executablePath.remove_prefix(slash + 1);
    if (const auto dot = executablePath.rfind('.'); dot != std::string_view::npos)
        executablePath = executablePath.substr(0, dot);
    std::string title(executablePath);
    if (!title.empty())
        LowerCase(title, CharacterLength(title, 0));
    return title;
}

TApplication::TApplication(int, char **argv) {
    const char *argv0 = argv && argv[0] ? argv[0] : "morvelin";
    title_ = TitleFor(vcl::ExecutablePath(argv0));
    native_ = vcl::CreateApplication(argv0);
    Application = this;
}

TApplication::~TApplication() {
    mainForm_.reset();
    native_.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {
    native_->Initialize(title_);
}

void TApplication::SetIcon(const char *const *xpm) {
    native_->SetIcon(xpm);
}

int TApplication::Run() {
    return native_->Run(mainForm_.get());
}

void TApplication::ShowException(const std::string &message) {
    const std::string text = message.ends_with('.') ? message : message + '.';
    if (OnException)
        OnException(text);
    else
        native_->ShowError(title_, text, mainForm_.get());
}

TForm::TForm(const TFormDesign &design)
    : design_(design), native_(vcl::CreateForm(*this, design)),
      alive_(std::make_shared<bool>(true)) {}

// The components' native controls go before the window that holds them.
TForm::~TForm() {
    pictures_.clear();
    natives_.clear();
    controls_.clear();
    components_.clear();
}

TComponent *TForm::FindComponent(std::string_view name) const {
    for (const auto &component : components_)
        if (component->Name() == name)
            return component.get();
    return nullptr;
}

double TForm::Scale() const {
    return native_->Scale();
}

void TForm::Adopt(std::unique_ptr<TComponent> component) {
    if (auto *control = dynamic_cast<TControl *>(component.get())) {
        controls_.push_back(control);
        announced_.push_back(control->Visible());
        if (auto *picture = dynamic_cast<TImage *>(control))
            pictures_.push_back(picture);
        else if (auto *native = dynamic_cast<TWinControl *>(control))
            natives_.push_back(native);
    }
    components_.push_back(std::move(component));
    geometry_.scale = 0;
}

void TForm::DoCreate() {
    if (OnCreate)
        OnCreate();
    std::vector<TWinControl *> order;
    for (TWinControl *control : natives_)
        if (dynamic_cast<TButton *>(control) && control->Design().tabOrder >= 0)
            order.push_back(control);
    std::stable_sort(order.begin(), order.end(), [](const TWinControl *a, const TWinControl *b) {
        return a->Design().tabOrder < b->Design().tabOrder;
    });
    native_->SetTabOrder(order);
    // The geometry is built from here on, once: before, nothing is on screen, and building
    // it would measure components that OnCreate is about to hide.
    created_ = true;
    UpdateExtent(CurrentGeometry());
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
        for (std::size_t i = 0; i < pictures_.size(); ++i)
            Recompose(geometry_, i);
    }
    return geometry_;
}

// Picture `index`'s layer as the control stands now, and what of it the cover leaves. A
// hidden picture's size is read from it once it shows.
void TForm::Recompose(Geometry &geometry, std::size_t index) const {
    const TImage &picture = *pictures_[index];
    const TGraphic *graphic = picture.Picture();
    const bool visible = graphic && picture.Visible();
    vcl::Layer &layer = geometry.layers[index];
    layer = {vcl::Scaled(picture.Design().Bounds(), geometry.scale),
             visible ? graphic->Size() : TSize{}, visible};
    geometry.uncovered[index] = vcl::Uncovered(layer, geometry.cover);
}

std::size_t TForm::PictureIndex(const TImage &picture) const {
    return static_cast<std::size_t>(std::find(pictures_.begin(), pictures_.end(), &picture) -
                                    pictures_.begin());
}

const TRegion &TForm::Cover() const {
    return CurrentGeometry().cover;
}

void TForm::PictureChanged(TImage &picture) {
    if (!created_)
        return;
    Geometry &geometry = CurrentGeometry();
    const std::size_t index = PictureIndex(picture);
    const TRect before = geometry.layers[index].area;
    Recompose(geometry, index);
    native_->Invalidate(TRegion(before).Add(geometry.layers[index].area));
}

void TForm::VisibilityChanged(TControl &control) {
    if (auto *native = dynamic_cast<TWinControl *>(&control)) {
        native->Native().SetVisible(control.Visible());
        geometry_.scale = 0; // the cover changed
    }
    if (created_) {
        Geometry &geometry = CurrentGeometry();
        if (auto *picture = dynamic_cast<TImage *>(&control)) {
            const std::size_t index = PictureIndex(*picture);
            vcl::Layer &layer = geometry.layers[index];
            layer.visible = picture->Picture() && picture->Visible();
            if (layer.visible && layer.picture.Empty())
                Recompose(geometry, index);
            native_->Invalidate(vcl::Exposed(geometry.layers, index, geometry.uncovered[index]));
        }
        UpdateExtent(geometry);
    }
    // Before the form is created nothing is on screen to announce, and asking whether a
    // screen reader listens would load what speaks to one before the window shows.
    if (!created_ || !native_->ScreenReaderListening()) {
        const auto index = static_cast<std::size_t>(
            std::find(controls_.begin(), controls_.end(), &control) - controls_.begin());
        announced_[index] = control.Visible();
    } else if (!announcing_) {
        // Once the event that changed it is over, so that one press says one line.
        announcing_ = true;
        vcl::Post([this, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired())
                Announce();
        });
    }
}

// Says in one line what newly appeared: the picture on top, if the pictures changed and
// one is left, then each label shown. Hiding alone says nothing, and so does an event
// after which the same ones show.
void TForm::Announce() {
    announcing_ = false;
    bool picturesChanged = false;
    const TImage *top = nullptr; // later pictures lie above earlier ones
    std::string line;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        TControl *control = controls_[i];
        const bool shown = control->Visible();
        const bool changed = announced_[i] != shown;
        announced_[i] = shown;
        if (changed)
            native_->VisibilityChanged(*control);
        if (auto *picture = dynamic_cast<const TImage *>(control)) {
            picturesChanged = picturesChanged || changed;
            if (shown)
                top = picture;
        } else if (auto *label = dynamic_cast<const TStaticText *>(control);
                   label && changed && shown) {
            line += (line.empty() ? "" : ", ") + label->Caption();
        }
    }
    if (picturesChanged && top)
        line = top->AccessibleName() + (line.empty() ? "" : ", ") + line;
    if (!line.empty())
        native_->Announce(line);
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

// Each picture is decoded the first time it has to paint; one that cannot be decoded paints
// nothing, and what lies beneath shows in its place. Its error is reported once, after the
// paint: a message box must not open inside one.
void TForm::PaintPictures(vcl::Canvas &canvas, const TRegion &damage) {
    Geometry &geometry = CurrentGeometry();
    // A picture found broken is taken out until it is shown again.
    std::vector<vcl::Layer> &layers = geometry.layers;
    const TRegion &cover = geometry.cover;
    for (;;) {
        const vcl::Composition composition = vcl::Compose(layers, cover, damage);
        std::vector<const TBitmap *> bitmaps;
        bool broken = false;
        for (const auto &[index, part] : composition.pictures) {
            std::optional<std::string> error;
            const TBitmap *bitmap = pictures_[index]->Picture()->Bitmap(error);
            if (error)
                vcl::Post([message = *error] {
                    if (Application)
                        Application->ShowException(message);
                });
            if (!bitmap) {
                layers[index].visible = false;
                broken = true;
            }
            bitmaps.push_back(bitmap);
        }
        if (broken)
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
