// Draw recognition from the game record, which holds one entry per move made, game and search
// moves alike, each with the key of the position before it.
#include "search/draw.h"

#include "position/position.h"
#include "search/search.h"
#include "shell/shell.h"

namespace tarvix {

bool DrawByRule() {
    const int g = MainPosition.GameMoveCount, l = MainPosition.LastIrreversible;
    if (g - l > 99)
        return true;
    int count = 0;
    for (int k = 3; g - k > l; k += 2) {
        if (MainPosition.GameRecord[g - k].key != MainPosition.PositionKey)
            continue;
        // Inside the search line one repetition is enough; in the game before the root the
        // position must have occurred twice, except for the first search ply.
        if (++count > 1 || MainPosition.Ply > k || (MainPosition.Ply == 2 && k == 3))
            return true;
    }
    return false;
}

int PerpetualCheck(int side) {
    const int p = MainPosition.Ply;
    // Nine (a lone queen: thirteen) checks in a row by side, none answered by a capture.
    auto checkedRun = [p](int plies) {
        for (int i = 1; i <= 2 * plies - 1; i += 2) {
            int q = p - i;
            if (q < 1 || !(PlyFlags[q] & PlyInCheck) || CaptureTarget[q] != 0)
                return false;
        }
        return true;
    };
    if (CheckExtensions[p - 1] <= 8 || !checkedRun(9))
        return 0;
    if (MainPosition.PieceMaterial[side] == QueenValue
        && (CheckExtensions[p - 1] <= 12 || !checkedRun(13)))
        return 0;
    // side's last five moves were made by one piece.
    const int g = MainPosition.GameMoveCount;
    if (g - 9 < 1)
        return 0;
    for (int k = 9; k >= 3; k -= 2) {
        int earlierTo = MainPosition.GameRecord[g - k].move & 63;
        int laterFrom = (MainPosition.GameRecord[g - k + 2].move >> 6) & 63;
        if (earlierTo != laterFrom)
            return 0;
    }
    return 1;
}

int DrawScore(int side) {
    return side == RootSide ? Contempt : -Contempt;
}

}  // namespace tarvix
