// The think driver: iterative deepening at the root and the "bestmove" reply.
#pragma once

namespace tarvix {

void Think();
// Fills PvLine[k..] from the transposition tables for side to move at the current position.
void ExtractPv(int side, int k);
// Recounts PieceCount and HasQueen from the lists and sets Phase and CastleReadyAtRoot.
void MaterialCensus();

}  // namespace tarvix
