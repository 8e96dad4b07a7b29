// The endgame-tablebase adapter called by the search.
#pragma once

namespace tarvix {

// True with *score (side to move's view, mate scores as the search keeps them) when the
// tablebases know the current position.
bool TbProbe(int whiteToMove, int* score);

// The search score of a tablebase value v (see platform/egtb.h) at a node of the given ply:
// 0 for a draw, else the score of a mate at the ply that the table's distance reaches.
int TbScore(int v, int ply);

}  // namespace tarvix
