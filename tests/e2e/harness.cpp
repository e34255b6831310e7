/*
 * Runs the program under test in a private X server and drives it from outside through
 * command-line tools. SetUp empties the screenshot folder, launches Xvfb and learns its display
 * number over a pipe; Start then forks the program onto that display, and the window, key and
 * click methods run short tool processes against it through RunTool. The process ids in m_xvfb and
 * m_program are positive while a child is held and -1 once it is reaped. Start needs the display
 * that SetUp found, and TearDown stops the program before the server it is connected to.
 */
#include "tests/e2e/harness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

namespace e2e {

namespace {

// Above the three standard descriptors, so that the copy made in the child does not replace one of
// them.
constexpr int kDisplayFd = 9;

// xdotool matches titles as POSIX extended expressions; the title is meant
// literally and whole.
QString WholeTitle(const QString& title)
{
    // The anchors make the match whole: without them "Corvastin" would also find "Corvastin -
    // Untitled". A title "a.b" becomes "^a\.b$".
    QString pattern = QStringLiteral("^");
    for (QChar c : title) {
        if (QStringLiteral(".[]{}()\\*+?^$|").contains(c))
            pattern += u'\\';
        pattern += c;
    }
    return pattern + u'$';
}

// In a child between fork and exec: stdout and stderr into `path`.
void RedirectOutput(const QByteArray& path)
{
    // Appending lets a repeated server launch or a second program start in one test add to the log
    // rather than wipe it. If the file cannot be opened, the child keeps the output it inherited.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
        ::dup2(fd, STDOUT_FILENO);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
}

// True when a client can connect to `display` now.
bool DisplayAnswers(const QString& display)
{
    Display* connection = XOpenDisplay(display.toLocal8Bit().constData());
    if (connection == nullptr)
        return false;
    XCloseDisplay(connection);
    return true;
}

// Comes past execv only when that fails, so status 127 means the program could not be executed, as
// in a shell. _exit skips the exit handlers and the stdio buffers that fork copied from the test
// process.
[[noreturn]] void Exec(const QByteArray& program, const std::vector<QByteArray>& arguments)
{
    std::vector<char*> argv;
    for (const QByteArray& a : arguments)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    ::execv(program.constData(), argv.data());
    ::_exit(127);
}

} // namespace

void Session::SetUp()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    m_shots = QStringLiteral(E2E_SCREENSHOTS "/%1.%2").arg(info->test_suite_name(), info->name());
    // Pictures left by an earlier run of the same test would otherwise mix with the new ones.
    QDir(m_shots).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(m_shots));
    m_log = m_shots + QStringLiteral("/program.log");
    ASSERT_TRUE(m_home.isValid());
    ASSERT_TRUE(StartXvfb()) << "Xvfb did not start; see " << qPrintable(m_shots) << "/xvfb.log";
}

void Session::TearDown()
{
    // The screenshot needs a live server, so it comes before the stops. After a SetUp that found
    // no server m_xvfb is -1, and there is nothing to photograph.
    if (HasFailure() && m_xvfb > 0)
        std::printf("Last screenshot: %s\nProgram output: %s\n", qPrintable(Screenshot("at-failure")),
                    qPrintable(m_log));
    Stop(m_program, 5000);
    Stop(m_xvfb, 5000);
}

bool Session::StartXvfb()
{
    // The servers run with -noreset: a bare server resets whenever its last
    // client leaves (each xdotool call is one), and a program connecting
    // during a reset is refused. A server that still does not answer is
    // replaced rather than blamed on the program.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (LaunchXvfb() && DisplayAnswers(m_display))
            return true;
        // Also resets m_xvfb, so the next attempt does not overwrite the id of a child still
        // running.
        Stop(m_xvfb, 5000);
    }
    return false;
}

bool Session::LaunchXvfb()
{
    int fds[2];
    // The parent has to close its writing end after the fork; while it stayed open, the read below
    // would get no end of file from an Xvfb that died early.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const QByteArray log = QFile::encodeName(m_shots + QStringLiteral("/xvfb.log"));
    m_xvfb = ::fork();
    if (m_xvfb == 0) {
        ::dup2(fds[1], kDisplayFd); // without close-on-exec: Xvfb writes here
        RedirectOutput(log);
        Exec(E2E_XVFB, {"Xvfb", "-displayfd", QByteArray::number(kDisplayFd), "-noreset", "-screen", "0",
                        "1024x768x24", "-nolisten", "tcp"});
    }
    ::close(fds[1]);
    if (m_xvfb < 0) {
        ::close(fds[0]);
        return false;
    }
    // Xvfb writes the display number it chose once it accepts clients.
    QByteArray number;
    QElapsedTimer waited;
    waited.start();
    // The number may arrive in pieces, and the newline tells that it is complete. Polling in
    // slices of 200 ms lets the 15 second limit be checked even while Xvfb stays silent; end of
    // file leaves the loop at once.
    while (!number.endsWith('\n') && waited.elapsed() < 15000) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0)
            continue;
        char buffer[32];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        number.append(buffer, n);
    }
    ::close(fds[0]);
    // m_xvfb stays set on this path, and StartXvfb stops that child.
    if (!number.endsWith('\n'))
        return false;
    m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    return true;
}

void Session::Start(const QStringList& arguments)
{
    ASSERT_LT(m_program, 0) << "the program runs already";
    // Forgets the status of an earlier run, which WaitForExit would otherwise return at once for
    // the new one.
    m_exit.reset();
    const QByteArray home = QFile::encodeName(Home());
    // Mode 0700 because a runtime directory must belong to its user alone. On a second Start in
    // one test the folder exists already, and the failing mkdir does no harm.
    const QByteArray runtime = home + "/runtime";
    ::mkdir(runtime.constData(), 0700);
    const QByteArray log = QFile::encodeName(m_log);
    std::vector<QByteArray> argv{"corvastin"};
    for (const QString& a : arguments)
        argv.push_back(QFile::encodeName(a));

    m_program = ::fork();
    if (m_program == 0) {
        // What a user's session provides, and nothing of the test's own.
        ::setenv("HOME", home.constData(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
        ::setenv("DISPLAY", m_display.toLatin1().constData(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        // The private server has no session bus or session manager.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
        // Scaling variables from the developer's desktop would change the pixel sizes that the
        // tests measure, and LC_ALL would override the LANG set above.
        for (const char* name : {"WAYLAND_DISPLAY", "SESSION_MANAGER", "QT_SCALE_FACTOR",
                                 "QT_SCREEN_SCALE_FACTORS", "XAUTHORITY", "LC_ALL"})
            ::unsetenv(name);
        if (::chdir(home.constData()) != 0)
            ::_exit(126);
        RedirectOutput(log);
        Exec(E2E_PROGRAM, argv);
    }
    ASSERT_GT(m_program, 0) << std::strerror(errno);
}

std::optional<int> Session::WaitForExit(int timeoutMs)
{
    // waitpid hands out a status once, so it is kept for later calls.
    if (m_exit)
        return m_exit;
    if (m_program <= 0)
        return std::nullopt;
    QElapsedTimer waited;
    waited.start();
    do {
        int status = 0;
        const pid_t done = ::waitpid(m_program, &status, WNOHANG);
        if (done == m_program) {
            // A reaped id may be given to another process, which Stop would then signal. Clearing
            // it also allows the next Start.
            m_program = -1;
            // Death by a signal is reported the way a shell does it: signal 11 gives 139.
            m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return m_exit;
        }
        QThread::msleep(20);
    } while (waited.elapsed() < timeoutMs);
    return std::nullopt;
}

void Session::Stop(pid_t& pid, int timeoutMs)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    QElapsedTimer waited;
    waited.start();
    int status = 0;
    // Zero means still running. After the limit SIGKILL, which cannot be caught, lets the blocking
    // wait end.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (waited.elapsed() > timeoutMs) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        QThread::msleep(20);
    }
    pid = -1;
}

QString Session::RunTool(const QString& program, const QStringList& arguments, int timeoutMs, bool* ok)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    // Starting and finishing get the full limit separately, so a call can take about twice
    // timeoutMs.
    const bool finished = process.waitForStarted(timeoutMs) && process.waitForFinished(timeoutMs);
    if (!finished) {
        process.kill();
        process.waitForFinished(1000);
    }
    if (ok != nullptr)
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QList<unsigned long> Session::Windows(const QString& title)
{
    // The search narrows the candidates, and the second query settles them. RunTool trims what it
    // returns, so a title with spaces at its ends cannot match.
    const QString out = RunTool(QStringLiteral(E2E_XDOTOOL),
                                {"search", "--onlyvisible", "--name", WholeTitle(title)});
    QList<unsigned long> windows;
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts)) {
        bool ok = false;
        const unsigned long id = line.toULong(&ok);
        // xdotool matches names without regard to case; the title must match exactly.
        if (ok && RunTool(QStringLiteral(E2E_XDOTOOL), {"getwindowname", QString::number(id)}) == title)
            windows << id;
    }
    return windows;
}

unsigned long Session::WaitForWindow(const QString& title, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    do {
        const QList<unsigned long> windows = Windows(title);
        if (!windows.isEmpty())
            return windows.front();
        QThread::msleep(50);
    } while (waited.elapsed() < timeoutMs);
    // Records the failure without leaving the test, so callers have to check for 0 themselves.
    ADD_FAILURE() << "no window titled \"" << qPrintable(title) << "\" within " << timeoutMs << " ms"
                  << qPrintable(Evidence("no-window"));
    return 0;
}

bool Session::WaitForNoWindow(const QString& title, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    do {
        if (Windows(title).isEmpty())
            return true;
        QThread::msleep(50);
    } while (waited.elapsed() < timeoutMs);
    // Running out of time is no failure here; a test may expect it.
    return false;
}

Geometry Session::GeometryOf(unsigned long window)
{
    Geometry g;
    const QString out = RunTool(QStringLiteral(E2E_XDOTOOL),
                                {"getwindowgeometry", "--shell", QString::number(window)});
    // The lines look like "WIDTH=510". Other keys are skipped, and a field whose line does not
    // come stays 0.
    for (const QString& line : out.split(u'\n')) {
        const QString key = line.section(u'=', 0, 0);
        const int value = line.section(u'=', 1).toInt();
        if (key == "X")
            g.x = value;
        else if (key == "Y")
            g.y = value;
        else if (key == "WIDTH")
            g.width = value;
        else if (key == "HEIGHT")
            g.height = value;
    }
    return g;
}

void Session::Keys(unsigned long window, const QString& keys)
{
    // No window manager hands the focus on: the test gives it.
    RunTool(QStringLiteral(E2E_XDOTOOL), {"windowfocus", "--sync", QString::number(window)});
    // Naming no window makes xdotool send real key input to the focused one; with a window it
    // would send synthetic events, which programs can ignore.
    RunTool(QStringLiteral(E2E_XDOTOOL), {"key", "--clearmodifiers", keys});
}

void Session::Press(const QString& keys)
{
    // Leaves the focus alone, so a test can find out where the program itself put it.
    RunTool(QStringLiteral(E2E_XDOTOOL), {"key", "--clearmodifiers", keys});
}

void Session::Type(unsigned long window, const QString& text)
{
    RunTool(QStringLiteral(E2E_XDOTOOL), {"windowfocus", "--sync", QString::number(window)});
    RunTool(QStringLiteral(E2E_XDOTOOL), {"type", "--delay", "5", text}, 20000);
}

void Session::Click(int x, int y)
{
    // Coordinates are those of the screen. --sync holds the click back until the pointer has
    // arrived.
    RunTool(QStringLiteral(E2E_XDOTOOL),
            {"mousemove", "--sync", QString::number(x), QString::number(y), "click", "1"});
}

QString Session::Screenshot(const QString& name)
{
    // The counter keeps the pictures in order and repeated names apart: the first one, named
    // "start", is 01-start.png.
    const QString path = QStringLiteral("%1/%2-%3.png")
                             .arg(m_shots)
                             .arg(++m_nShot, 2, 10, QLatin1Char('0'))
                             .arg(name);
    RunTool(QStringLiteral(E2E_IMPORT), {"-window", "root", path}, 15000);
    return path;
}

QImage Session::Grab(const QString& name)
{
    // In this format the alpha reads as opaque, so a pixel can be compared directly with a qRgb
    // value. If no picture was written, the image is null.
    return QImage(Screenshot(name)).convertToFormat(QImage::Format_RGB32);
}

QString Session::Evidence(const QString& name)
{
    return QStringLiteral(" (screenshot: %1, program output: %2)").arg(Screenshot(name), m_log);
}

QString Session::SettingsFile() const
{
    // Lies under the XDG_CONFIG_HOME that Start gives the program.
    return Home()
        + QString::fromUtf8("/.config/アプリケーション ウィザードで生成されたローカル アプリケーション/Corvastin.conf");
}

} // namespace e2e
