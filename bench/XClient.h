// What the two timers that watch programs from outside share: one connection to the X
// server, watching the root for new windows and their drawing (DAMAGE), a clock, and
// the start and end of the program being timed.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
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
#include <fstream>
#include <string>

namespace xclient {

inline const char *name = "bench"; // the timer's own name, for its messages; set by main
inline Display *display;
inline int damageEventBase;
inline int damageOpcode; // the DAMAGE extension's major request code
inline pid_t running;    // the program being timed, ended on a failure
inline Atom netWmPid;    // _NET_WM_PID

inline double Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

[[noreturn]] inline void Fail(const std::string &why) {
    if (running > 0)
        kill(running, SIGKILL);
    std::fprintf(stderr, "%s: %s\n", name, why.c_str());
    std::exit(1);
}

// A window can be gone before the request to watch it arrives, and an input-only window
// (dbus-launch makes one, for instance) has nothing to watch: neither error is a
// failure. Any other is.
inline int OnXError(Display *, XErrorEvent *error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        return 0;
    if (error->error_code == BadMatch && error->request_code == damageOpcode &&
        error->minor_code == X_DamageCreate)
        return 0;
    std::fprintf(stderr, "%s: X error %d on request %d\n", name, error->error_code,
                 error->request_code);
    std::exit(1);
}

// Opens the display and watches the root for windows made, mapped and destroyed.
inline void Connect() {
    display = XOpenDisplay(nullptr);
    if (!display)
        Fail("cannot open the display");
    XSetErrorHandler(OnXError);
    int damageErrorBase, firstEvent, firstError;
    if (!XDamageQueryExtension(display, &damageEventBase, &damageErrorBase) ||
        !XQueryExtension(display, "DAMAGE", &damageOpcode, &firstEvent, &firstError))
        Fail("the server has no DAMAGE extension");
    int major = 1, minor = 1;
    XDamageQueryVersion(display, &major, &minor);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    XSync(display, False);
}

// The process that says it owns the window (_NET_WM_PID), or 0.
inline pid_t OwnerOf(Window window) {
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

// The parent of a process, from /proc, or 0 once it is gone.
inline pid_t ParentOf(pid_t process) {
    std::ifstream in("/proc/" + std::to_string(process) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // "PID (COMMAND) STATE PPID ...": the command may hold spaces and parentheses.
    const auto close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    char state;
    int parent = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2)
        return 0;
    return static_cast<pid_t>(parent);
}

// Whether `owner` is the process started, or one it started: a program started through
// a loader that execs it keeps the pid forked, one that spawns it does not.
inline bool StartedBy(pid_t owner, pid_t started) {
    for (int depth = 0; owner > 1 && depth < 64; ++depth, owner = ParentOf(owner))
        if (owner == started)
            return true;
    return false;
}

// Whether a window just mapped can be the started program's main window: one that shows
// something (Wine maps a window of no size, such as the task bar entry of a program whose
// main window is owned, as 1 by 1 pixel), of the program if it names its process.
inline bool MainWindowOf(Window window, pid_t started, bool ownerRequired,
                         XWindowAttributes &attributes) {
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.c_class != InputOutput ||
        (attributes.width <= 1 && attributes.height <= 1))
        return false;
    const pid_t owner = OwnerOf(window);
    return owner ? StartedBy(owner, started) : !ownerRequired;
}

// Waits for the next event until the deadline (Now() milliseconds); false on time-out.
inline bool NextEvent(XEvent &event, double deadline) {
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

// Starts the program, with no arguments, as the one being timed.
inline pid_t Start(const std::string &program) {
    const pid_t pid = fork();
    if (pid < 0)
        Fail(std::strerror(errno));
    if (pid == 0) {
        close(ConnectionNumber(display));
        execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        std::fprintf(stderr, "%s: cannot start %s: %s\n", name, program.c_str(),
                     std::strerror(errno));
        _exit(127);
    }
    return running = pid;
}

// Ends the program being timed. The next run starts only once the server has torn the
// program's window down.
inline void Stop(Window window, const std::string &program) {
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    running = 0;
    XEvent event;
    bool destroyed = false;
    while (!destroyed) {
        if (!NextEvent(event, Now() + 10000))
            Fail(program + ": its window outlived it");
        destroyed = event.type == DestroyNotify && event.xdestroywindow.window == window;
    }
}

} // namespace xclient
