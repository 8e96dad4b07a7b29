// Pawn structure: the cached static layer and the per-pawn terms.
#pragma once

#include <cstdint>

namespace tarvix {

// The static layer with the pawn cache: sets PawnStructureScore of both colours, the per-file
// flags, PassedPawnFlags, the extreme pawn files and the king-shelter indexes.
void EvaluatePawnStructure();
// The pawn-cache entry's second word: a hash of where the pawns of both colours stand.
uint32_t PawnPlacementCheck();
// The uncached static pass for one colour: classifies its front pawns into PawnFileFlags, sets
// its PassedPawnFlags bit, its extreme pawn files and its shelter indexes; returns its score.
int PawnStructurePass(int side);
// The per-pawn terms of a full evaluation; needs the attack maps.
void EvaluatePawnTerms(int side);
// The per-pawn terms of a late endgame with pieces; needs the attack maps.
void EvaluateEndgamePawnTerms(int side);

}  // namespace tarvix
