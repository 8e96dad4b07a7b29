// Legal leaf counting: generate, make, reject moves that leave the own king attacked, unmake.

#include "position/position.h"

namespace tarvix {

uint64_t Position::Perft(int side, int depth) {
    if (depth <= 0)
        return 1;
    GenerateMoves(side, NoOrderHints);
    const int first = PlyMoveStart[Ply], last = PlyMoveStart[Ply + 1];
    uint64_t nodes = 0;
    for (int i = first; i < last; ++i) {
        const MoveEntry move = MoveStack[i];
        if (!MakeLegal(side, move))
            continue;
        if (depth == 1) {
            nodes += 1;
        } else {
            ++Ply;
            nodes += Perft(side ^ 1, depth - 1);
            --Ply;
        }
        Unmake(side, move);
    }
    return nodes;
}

}  // namespace tarvix
