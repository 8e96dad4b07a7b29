// Passed pawns: their advance, support, blockers, the king race and outside passers.
#include "eval/passers.h"

namespace tarvix {

void EvaluatePassedPawns() {}

void EvaluateEndgamePassedPawns() {}

int PasserCaught(int /*sq*/, int /*colour*/) {
    return 1;
}

}  // namespace tarvix
