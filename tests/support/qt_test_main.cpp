// The main of every in-process GUI test binary.

#include "tests/support/qt_tests.h"

int main(int argc, char** argv)
{
    return RunQtTests(argc, argv);
}
