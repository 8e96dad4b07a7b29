// Piece placement, mobility and piece safety.
#pragma once

namespace tarvix {

// Scores side's knights, bishops, rooks and queens, from the last piece-list entry down, into
// PieceScore, MobilityScore and TacticsScore; needs the attack maps.
void EvaluatePieces(int side);
// Attacked, undefended and pinned piece on sq of the given kind; a score for TacticsScore.
int PieceSafety(int sq, int kind);

}  // namespace tarvix
