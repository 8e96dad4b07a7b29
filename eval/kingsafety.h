// King safety and its cheap estimate.
#pragma once

#include <array>
#include <cstdint>

namespace tarvix {

// The pawn-shelter indexes of side from its pawns alone; called by the static pawn pass.
void ComputeShelter(int side);
// The king safety of side (the caller clamps it to at most 0); raises KingThreatCount.
int KingSafety(int side);
// Adds the cheap king-danger estimate to KingSafetyEstimate of both colours.
void EstimateKingSafety();

// King placement when the enemy has no attacking force left, [colour][square]; also the king
// table of the late endgame.
extern const std::array<int8_t, 64> EndgameKingTable[2];

}  // namespace tarvix
