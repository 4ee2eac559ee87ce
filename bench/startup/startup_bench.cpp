// Cold start to the first painted frame, measured from outside on an X display: the root window is painted a known
// colour, the program is started, and the centre of the screen is sampled until a pixel changes. The launcher and
// the minimal PNG program are measured alternately in one run; the ratio of their medians is the figure.
// With FRAME_FILE (the launcher's kept first-frame picture), the launcher is measured twice per run: as a first start
// (the file removed before it) and as a later start (the file a previous start kept).
// Usage: oru-startup-bench LAUNCHER PICTURE.png MINIMAL_PROGRAM [RUNS [FRAME_FILE]]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr unsigned long kRootColour = 0xFF00FF;  // magenta: no skin and no PNG of ours paints a full block of it
constexpr int kSample = 64;
constexpr auto kTimeout = std::chrono::seconds(20);

void paintRoot(Display* display) {
    const Window root = DefaultRootWindow(display);
    XSetWindowBackground(display, root, kRootColour);
    XClearWindow(display, root);
    XSync(display, False);
}

bool centreChanged(Display* display) {
    const Window root = DefaultRootWindow(display);
    const int x = DisplayWidth(display, DefaultScreen(display)) / 2 - kSample / 2;
    const int y = DisplayHeight(display, DefaultScreen(display)) / 2 - kSample / 2;
    XImage* image = XGetImage(display, root, x, y, kSample, kSample, AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool changed = false;
    for (int j = 0; j < kSample && !changed; ++j)
        for (int i = 0; i < kSample && !changed; ++i)
            changed = (XGetPixel(image, i, j) & 0xFFFFFF) != kRootColour;
    XDestroyImage(image);
    return changed;
}

// Milliseconds from the start of the process to its first painted frame; negative when it never painted. With
// awaitFile the program is ended only once that file exists (bounded), so what it keeps for the next start is kept.
double measure(Display* display, const std::vector<std::string>& command, const std::string& awaitFile = {}) {
    paintRoot(display);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& part : command)
            argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    double result = -1;
    while (Clock::now() - start < kTimeout) {
        if (centreChanged(display)) {
            result = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    for (const auto until = Clock::now() + std::chrono::seconds(5); !awaitFile.empty() && Clock::now() < until;) {
        if (access(awaitFile.c_str(), F_OK) == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return result;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s LAUNCHER PICTURE.png MINIMAL_PROGRAM [RUNS [FRAME_FILE]]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 4 ? std::max(1, std::atoi(argv[4])) : 10;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display (run under xvfb-run)\n");
        return 1;
    }
    const std::vector<std::string> launcher = {argv[1]};
    const std::vector<std::string> minimal = {argv[3], argv[2]};
    const std::string frameFile = argc > 5 ? argv[5] : std::string();

    measure(display, minimal);  // warm the file cache for both; cold means a new process each time
    measure(display, launcher, frameFile);
    std::vector<double> launcherTimes;
    std::vector<double> firstStartTimes;
    std::vector<double> minimalTimes;
    for (int i = 0; i < runs; ++i) {
        const double m = measure(display, minimal);
        double f = 0;
        if (!frameFile.empty()) {
            std::remove(frameFile.c_str());
            f = measure(display, launcher, frameFile);  // keeps a new picture for the next one
        }
        const double l = measure(display, launcher);
        if (m < 0 || l < 0 || f < 0) {
            std::fprintf(stderr, "run %d: a program did not paint (minimal %.1f, launcher %.1f, first start %.1f)\n", i,
                         m, l, f);
            return 1;
        }
        minimalTimes.push_back(m);
        launcherTimes.push_back(l);
        firstStartTimes.push_back(f);
    }
    const double l = median(launcherTimes);
    const double m = median(minimalTimes);
    std::printf("first painted frame, median of %d cold starts\n", runs);
    std::printf("  minimal Qt Widgets program with one PNG: %8.1f ms\n", m);
    std::printf("  demo launcher:                           %8.1f ms\n", l);
    std::printf("  ratio launcher / minimal:                %8.2f\n", l / m);
    if (!frameFile.empty()) {
        const double f = median(firstStartTimes);
        std::printf("  demo launcher, first start (no kept frame): %5.1f ms\n", f);
        std::printf("  ratio first start / minimal:             %8.2f\n", f / m);
    }
    XCloseDisplay(display);
    return 0;
}
