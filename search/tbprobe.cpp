// The endgame-tablebase adapter: the board as the kit's piece lists and material signature, the
// probe, and the table's value as a search score.
#include "search/tbprobe.h"

#include <cstdint>

#include "platform/egtb.h"
#include "position/position.h"
#include "search/search.h"

namespace tarvix {

// Fills side's piece list and its half of the signature; false when a kind has more men than
// the list has slots for.
bool SearchThread::BuildList(int side, int32_t* list, int* signature) {
    list[TbKingSlot] = pos.PieceList[side][0];
    for (int i = 1; i <= pos.PawnCount[side]; ++i) {
        const int slot = signature[0]++;
        if (slot >= TbSlotsPerKind)
            return false;
        list[slot] = pos.PawnList[side][i];
    }
    for (int i = 1; i <= pos.PieceLast[side]; ++i) {
        const int sq = pos.PieceList[side][i];
        const int kind = pos.Board[sq] - Pawn;  // 1 knight .. 4 queen
        const int slot = signature[kind]++;
        if (slot >= TbSlotsPerKind)
            return false;
        list[kind * TbSlotsPerKind + slot] = sq;
    }
    return true;
}

bool SearchThread::TbProbe(int whiteToMove, int* score) {
    int32_t lists[2][TbListSize] = {};
    int signature[10] = {};
    if (!BuildList(White, lists[White], signature)
        || !BuildList(Black, lists[Black], signature + 5))
        return false;
    int c = FindClass(signature);
    if (c == 0)
        return false;
    const int32_t* first = lists[White];
    const int32_t* second = lists[Black];
    int exchange = 0;
    int t = whiteToMove != 0 ? 0 : 1;
    if (c < 0) {
        c = -c;
        first = lists[Black];
        second = lists[White];
        exchange = 1;
        t = whiteToMove != 0 ? 1 : 0;
    }
    if (TableAvailable(c, t) == 0)
        return false;
    const uint32_t index =
        IndexOf(c, t, first, second, pos.EpSquare > 0 ? pos.EpSquare : TbNoEnPassant, exchange);
    // Distance tables need no correction of single positions.
    const int v = ProbeValue(c, t, index);
    if (v == TbNoValue)
        return false;
    *score = TbScore(v, pos.Ply);
    return true;
}

int TbScore(int v, int ply) {
    if (v == 0)
        return 0;
    if (v > 0) {
        const int moves = TbNoValue - v;
        return MateScore - (ply + 2 * moves - 1);  // the winner's last move mates
    }
    const int moves = TbNoValue + v;
    return ply + 2 * moves - MateScore;  // mated after `moves` moves of the opponent
}

}  // namespace tarvix
