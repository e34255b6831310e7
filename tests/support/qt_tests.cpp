/*
 * Builds the QApplication before GoogleTest reads the arguments, so Qt has already taken its own
 * options out of argv.
 */
#include "tests/support/qt_tests.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int RunQtTests(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
