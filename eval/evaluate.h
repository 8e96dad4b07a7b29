// The static evaluation: entry, material and development adjustments, score cache, lazy exits.
#pragma once

namespace tarvix {

// The call kind of the search's frontier test and the root evaluation: such calls check for
// en-prise pieces before taking a lazy exit. Every other kind is a quiescence call.
constexpr int ThreatAwareCall = -64;

// Scores the position for side to move in centipawns. alpha and beta are the caller's window,
// read only by the lazy exits and the cache's threat rule. Sets MaterialAtPly[Ply] and
// ThreatCode.
int Evaluate(int side, int kind, int alpha, int beta);

// 31 when a piece of side worth more than gap (rounded up past 300) can be won, or the enemy
// queen reaches a weak square next to side's king; else 0.
int ThreatCheck(int side, int gap);

// What owner's passed pawn on file may still be worth, by the rank of its front pawn: the lazy
// exits widen their margin by it.
int PasserLazyValue(int owner, int file);

// Writes score and threat into the score-cache entry the current evaluation probed.
void StoreScore(int score, int threat);

}  // namespace tarvix
