// Definitions of the piece values and the tables every position shares.
#include "position/position.h"

namespace tarvix {

alignas(CacheLine) Position MainPosition;

int16_t PawnValue = 100, KnightValue = 315, BishopValue = 320, RookValue = 525, QueenValue = 1000;
int16_t PieceValue[7] = {0, 100, 315, 320, 525, 1000, 0};
// Knight and bishop are equal here, so AddMove does not score taking one with the other as losing.
int16_t OrderValue[7] = {0, 100, 315, 315, 525, 1000, 0};

// Must point to allocated tables before BuildBoardTables runs.
RayTable* RayNextSquare = nullptr;
RayTable* RayNextDirection = nullptr;
int16_t KingDistance[64][64];
int16_t TaxiDistance[64][64];

Key HashKeys[2][6][64][2];

}  // namespace tarvix
