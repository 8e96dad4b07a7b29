// Passed pawns.
#pragma once

namespace tarvix {

// Fills PassedPawnScore of the colours that PassedPawnFlags names, weighted; needs the attack
// maps.
void EvaluatePassedPawns();

}  // namespace tarvix
