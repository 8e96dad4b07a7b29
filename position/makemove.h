// Playing and taking back moves with every position array and key kept incrementally.
#pragma once

#include "position/position.h"

namespace tarvix {

void Make(int side, const MoveEntry& entry);
void Unmake(int side, const MoveEntry& entry);

// The side to move passes: a game-record entry with move 0 that counts as irreversible, so no
// repetition is found across it. The keys do not change.
void MakeNullMove();
void UnmakeNullMove();

enum CastleMode { CastleCheck = 0, CastlePlay = 1, CastleTakeBack = 2 };
bool Castle(int side, int kingFrom, int kingTo, CastleMode mode);

}  // namespace tarvix
