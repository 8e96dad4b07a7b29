// The late endgame.
#pragma once

namespace tarvix {

// Other pieces against the bare king: the bonus of the strong side (king on kS) for bringing
// its king near the bare king on kW and driving that one to the edge.
int BareKingDrive(int kS, int kW);

// King, bishop and knight against the bare king: the bonus of the strong side (king on kS,
// bishop on bishop) for driving the bare king on kW to a corner the bishop can mate in, with
// its own king near.
int BishopKnightMate(int kS, int kW, int bishop);

}  // namespace tarvix
