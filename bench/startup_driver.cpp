// Start-up driver: starts programs on the X server in $DISPLAY, one at a
// time, and measures for each run
//   - map:   time from just before exec until a viewable top-level window
//            of the process (_NET_WM_PID) exists,
//   - paint: time until that window's pixels show the board grid (at least
//            `kGridPixels` pixels of the grid grey 200, 200, 200), which is
//            when a user sees the board,
//   - rss:   VmRSS of the process `settle` ms after the paint,
// then asks the window to close (WM_DELETE_WINDOW) and waits for the exit.
//
//   startup_driver [--runs N] [--settle-ms MS] NAME=PROGRAM [NAME=PROGRAM ...]
//
// Runs are interleaved (the order of the programs alternates from run to
// run) and preceded by one warm-up round that is not counted, so caches and
// machine load hit every program alike. The first program is the one
// measured, the second its baseline: the last lines give the medians of the
// per-round ratios first / second.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kGridPixels = 20000;
constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr auto kExitTimeout = std::chrono::seconds(5);
constexpr auto kPoll = std::chrono::milliseconds(1);
// Between two starts, so that the last program's exit (its X resources,
// its pages) is over before the next one is timed.
constexpr auto kPause = std::chrono::milliseconds(500);

struct Program {
    std::string name;
    std::string path;
};

struct Sample {
    double mapMs = 0;
    double paintMs = 0;
    long rssKb = 0;
};

int ignoreXError(Display*, XErrorEvent*)
{
    return 0; // windows come and go while we look at them
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::optional<long> windowPid(Display* display, Window window, Atom pidAtom)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) != Success || data == nullptr)
        return std::nullopt;
    std::optional<long> pid;
    if (type == XA_CARDINAL && format == 32 && count == 1)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    XFree(data);
    return pid;
}

// The largest viewable top-level window of `pid`, or 0.
Window findWindow(Display* display, pid_t pid, Atom pidAtom)
{
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count))
        return 0;
    Window best = 0;
    long bestArea = 0;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        if (windowPid(display, children[i], pidAtom) != std::optional<long>(pid))
            continue;
        const long area = long(attributes.width) * attributes.height;
        if (area > bestArea) {
            best = children[i];
            bestArea = area;
        }
    }
    if (children)
        XFree(children);
    return best;
}

// Reads window pixels through shared memory, so that looking at the window
// every millisecond costs the X server (and the program it serves) little.
class Grabber {
public:
    explicit Grabber(Display* display) : m_display(display) {}
    ~Grabber() { release(); }

    bool showsGrid(Window window)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, window, &attributes))
            return false;
        if (!m_image || m_image->width != attributes.width || m_image->height != attributes.height) {
            release();
            if (!allocate(attributes))
                return false;
        }
        if (!XShmGetImage(m_display, window, m_image, 0, 0, AllPlanes))
            return false;
        int grey = 0;
        for (int y = 0; y < m_image->height; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(m_image->data + y * m_image->bytes_per_line);
            for (int x = 0; x < m_image->width; ++x)
                grey += (row[x] & 0xffffff) == 0xc8c8c8;
        }
        return grey >= kGridPixels;
    }

private:
    bool allocate(const XWindowAttributes& attributes)
    {
        if (attributes.depth != 24 && attributes.depth != 32)
            return false;
        m_image = XShmCreateImage(m_display, attributes.visual, attributes.depth, ZPixmap, nullptr,
                                  &m_shm, attributes.width, attributes.height);
        if (!m_image || m_image->bits_per_pixel != 32) {
            release();
            return false;
        }
        m_shm.shmid = shmget(IPC_PRIVATE, size_t(m_image->bytes_per_line) * m_image->height,
                             IPC_CREAT | 0600);
        m_shm.shmaddr = m_image->data = static_cast<char*>(shmat(m_shm.shmid, nullptr, 0));
        m_shm.readOnly = False;
        XShmAttach(m_display, &m_shm);
        XSync(m_display, False);
        shmctl(m_shm.shmid, IPC_RMID, nullptr); // freed once both sides detach
        return true;
    }

    void release()
    {
        if (!m_image)
            return;
        if (m_shm.shmaddr) {
            XShmDetach(m_display, &m_shm);
            shmdt(m_shm.shmaddr);
            m_shm = {};
        }
        m_image->data = nullptr;
        XDestroyImage(m_image);
        m_image = nullptr;
    }

    Display* m_display;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_shm{};
};

long rssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

void closeWindow(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

// Waits for the child to end, killing it after kExitTimeout; returns its
// wait status.
int reap(pid_t pid)
{
    const auto start = Clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() - start > kExitTimeout) {
            std::fprintf(stderr, "startup_driver: %d did not exit, killing it\n", int(pid));
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

std::optional<Sample> measure(Display* display, const Program& program, int settleMs)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return std::nullopt;
    }
    if (pid == 0) {
        execl(program.path.c_str(), program.path.c_str(), static_cast<char*>(nullptr));
        std::fprintf(stderr, "startup_driver: cannot run %s: %s\n", program.path.c_str(),
                     std::strerror(errno));
        _exit(127);
    }

    Sample sample;
    Grabber grabber(display);
    Window window = 0;
    bool painted = false;
    while (!painted && Clock::now() - start < kStartTimeout) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "startup_driver: %s ended during start-up\n",
                         program.name.c_str());
            return std::nullopt;
        }
        if (!window) {
            window = findWindow(display, pid, pidAtom);
            if (window)
                sample.mapMs = msSince(start);
        }
        if (window && grabber.showsGrid(window)) {
            sample.paintMs = msSince(start);
            painted = true;
            break;
        }
        std::this_thread::sleep_for(kPoll);
    }
    if (!painted) {
        std::fprintf(stderr, "startup_driver: %s showed no board within %lld s\n",
                     program.name.c_str(),
                     static_cast<long long>(kStartTimeout.count()));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    sample.rssKb = rssKb(pid);
    closeWindow(display, window);
    const int status = reap(pid);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "startup_driver: %s did not exit cleanly (status %d)\n",
                     program.name.c_str(), status);
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    int runs = 7;
    int settleMs = 2000;
    std::vector<Program> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (arg == "--settle-ms" && i + 1 < argc)
            settleMs = std::atoi(argv[++i]);
        else if (const auto eq = arg.find('='); eq != std::string::npos && eq > 0)
            programs.push_back({arg.substr(0, eq), arg.substr(eq + 1)});
        else {
            std::fprintf(stderr, "usage: startup_driver [--runs N] [--settle-ms MS] "
                                 "NAME=PROGRAM [NAME=PROGRAM ...]\n");
            return 2;
        }
    }
    if (programs.empty() || runs < 1) {
        std::fprintf(stderr, "startup_driver: nothing to run\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_driver: cannot open display '%s'\n",
                     std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
        return 1;
    }
    XSetErrorHandler(ignoreXError);

    std::vector<std::vector<Sample>> samples(programs.size());
    std::printf("%-4s %-12s %9s %9s %9s\n", "run", "program", "map ms", "paint ms", "rss kB");
    for (int run = 0; run <= runs; ++run) {
        std::vector<size_t> order(programs.size());
        for (size_t k = 0; k < order.size(); ++k)
            order[k] = run % 2 ? order.size() - 1 - k : k;
        for (size_t k : order) {
            std::this_thread::sleep_for(kPause);
            const auto sample = measure(display, programs[k], settleMs);
            if (!sample)
                return 1;
            std::printf("%-4s %-12s %9.1f %9.1f %9ld\n",
                        run == 0 ? "warm" : std::to_string(run).c_str(),
                        programs[k].name.c_str(), sample->mapMs, sample->paintMs,
                        sample->rssKb);
            std::fflush(stdout);
            if (run > 0)
                samples[k].push_back(*sample);
        }
    }
    XCloseDisplay(display);

    std::printf("\nmedians over %d runs\n", runs);
    for (size_t k = 0; k < programs.size(); ++k) {
        std::vector<double> map, paint, rss;
        for (const Sample& s : samples[k]) {
            map.push_back(s.mapMs);
            paint.push_back(s.paintMs);
            rss.push_back(double(s.rssKb));
        }
        std::printf("%-12s map %7.1f ms  paint %7.1f ms  rss %8.0f kB\n",
                    programs[k].name.c_str(), median(map), median(paint), median(rss));
    }
    if (programs.size() >= 2) {
        std::vector<double> paintRatio, rssRatio;
        for (int r = 0; r < runs; ++r) {
            paintRatio.push_back(samples[0][r].paintMs / samples[1][r].paintMs);
            rssRatio.push_back(double(samples[0][r].rssKb) / double(samples[1][r].rssKb));
        }
        // The spread tells whether a ratio near a target is the program or
        // the machine's noise.
        auto quartiles = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return std::pair(v[v.size() / 4], v[(3 * v.size()) / 4]);
        };
        const auto [paintLow, paintHigh] = quartiles(paintRatio);
        const auto [rssLow, rssHigh] = quartiles(rssRatio);
        std::printf("ratio %s / %s, median of per-run ratios (quartiles):\n",
                    programs[0].name.c_str(), programs[1].name.c_str());
        std::printf("  start-up %.3f (%.3f .. %.3f)\n", median(paintRatio), paintLow, paintHigh);
        std::printf("  rss      %.3f (%.3f .. %.3f)\n", median(rssRatio), rssLow, rssHigh);
    }
    return 0;
}
