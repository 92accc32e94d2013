// The application object and the window base class.
#pragma once

#include "Composition.h"
#include "Controls.h"
#include "Design.h"
#include "Graphics.h"
#include "Native.h"
#include "Region.h"
#include "ScreenReader.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A window whose components sit at fixed positions on a client area that scrolls when
// the window is smaller than the extent of its visible components. Its pictures are
// windowless: the form paints them beneath its native controls.
class TForm : public TContainer, private vcl::FormHost {
public:
    explicit TForm(const TFormDesign &design);
    virtual ~TForm();
    TForm(const TForm &) = delete;
    TForm &operator=(const TForm &) = delete;

    const TFormDesign &Design() const { return design_; }
    std::function<void()> OnCreate;

    // Every component in creation order, which is also stacking order.
    const std::vector<std::unique_ptr<TComponent>> &Components() const { return components_; }
    TComponent *FindComponent(std::string_view name) const;
    // The picture controls, lowest first.
    const std::vector<TControl *> &Pictures() const { return pictures_; }

    // The window itself, the device pixels per design pixel, and what the visible native
    // controls cover.
    vcl::NativeForm &Native() const override { return *native_; }
    double Scale() const override;
    const TRegion &Cover() const;

    // For the controls: one of them was shown or hidden, or a picture control got its
    // picture.
    void VisibilityChanged(TControl &control) override;
    void PictureChanged(TControl &picture) override;

protected:
    // Creates a component from its design on this window, which owns it.
    template <class T> T *Add(const TComponentDesign &design) {
        auto component = std::make_unique<T>(design, *this);
        T *added = component.get();
        Adopt(std::move(component));
        return added;
    }
    // Runs OnCreate once every component exists, then sets the tab order, whose first
    // component gets the focus.
    void DoCreate();

private:
    // What the window asks of the form.
    void Paint(vcl::Canvas &canvas, const TRegion &damage) override;
    std::size_t PictureCount() const override { return pictures_.size(); }
    vcl::PictureInfo Picture(std::size_t index) const override;
    bool WarmUp() override;
    void PicturesArrived() override;
    // Where the window gives its tasks a budget: when the current task's is spent.
    TGraphic::Deadline TaskDeadline() const;
    // A task of the window's own that runs only while the form lives.
    void Later(std::function<void()> task);
    // The pictures' bitmaps that are part made go on in a task of their own.
    void MakeLater();
    void MakePictures();

    void Adopt(std::unique_ptr<TComponent> component);
    // The picture controls as they are composed, what of each the native controls leave
    // to be seen, and what the visible native controls cover, in device pixels.
    struct Geometry {
        double scale = 0; // 0: to be worked out again
        std::vector<vcl::Layer> layers;
        std::vector<TRegion> uncovered;
        std::vector<bool> waiting; // shown, painting nothing till its stream or bitmap is there
        TRegion cover;
    };
    Geometry &CurrentGeometry() const;
    void Recompose(Geometry &geometry, std::size_t index) const;
    std::size_t PictureIndex(const TControl &picture) const;
    void UpdateExtent(const Geometry &geometry);

    TFormDesign design_;
    std::vector<std::unique_ptr<TComponent>> components_;
    // The pictures and the native controls, each in creation order.
    std::vector<TControl *> pictures_;
    std::vector<TWinControl *> natives_;
    std::unique_ptr<vcl::NativeForm> native_;
    mutable Geometry geometry_;
    TSize extent_; // as last given to the window
    vcl::ScreenReaderLine screenReader_;
    bool created_ = false; // DoCreate has run: the geometry is kept from then on
    bool announcing_ = false;
    bool making_ = false;         // MakePictures is to run
    std::shared_ptr<bool> alive_; // for what is posted to the event loop
};

class TApplication {
public:
    // Keeps only the program's name from the command line: the program takes no options,
    // and the window system's own must not reach it.
    TApplication(int argc, char **argv);
    // Where the event loop goes on after Run returned (a browser), the application and its
    // main window live on: they are kept for the rest of the program.
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    // Connects to the window system. Where none can be reached, says so in one line on
    // stderr and ends the process with status 1.
    void Initialize();
    // Creates the main window; the application owns it.
    template <class T> void CreateForm(T *&form) {
        auto created = std::make_unique<T>();
        form = created.get();
        mainForm_ = std::move(created);
    }
    TForm *MainForm() const { return mainForm_.get(); }
    // Shows the main window and runs the event loop until it is closed, or, where the
    // system's loop cannot block, returns 0 at once with the loop going on.
    int Run();

    // The executable's file name without folder and extension, each letter after the
    // first in lower case. It names the task bar entry and titles error boxes.
    const std::string &Title() const { return title_; }
    static std::string TitleFor(std::string_view executablePath);
    // The main icon, 32 x 32 in 16 colours, as XPM data of one character per pixel.
    void SetIcon(const char *const *xpm);

    // Reports an error that reached the event loop: a message box with the error icon,
    // titled with Title(), showing the message with a closing full stop, unless
    // OnException takes it. The event loop goes on.
    void ShowException(const std::string &message);
    std::function<void(const std::string &)> OnException;

    vcl::NativeApplication &Native() const { return *native_; }

private:
    TApplication(TApplication &&) = default; // to keep it past main

    std::string title_;
    std::unique_ptr<vcl::NativeApplication> native_;
    std::unique_ptr<TForm> mainForm_;
    bool running_ = false; // Run returned with the event loop going on
};

extern TApplication *Application;
