// The endgame-tablebase adapter called by the search.
#pragma once

namespace tarvix {

// True with *score (side to move's view, mate scores as the search keeps them) when the
// tablebases know the current position.
bool TbProbe(int whiteToMove, int* score);

}  // namespace tarvix
