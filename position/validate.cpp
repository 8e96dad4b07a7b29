// Consistency check of the position: every derived array and key is rebuilt from the board
// and compared with the incrementally kept one.

#include <cstring>

#include "position/hashkeys.h"
#include "position/position.h"

namespace tarvix {

// Recomputes the derived data from Board and SquareColor into local arrays and returns false at
// the first difference from the stored values. The first loop checks each square and its list
// slot, the second compares the totals of each side, and the square sets and keys come last. It
// changes nothing in the position.
bool Position::IsConsistent() const {
    int16_t material[2] = {0, 0}, pieceMaterial[2] = {0, 0};
    int8_t fileCount[2][8] = {}, rankSum[2][8] = {}, attacks[2][65] = {}, counts[2][8] = {};
    int men[2] = {0, 0}, pawns[2] = {0, 0};
    uint64_t colorSquares[2] = {0, 0}, kindSquares[7] = {};

    for (int sq = 0; sq < 64; ++sq) {
        int c = SquareColor[sq];
        if (c == NoColor) {
            if (Board[sq] != NoPiece)
                return false;
            continue;
        }
        // Colour and kind are range-checked before they serve as indices into the local arrays.
        if (c > Black)
            return false;
        int kind = Board[sq];
        if (kind < Pawn || kind > King)
            return false;
        material[c] += PieceValue[kind];
        counts[c][kind] += 1;
        colorSquares[c] |= uint64_t{1} << sq;
        kindSquares[kind] |= uint64_t{1} << sq;
        int index = PieceIndex[sq];
        if (kind == Pawn) {
            fileCount[c][FileOf(sq)] += 1;
            rankSum[c][FileOf(sq)] += static_cast<int8_t>(RankOf(sq));
            attacks[c][PawnAttackRight[c][sq]] += 1;
            attacks[c][PawnAttackLeft[c][sq]] += 1;
            pawns[c] += 1;
            // The bounds are tested before the list is read, so a wild index is reported instead
            // of followed.
            if (index < 1 || index > PawnCount[c] || PawnList[c][index] != sq)
                return false;
        } else {
            pieceMaterial[c] += PieceValue[kind];
            men[c] += 1;
            // Slot 0 belongs to the king alone.
            if ((kind == King) != (index == 0))
                return false;
            if (index < 0 || index > PieceLast[c] || PieceList[c][index] != sq)
                return false;
        }
    }

    for (int c = White; c <= Black; ++c) {
        // Each man was found in its own slot, so equal totals also rule out leftover entries.
        // PieceLast leaves out the king in slot 0, hence the + 1: eight pieces go with a PieceLast
        // of 7.
        if (pawns[c] != PawnCount[c] || men[c] != PieceLast[c] + 1)
            return false;
        if (material[c] != Material[c] || pieceMaterial[c] != PieceMaterial[c])
            return false;
        for (int kind = Pawn; kind <= Queen; ++kind)
            if (counts[c][kind] != PieceCount[c][kind])
                return false;
        // Only the 64 board squares of the attack counts are compared; the entry at index 64 is
        // left out.
        if (std::memcmp(fileCount[c], PawnFileCount[c], 8) != 0
            || std::memcmp(rankSum[c], PawnFileRankSum[c], 8) != 0
            || std::memcmp(attacks[c], PawnAttackCount[c], 64) != 0)
            return false;
    }

    // Kinds run from 1 to 6, so entry 0 is skipped.
    if (std::memcmp(colorSquares, ColorSquares, sizeof(colorSquares)) != 0
        || std::memcmp(kindSquares + 1, KindSquares + 1, 6 * sizeof(uint64_t)) != 0)
        return false;

    PositionKeys keys = ComputeKeys();
    return keys.key == PositionKey && keys.lock == PositionLock && keys.pawnKey == PawnKey;
}

}  // namespace tarvix
