// The late endgame.
#pragma once

namespace tarvix {

// The evaluation of a late endgame (Phase 3), entered from Evaluate after its cache probe
// missed, with Evaluate's arguments; stores its score into the probed cache entry unless it
// recognises a draw that must not be cached.
int EvaluateLateEndgame(int side, int kind, int alpha, int beta);

}  // namespace tarvix
