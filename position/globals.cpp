// Definitions of the position arrays, the move storage and the board tables.
#include "position/position.h"

namespace tarvix {

// Holds the single global position, its game record and the move stack, which move making updates
// in place and the generators read.
uint8_t Board[64];
uint8_t SquareColor[64];
uint8_t SideToMove = White;
int8_t PieceList[2][64];
// Index of the last piece, not a count: the king holds index 0, so a bare king gives 0.
int8_t PieceLast[2];
int8_t PawnList[2][64];
int8_t PawnCount[2];
int8_t PieceIndex[64];
int8_t PieceCount[2][8];
int16_t Material[2];
int16_t PieceMaterial[2];
int8_t PawnFileCount[2][8];
int8_t PawnFileRankSum[2][8];
int8_t PawnAttackCount[2][65];
int16_t SquareMoveCount[64];
int16_t CastleDone[2];
int8_t EpSquare = -1;
Key PositionKey;
Key PositionLock;
Key PawnKey;
int16_t GameMoveCount;
int16_t LastIrreversible;
GameRecordEntry GameRecord[GameRecordSize];
int8_t Ply = 1;

MoveEntry MoveStack[MoveStackSize];
int16_t PlyMoveStart[PlyArraySize];
int MoveStackTop;
int16_t HashMove;
int16_t Killer1[PlyArraySize];
int16_t Killer2[PlyArraySize];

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
