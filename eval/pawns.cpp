// Pawn structure: doubled, isolated, backward, passed and weak pawns with the pawn cache, and
// the per-pawn terms that depend on the pieces.
#include "eval/pawns.h"

#include <cstring>

#include "eval/eval.h"
#include "position/position.h"

namespace tarvix {

void EvaluatePawnStructure() {
    // TODO(#5)
    PawnStructureScore[White] = PawnStructureScore[Black] = 0;
    std::memset(PawnFileFlags, 0, sizeof(PawnFileFlags));
    PassedPawnFlags = 0;
}

void EvaluatePawnTerms(int /*side*/) {
    // TODO(#5)
}

}  // namespace tarvix
