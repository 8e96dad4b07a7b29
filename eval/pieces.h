// Piece placement, mobility and piece safety.
#pragma once

#include <array>
#include <cstdint>

namespace tarvix {

// Scores side's knights, bishops, rooks and queens, from the last piece-list entry down, into
// PieceScore, MobilityScore and TacticsScore; needs the attack maps.
void EvaluatePieces(int side);
// The evaluators of the piece on sq, by its kind: its placement score for PieceScore. They also
// add to MobilityScore, TacticsScore and HangingPieceCount, write SafeSquares[sq] and collect
// the king-safety values.
int KnightEval(int sq);
int BishopEval(int sq);
int RookEval(int sq);
int QueenEval(int sq);
// Penalty for the piece on sq being pinned, or x-rayed to a piece behind it that is not held.
int PinPenalty(int sq);
// Attacked, undefended and pinned piece on sq of the given kind; a score for TacticsScore. Reads
// SafeSquares[sq], which the piece's evaluator has just written.
int PieceSafety(int sq, int kind);

// Knight placement, [colour][square].
extern const std::array<int8_t, 64> KnightTable[2];
// Bonus by the number of squares a bishop reaches, 10 and more read the last entry.
extern const int BishopReachTable[11];
// A rook behind its own pawn, by the pawn's relative rank.
extern const int RookBehindPawnTable[8];
// 1 on a1, h1, a8 and h8.
extern const std::array<uint8_t, 64> CornerSquare;

}  // namespace tarvix
