// The program's whole start-up with one of the resources its main frame needs
// taken out of its module: the user reads "Failed to create empty document.",
// the start-up fails with a non-zero exit status, and no window is left.
// One case per test, since the application object is the program's one
// global and a start-up registers its document template with it for good.

#include "app/corvastin_app.h"
#include "framework/core/constants.h"
#include "framework/docview/frame_window.h"
#include "res/program_resources.h"
#include "res/resource.h"
#include "tests/framework/shell_test_support.h"
#include "tests/support/modal.h"
#include "tests/support/trimmable_module.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Missing {
    const char* name;
    void (*drop)(test::TrimmableModule&);
};

void PrintTo(const Missing& missing, std::ostream* out)
{
    *out << missing.name;
}

class MissingResource : public testing::TestWithParam<Missing> {};

TEST_P(MissingResource, EndsTheStartUpWithTheFrameworksMessageAndNoWindow)
{
    shelltest::Scratch scratch;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.Path("config"));
    test::TrimmableModule trimmed{ProgramResources()};
    GetParam().drop(trimmed);

    test::MessageBoxInfo told;
    int boxes = 0;
    test::OnNextModal([&](QWidget* modal) {
        ++boxes;
        told = test::ReadMessageBox(modal);
        test::PressKey(modal, Qt::Key_Return);
    });
    // Should the start-up succeed after all, its window is closed, so that
    // the test fails instead of waiting in the event loop.
    QTimer::singleShot(5000, qApp, [] {
        if (theApp.MainWindow() != nullptr)
            theApp.MainWindow()->close();
    });
    char name[] = "corvastin";
    char* argv[] = {name, nullptr};
    EXPECT_NE(theApp.Run(1, argv), 0);

    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(told.isMessageBox);
    EXPECT_EQ(told.caption, "Corvastin");
    EXPECT_EQ(told.text, "Failed to create empty document.");
    EXPECT_EQ(theApp.MainWindow(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->isVisible()) << qPrintable(window->metaObject()->className());
}

INSTANTIATE_TEST_SUITE_P(
    Resources, MissingResource,
    testing::Values(Missing{"ToolBar128", [](test::TrimmableModule& m) { m.DropToolBar(IDR_MAINFRAME); }},
                    Missing{"Bitmap128", [](test::TrimmableModule& m) { m.DropBitmap(IDR_MAINFRAME); }},
                    Missing{"CapsIndicatorText",
                            [](test::TrimmableModule& m) { m.DropString(fw::ID_INDICATOR_CAPS); }},
                    Missing{"ScrollIndicatorText",
                            [](test::TrimmableModule& m) { m.DropString(fw::ID_INDICATOR_SCRL); }}),
    [](const testing::TestParamInfo<Missing>& info) { return std::string(info.param.name); });

} // namespace
