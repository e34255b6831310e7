#pragma once

// What the program answers on its terminal without starting: its usage for
// --help and its name and version for --version, on standard output, read
// before the toolkit starts so that both work with no display at all.

#include <optional>

// The exit status once --help or --version has been answered (0, or 1 when
// standard output could not take the text); nullopt when the arguments
// ask for neither and the program is to start.
std::optional<int> AnswerInfoRequest(int argc, char** argv);
