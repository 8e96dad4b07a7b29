// Shared by the position tests: the reference positions with their perft counts, and move lists.
#include "position/test_positions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "position/position.h"
#include "search/search.h"

namespace tarvix {

namespace {

// Reads the perft reference file into positions with their leaf counts, and gives the position
// tests helpers to generate moves, to check the derived arrays and to name moves in failure
// messages. The file is read on the first call of PerftPositions and kept from then on. The move
// helpers work on the global MainPosition at its current Ply and hand out copies of the generated
// entries. DerivedArraysMismatch trusts just Board and SquareColor, works everything else out from
// them, and returns an empty text when all of it agrees.
std::vector<PerftPosition> ReadEpd(const char* path) {
    std::vector<PerftPosition> positions;
    FILE* file = fopen(path, "r");
    if (file == nullptr)
        return positions;
    // fgets fills at most 511 characters at a time, so a record and its newline must fit into that
    // to be read as one.
    char line[512];
    while (fgets(line, sizeof line, file) != nullptr) {
        // The first semicolon ends the FEN; lines without one, such as blank lines, are skipped.
        char* field = strchr(line, ';');
        if (field == nullptr)
            continue;
        PerftPosition p;
        p.fen.assign(line, field);
        while (!p.fen.empty() && p.fen.back() == ' ')
            p.fen.pop_back();
        // Fields look like ";D3 8902", in ascending depth.
        for (; field != nullptr; field = strchr(field + 1, ';')) {
            int depth = 0;
            unsigned long long count = 0;
            // Takes a count only when its depth is the next one due, so counts[d - 1] belongs to
            // depth d. After D1 and D2 a field D4 is dropped, as 4 is not 2 + 1.
            if (sscanf(field, ";D%d %llu", &depth, &count) == 2
                && depth == static_cast<int>(p.counts.size()) + 1)
                p.counts.push_back(count);
        }
        positions.push_back(p);
    }
    fclose(file);
    return positions;
}

}  // namespace

// Empty when the file cannot be opened, so callers that loop over the result would check nothing;
// a test of its own therefore asserts the number of positions.
const std::vector<PerftPosition>& PerftPositions() {
    static const std::vector<PerftPosition> positions = ReadEpd(TARVIX_TEST_DATA "/perft.epd");
    return positions;
}

std::vector<MoveEntry> Generated(Generator generator, int side) {
    (MainPosition.*generator)(side, MainThread.OrderHints(side));
    // The generator leaves its moves between the start marks of this ply and the next. They are
    // copied so that the caller can make moves and generate again while going through them.
    return std::vector<MoveEntry>(
        MainPosition.MoveStack + MainPosition.PlyMoveStart[MainPosition.Ply],
        MainPosition.MoveStack + MainPosition.PlyMoveStart[MainPosition.Ply + 1]);
}

// The moves may leave the mover's own king in check; callers have to sort those out, as the
// checked walk does with InCheck after Make.
std::vector<MoveEntry> GeneratedMoves(int side) {
    return Generated(&Position::GenerateMoves, side);
}

bool MakeIfLegal(int side, const MoveEntry& m) {
    return MainPosition.MakeLegal(side, m);
}

// Expects the list entries in no particular order, since making and taking back captures may
// rearrange them. Each difference adds one line to the result.
std::string DerivedArraysMismatch() {
    std::string out;
    // The name is only put together when something differs: this runs at every node of a walk.
    auto differ = [&out](const char* name, int side, int index, int expected, int actual) {
        if (expected == actual)
            return;
        char line[128];
        snprintf(line, sizeof line, "%s[%s][%d]: expected %d, actual %d\n", name,
                 side == White ? "white" : "black", index, expected, actual);
        out += line;
    };
    for (int side = 0; side < 2; ++side) {
        // Fixed arrays rather than vectors: this runs at every node of a walk.
        int pieces[64], pawns[64], pieceCount = 0, pawnCount = 0;
        int king = -1, material = 0, pieceMaterial = 0;
        int fileCount[8] = {}, rankSum[8] = {}, attacks[64] = {}, counts[8] = {};
        for (int sq = 0; sq < 64; ++sq) {
            if (MainPosition.SquareColor[sq] != side)
                continue;
            const int kind = MainPosition.Board[sq];
            ++counts[kind];
            material += PieceValue[kind];
            if (kind == Pawn) {
                pawns[pawnCount++] = sq;
                ++fileCount[FileOf(sq)];
                rankSum[FileOf(sq)] += RankOf(sq);
                const int rank = RankOf(sq) + (side == White ? 1 : -1);
                for (int file : {FileOf(sq) - 1, FileOf(sq) + 1})
                    if (file >= 0 && file < 8 && rank >= 0 && rank < 8)
                        ++attacks[MakeSquare(file, rank)];
            } else if (kind == King) {
                // Silent for the first king, as king is still -1 then. A second one reports the
                // square of the first as the actual value.
                differ("second king", side, 0, -1, king);
                king = sq;
            } else {
                pieces[pieceCount++] = sq;
                pieceMaterial += PieceValue[kind];
            }
        }
        differ("PieceList", side, 0, king, MainPosition.PieceList[side][0]);
        differ("PieceLast", side, 0, pieceCount, MainPosition.PieceLast[side]);
        differ("PawnCount", side, 0, pawnCount, MainPosition.PawnCount[side]);
        // The board scan is in ascending order, so sorted lists must equal it.
        if (MainPosition.PieceLast[side] == pieceCount) {
            // Copied only when the lengths agree, which also keeps the copy within the 64 slots; a
            // wrong length has been reported above.
            int listed[64];
            std::copy(MainPosition.PieceList[side] + 1,
                      MainPosition.PieceList[side] + 1 + pieceCount, listed);
            std::sort(listed, listed + pieceCount);
            // The values 0 and 1 carry no meaning; they merely differ, so that a line is written.
            if (!std::equal(listed, listed + pieceCount, pieces))
                differ("PieceList holding other squares than the board", side, 0, 0, 1);
        }
        if (MainPosition.PawnCount[side] == pawnCount) {
            int listed[64];
            std::copy(MainPosition.PawnList[side] + 1, MainPosition.PawnList[side] + 1 + pawnCount,
                      listed);
            std::sort(listed, listed + pawnCount);
            if (!std::equal(listed, listed + pawnCount, pawns))
                differ("PawnList holding other squares than the board", side, 0, 0, 1);
        }
        // PieceIndex must be the inverse of the lists. The bound of 64 and the mask with 63 limit
        // the reads when a length or a listed square is itself wrong, so the mismatch gets
        // reported.
        for (int i = 0; i <= MainPosition.PieceLast[side] && i < 64; ++i)
            differ("PieceIndex of PieceList", side, i, i,
                   MainPosition.PieceIndex[MainPosition.PieceList[side][i] & 63]);
        for (int i = 1; i <= MainPosition.PawnCount[side] && i < 64; ++i)
            differ("PieceIndex of PawnList", side, i, i,
                   MainPosition.PieceIndex[MainPosition.PawnList[side][i] & 63]);
        differ("Material", side, 0, material, MainPosition.Material[side]);
        differ("PieceMaterial", side, 0, pieceMaterial, MainPosition.PieceMaterial[side]);
        for (int f = 0; f < 8; ++f) {
            differ("PawnFileCount", side, f, fileCount[f], MainPosition.PawnFileCount[side][f]);
            differ("PawnFileRankSum", side, f, rankSum[f], MainPosition.PawnFileRankSum[side][f]);
        }
        for (int sq = 0; sq < 64; ++sq)
            differ("PawnAttackCount", side, sq, attacks[sq],
                   MainPosition.PawnAttackCount[side][sq]);
        for (int kind = Pawn; kind <= Queen; ++kind)
            differ("PieceCount", side, kind, counts[kind], MainPosition.PieceCount[side][kind]);
        // The square sets: this colour's, and this colour's share of each kind's.
        for (int sq = 0; sq < 64; ++sq) {
            const uint64_t bit = uint64_t{1} << sq;
            const bool ours = MainPosition.SquareColor[sq] == side;
            differ("ColorSquares", side, sq, ours, (MainPosition.ColorSquares[side] & bit) != 0);
            const bool empty = MainPosition.SquareColor[sq] == NoColor;
            // KindSquares holds both colours together. A square held by the opponent is left to
            // the opponent's round, and an empty one is checked in White's round alone, so one
            // stray bit is not reported twice.
            for (int kind = Pawn; kind <= King; ++kind)
                if (ours || (empty && side == White))
                    differ("KindSquares", side, sq, ours && MainPosition.Board[sq] == kind,
                           (MainPosition.KindSquares[kind] & bit) != 0);
        }
    }
    return out;
}

// Flags are added in hex because moves with equal squares can differ in them alone, as promotions
// do: from e2 to e4 with flags 0 gives e2e4/0x0.
std::string MoveName(const MoveEntry& m) {
    char text[32];
    snprintf(text, sizeof text, "%c%c%c%c/0x%x", 'a' + FileOf(m.from), '1' + RankOf(m.from),
             'a' + FileOf(m.to), '1' + RankOf(m.to), static_cast<unsigned>(m.flags));
    return text;
}

std::string MoveListText(const std::vector<MoveEntry>& moves) {
    std::string text;
    for (const MoveEntry& m : moves)
        text += (text.empty() ? "" : " ") + MoveName(m);
    return text;
}

}  // namespace tarvix
