// Static attack tests on the current position.
#pragma once

#include "position/position.h"

namespace tarvix {

// 1 when a piece, pawn or king of by attacks sq (a piece on sq itself does not count); reads
// the piece lists as well as the board.
int SquareAttacked(int sq, int by);
int AttackerCount(int sq, int by);
int QueenOnLine(int sq, int by);
// 1 when the piece on sq (just moved there) threatens something of target; balance is the
// mover's Material minus the target's.
int MoveThreat(int sq, int target, int balance, bool mateTest);
int WinnableValue(int sq, int by);

inline bool InCheck(int side) {
    return SquareAttacked(PieceList[side][0], side ^ 1) != 0;
}

}  // namespace tarvix
