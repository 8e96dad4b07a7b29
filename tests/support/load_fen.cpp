// Test helpers: loading a FEN into the engine and capturing the position arrays for comparison.
#include "support/load_fen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "knowledge/book.h"
#include "position/position.h"
#include "search/search.h"
#include "shell/init.h"
#include "shell/options.h"
#include "shell/shell.h"

namespace tarvix {

namespace {

// Puts a FEN on the engine's global MainPosition and compares states of that position through
// plain copies. LoadFen builds the engine tables on first use and sets the position;
// SnapshotPosition then copies it into a zeroed struct, which has to happen before the next load
// or move changes it. ExpectedAfterTakeBack works on a snapshot alone and predicts the list order
// that making and undoing a move leaves. DescribeDifferences first tests for exact equality and
// writes text for the fields that differ when that fails.
bool EngineTablesReady() {
    // Built once: the options get their start values first, as the program entry sets them.
    // A book found in the working directory is closed again: tests search unless they open one.
    static const bool ready = [] {
        if (EngineReady == 0)
            SetDefaultOptions();
        const bool ok = EnsureEngineReady();
        CloseBook();
        // The static keeps this result, a failure included, so later calls return it without
        // trying again.
        return ok;
    }();
    return ready;
}

std::string SquareName(int sq) {
    // A value outside the board, such as -1 for no square, is printed as a number. On the board,
    // file 4 and rank 3 give "e4".
    if (sq < 0 || sq > 63)
        return std::to_string(sq);
    char text[3] = {static_cast<char>('a' + FileOf(sq)), static_cast<char>('1' + RankOf(sq)), 0};
    return text;
}

void AppendDifference(std::string& out, const std::string& what, long expected, long actual) {
    char line[160];
    snprintf(line, sizeof line, "%s: expected %ld, actual %ld\n", what.c_str(), expected, actual);
    out += line;
}

template <typename T>
void CompareArray(std::string& out, const char* name, const T* expected, const T* actual, int n,
                  bool squareIndexed) {
    // Goes on after a difference, so that one message shows the whole extent of a fault in the
    // array.
    for (int i = 0; i < n; ++i) {
        if (expected[i] != actual[i]) {
            std::string what =
                std::string(name) + "[" + (squareIndexed ? SquareName(i) : std::to_string(i)) + "]";
            AppendDifference(out, what, expected[i], actual[i]);
        }
    }
}

template <typename T>
void CompareValue(std::string& out, const char* name, T expected, T actual) {
    if (expected != actual)
        AppendDifference(out, name, static_cast<long>(expected), static_cast<long>(actual));
}

std::string ListText(const int8_t* list, int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i)
        text += (i > first ? " " : "") + SquareName(list[i]);
    return text;
}

void CompareList(std::string& out, const char* name, int side, const int8_t* expected,
                 const int8_t* actual, int first, int last, ListOrder order) {
    // The ranges include last, hence the + 1. An empty pawn list has first 1 and last 0, which
    // gives two empty vectors and no difference.
    std::vector<int8_t> e(expected + first, expected + last + 1);
    std::vector<int8_t> a(actual + first, actual + last + 1);
    if (order == ListOrder::AsSet) {
        std::sort(e.begin(), e.end());
        std::sort(a.begin(), a.end());
    }
    if (e != a) {
        char line[64];
        snprintf(line, sizeof line, "%s[%d]: expected {", name, side);
        // The text shows the lists in their stored order, even when sorted copies were compared.
        out += line + ListText(expected, first, last) + "}, actual {"
               + ListText(actual, first, last) + "}\n";
    }
}

// Moves sq to the end of list[first..last], the entries behind it moving down by one.
void MoveToEnd(int8_t* list, int first, int last, int sq) {
    // With entries 10 20 30 40 and sq 20 the result is 10 30 40 20. A square that is not in the
    // range leaves the list as it is.
    for (int i = first; i <= last; ++i) {
        if (list[i] == sq) {
            for (int j = i; j < last; ++j)
                list[j] = list[j + 1];
            list[last] = static_cast<int8_t>(sq);
            return;
        }
    }
}

// Rebuilds the square-to-entry index from the lists. One array serves both kinds, since a square
// holds a piece or a pawn; pieces count from 0 and pawns from 1. Squares in neither list keep the
// value they had.
void IndexLists(PositionSnapshot& s) {
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i <= s.pieceLast[side]; ++i)
            s.pieceIndex[s.pieceList[side][i]] = static_cast<int8_t>(i);
        for (int i = 1; i <= s.pawnCount[side]; ++i)
            s.pieceIndex[s.pawnList[side][i]] = static_cast<int8_t>(i);
    }
}

// Field by field, so that padding bytes play no part.
bool SameExactly(const PositionSnapshot& a, const PositionSnapshot& b) {
    auto same = [](const auto& x, const auto& y) { return memcmp(&x, &y, sizeof x) == 0; };
    return same(a.board, b.board) && same(a.squareColor, b.squareColor)
           && a.sideToMove == b.sideToMove && same(a.pieceList, b.pieceList)
           && same(a.pieceLast, b.pieceLast) && same(a.pawnList, b.pawnList)
           && same(a.pawnCount, b.pawnCount) && same(a.pieceIndex, b.pieceIndex)
           && same(a.pieceCount, b.pieceCount) && same(a.material, b.material)
           && same(a.pieceMaterial, b.pieceMaterial) && same(a.pawnFileCount, b.pawnFileCount)
           && same(a.pawnFileRankSum, b.pawnFileRankSum)
           && same(a.pawnAttackCount, b.pawnAttackCount)
           && same(a.squareMoveCount, b.squareMoveCount) && same(a.castleDone, b.castleDone)
           && a.epSquare == b.epSquare && a.positionKey == b.positionKey
           && a.positionLock == b.positionLock && a.pawnKey == b.pawnKey
           && a.gameMoveCount == b.gameMoveCount && a.lastIrreversible == b.lastIrreversible;
}

}  // namespace

bool LoadFen(const char* fen) {
    if (!EngineTablesReady())
        return false;
    NewGame();
    // SetupPosition is given the text of a whole command, so the word setboard goes in front of
    // the FEN.
    std::string text = std::string("setboard ") + fen;
    if (MainPosition.SetupPosition(text.c_str()) == 0)
        return false;
    CountPieces(MainPosition.PieceCount);
    return true;
}

void CountPieces(int8_t counts[2][8]) {
    // The size is spelled out because an array parameter is a pointer, and sizeof counts would
    // give the pointer's size.
    memset(counts, 0, sizeof(int8_t) * 2 * 8);
    for (int sq = 0; sq < 64; ++sq)
        if (MainPosition.SquareColor[sq] != NoColor)
            ++counts[MainPosition.SquareColor[sq]][MainPosition.Board[sq]];
}

PositionSnapshot SnapshotPosition() {
    PositionSnapshot s;
    // Entries that the loops below do not fill must be zero: SameExactly compares whole arrays,
    // and leftovers behind the end of a list would look like differences.
    memset(&s, 0, sizeof s);
    memcpy(s.board, MainPosition.Board, sizeof s.board);
    memcpy(s.squareColor, MainPosition.SquareColor, sizeof s.squareColor);
    s.sideToMove = MainPosition.SideToMove;
    for (int side = 0; side < 2; ++side) {
        s.pieceLast[side] = MainPosition.PieceLast[side];
        s.pawnCount[side] = MainPosition.PawnCount[side];
        // The bound of 64 keeps the copy inside the arrays when a wrong count is itself what a
        // test is about to show. Pieces start at entry 0, pawns at entry 1.
        for (int i = 0; i <= MainPosition.PieceLast[side] && i < 64; ++i)
            s.pieceList[side][i] = MainPosition.PieceList[side][i];
        for (int i = 1; i <= MainPosition.PawnCount[side] && i < 64; ++i)
            s.pawnList[side][i] = MainPosition.PawnList[side][i];
        memcpy(s.pawnAttackCount[side], MainPosition.PawnAttackCount[side], 64);
        s.material[side] = MainPosition.Material[side];
        s.pieceMaterial[side] = MainPosition.PieceMaterial[side];
        s.castleDone[side] = MainPosition.CastleDone[side];
    }
    // An empty square keeps index 0 in the snapshot, whatever the engine's array still holds
    // there.
    for (int sq = 0; sq < 64; ++sq)
        if (MainPosition.SquareColor[sq] != NoColor)
            s.pieceIndex[sq] = MainPosition.PieceIndex[sq];
    memcpy(s.pieceCount, MainPosition.PieceCount, sizeof s.pieceCount);
    memcpy(s.pawnFileCount, MainPosition.PawnFileCount, sizeof s.pawnFileCount);
    memcpy(s.pawnFileRankSum, MainPosition.PawnFileRankSum, sizeof s.pawnFileRankSum);
    memcpy(s.squareMoveCount, MainPosition.SquareMoveCount, sizeof s.squareMoveCount);
    s.epSquare = MainPosition.EpSquare;
    s.positionKey = MainPosition.PositionKey;
    s.positionLock = MainPosition.PositionLock;
    s.pawnKey = MainPosition.PawnKey;
    s.gameMoveCount = MainPosition.GameMoveCount;
    s.lastIrreversible = MainPosition.LastIrreversible;
    return s;
}

std::string DescribeDifferences(const PositionSnapshot& expected, const PositionSnapshot& actual,
                                ListOrder order) {
    // Holds for both orders. Under AsSet, snapshots that differ just in list order go on through
    // the comparisons below and still give an empty text.
    if (SameExactly(expected, actual))
        return std::string();
    const PositionSnapshot& e = expected;
    const PositionSnapshot& a = actual;
    std::string out;
    CompareArray(out, "Board", e.board, a.board, 64, true);
    CompareArray(out, "SquareColor", e.squareColor, a.squareColor, 64, true);
    CompareValue(out, "SideToMove", e.sideToMove, a.sideToMove);
    for (int side = 0; side < 2; ++side) {
        std::string tag = side == White ? "[white]" : "[black]";
        CompareValue(out, ("PieceLast" + tag).c_str(), e.pieceLast[side], a.pieceLast[side]);
        CompareValue(out, ("PawnCount" + tag).c_str(), e.pawnCount[side], a.pawnCount[side]);
        // Lists of different lengths cannot be compared over one range, so the counts stand as the
        // report and the rest of this side is passed over.
        if (e.pieceLast[side] != a.pieceLast[side] || e.pawnCount[side] != a.pawnCount[side])
            continue;
        if (order == ListOrder::Exact) {
            CompareList(out, "PieceList", side, e.pieceList[side], a.pieceList[side], 0,
                        e.pieceLast[side], order);
        } else {
            // The king has to be at entry 0 even when order is free, so it is compared alone and
            // the set starts at entry 1.
            CompareValue(out, ("PieceList" + tag + "[0] (king)").c_str(), e.pieceList[side][0],
                         a.pieceList[side][0]);
            CompareList(out, "PieceList", side, e.pieceList[side], a.pieceList[side], 1,
                        e.pieceLast[side], order);
        }
        CompareList(out, "PawnList", side, e.pawnList[side], a.pawnList[side], 1, e.pawnCount[side],
                    order);
        CompareArray(out, ("PieceCount" + tag).c_str(), e.pieceCount[side], a.pieceCount[side], 8,
                     false);
        CompareValue(out, ("Material" + tag).c_str(), e.material[side], a.material[side]);
        CompareValue(out, ("PieceMaterial" + tag).c_str(), e.pieceMaterial[side],
                     a.pieceMaterial[side]);
        CompareArray(out, ("PawnFileCount" + tag).c_str(), e.pawnFileCount[side],
                     a.pawnFileCount[side], 8, false);
        CompareArray(out, ("PawnFileRankSum" + tag).c_str(), e.pawnFileRankSum[side],
                     a.pawnFileRankSum[side], 8, false);
        CompareArray(out, ("PawnAttackCount" + tag).c_str(), e.pawnAttackCount[side],
                     a.pawnAttackCount[side], 64, true);
        CompareValue(out, ("CastleDone" + tag).c_str(), e.castleDone[side], a.castleDone[side]);
    }
    if (order == ListOrder::Exact) {
        CompareArray(out, "PieceIndex", e.pieceIndex, a.pieceIndex, 64, true);
    } else {
        // Order may differ, so the indices are checked against the actual lists instead.
        PositionSnapshot indexed = a;
        // Starting from a copy of the actual snapshot means that differences can arise just on
        // squares named in the lists.
        IndexLists(indexed);
        CompareArray(out, "PieceIndex (against the lists)", indexed.pieceIndex, a.pieceIndex, 64,
                     true);
    }
    CompareArray(out, "SquareMoveCount", e.squareMoveCount, a.squareMoveCount, 64, true);
    CompareValue(out, "EpSquare", e.epSquare, a.epSquare);
    CompareValue(out, "PositionKey", e.positionKey, a.positionKey);
    CompareValue(out, "PositionLock", e.positionLock, a.positionLock);
    CompareValue(out, "PawnKey", e.pawnKey, a.pawnKey);
    CompareValue(out, "GameMoveCount", e.gameMoveCount, a.gameMoveCount);
    CompareValue(out, "LastIrreversible", e.lastIrreversible, a.lastIrreversible);
    return out;
}

PositionSnapshot ExpectedAfterTakeBack(const PositionSnapshot& before, int side,
                                       const MoveEntry& m) {
    PositionSnapshot s = before;
    int opponent = side ^ 1;
    // The snapshot is from before the move, so the victim is still on sq and its board entry tells
    // which list it belongs to. The piece range starts at 1, which leaves the king's entry alone.
    auto restoreVictim = [&s, opponent](int sq) {
        if (s.board[sq] == Pawn)
            MoveToEnd(s.pawnList[opponent], 1, s.pawnCount[opponent], sq);
        else
            MoveToEnd(s.pieceList[opponent], 1, s.pieceLast[opponent], sq);
    };
    // The same case order as making the move: the first kind bit found decides.
    if (m.flags & MoveFlagQuiet) {
    } else if (m.flags & MoveFlagCapture) {
        restoreVictim(m.to);
    } else if (m.flags & MoveFlagEnPassant) {
        // The captured pawn is not on the target square but one rank behind it: a target of 44
        // (e6) gives 36 (e5), and 20 (e3) gives 28 (e4).
        restoreVictim(RankOf(m.to) == 5 ? m.to - 8 : m.to + 8);
    } else if (m.flags & MoveFlagCastle) {
    } else if (m.flags & MoveFlagPromotion) {
        // A promotion may capture too, and its flag alone does not say so; the colour on the
        // target square before the move does.
        if (s.squareColor[m.to] == opponent)
            restoreVictim(m.to);
        // The promoting pawn leaves its list when the move is made and is added again by the
        // take-back, so it ends up last among its own side's pawns.
        MoveToEnd(s.pawnList[side], 1, s.pawnCount[side], m.from);
    }
    // The moves within the lists have made pieceIndex stale, so it is rebuilt last.
    IndexLists(s);
    return s;
}

}  // namespace tarvix
