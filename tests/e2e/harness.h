#pragma once

// A fixture that runs the built program as a user would, in an X server of
// its own. Each test gets a fresh Xvfb (on a free display, which Xvfb picks
// and reports through -displayfd), a fresh HOME with its own configuration
// folder, and the program started with them. Windows are found by title
// with xdotool, keys and clicks go through the X server's test extension,
// and the screen is read from screenshots, which are kept under
// e2e-screenshots/<test>/ in the build folder.
//
// Every wait has a deadline. A wait that runs out takes a screenshot and
// names it in its failure message; a failed test also leaves a last one.

#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <sys/types.h>

namespace e2e {

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class Session : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program with `arguments`.
    void Start(const QStringList& arguments = {});
    // The program's exit status, or nothing if it is still running after
    // `timeoutMs`.
    std::optional<int> WaitForExit(int timeoutMs = 10000);

    // The first visible window whose whole title is `title`, waiting for it
    // up to `timeoutMs`; 0 (after a recorded failure) when none comes.
    unsigned long WaitForWindow(const QString& title, int timeoutMs = 10000);
    // True once no visible window has this title (waiting up to `timeoutMs`).
    bool WaitForNoWindow(const QString& title, int timeoutMs = 10000);
    // The visible windows with this title now.
    QList<unsigned long> Windows(const QString& title);
    Geometry GeometryOf(unsigned long window);

    // Keyboard focus on `window`, then the keys (xdotool names: "ctrl+n").
    void Keys(unsigned long window, const QString& keys);
    void Type(unsigned long window, const QString& text);
    // The keys to whichever window has the keyboard now.
    void Press(const QString& keys);
    void Click(int x, int y);

    // A screenshot of the whole screen, saved as `name`.png; its path.
    QString Screenshot(const QString& name);
    QImage Grab(const QString& name);
    // " (screenshot: ..., program output: ...)" with a fresh screenshot.
    QString Evidence(const QString& name);

    QString Home() const { return m_home.path(); }
    QString SettingsFile() const;

private:
    // A private X server that answers, tried a few times.
    bool StartXvfb();
    bool LaunchXvfb();
    QString RunTool(const QString& program, const QStringList& arguments, int timeoutMs = 5000,
                    bool* ok = nullptr);
    static void Stop(pid_t& pid, int timeoutMs);

    QTemporaryDir m_home;
    QString m_display;
    QString m_shots;
    QString m_log;
    int m_nShot = 0;
    pid_t m_xvfb = -1;
    pid_t m_program = -1;
    std::optional<int> m_exit;
};

} // namespace e2e
