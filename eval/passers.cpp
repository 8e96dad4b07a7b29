// Passed pawns: their advance, support, blockers, the king race and outside passers.
#include "eval/passers.h"

namespace tarvix {

void EvaluatePassedPawns() {}

}  // namespace tarvix
