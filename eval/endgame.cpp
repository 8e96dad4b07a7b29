// The late endgame: king activity, pawn races, pawnless endings and recognised draws.
#include "eval/endgame.h"

#include "eval/eval.h"
#include "eval/evaluate.h"
#include "position/position.h"

namespace tarvix {

int EvaluateLateEndgame(int side, int /*kind*/, int /*alpha*/, int /*beta*/) {
    const int opp = side ^ 1;
    const int score = Material[side] - Material[opp] + MaterialAdjust[side] - MaterialAdjust[opp];
    StoreScore(score, ThreatQuiet);
    return score;
}

}  // namespace tarvix
