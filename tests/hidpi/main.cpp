// The main of the high-density test binary. The scale factor has to be in
// the environment before the QApplication exists, so these tests cannot
// share a binary with the ratio-1 ones.

#include "tests/support/qt_tests.h"

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_SCALE_FACTOR", "2", 1);
    return RunQtTests(argc, argv);
}
