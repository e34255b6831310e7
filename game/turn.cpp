/*
 * Defines the turn counter that the board rules share.
 */
#include "game/turn.h"

// With 3, a two-player game opens with player 1 (3 % 2) and a three-player game with player 0 (3 %
// 3).
int g_nTurn = 3;
