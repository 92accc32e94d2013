// The contract between the platform layer and a backend, both ways: what the layer asks of a
// backend (the classes below with their pure functions, and the five functions at the end),
// and what a backend may ask of the layer (FormHost, and the three rules the layer writes
// once). Of the layer, a backend sees this header, Types.h and Region.h, and nothing else.
//
// A backend is one folder of vcl/ (qt/, win32/, recording/ ...) holding Application, Form,
// Canvas, Timer and Accessibility (.cpp, with a .h where the folder's files share a class),
// built as the CMake target vcl_<folder> with its toolkit private, and named by one line
// of the switch in vcl/CMakeLists.txt. It writes 24 functions:
//
//   application     NativeApplication: Initialize, SetIcon, Run, ShowError            4
//   window          NativeForm: Screen, CreateButton, CreateLabel, Invalidate,
//                   SetExtent, SetTabOrder, Show                                       7
//   controls        NativeControl: SetVisible, Bounds                                 2
//   painting        Canvas: FillBackground, Draw                                      2
//   timer           NativeTimer: Active (and a destructor that stops it)              1
//   screen readers  NativeForm: ScreenReaderListening, VisibilityChanged, Announce    3
//   (pictures kept apart: NativeForm's PictureSets and PictureFile, where the system keeps
//   the program's pictures as files of its own; long work in slices: NativeForm's
//   TaskBudget, Later and Prepare, where a long task holds up input and frames; a backend
//   that needs neither leaves them be)
//   entry points    ExecutablePath, CreateApplication, CreateForm, CreateTimer, Post  5
//
// Conventions:
// - Device pixels, client-area coordinates of the form's whole content (a scroll position
//   is the backend's to add or take away), unless "design pixels" is said: those are the
//   design's own, at 96 per inch. The layer works out the scale (ScaleFor) from what the
//   backend reports of its screen (Screen) and places everything itself: a backend puts its
//   controls where their description says and draws what it is told.
// - The form paints its pictures: asked to paint a region of its client area, the backend
//   calls FormHost::Paint with a Canvas on it, then lets its native controls paint above.
//   Invalidate names what to repaint soon, from the event loop.
// - Every show or hide reaches the backend: NativeControl::SetVisible at once for a button
//   or label, Invalidate for a picture; after the event, VisibilityChanged for screen
//   readers. A backend never decides what shows.
// - One thread: everything, Post and the timer's ticks included, runs in the event loop's
//   thread, one event after the other. A backend calls the layer (FormHost, a button's
//   `pressed`, a timer's tick, a posted task) from its event loop; only FormHost's
//   functions may also be called while the layer is calling the backend.
#pragma once

#include "Region.h"
#include "Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vcl {

// ---- Plain descriptions, handed down ----

struct FormDescription {
    std::string_view name;     // the form's component name ("Form1")
    std::string_view caption;  // the title bar's text, UTF-8
    TPoint position;           // the outer top-left on screen, where the system lets it be
    TSize client;              // the client area, design pixels
    std::string_view fontName; // preferred face; the nearest sans-serif one stands in
    int fontHeight = 0;        // design pixels
};

// A push button: filled with the button face, its caption centred.
struct ButtonDescription {
    std::string_view name;    // the component's name ("Button1"), for tests and tools
    std::string_view caption; // UTF-8
    TRect area;               // design pixels
    TRect device;             // the same at the form's scale as the control is created
    bool tabStop = true;      // takes the focus, by Tab or a click
    // A click, Space, or Enter as EnterPresses says.
    std::function<void()> pressed;
};

// A label: its text on the window's background colour (opaque, so that no picture beneath
// shows through), a margin around it, never focused. It sizes itself to its text and
// margin: the backend measures the text with the window's font.
struct LabelDescription {
    std::string_view name;
    std::string_view caption;
    TPoint at;        // its top-left, design pixels
    TPoint deviceAt;  // the same at the form's scale as the control is created
    int margin = 0;   // around the text on each side, design pixels
    TColor fontColor; // clDefault: the system's window-text colour
};

// What the scale is worked out from, as the window's screen is now.
struct ScreenMetrics {
    // Pixels per inch: 96 times the device pixel ratio where the system scales what it
    // draws by one (Qt, a browser).
    double resolution = 96;
    // Where the system sizes text in device pixels itself (Win32): the height, in device
    // pixels, that it gives the form's font (fontHeight); 0 where text follows resolution.
    int textHeight = 0;
};

// ---- What a backend creates ----

// Where the form draws its pictures. The pixels of a TBitmap are 0xFFRRGGBB (see Types.h);
// a backend whose system takes another order converts them here, and says so.
class Canvas {
public:
    // The window's background colour (the button face) over `region`.
    virtual void FillBackground(const TRegion &region) = 0;
    // `bitmap` with its top-left at `origin`, one bitmap pixel to one device pixel, only
    // inside `clip`, which may reach past the bitmap.
    virtual void Draw(const TBitmap &bitmap, TPoint origin, const TRegion &clip) = 0;

protected:
    ~Canvas() = default;
};

// A picture's stream as a system that keeps the pictures apart has it now.
struct PictureStream {
    enum class State {
        Own,     // the system keeps no pictures: the program's own stream is drawn
        Waiting, // on its way, or its fetch failed (asked for again, it is fetched again)
        Arrived, // `bytes` hold it, kept by the backend as long as the window
    };
    State state = State::Own;
    std::span<const std::uint8_t> bytes;
};

// A button or label: a native control above the pictures, created visible.
class NativeControl {
public:
    virtual ~NativeControl() = default;
    virtual void SetVisible(bool visible) = 0;
    // Where it lies now; a label's size is its text's. Measuring may wait till it is
    // first asked or shown.
    virtual TRect Bounds() const = 0;
};

// Ticks from creation until destroyed, also while the window is minimised or covered.
class NativeTimer {
public:
    virtual ~NativeTimer() = default;
    // Whether the system accepted the timer.
    virtual bool Active() const = 0;
};

// What screen readers are told of: a native control, or where `control` is null the
// picture of index `picture` (lowest first, as FormHost counts them).
struct Part {
    NativeControl *control = nullptr;
    std::size_t picture = 0;
};

class NativeForm {
public:
    virtual ~NativeForm() = default;
    // The window's screen as it is now; asked whenever the layer needs the scale, which
    // changes when the window moves to another screen.
    virtual ScreenMetrics Screen() const = 0;
    virtual std::unique_ptr<NativeControl> CreateButton(const ButtonDescription &button) = 0;
    virtual std::unique_ptr<NativeControl> CreateLabel(const LabelDescription &label) = 0;
    // Repaints `region` soon.
    virtual void Invalidate(const TRegion &region) = 0;
    // How far the visible controls reach: scroll bars when the client area is smaller.
    virtual void SetExtent(TSize extent) = 0;
    // The controls that take the focus, in tab order; the first has it when the window is
    // first activated, with its focus frame showing.
    virtual void SetTabOrder(std::span<NativeControl *const> order) = 0;
    // Whether a screen reader listens; only then are VisibilityChanged and Announce
    // called. Where the system cannot tell, true.
    virtual bool ScreenReaderListening() const = 0;
    // After the event that showed or hid `part`, if it changed over that event: screen
    // readers follow it. A system that tells them by itself does nothing.
    virtual void VisibilityChanged(Part part, bool visible) = 0;
    // Has the screen reader say `line` (UTF-8) at once, cutting short what it was saying.
    virtual void Announce(const std::string &line) = 0;
    // Shows the window, as the system shows a new top-level window.
    virtual void Show() = 0;

    // Where the program's pictures are files of the system's own (a site's), drawn in sets
    // at several scales of their design size: those scales, ascending. None where the
    // program's own pictures are drawn, one image pixel to one device pixel at any scale.
    virtual std::span<const double> PictureSets() const { return {}; }
    // Picture `name` of the set drawn at `set` (one of PictureSets). Asking for one still
    // to come fetches it next; asking for one of another set than before gives up fetching
    // the old set's. Once a picture asked for has arrived, the backend calls
    // FormHost::PicturesArrived, from its event loop; a failed fetch is not told of.
    virtual PictureStream PictureFile(std::string_view name, double set) {
        static_cast<void>(name);
        static_cast<void>(set);
        return {};
    }

    // Where one long task holds up the input and frames due after it (a browser's page):
    // how long, in milliseconds, a task of the layer's may go on before it gives way; what
    // is left of the work (the rest of a large picture's decode) goes on in tasks of its
    // own, by Later. 0: no limit, the work is done in one go.
    virtual double TaskBudget() const { return 0; }
    // Runs `task` from the event loop in a task of its own, once the input and frames due
    // by then have been handled. Asked only where TaskBudget is set.
    virtual void Later(std::function<void()> task) { static_cast<void>(task); }
    // A bitmap just made in slices, soon to be drawn: a backend that keeps each bitmap in
    // a form of the system's own (a page's image data) makes that now, in the layer's
    // task, rather than in the frame that first draws it. Asked only where TaskBudget is
    // set; `bitmap` lives as long as the window.
    virtual void Prepare(const TBitmap &bitmap) { static_cast<void>(bitmap); }
};

class NativeApplication {
public:
    virtual ~NativeApplication() = default;
    // Connects to the window system, or ends the process with one line on stderr naming
    // the cause. `title` names the program (the task bar entry, the desktop file).
    virtual void Initialize(const std::string &title) = 0;
    // The main icon: `pixels` decodes it into straight (not premultiplied) 0xAARRGGBB
    // pixels, alpha 0 where transparent. Given before or after the form is created. A
    // backend whose icons come another way (a page's own files) never calls it, and
    // nothing is decoded.
    virtual void SetIcon(const std::function<TBitmap()> &pixels) = 0;
    // Shows `mainForm` (if any) and runs the event loop. Returns the exit status once the
    // loop has ended; or nothing, at once, where the system's loop cannot block (a
    // browser): then the loop goes on after main returns, and the layer keeps the
    // application and its windows alive.
    virtual std::optional<int> Run(NativeForm *mainForm) = 0;
    // An error box: the error icon, `title`, `text` and one button to close it, modal to
    // `owner` (else to the application). The event loop goes on while it shows; it may
    // return at once or once the box is closed.
    virtual void ShowError(const std::string &title, const std::string &text,
                           NativeForm *owner) = 0;
};

// ---- What the form gives a backend to call back ----

struct PictureInfo {
    std::string_view name;      // the component's name ("Image5")
    std::string accessibleName; // what it shows ("dix de pique")
    TRect area;                 // design pixels
    bool visible = false;
};

// The form, as its window sees it. It outlives the NativeForm made for it, but while the
// window is taken down it may count no pictures any more.
class FormHost {
public:
    // Paints the pictures and the background into `damage`, on `canvas`.
    virtual void Paint(Canvas &canvas, const TRegion &damage) = 0;
    // The picture controls, lowest first, for screen readers.
    virtual std::size_t PictureCount() const = 0;
    virtual PictureInfo Picture(std::size_t index) const = 0;
    // Runs the picture decoder once on a tiny picture of the cards' kind, for a system that
    // compiles code the first time it runs (a browser): asked while the system is idle
    // after the window shows, it keeps that work out of the first card's frame. Other
    // backends never ask. True if the picture decoded (always, as a test proves).
    virtual bool WarmUp() = 0;
    // Pictures asked for with NativeForm::PictureFile have arrived: those that show and were
    // waiting for theirs are painted.
    virtual void PicturesArrived() = 0;

protected:
    ~FormHost() = default;
};

// ---- Entry points a backend defines ----

// The running executable's path; `argv0` where the system cannot tell.
std::string ExecutablePath(const char *argv0);
std::unique_ptr<NativeApplication> CreateApplication(const char *argv0);
// The window of `host`, hidden; `host` outlives it.
std::unique_ptr<NativeForm> CreateForm(FormHost &host, const FormDescription &form);
// Calls `tick` every `interval` milliseconds. A backend that counts elapsed time rather
// than waiting for each tick may call it several times in a row to catch up.
std::unique_ptr<NativeTimer> CreateTimer(int interval, std::function<void()> tick);
// Runs `task` from the event loop, once the current event is over, in the order posted.
void Post(std::function<void()> task);

// ---- Rules the layer writes once, for backends to apply ----

// Device pixels per design pixel: text height over the design's where the system sizes
// text itself, else resolution over 96.
double ScaleFor(const ScreenMetrics &screen);
// A rectangle in design pixels at `scale`; edges are rounded, so that neighbouring
// rectangles stay neighbours.
TRect Scaled(TRect design, double scale);

// The picture set that serves `scale`, of `sets` (ascending; see NativeForm::PictureSets):
// the nearest, the smaller of two as near; 0 where there are none.
double PictureSetFor(double scale, std::span<const double> sets);
// The largest scale that sets[index] serves (infinity for the last), for a page that picks
// its set before the program runs: the first set whose bound is not below the scale.
double PictureSetBound(std::span<const double> sets, std::size_t index);

// The keys held with Enter.
struct Modifiers {
    bool shift = false, control = false, alt = false, meta = false;
};
// Whether Enter on a focused button presses it: with no Shift, Ctrl, Alt (or Meta) held.
// A backend hands every Enter on a focused button here, key repeats included, so that a
// held Enter presses again and again; it swallows the Enter either way.
bool EnterPresses(Modifiers held);

} // namespace vcl
