// The late endgame.
#pragma once

namespace tarvix {

// The evaluation of a late endgame (Phase 3), entered from Evaluate after its cache probe
// missed, with Evaluate's arguments; stores its score into the probed cache entry unless it
// recognises a draw that must not be cached.
int EvaluateLateEndgame(int side, int kind, int alpha, int beta);

// King, bishop and knight against the bare king: the bonus of the strong side (king on kS,
// bishop on bishop) for driving the bare king on kW to a corner the bishop can mate in, with
// its own king near.
int BishopKnightMate(int kS, int kW, int bishop);

// King and pawns on one file against the bare king: the value for colour c with p its most
// advanced pawn; 0 when the defender holds the draw. Reads EvalSide as the side to move.
int EvaluateKingPawnKing(int c, int p);

}  // namespace tarvix
