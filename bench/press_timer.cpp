// Times a press of Return from outside, until the X server reports (XDamage) the new
// card drawn in the program's window, all of it that the main window leaves uncovered:
// the programs are not changed in any way.
//
// Usage: bench_press ROUNDS WARMUP CYCLES LABEL:PRESSES=PROGRAM...
// Each round starts every program once, in the order given, so that the programs
// alternate. Once a program's window is drawn and has the focus, the timer goes round
// the cards once untimed (the program decodes each card when it first shows it), then
// CYCLES times timed. A round of PRESSES presses shows cards 1 to 32 at the first 32;
// any press after those shows nothing and is sent untimed. The WARMUP rounds are not
// reported. Prints one line a timed press, "LABEL MILLISECONDS", on standard output.
#include "CardLayout.h"
#include "XClient.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace xclient;

namespace {

// Takes every event that arrives within the next milliseconds.
void Drain(double milliseconds) {
    const double until = Now() + milliseconds;
    XEvent event;
    while (NextEvent(event, until)) {
    }
}

// Waits until the window's damage covers the rectangle; the drawn region is cleared first.
void WaitDrawn(Window window, Region drawn, int x, int y, int width, int height,
               const std::string &what) {
    const double deadline = Now() + 10000;
    XEvent event;
    while (XRectInRegion(drawn, x, y, static_cast<unsigned>(width),
                         static_cast<unsigned>(height)) != RectangleIn) {
        if (!NextEvent(event, deadline))
            Fail(what + ": not drawn within 10 s");
        if (event.type != damageEventBase + XDamageNotify)
            continue;
        const auto &notify = reinterpret_cast<const XDamageNotifyEvent &>(event);
        if (notify.drawable != window)
            continue;
        XRectangle area = notify.area;
        XUnionRectWithRegion(&area, drawn, drawn);
    }
}

struct Entry {
    std::string label, program;
    int presses;
};

// One start of the program: its window drawn, then the presses. Returns the timed ones.
std::vector<double> TimeOneStart(const Entry &entry, int cycles) {
    const pid_t pid = Start(entry.program);
    Window window = 0;
    XWindowAttributes attributes;
    XEvent event;
    while (!window) {
        if (!NextEvent(event, Now() + 10000))
            Fail(entry.program + ": no window within 10 s");
        if (event.type == CreateNotify)
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportRawRectangles);
        else if (event.type == MapNotify && !event.xmap.override_redirect &&
                 MainWindowOf(event.xmap.window, pid, false, attributes))
            window = event.xmap.window;
    }
    Region drawn = XCreateRegion();
    WaitDrawn(window, drawn, 0, 0, attributes.width, attributes.height, entry.program);
    // With no window manager the timer hands the focus over, and lets the program take
    // it in before the first key.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    Drain(300);

    const KeyCode enter = XKeysymToKeycode(display, XK_Return);
    std::vector<double> times;
    for (int cycle = 0; cycle <= cycles; ++cycle)
        for (int press = 1; press <= entry.presses; ++press) {
            XDestroyRegion(drawn);
            drawn = XCreateRegion();
            const double start = Now();
            XTestFakeKeyEvent(display, enter, True, CurrentTime);
            XTestFakeKeyEvent(display, enter, False, CurrentTime);
            XFlush(display);
            if (press > 32) { // shows nothing
                Drain(100);
                continue;
            }
            const CardRect card = UncoveredCardAt(press);
            WaitDrawn(window, drawn, card.x, card.y, card.width, card.height,
                      entry.program + " card " + std::to_string(press));
            if (cycle > 0)
                times.push_back(Now() - start);
            Drain(2); // lets the program finish its turn before the next key
        }
    XDestroyRegion(drawn);

    Stop(window, entry.program);
    return times;
}

} // namespace

int main(int argc, char **argv) {
    name = "bench_press";
    if (argc < 5)
        Fail("usage: bench_press ROUNDS WARMUP CYCLES LABEL:PRESSES=PROGRAM...");
    const int rounds = std::atoi(argv[1]);
    const int warmup = std::atoi(argv[2]);
    const int cycles = std::atoi(argv[3]);
    std::vector<Entry> entries;
    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto colon = arg.find(':'), equals = arg.find('=');
        if (colon == std::string::npos || equals == std::string::npos || equals < colon)
            Fail("not LABEL:PRESSES=PROGRAM: " + arg);
        const int presses = std::atoi(arg.substr(colon + 1, equals - colon - 1).c_str());
        if (presses < 32)
            Fail("a round needs 32 presses or more: " + arg);
        entries.push_back({arg.substr(0, colon), arg.substr(equals + 1), presses});
    }

    Connect();
    int xtestEvent, xtestError, major, minor;
    if (!XTestQueryExtension(display, &xtestEvent, &xtestError, &major, &minor))
        Fail("the server has no XTEST extension");

    for (int round = 0; round < warmup + rounds; ++round)
        for (const Entry &entry : entries) {
            const std::vector<double> times = TimeOneStart(entry, cycles);
            if (round >= warmup)
                for (double ms : times)
                    std::printf("%s %.3f\n", entry.label.c_str(), ms);
            std::fflush(stdout);
        }
    XCloseDisplay(display);
    return 0;
}
