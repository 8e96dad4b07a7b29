// Passed pawns.
#pragma once

namespace tarvix {

// Fills PassedPawnScore of the colours that PassedPawnFlags names, weighted, with the outside
// passer bonus; raises HangingPieceCount and PasserDangerCount. Needs the attack maps.
void EvaluatePassedPawns();
// The variant for endings with kings and pawns only: no weight, and it records
// PromotionDistance and PromotionSquare for the pawn races.
void EvaluateEndgamePassedPawns();
// 1 when the enemy king catches colour's passed pawn on sq by the rule of the square, 0 when
// the pawn outruns it; the side to move is EvalSide.
int PasserCaught(int sq, int colour);

}  // namespace tarvix
