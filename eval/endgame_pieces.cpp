// Late endgames with pieces: king placement, the material deficit, a lazy exit, simplified
// piece terms, the threat code and the special endings.
#include "eval/endgame_pieces.h"

#include "eval/eval.h"
#include "eval/evaluate.h"
#include "position/position.h"

namespace tarvix {

int EvaluatePieceEnding(int side, int /*kind*/, int /*alpha*/, int /*beta*/) {
    const int opp = side ^ 1;
    const int score = Material[side] - Material[opp] + PositionalTotal[side] - PositionalTotal[opp];
    StoreScore(score, ThreatQuiet);
    return score;
}

}  // namespace tarvix
