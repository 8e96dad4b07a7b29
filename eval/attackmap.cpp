// Attack maps, king zones, pins and x-rays that the term groups read, and the front pawn of a
// file.
#include "eval/attackmap.h"

#include "position/position.h"

namespace tarvix {

void BuildKingZones() {
    // TODO(#5)
}

void BuildAttackMap(int /*side*/) {
    // TODO(#5)
}

int FrontPawnSquare(int side, int file) {
    if (PawnFileCount[side][file] <= 1)
        return MakeSquare(file, PawnFileRankSum[side][file]);
    // With two or more pawns the rank sum says nothing: scan from the far end of the file.
    const int step = side == White ? -8 : 8;
    for (int sq = MakeSquare(file, side == White ? 6 : 1);; sq += step)
        if (Board[sq] == Pawn && SquareColor[sq] == side)
            return sq;
}

int FrontPawnRank(int side, int file) {
    return RankOf(FrontPawnSquare(side, file));
}

}  // namespace tarvix
