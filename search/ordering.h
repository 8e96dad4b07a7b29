// Move ordering: the selection step, killers and history.
#pragma once

#include <cstdint>

namespace tarvix {

// Brings the highest-scored entry of i..last to i; a later entry must score strictly higher.
void PickBest(int i, int last);
void UpdateKillers(int16_t move, int ply);
void UpdateSearchHistory(int side, int16_t move, int depth);
void UpdateQuiescenceHistory(int side, int16_t move, int qdepth);
void ResetHistory();  // every entry to the value that orders a quiet move last

}  // namespace tarvix
