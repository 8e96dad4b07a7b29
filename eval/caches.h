// Clearing of the evaluation's score and pawn caches.
#pragma once

namespace tarvix {

void ClearScoreTable();
void ClearPawnTable();

}  // namespace tarvix
