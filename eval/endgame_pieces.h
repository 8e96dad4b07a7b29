// Late endgames with pieces and pawns.
#pragma once

namespace tarvix {

// The late-endgame branch for positions with pawns and at least one knight, bishop, rook or
// queen, with Evaluate's arguments. Entered with PositionalTotal holding the material
// adjustments, the root-side term and the static pawn structure; returns the score for side
// and stores it with its threat code, unless a lazy exit answers first.
int EvaluatePieceEnding(int side, int kind, int alpha, int beta);

}  // namespace tarvix
