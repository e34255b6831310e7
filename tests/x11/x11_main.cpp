// The main of the X11 test binary: starts a private Xvfb (a free display
// number, picked by the server itself) and a private session bus, points
// DISPLAY and the bus address at them and Qt at its xcb platform, runs the
// tests and stops both. Listing the tests, as ctest's discovery does, needs
// neither.
//
// The bus makes the session one that offers a global menu, as Plasma and
// Unity do: a registrar owns its well-known name there, so Qt would move a
// menu bar out of its window unless the window keeps it.

#include <QApplication>
#include <QDBusConnection>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A server process that names itself on a pipe: in its command line "{fd}"
// stands for the number of the pipe's write end, and the first line the
// server writes there (once it accepts clients) is its name. Stopped when
// the object goes.
class Server {
public:
    // Empty name when the server could not be started.
    explicit Server(std::vector<std::string> args)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        for (std::string& arg : args)
            if (std::size_t at = arg.find("{fd}"); at != std::string::npos)
                arg.replace(at, 4, std::to_string(fds[1]));
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            std::vector<char*> argv;
            for (std::string& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        if (m_pid < 0) {
            close(fds[0]);
            return;
        }
        std::string name;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            name += c;
        close(fds[0]);
        m_name = name;
    }

    ~Server()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    const std::string& Name() const { return m_name; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QApplication app(argc, argv);
        return RUN_ALL_TESTS();
    }
    Server xvfb({"Xvfb", "-displayfd", "{fd}", "-noreset", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (xvfb.Name().empty()) {
        std::fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    Server bus({"dbus-daemon", "--session", "--nofork", "--print-address={fd}"});
    if (bus.Name().empty()) {
        std::fprintf(stderr, "could not start dbus-daemon\n");
        return 1;
    }
    setenv("DISPLAY", (":" + xvfb.Name()).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("XAUTHORITY");
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.Name().c_str(), 1);
    int result = 0;
    {
        QApplication app(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        // The registrar on a connection of its own, as it would be in a
        // process of its own; it need not answer, only hold the name.
        QDBusConnection registrar = QDBusConnection::connectToBus(QString::fromStdString(bus.Name()),
                                                                  QStringLiteral("registrar"));
        if (!registrar.registerService(QStringLiteral("com.canonical.AppMenu.Registrar"))) {
            std::fprintf(stderr, "could not take the global-menu registrar's name on the session bus\n");
            return 1;
        }
        result = RUN_ALL_TESTS();
    }
    return result;
}
