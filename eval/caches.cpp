// Clearing of the evaluation's score and pawn caches.
#include "eval/eval.h"

namespace tarvix {

void Evaluator::ClearScoreTable() {
    if (ScoreTable == nullptr)
        return;
    for (uint32_t i = 0; i < ScoreTableSize; ++i)
        ScoreTable[i] = ScoreEntry{0, 0, 255, 0};
}

void Evaluator::ClearPawnTable() {
    if (PawnTable == nullptr)
        return;
    for (int32_t i = 0; i <= PawnTableMask; ++i)
        PawnTable[i].key = 0;
}

}  // namespace tarvix
