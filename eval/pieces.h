// The piece tables shared by the piece terms of every phase.
#pragma once

#include <array>
#include <cstdint>

namespace tarvix {

// Knight placement, [colour][square].
extern const std::array<int8_t, 64> KnightTable[2];
// Bonus by the number of squares a bishop reaches, 10 and more read the last entry.
extern const int BishopReachTable[11];
// A rook behind its own pawn, by the pawn's relative rank.
extern const int RookBehindPawnTable[8];
// 1 on a1, h1, a8 and h8.
extern const std::array<uint8_t, 64> CornerSquare;

}  // namespace tarvix
