#pragma once

// Whether a UTF-8 text survives the trip to code page 932 and back, checked
// with the C library's iconv: the program's texts are defined in that
// encoding, so each must have a form in it.

#include <gtest/gtest.h>

testing::AssertionResult RoundTripsThroughCp932(const char* utf8);
