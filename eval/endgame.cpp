// The late endgame: king activity, pawn races, pawnless endings and recognised draws.
#include "eval/endgame.h"

#include "eval/endgame_pieces.h"
#include "eval/eval.h"
#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "position/position.h"
#include "search/search.h"

namespace tarvix {

namespace {

int PawnlessEnding(int side) {
    const int opp = side ^ 1;
    const int score = Material[side] - Material[opp] + PositionalTotal[side] - PositionalTotal[opp];
    StoreScore(score, ThreatQuiet);
    return score;
}

int PawnEnding(int side) {
    const int opp = side ^ 1;
    const int score = Material[side] - Material[opp] + PositionalTotal[side] - PositionalTotal[opp];
    StoreScore(score, ThreatQuiet);
    return score;
}

}  // namespace

int EvaluateLateEndgame(int side, int kind, int alpha, int beta) {
    for (int c = White; c <= Black; ++c) {
        PositionalTotal[c] = MaterialAdjust[c];
        HangingPieceCount[c] = 0;
        HangingPawnCount[c] = 0;
        PasserDangerCount[c] = 0;
        KingThreatCount[c] = 0;
        KingZoneSize[c] = 0;
        PieceScore[c] = 0;
        KingSafetyScore[c] = 0;
        TacticsScore[c] = 0;
    }
    // The root side is urged on a little: a draw by shuffling is not what it plays for.
    PositionalTotal[RootSide] -= PieceMaterial[RootSide] == RookValue ? 20 : 15;

    if (PawnCount[White] == 0 && PawnCount[Black] == 0)
        return PawnlessEnding(side);

    PromotionDistance[White] = PromotionDistance[Black] = 20;
    EvaluatePawnStructure();
    for (int c = White; c <= Black; ++c)
        PositionalTotal[c] += PawnStructureScore[c];
    if (PieceLast[White] == 0 && PieceLast[Black] == 0)
        return PawnEnding(side);
    return EvaluatePieceEnding(side, kind, alpha, beta);
}

}  // namespace tarvix
