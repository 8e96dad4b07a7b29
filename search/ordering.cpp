// Move ordering: the selection step, killers and history. Moves carry their ordering score from
// generation, so the search only selects instead of sorting.
#include "search/ordering.h"

#include <utility>

#include "position/position.h"
#include "search/search.h"

namespace tarvix {

namespace {

constexpr int32_t UntouchedHistory = -99999999;
// Entries at or above this no longer grow in the main search.
constexpr int32_t HistoryCeiling = -2048;

}  // namespace

int32_t* SearchThread::HistoryOf(int side) {
    return side == White ? HistoryWhite : HistoryBlack;
}

bool SearchThread::MakeLegal(int side, int index, int32_t illegalScore, bool outOfCheck) {
    const MoveEntry& move = pos.MoveStack[index];
    if (outOfCheck ? pos.MakeLegalOutOfCheck(side, move) : pos.MakeLegal(side, move))
        return true;
    pos.MoveStack[index].score = illegalScore;
    return false;
}

void SearchThread::PickBest(int i, int last) {
    int best = i;
    for (int j = i + 1; j <= last; ++j)
        if (pos.MoveStack[j].score > pos.MoveStack[best].score)
            best = j;
    if (best != i)
        std::swap(pos.MoveStack[i], pos.MoveStack[best]);
}

void SearchThread::UpdateKillers(int16_t move, int ply) {
    if (move == Killer1[ply])
        return;
    Killer2[ply] = Killer1[ply];
    Killer1[ply] = move;
}

void SearchThread::UpdateSearchHistory(int side, int16_t move, int depth) {
    int32_t& entry = HistoryOf(side)[move];
    if (entry < HistoryCeiling)
        entry += depth * depth / 16 + 4;
}

void SearchThread::UpdateQuiescenceHistory(int side, int16_t move, int qdepth) {
    if (qdepth >= -4)
        HistoryOf(side)[move] += 5 - qdepth;
}

void SearchThread::ResetHistory() {
    for (int m = 0; m < HistorySize; ++m)
        HistoryWhite[m] = HistoryBlack[m] = UntouchedHistory;
}

}  // namespace tarvix
