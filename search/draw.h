// Draw recognition: the fifty-move rule, repetitions and perpetual check.
#pragma once

namespace tarvix {

// True when the node at the current ply is drawn by the fifty-move rule or a repetition.
bool DrawByRule();
int PerpetualCheck(int side);
// The score of a drawn node for the side to move: the contempt for the root side.
int DrawScore(int side);

}  // namespace tarvix
