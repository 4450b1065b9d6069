// Starts a program on the X server of $DISPLAY, prints the milliseconds
// from the start until its first top-level window is mapped (visible on the
// screen) and, beside them, the milliseconds of processor time the program
// had used by then (all its threads; less disturbed by other load on the
// machine), then ends the program:
//
//   first_window [--unmanaged] PROGRAM [ARG...]
//
// --unmanaged counts windows that bypass a window manager too: wine, with
// its X11 driver's Managed off as in the Windows tests, maps its windows so,
// beside a helper window of 1 x 1 pixels that is no window of the program's.
// Both programs of the start-up benchmark are timed by this same watcher,
// from outside, without any help from the program itself.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Processor time of every thread of `pid` so far, from Linux's scheduler
// statistics (nanoseconds on the processor, first field of schedstat).
double ProcessorMilliseconds(pid_t pid)
{
    double total = 0;
    std::error_code error;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "schedstat");
        unsigned long long ns = 0;
        if (stat >> ns)
            total += static_cast<double>(ns) / 1e6;
    }
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    int first = 1;
    const bool unmanaged = argc > 1 && std::string(argv[1]) == "--unmanaged";
    if (unmanaged)
        ++first;
    if (argc <= first) {
        std::fprintf(stderr, "usage: first_window [--unmanaged] PROGRAM [ARG...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "first_window: no X display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[first], argv + first);
        _exit(127);
    }

    double ms = -1;
    double processor = 0;
    while (ms < 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify)
            continue;
        if (event.xmap.override_redirect) {
            XWindowAttributes attributes;
            if (!unmanaged || !XGetWindowAttributes(display, event.xmap.window, &attributes) ||
                attributes.width < 16 || attributes.height < 16)
                continue;
        }
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        kill(child, SIGSTOP);  // holds the processor time where it is
        processor = ProcessorMilliseconds(child);
    }
    std::printf("%.1f %.1f\n", ms, processor);
    kill(child, SIGCONT);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
