// Cold start, measured from outside on an X display: the root window is painted a known colour, the program is
// started, and the centre of the screen is sampled until a pixel changes (the first painted frame). The launcher's
// interactive window (its skin's controls built and painted) is the later of that and the moment its log says the
// skin's own first frame is on screen: a later start first shows the picture an earlier start kept, which looks the
// same. The launcher and the minimal PNG program are measured alternately in one run; ratios of medians are the
// figures. With FRAME_FILE (the launcher's kept first-frame picture) the launcher is measured twice per run: as a
// first start (the file removed before it) and as a later start (the file a previous start kept).
// Usage: oru-startup-bench LAUNCHER PICTURE.png MINIMAL_PROGRAM [RUNS [FRAME_FILE]]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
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

// The line the launcher logs (category oru.ui, debug) once its skin's own first frame is on screen.
constexpr const char* kInteractiveLine = "the skin's own first frame is on screen";

struct Timing {
    double painted = -1;      // ms from the start to the first painted frame; negative when it never painted
    double interactive = -1;  // ms to the interactive window (the launcher's log line); negative when not logged
};

// Times one start. With awaitFile the program is ended only once that file exists (bounded), so what it keeps for
// the next start is kept; with awaitInteractive it is ended only once it logged its interactive window (bounded).
Timing measure(Display* display,
               const std::vector<std::string>& command,
               const std::string& awaitFile = {},
               bool awaitInteractive = false) {
    paintRoot(display);
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return {};
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDERR_FILENO);
        std::vector<char*> argv;
        for (const std::string& part : command)
            argv.push_back(const_cast<char*>(part.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    Timing timing;
    std::string log;
    const auto elapsed = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); };
    while (Clock::now() - start < kTimeout && (timing.painted < 0 || (awaitInteractive && timing.interactive < 0))) {
        if (timing.painted < 0 && centreChanged(display))
            timing.painted = elapsed();
        char buffer[4096];
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            log.append(buffer, size_t(n));
        if (timing.interactive < 0 && log.find(kInteractiveLine) != std::string::npos)
            timing.interactive = elapsed();
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            close(pipeEnds[0]);
            return {};
        }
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
    close(pipeEnds[0]);
    return timing;
}

// The launcher's interactive window: painted and logged (both, whichever came last).
double interactive(const Timing& timing) {
    return timing.painted < 0 || timing.interactive < 0 ? -1 : std::max(timing.painted, timing.interactive);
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
    // The launcher says when its skin's own first frame is on screen; the minimal program ignores this.
    setenv("QT_LOGGING_RULES", "oru.ui.debug=true", 1);
    const std::vector<std::string> launcher = {argv[1]};
    const std::vector<std::string> minimal = {argv[3], argv[2]};
    // The same with one line of text: what any text costs (the font configuration, a face, its glyphs).
    const std::vector<std::string> minimalText = {argv[3], argv[2], "奥鲁传奇 · 服务器列表 127.0.0.1"};
    const std::string frameFile = argc > 5 ? argv[5] : std::string();

    measure(display, minimal);  // warm the file cache for both; cold means a new process each time
    measure(display, launcher, frameFile, true);
    std::vector<double> minimalTimes;
    std::vector<double> minimalTextTimes;
    std::vector<double> firstStartTimes;
    std::vector<double> firstPaintTimes;
    std::vector<double> keptFrameTimes;
    std::vector<double> laterStartTimes;
    for (int i = 0; i < runs; ++i) {
        const double m = measure(display, minimal).painted;
        const double t = measure(display, minimalText).painted;
        double f = 0;
        double p = 0;
        if (!frameFile.empty()) {
            std::remove(frameFile.c_str());
            const Timing first = measure(display, launcher, frameFile, true);  // keeps a new picture for the next one
            f = interactive(first);
            p = first.painted;
        }
        const Timing later = measure(display, launcher, {}, true);
        const double l = interactive(later);
        if (m < 0 || t < 0 || l < 0 || f < 0) {
            std::fprintf(stderr,
                         "run %d: a program did not paint (minimal %.1f, with text %.1f, launcher %.1f, first start "
                         "%.1f)\n",
                         i, m, t, l, f);
            return 1;
        }
        minimalTimes.push_back(m);
        minimalTextTimes.push_back(t);
        firstStartTimes.push_back(f);
        firstPaintTimes.push_back(p);
        keptFrameTimes.push_back(later.painted);
        laterStartTimes.push_back(l);
    }
    const double m = median(minimalTimes);
    const double l = median(laterStartTimes);
    std::printf(
        "cold start, median of %d runs: the minimal program's first painted frame against the demo launcher's\n"
        "interactive window (its skin's controls built and painted)\n",
        runs);
    const double t = median(minimalTextTimes);
    std::printf("  minimal Qt Widgets program with one PNG:          %8.1f ms\n", m);
    std::printf("  the same with one line of text:                   %8.1f ms   ratio %5.2f\n", t, t / m);
    if (!frameFile.empty()) {
        const double f = median(firstStartTimes);
        std::printf("  demo launcher, first start (no kept frame):       %8.1f ms   ratio %5.2f   (to the one with text "
                    "%5.2f)\n",
                    f, f / m, f / t);
        const double p = median(firstPaintTimes);
        std::printf("  demo launcher, first start, first painted frame:  %8.1f ms   ratio %5.2f\n", p, p / m);
        const double k = median(keptFrameTimes);
        std::printf("  demo launcher, later start, kept frame shown:     %8.1f ms   ratio %5.2f\n", k, k / m);
    }
    std::printf("  demo launcher, later start, interactive:          %8.1f ms   ratio %5.2f\n", l, l / m);
    XCloseDisplay(display);
    return 0;
}
