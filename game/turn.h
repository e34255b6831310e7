#pragma once

// The turn counter: the one process-wide variable of the game. It holds 3
// when the process starts; every game start sets it to 3 again and every
// accepted placement adds 1. The current player is g_nTurn mod the number
// of players, computed afresh wherever it is needed.
extern int g_nTurn;
