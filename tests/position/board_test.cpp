// Ray, distance and fixed square tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "support/load_fen.h"

namespace tarvix {
namespace {

// Checks the ray tables, the distance tables and the pawn target tables against squares written by
// hand and against values built from file and rank steps. Both ray tables are read by row, origin
// square and current square: a chain starts by looking up the origin itself, feeds each result
// back in as the current square, and has ended when the origin comes back. The ray tests share a
// fixture that loads a position before the tables are read.
int NextSquare(int row, int origin, int sq) {
    return (*RayNextSquare)[row][origin][sq];
}
// For a piece row this skips the rest of the current line and gives the first square of the next
// direction, or the origin after the last one. In a pawn row the same table chains the captures
// instead.
int NextDirection(int row, int origin, int sq) {
    return (*RayNextDirection)[row][origin][sq];
}

// The squares RayNextSquare visits from origin, the origin itself excluded.
std::vector<int> Walk(int row, int origin) {
    std::vector<int> squares;
    // The origin doubles as the end mark, so an empty ray ends at once. The limit of 64 stops a
    // chain that never returns to its origin, and the comparison with the expected squares then
    // fails instead of hanging.
    for (int sq = NextSquare(row, origin, origin); sq != origin && squares.size() < 64;
         sq = NextSquare(row, origin, sq))
        squares.push_back(sq);
    return squares;
}

class RayTables : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(LoadFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1")); }
};

TEST_F(RayTables, RookOnA1WalksTheRankThenTheFile) {
    std::vector<int> expected{B1, C1, D1, E1, F1, G1, H1, A2, A3, A4, A5, A6, A7, A8};
    EXPECT_EQ(Walk(Rook, A1), expected);
    for (int sq = B1; sq <= H1; ++sq)
        EXPECT_EQ(NextDirection(Rook, A1, sq), A2) << sq;
    for (int sq = A2; sq <= A8; sq += 8)
        EXPECT_EQ(NextDirection(Rook, A1, sq), A1) << sq;
    EXPECT_EQ(NextDirection(Rook, A1, A1), B1);
}

TEST_F(RayTables, KnightOnA1HasTwoSquares) {
    EXPECT_EQ(Walk(Knight, A1), (std::vector<int>{C2, B3}));
    EXPECT_EQ(NextDirection(Knight, A1, A1), C2);
    EXPECT_EQ(NextDirection(Knight, A1, C2), B3);
    EXPECT_EQ(NextDirection(Knight, A1, B3), A1);
}

TEST_F(RayTables, PawnsChainPushesAndCapturesSeparately) {
    struct PawnCase {
        int row;
        int origin;
        std::vector<int> pushes;
        std::vector<int> captures;
    };
    // White's captures start on the lower file and black's on the higher, so e3 gives d4, f4 while
    // e2 gives f1, d1. The e8 case has neither pushes nor captures, so both chains end at their
    // first lookup.
    const PawnCase cases[] = {
        {RayRow[White][Pawn], A2, {A3, A4}, {B3}}, {RayRow[White][Pawn], E3, {E4}, {D4, F4}},
        {RayRow[White][Pawn], H7, {H8}, {G8}},     {RayRow[White][Pawn], E8, {}, {}},
        {RayRow[Black][Pawn], H7, {H6, H5}, {G6}}, {RayRow[Black][Pawn], E2, {E1}, {F1, D1}},
        {RayRow[Black][Pawn], A6, {A5}, {B5}},
    };
    for (const PawnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " origin " << c.origin);
        EXPECT_EQ(Walk(c.row, c.origin), c.pushes);
        std::vector<int> captures;
        for (int sq = NextDirection(c.row, c.origin, c.origin);
             sq != c.origin && captures.size() < 4; sq = NextDirection(c.row, c.origin, sq))
            captures.push_back(sq);
        EXPECT_EQ(captures, c.captures);
    }
}

struct Step {
    int file;
    int rank;
};

// Every entry of every row against a construction from file and rank steps.
TEST_F(RayTables, MatchAnEmptyBoardWalkInDirectionOrder) {
    // The order inside a row fixes the expected chains, so it has to match the tables. Row 0 has
    // no directions, so each of its entries must be the origin. Rows 1 and 7 list the push before
    // the two captures, row 1 going up the board and row 7 down.
    const std::vector<Step> directions[8] = {
        {},
        {{0, 1}, {-1, 1}, {1, 1}},
        {{-2, 1}, {2, -1}, {2, 1}, {-2, -1}, {-1, 2}, {1, -2}, {1, 2}, {-1, -2}},
        {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}},
        {{1, 0}, {0, 1}, {-1, 0}, {0, -1}},
        {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}},
        {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}},
        {{0, -1}, {1, -1}, {-1, -1}},
    };
    const int maxSteps[8] = {0, 1, 1, 7, 7, 7, 1, 1};
    for (int row = 0; row < 8; ++row) {
        const bool pawnRow = row == 1 || row == 7;
        for (int o = 0; o < 64; ++o) {
            // Squares of each direction that has any, in table order.
            std::vector<std::vector<int>> lines;
            for (size_t d = 0; d < directions[row].size(); ++d) {
                Step step = directions[row][d];
                int steps = maxSteps[row];
                // StartBoard is compared without regard to colour. That is enough, because an
                // upward pawn on a7 gets two steps but the second leaves the board, so only a8
                // remains.
                if (pawnRow && d == 0 && StartBoard[o] == Pawn)
                    steps = 2;
                std::vector<int> line;
                int file = FileOf(o), rank = RankOf(o);
                for (int n = 0; n < steps; ++n) {
                    file += step.file;
                    rank += step.rank;
                    if (file < 0 || file > 7 || rank < 0 || rank > 7)
                        break;
                    line.push_back(MakeSquare(file, rank));
                }
                // Empty pawn lines are kept so that lines[0] is the push line even when there is
                // no push. Other rows drop empty lines, which lets the code below read the first
                // square of each line.
                if (pawnRow)
                    lines.push_back(line);  // pushes stay apart from captures, see below
                else if (!line.empty())
                    lines.push_back(line);
            }
            int expectedNext[64], expectedDirection[64];
            for (int sq = 0; sq < 64; ++sq)
                expectedNext[sq] = expectedDirection[sq] = o;
            if (pawnRow) {
                std::vector<int> pushes = lines[0];
                std::vector<int> captures;
                for (size_t d = 1; d < lines.size(); ++d)
                    captures.insert(captures.end(), lines[d].begin(), lines[d].end());
                // Each square points to the one after it: for a2 going up, a2 gives a3, a3 gives
                // a4, and a4 keeps the default a2.
                int prev = o;
                for (int sq : pushes)
                    expectedNext[prev] = sq, prev = sq;
                prev = o;
                for (int sq : captures)
                    expectedDirection[prev] = sq, prev = sq;
            } else {
                int prev = o;
                for (size_t d = 0; d < lines.size(); ++d) {
                    int nextLine = d + 1 < lines.size() ? lines[d + 1][0] : o;
                    for (int sq : lines[d]) {
                        expectedNext[prev] = sq;
                        expectedDirection[sq] = nextLine;
                        prev = sq;
                    }
                }
                if (!lines.empty())
                    expectedDirection[o] = lines[0][0];
            }
            for (int sq = 0; sq < 64; ++sq) {
                ASSERT_EQ(NextSquare(row, o, sq), expectedNext[sq])
                    << "RayNextSquare row " << row << " origin " << o << " square " << sq;
                ASSERT_EQ(NextDirection(row, o, sq), expectedDirection[sq])
                    << "RayNextDirection row " << row << " origin " << o << " square " << sq;
            }
        }
    }
}

TEST_F(RayTables, DistancesAreKingStepsAndFileRankSums) {
    // h8 is seven files and seven ranks from a1: the king covers both at once in 7 steps, while
    // the sum is 14.
    EXPECT_EQ(KingDistance[A1][H8], 7);
    EXPECT_EQ(TaxiDistance[A1][H8], 14);
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) {
            int df = std::abs(FileOf(a) - FileOf(b)), dr = std::abs(RankOf(a) - RankOf(b));
            ASSERT_EQ(KingDistance[a][b], std::max(df, dr)) << a << " " << b;
            ASSERT_EQ(TaxiDistance[a][b], df + dr) << a << " " << b;
        }
}

TEST(SquareTables, PawnAttacksAndEnPassantCapturersStayOnTheBoard) {
    struct Case {
        int actual;
        int expected;
    };
    // 64, one past the last square, stands for no target. Right and left are the pawn's own, so
    // they swap for black: right of e7 is d6. The en-passant tables are indexed by the target
    // square and give that same square back when there is no neighbour on that side or the rank
    // holds no targets, as with e4.
    const Case cases[] = {
        {PawnAttackRight[White][E2], F3}, {PawnAttackLeft[White][E2], D3},
        {PawnAttackRight[White][H2], 64}, {PawnAttackLeft[White][A2], 64},
        {PawnAttackRight[Black][E7], D6}, {PawnAttackLeft[Black][E7], F6},
        {PawnAttackRight[Black][A7], 64}, {PawnAttackLeft[Black][H7], 64},
        {PawnAttackRight[White][E1], 64}, {PawnAttackLeft[Black][E8], 64},
        {EpCapturerFileMinus[E3], D4},    {EpCapturerFilePlus[E3], F4},
        {EpCapturerFileMinus[E6], D5},    {EpCapturerFilePlus[E6], F5},
        {EpCapturerFileMinus[A3], A3},    {EpCapturerFilePlus[H3], H3},
        {EpCapturerFileMinus[A6], A6},    {EpCapturerFilePlus[H6], H6},
        {EpCapturerFilePlus[A3], B4},     {EpCapturerFileMinus[H6], G5},
        {EpCapturerFileMinus[E4], E4},    {EpCapturerFilePlus[E4], E4},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].actual, cases[i].expected) << "case " << i;
}

}  // namespace
}  // namespace tarvix
