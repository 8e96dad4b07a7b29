// Test helpers: loading a FEN into the engine and capturing the position arrays for comparison.
#pragma once

#include <cstdint>
#include <string>

#include "position/position.h"

namespace tarvix {

// Builds the engine tables once per process, then starts a new game and sets the position from
// fen (placement, side, castling, en passant, optionally the two counters). Ply is set to 1 with
// an empty move list below it, HashMove and the killers are cleared, and PieceCount is recounted
// from the board as it is before a search. Returns false when the set-up was rejected.
bool LoadFen(const char* fen);

// Counts the pieces of each side and kind on the board.
void CountPieces(int8_t counts[2][8]);

// Every array of the position, as the make/unmake and set-up code leave it.
struct PositionSnapshot {
    uint8_t board[64];
    uint8_t squareColor[64];
    uint8_t sideToMove;
    int8_t pieceList[2][64];  // entries 0..pieceLast used, the rest cleared
    int8_t pieceLast[2];
    int8_t pawnList[2][64];  // entries 1..pawnCount used, the rest cleared
    int8_t pawnCount[2];
    int8_t pieceIndex[64];  // only for occupied squares, the rest cleared
    int8_t pieceCount[2][8];
    int16_t material[2];
    int16_t pieceMaterial[2];
    int8_t pawnFileCount[2][8];
    int8_t pawnFileRankSum[2][8];
    int8_t pawnAttackCount[2][64];  // the off-board sink is left out: it is never read
    int16_t squareMoveCount[64];
    int16_t castleDone[2];
    int8_t epSquare;
    Key positionKey;
    Key positionLock;
    Key pawnKey;
    int16_t gameMoveCount;
    int16_t lastIrreversible;
};

PositionSnapshot SnapshotPosition();

enum class ListOrder {
    Exact,  // piece and pawn lists must match entry for entry
    AsSet,  // the same squares in any order, king at entry 0, PieceIndex matching the lists
};

// Empty when the snapshots agree, else a description of every difference found.
std::string DescribeDifferences(const PositionSnapshot& expected, const PositionSnapshot& actual,
                                ListOrder order);

// The position expected after side's move m has been made and taken back from before: the same
// position, with a piece restored by the take-back moved to the end of its list.
PositionSnapshot ExpectedAfterTakeBack(const PositionSnapshot& before, int side,
                                       const MoveEntry& m);

}  // namespace tarvix
