// The think driver: iterative deepening at the root and the "bestmove" reply.
#pragma once

namespace tarvix {

void Think();
// Fills PvLine[k..] from the transposition tables for side to move at the current position.
void ExtractPv(int side, int k);
// The bound a root move after the first must beat to replace the best move of score alpha.
int RaisedBound(int alpha);
// Recounts PieceCount and HasQueen from the lists and sets Phase and CastleReadyAtRoot.
void MaterialCensus();

}  // namespace tarvix
