// The late endgame.
#pragma once

namespace tarvix {

// King, bishop and knight against the bare king: the bonus of the strong side (king on kS,
// bishop on bishop) for driving the bare king on kW to a corner the bishop can mate in, with
// its own king near.
int BishopKnightMate(int kS, int kW, int bishop);

}  // namespace tarvix
