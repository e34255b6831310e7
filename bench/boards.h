#pragma once

// Boards for the benchmarks: stacks of blocks in which no player has four
// in a line, so a click on top of them places a block and plays on.

#include "game/board_state.h"

namespace bench {


// Clears `board` and fills its bottom `rows` rows with codes 0 ..
// players - 1 such that no line of four exists.
void FillWithoutLines(CBoardState& board, int rows, int players);

} // namespace bench
