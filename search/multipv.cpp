// Several principal variations: the rows of MultiPvTable, the windows that give the shown lines
// usable scores, and the root list kept in score order from one iteration to the next.
#include "search/multipv.h"

#include <utility>

#include "search/search.h"
#include "search/think.h"
#include "shell/report.h"

namespace tarvix {

int SearchThread::LastShownRow() {
    return (MultiPV < MultiPvRows ? MultiPV : MultiPvRows) - 1;
}

bool SearchThread::MultiPvMode() {
    return MultiPV > 1;
}

int SearchThread::MultiPvLowerBound(int alpha) {
    if (MultiPVExact != 0 || alpha < -MateBound)
        return -9999;
    const MultiPvRow& last = MultiPvTable[LastShownRow()];
    // While fewer lines than are shown exist, every move enters the shown set and needs its
    // exact score; the empty row's 0 would cut it off.
    if (last.line[1] == 0)
        return -9999;
    return last.score < alpha ? last.score : alpha;
}

bool SearchThread::MultiPvSearchAgain(int alpha, int s) {
    return MultiPVExact == 0 && alpha >= -MateBound && s > alpha;
}

void SearchThread::ExtractMultiPvLine(int side, int k, int row) {
    MultiPvRow& r = MultiPvTable[row];
    ExtractLine(side, k, r.line, r.flags, r.locks);
}

void SearchThread::RecordMultiPvLine(int opp, int first, int index, int searchedMoves,
                                     int bestScore) {
    const int position = index - first;
    const int row = position < MultiPvRows ? position : MultiPvRows;
    const MoveEntry& entry = pos.MoveStack[index];
    MultiPvRow& r = MultiPvTable[row];
    r.line[1] = Move16(entry.from, entry.to);
    r.score = static_cast<int16_t>(entry.score);
    r.flags[1] = static_cast<int16_t>(entry.flags);
    ExtractMultiPvLine(opp, 2, row);
    // The row moves up as far as BubbleRootMove will take the root entry: past the entries of
    // lower score, among them illegal moves (-9999), whose rows are empty. So rows and root
    // positions stay paired, and a row that enters the table from the spare one pushes the
    // last row out, as the root entry pushes the last position's entry beyond the table.
    for (int p = position; p > 0 && entry.score > pos.MoveStack[first + p - 1].score; --p)
        if (p <= MultiPvRows)
            std::swap(MultiPvTable[p], MultiPvTable[p - 1]);

    // Until the legal moves searched in this iteration cover every shown line, some of the
    // lines would be the last iteration's, out of order and labelled with the new depth.
    const int shown = MultiPV < LegalRootMoves ? MultiPV : LegalRootMoves;
    if (searchedMoves >= shown)
        PrintSearchInfo(bestScore);
}

void SearchThread::MoveMultiPvRowToFront(int row) {
    if (row > MultiPvRows)
        row = MultiPvRows;  // a move beyond the table: its row is the spare one
    const MultiPvRow moved = MultiPvTable[row];
    for (int k = row; k > 0; --k)
        MultiPvTable[k] = MultiPvTable[k - 1];
    MultiPvTable[0] = moved;
}

void SearchThread::BubbleRootMove(int index, int first) {
    for (; index > first && pos.MoveStack[index].score > pos.MoveStack[index - 1].score; --index)
        std::swap(pos.MoveStack[index], pos.MoveStack[index - 1]);
}

}  // namespace tarvix
