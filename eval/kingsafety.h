// King safety and its cheap estimate.
#pragma once

namespace tarvix {

// The pawn-shelter indexes of side from its pawns alone; called by the static pawn pass.
void ComputeShelter(int side);
// The king safety of side (the caller clamps it to at most 0); raises KingThreatCount.
int KingSafety(int side);
// Adds the cheap king-danger estimate to KingSafetyEstimate of both colours.
void EstimateKingSafety();

}  // namespace tarvix
