// The window system the program asks the toolkit for, from its arguments
// and its environment: X11 wherever an X display is there, the user's own
// choice always first. And the watch over the toolkit's start, which
// holds back what Qt says until the start is over.

#include "framework/platform/window_system_start.h"

#include <gtest/gtest.h>

#include <QString>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

namespace {

// One row of the table: a start described by its arguments and variables, what the X probe
// replies, and the platform request that should come out.
struct PlatformCase {
    const char* name;
    QStringList args;
    std::vector<std::pair<const char*, const char*>> env;
    // The probe's reply matters only once there is an X display to ask about: the row with only
    // Wayland has true here and still expects no request.
    bool xAnswers;
    const char* expected; // "" leaves the toolkit's choice as it is
};

TEST(ChooseWindowSystem, XWhereverThereIsAnXDisplayAndTheUserNamedNoPlatform)
{
    const QStringList none;
    const PlatformCase cases[] = {
        {"an X session", none, {{"DISPLAY", ":0"}}, true, "xcb"},
        {"a Wayland session with XWayland", none, {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, true, "xcb"},
        {"only Wayland", none, {{"WAYLAND_DISPLAY", "wayland-0"}}, true, ""},
        {"a Wayland session whose X display does not answer", none,
         {{"DISPLAY", ":9"}, {"WAYLAND_DISPLAY", "wayland-0"}}, false, ""},
        // Without Wayland there is nothing else to try: the display check
        // then says why no window can be shown.
        {"an X display that does not answer, and no Wayland", none, {{"DISPLAY", ":9"}}, false, "xcb"},
        {"no display at all", none, {}, true, ""},
        {"an empty DISPLAY beside Wayland", none, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wayland-0"}}, true, ""},
        {"-display names an X display in a Wayland session", {"-display", ":3"},
         {{"WAYLAND_DISPLAY", "wayland-0"}}, true, "xcb"},
        {"QT_QPA_PLATFORM wins", none,
         {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", "wayland"}}, true, ""},
        {"QT_QPA_PLATFORM offscreen wins", none, {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "offscreen"}}, true, ""},
        {"an empty QT_QPA_PLATFORM names nothing", none,
         {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", ""}}, true, "xcb"},
        {"-platform wins", {"-platform", "wayland"}, {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, true, ""},
        {"--platform wins", {"game.dat", "--platform", "wayland"},
         {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, true, ""},
    };
    for (const PlatformCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A default-built environment is empty, so the variables of the machine that runs the
        // tests stay out. A variable a row leaves out is unset, which is a different input from
        // one that is inserted with an empty value.
        QProcessEnvironment env;
        for (const auto& [key, value] : c.env)
            env.insert(QString::fromLatin1(key), QString::fromLatin1(value));
        // The probe ignores the display name it is given and returns the row's answer, so no X
        // server is needed.
        const fw::WindowSystemChoice plan = fw::ChooseWindowSystem(c.args, env, [&](const QByteArray&) { return c.xAnswers; });
        // QByteArray compares a null and an empty array as equal, so either one satisfies a row
        // that expects "".
        EXPECT_EQ(plan.request, QByteArray(c.expected));
    }
}

TEST(ChooseWindowSystem, SaysWhyNoWindowCanBeShownBeforeTheToolkitStartsAndWhatItIsToOpen)
{
    struct Case {
        const char* name;
        QStringList args;
        std::vector<std::pair<const char*, const char*>> env;
        // std::nullopt means that nothing is known to be wrong yet. It does not compare equal to
        // an empty text, so a failure without words would not pass.
        std::optional<QString> failure;
        // The display to open, empty where none is to be. With "-display :3" and DISPLAY=":0" it
        // is ":3", as the argument outranks the variable.
        const char* xDisplay;
        // Unlike the request in the table above, this also carries a name the user gave:
        // "-platform garbage" yields "garbage".
        const char* platform;
    };
    const QString noDisplay = QStringLiteral("cannot show a window: no display (DISPLAY is not set)");
    const QString noPlatform = QStringLiteral("cannot show a window: -platform names no platform");
    const Case cases[] = {
        {"an X display", {}, {{"DISPLAY", ":0"}}, std::nullopt, ":0", "xcb"},
        {"-display names the X display", {"-display", ":3"}, {{"DISPLAY", ":0"}}, std::nullopt, ":3", "xcb"},
        {"no display at all", {}, {}, noDisplay, "", ""},
        {"xcb named without a display", {"-platform", "xcb"}, {}, noDisplay, "", "xcb"},
        {"a lone -platform", {"game.dat", "-platform"}, {{"DISPLAY", ":0"}}, noPlatform, "", ""},
        {"another platform, which Qt checks itself", {"-platform", "garbage"}, {}, std::nullopt, "", "garbage"},
        {"an empty -platform", {"-platform", ""}, {{"DISPLAY", ":0"}}, std::nullopt, "", ""},
        {"only Wayland", {}, {{"WAYLAND_DISPLAY", "wayland-0"}}, std::nullopt, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env;
        for (const auto& [key, value] : c.env)
            env.insert(QString::fromLatin1(key), QString::fromLatin1(value));
        // The probe agrees to every display, so each expected failure comes from the arguments and
        // variables alone.
        const fw::WindowSystemChoice plan = fw::ChooseWindowSystem(c.args, env, [](const QByteArray&) { return true; });
        EXPECT_EQ(plan.failure, c.failure);
        EXPECT_EQ(plan.xDisplay, QByteArray(c.xDisplay));
        EXPECT_EQ(plan.platform, QByteArray(c.platform));
    }
}

// What reached the message handler that was there before the watch.
std::vector<std::pair<QtMsgType, QString>> g_said;

// Qt takes a plain function pointer as its message handler, which cannot capture anything, so the
// messages are gathered in a global.
void Note(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    g_said.emplace_back(type, text);
}

TEST(StartGuard, HoldsWhatTheToolkitSaysUntilItsStartIsOverThenPassesItOnInOrder)
{
    // The global outlives a single run of the test, so a repeated run has to start from an empty
    // list.
    g_said.clear();
    // Note has to be in place before the guard is built, so that it is the earlier handler to
    // which the held messages go.
    const QtMessageHandler before = qInstallMessageHandler(Note);
    {
        // The inner block sets the guard's lifetime: nothing in it declares the start over, so the
        // two messages have to come out when the guard is destroyed.
        const fw::StartGuard watch(":0", QStringLiteral("corvastin: cannot show a window"),
                                   QStringLiteral("corvastin: cannot show a window"), nullptr);
        qWarning("first");
        qInfo("second");
        // Without this check a guard that passed everything straight on would satisfy the final
        // comparison as well.
        EXPECT_TRUE(g_said.empty());
    }
    // Sent once the guard is gone: it has to reach Note directly and land behind the two released
    // messages.
    qWarning("after");
    qInstallMessageHandler(before);
    const std::vector<std::pair<QtMsgType, QString>> expected = {
        {QtWarningMsg, QStringLiteral("first")}, {QtInfoMsg, QStringLiteral("second")},
        {QtWarningMsg, QStringLiteral("after")}};
    // Compares severity, text and order together, so a held info message released as a warning
    // would fail.
    EXPECT_EQ(g_said, expected);
}

} // namespace
