// The think driver: iterative deepening at the root and the "bestmove" reply.
#pragma once

#include <cstdint>

namespace tarvix {

void Think();
// Fills PvLine[k..] from the transposition tables for side to move at the current position.
void ExtractPv(int side, int k);
// The same walk writing into line, flags and locks (indexed like PvLine).
void ExtractLine(int side, int k, int16_t* line, int16_t* flags, uint32_t* locks);
// The bound a root move after the first must beat to replace the best move of score alpha.
int RaisedBound(int alpha);
// Recounts PieceCount and HasQueen from the lists and sets Phase and CastleReadyAtRoot.
void MaterialCensus();

}  // namespace tarvix
