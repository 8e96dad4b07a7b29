// Late endgames with pieces and pawns.
#pragma once

namespace tarvix {

// The late-endgame branch for positions with pawns and at least one knight, bishop, rook or
// queen, with Evaluate's arguments. Entered with PositionalTotal holding the material
// adjustments, the root-side term and the static pawn structure; returns the score for side
// and stores it with its threat code, unless its lazy exit answers first (EvalExit tells).
int EvaluatePieceEnding(int side, int kind, int alpha, int beta);

// The score for side from PositionalTotal as it stands, after the rules for particular endings
// (a lone minor against pawns, bishop and pawns against pawns, rook endings, rook against a
// pawnless minor, bishops of opposite colours); a recognised draw sets both totals to 0. Needs
// the attack maps and the pawn flags.
int PieceEndingScore(int side);

// The late-endgame scores of the piece of colour Us on sq; each writes SafeSquares[sq] for the
// piece-safety test. They need the attack maps, the pawn flags and DarkSquarePawnCount.
template <int Us>
int EndgameKnightEval(int sq);
template <int Us>
int EndgameBishopEval(int sq);
template <int Us>
int EndgameRookEval(int sq);

// The rook-ending terms for strong (more material, black when equal) against weak, each with
// one rook and nothing else but pawns; adds to PositionalTotal of both colours.
void EvaluateRookEnding(int strong, int weak, int strongKing, int weakKing);

}  // namespace tarvix
