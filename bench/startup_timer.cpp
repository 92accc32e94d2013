// Times programs from fork until the first full frame of their top-level window has
// reached the X server, from outside: the programs are not changed in any way.
//
// Usage: bench_startup ROUNDS WARMUP LABEL=PROGRAM...
// Each round starts every program once, in the order given, so that the programs
// alternate; the WARMUP rounds before them are not reported. Prints one line a run,
// "LABEL MILLISECONDS", on standard output.
//
// This process stays connected to the server for the whole run: with no client left,
// the server resets, and the next program to connect would pay for it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/damagewire.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

Display *display;
int damageEventBase;
int damageOpcode; // the DAMAGE extension's major request code
Atom netWmPid;

double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

[[noreturn]] void Fail(const std::string &why) {
    std::fprintf(stderr, "bench_startup: %s\n", why.c_str());
    std::exit(1);
}

// A window can be gone before the request to watch it arrives, and an input-only window
// (dbus-launch makes one, for instance) has nothing to watch: neither error is a
// failure. Any other is.
int OnXError(Display *, XErrorEvent *error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        return 0;
    if (error->error_code == BadMatch && error->request_code == damageOpcode &&
        error->minor_code == X_DamageCreate)
        return 0;
    std::fprintf(stderr, "bench_startup: X error %d on request %d\n", error->error_code,
                 error->request_code);
    std::exit(1);
}

// Waits for the next event until the deadline (Now() milliseconds); false on time-out.
bool NextEvent(XEvent &event, double deadline) {
    while (!XPending(display)) {
        const double left = deadline - Now();
        if (left <= 0)
            return false;
        pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left) + 1) < 0 && errno != EINTR)
            Fail(std::strerror(errno));
    }
    XNextEvent(display, &event);
    return true;
}

// The process that says it owns the window (_NET_WM_PID), or 0.
pid_t OwnerOf(Window window) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    pid_t owner = 0;
    if (XGetWindowProperty(display, window, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32 && count == 1)
        owner = static_cast<pid_t>(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return owner;
}

pid_t Start(const std::string &program) {
    const pid_t pid = fork();
    if (pid < 0)
        Fail(std::strerror(errno));
    if (pid == 0) {
        close(ConnectionNumber(display));
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        std::fprintf(stderr, "bench_startup: cannot start %s: %s\n", program.c_str(),
                     std::strerror(errno));
        _exit(127);
    }
    return pid;
}

// Milliseconds from fork until the mapped top-level window has been drawn over its whole
// area and the server has answered one more request after that.
double TimeOneStart(const std::string &program) {
    const double deadline = Now() + 10000;
    const double start = Now();
    const pid_t pid = Start(program);

    Window window = 0;
    int width = 0, height = 0;
    Region drawn = XCreateRegion();
    double end = 0;
    XEvent event;
    while (end == 0) {
        if (!NextEvent(event, deadline)) {
            kill(pid, SIGKILL);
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
            if (!XGetWindowAttributes(display, event.xmap.window, &attributes) ||
                attributes.c_class != InputOutput || OwnerOf(event.xmap.window) != pid)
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
            }
        }
    }
    XDestroyRegion(drawn);

    // The next run starts only once the server has torn this client's window down.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    bool destroyed = false;
    while (!destroyed) {
        if (!NextEvent(event, Now() + 10000))
            Fail(program + ": its window outlived it");
        destroyed = event.type == DestroyNotify && event.xdestroywindow.window == window;
    }
    return end - start;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 4)
        Fail("usage: bench_startup ROUNDS WARMUP LABEL=PROGRAM...");
    const int rounds = std::atoi(argv[1]);
    const int warmup = std::atoi(argv[2]);
    std::vector<std::pair<std::string, std::string>> programs;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto equals = arg.find('=');
        if (equals == std::string::npos)
            Fail("not LABEL=PROGRAM: " + arg);
        programs.emplace_back(arg.substr(0, equals), arg.substr(equals + 1));
    }

    display = XOpenDisplay(nullptr);
    if (!display)
        Fail("cannot open the display");
    XSetErrorHandler(OnXError);
    int damageErrorBase;
    if (!XDamageQueryExtension(display, &damageEventBase, &damageErrorBase))
        Fail("the server has no DAMAGE extension");
    int firstEvent, firstError;
    XQueryExtension(display, "DAMAGE", &damageOpcode, &firstEvent, &firstError);
    netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    int major = 1, minor = 1;
    XDamageQueryVersion(display, &major, &minor);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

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
