// Pawn structure: the cached static layer and the per-pawn terms.
#pragma once

namespace tarvix {

// The static layer with the pawn cache: sets PawnStructureScore of both colours, the per-file
// flags, PassedPawnFlags and the king-shelter indexes.
void EvaluatePawnStructure();
// The per-pawn terms of a full evaluation; needs the attack maps.
void EvaluatePawnTerms(int side);

}  // namespace tarvix
