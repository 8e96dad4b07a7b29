// The late endgame.
#pragma once

namespace tarvix {

// The evaluation of a late endgame (Phase 3), entered from Evaluate after its cache probe
// missed, with Evaluate's arguments; stores its score into the probed cache entry.
int EvaluateLateEndgame(int side, int kind, int alpha, int beta);

}  // namespace tarvix
