#pragma once

// Runs the GoogleTest tests of a binary in a QApplication on Qt's offscreen
// platform, unless the environment names another platform. The platform is
// picked here, before the QApplication exists, because ctest's test
// discovery runs the binary without the test environment. Closing a test's
// last window, even a dialog, ends nothing.
int RunQtTests(int argc, char** argv);
