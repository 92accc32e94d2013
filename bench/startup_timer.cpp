// Times programs from fork until the first full frame of their top-level window has
// reached the X server, from outside: the programs are not changed in any way.
//
// Usage: bench_startup [--settle=MS] ROUNDS WARMUP LABEL=PROGRAM...
// Each round starts every program once, in the order given, so that the programs
// alternate; the WARMUP rounds before them are not reported. Prints one line a run,
// "LABEL MILLISECONDS", on standard output. With --settle, the frame ends at the window's
// last drawing, once it is covered, that MS milliseconds without drawing follow: under
// Wine the first drawing to cover the window is not yet the finished window.
//
// This process stays connected to the server for the whole run: with no client left,
// the server resets, and the next program to connect would pay for it.
#include "XClient.h"

#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace xclient;

namespace {

double settle = 0; // --settle, milliseconds; 0: the first full frame ends the time

// Milliseconds from fork until the mapped top-level window has been drawn over its whole
// area (and, with --settle, until its last drawing after that) and the server has
// answered one more request after that.
double TimeOneStart(const std::string &program) {
    const double deadline = Now() + 10000;
    const double start = Now();
    const pid_t pid = Start(program);

    Window window = 0;
    int width = 0, height = 0;
    Region drawn = XCreateRegion();
    double end = 0; // the last drawing that completed the frame
    bool done = false;
    XEvent event;
    while (!done) {
        // Once covered, a quiet of `settle` ms ends the frame at its last drawing.
        if (!NextEvent(event, end > 0 ? end + settle : deadline)) {
            if (end > 0)
                break;
            Fail(program + ": no full frame within 10 s");
        }
        if (event.type == CreateNotify) {
            // Watched from creation, so that no drawing can slip in before the watch
            // starts; the server frees the damage object with the window.
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportRawRectangles);
        } else if (!window && event.type == MapNotify && !event.xmap.override_redirect) {
            // With no window manager, the main window is mapped straight on the root.
            // Windows of other clients are not the program's.
            XWindowAttributes attributes;
            if (!MainWindowOf(event.xmap.window, pid, true, attributes))
                continue;
            window = event.xmap.window;
            width = attributes.width;
            height = attributes.height;
        } else if (window && event.type == damageEventBase + XDamageNotify) {
            const auto &notify = reinterpret_cast<const XDamageNotifyEvent &>(event);
            if (notify.drawable != window)
                continue;
            XRectangle area = notify.area;
            XUnionRectWithRegion(&area, drawn, drawn);
            if (XRectInRegion(drawn, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height)) == RectangleIn) {
                XSync(display, False);
                end = Now();
                done = settle <= 0;
            }
        }
    }
    XDestroyRegion(drawn);

    Stop(window, program);
    return end - start;
}

} // namespace

int main(int argc, char **argv) {
    name = "bench_startup";
    int first = 1;
    if (argc > 1 && std::strncmp(argv[1], "--settle=", 9) == 0)
        settle = std::atof(argv[first++] + 9);
    if (argc - first < 3)
        Fail("usage: bench_startup [--settle=MS] ROUNDS WARMUP LABEL=PROGRAM...");
    const int rounds = std::atoi(argv[first]);
    const int warmup = std::atoi(argv[first + 1]);
    std::vector<std::pair<std::string, std::string>> programs;
    for (int i = first + 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto equals = arg.find('=');
        if (equals == std::string::npos)
            Fail("not LABEL=PROGRAM: " + arg);
        programs.emplace_back(arg.substr(0, equals), arg.substr(equals + 1));
    }

    Connect();

    for (int round = 0; round < warmup + rounds; ++round)
        for (const auto &[label, program] : programs) {
            const double ms = TimeOneStart(program);
            if (round >= warmup)
                std::printf("%s %.3f\n", label.c_str(), ms);
            std::fflush(stdout);
        }
    XCloseDisplay(display);
    return 0;
}
