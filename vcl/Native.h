// What a backend provides: the contract between the platform layer's classes, written once,
// and the window system. Each backend (qt/, win32/) implements everything declared here.
//
// - Coordinates are device pixels in the window's client area; TForm::Scale() converts
//   from the design. A backend creates its native controls at their scaled design places.
// - The form paints its pictures: a backend's client area, when asked to paint a region,
//   calls TForm::PaintPictures with a Canvas on it, then lets its native controls paint
//   above. It repaints what Invalidate names, soon, from the event loop.
// - Button presses reach TButton::Click, timer ticks the callback given to CreateTimer,
//   and every visibility change of a control reaches NativeForm::SetVisible or Invalidate
//   through TForm: the backend never decides what shows.
// - One thread: everything, Post included, runs in the event loop's thread.
#pragma once

#include "Region.h"
#include "Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TButton;
class TControl;
class TForm;
class TStaticText;
class TWinControl;
struct TFormDesign;

namespace vcl {

// Where the form draws its pictures.
class Canvas {
public:
    // The window's background colour over `region`.
    virtual void FillBackground(const TRegion &region) = 0;
    // `bitmap` with its top-left at `origin`, one image pixel to one device pixel, only
    // inside `clip`.
    virtual void Draw(const TBitmap &bitmap, TPoint origin, const TRegion &clip) = 0;

protected:
    ~Canvas() = default;
};

// A button or label: a native control above the pictures.
class NativeControl {
public:
    virtual ~NativeControl() = default;
    virtual void SetVisible(bool visible) = 0;
    // Where it lies; labels size themselves to their text.
    virtual TRect Bounds() const = 0;
};

class NativeTimer {
public:
    virtual ~NativeTimer() = default;
    virtual bool Active() const = 0;
};

class NativeForm {
public:
    virtual ~NativeForm() = default;
    // Device pixels per design pixel.
    virtual double Scale() const = 0;
    virtual std::unique_ptr<NativeControl> CreateButton(TButton &button) = 0;
    virtual std::unique_ptr<NativeControl> CreateLabel(TStaticText &label) = 0;
    // Repaints `region` soon.
    virtual void Invalidate(const TRegion &region) = 0;
    // How far the visible controls reach: scroll bars when the client area is smaller.
    virtual void SetExtent(TSize extent) = 0;
    // The controls that take the focus, in tab order; the first has it at first activation.
    virtual void SetTabOrder(const std::vector<TWinControl *> &order) = 0;
    // After the event that showed or hid `control`, if it changed over that event and a
    // screen reader listens: screen readers follow it.
    virtual void VisibilityChanged(TControl &control) = 0;
    // Whether a screen reader listens; only then are lines said.
    virtual bool ScreenReaderListening() const = 0;
    // Says `line` to the screen reader at once.
    virtual void Announce(const std::string &line) = 0;
    virtual void Show() = 0;
};

class NativeApplication {
public:
    virtual ~NativeApplication() = default;
    // Connects to the window system, or ends the process with one line on stderr.
    virtual void Initialize(const std::string &title) = 0;
    virtual void SetIcon(const char *const *xpm) = 0;
    // Shows `mainForm` and runs the event loop until it is closed.
    virtual int Run(TForm *mainForm) = 0;
    // A modal message box with the error icon; the event loop goes on meanwhile.
    virtual void ShowError(const std::string &title, const std::string &text, TForm *owner) = 0;
};

// The running executable's path; `argv0` where the system cannot tell.
std::string ExecutablePath(const char *argv0);
std::unique_ptr<NativeApplication> CreateApplication(const char *argv0);
std::unique_ptr<NativeForm> CreateForm(TForm &form, const TFormDesign &design);
std::unique_ptr<NativeTimer> CreateTimer(int interval, std::function<void()> tick);
// Runs `task` from the event loop, once the current event is over.
void Post(std::function<void()> task);

} // namespace vcl
