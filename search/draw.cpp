// Draw recognition from the game record, which holds one entry per move made, game and search
// moves alike, each with the key of the position before it.
#include "search/draw.h"

#include "position/position.h"
#include "search/search.h"

namespace tarvix {

bool SearchThread::DrawByRule() {
    const int g = pos.GameMoveCount, l = pos.LastIrreversible;
    if (g - l > 99)
        return true;
    int count = 0;
    for (int k = 3; g - k > l; k += 2) {
        if (pos.GameRecord[g - k].key != pos.PositionKey)
            continue;
        // Inside the search line one repetition is enough; in the game before the root the
        // position must have occurred twice, except for the first search ply.
        if (++count > 1 || pos.Ply > k || (pos.Ply == 2 && k == 3))
            return true;
    }
    return false;
}

int SearchThread::PerpetualCheck(int side) {
    const int p = pos.Ply;
    // Nine (a lone queen: thirteen) checks in a row by side, none answered by a capture.
    auto checkedRun = [this, p](int plies) {
        for (int i = 1; i <= 2 * plies - 1; i += 2) {
            int q = p - i;
            if (q < 1 || !(PlyFlags[q] & PlyInCheck) || CaptureTarget[q] != 0)
                return false;
        }
        return true;
    };
    if (CheckExtensions[p - 1] <= 8 || !checkedRun(9))
        return 0;
    if (pos.PieceMaterial[side] == QueenValue && (CheckExtensions[p - 1] <= 12 || !checkedRun(13)))
        return 0;
    // side's last five moves were made by one piece.
    const int g = pos.GameMoveCount;
    if (g - 9 < 1)
        return 0;
    for (int k = 9; k >= 3; k -= 2) {
        int earlierTo = pos.GameRecord[g - k].move & 63;
        int laterFrom = (pos.GameRecord[g - k + 2].move >> 6) & 63;
        if (earlierTo != laterFrom)
            return 0;
    }
    return 1;
}

int SearchThread::DrawScore(int side) {
    return side == eval.RootSide ? Contempt : -Contempt;
}

}  // namespace tarvix
