// Tests of draw recognition: repetitions inside the search and before the root, the fifty-move
// rule, null moves in the path and perpetual check.
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "position/position.h"
#include "search/draw.h"
#include "search/search.h"
#include "support/load_fen.h"

namespace tarvix {
namespace {

// Two kings and two knights that can shuffle out and back.
constexpr const char* KnightsFen = "1n2k3/8/8/8/8/8/8/4K1N1 w - - 0 1";

// Plays coordinate moves for the side to move, one after the other; false at the first one
// that is not legal.
bool PlayMoves(const char* moves) {
    std::istringstream in(moves);
    std::string move;
    while (in >> move) {
        if (MainPosition.ApplyMoveText(move.c_str()) == 0)
            return false;
        MainPosition.SideToMove ^= 1;
    }
    return true;
}

int CountMoves(const char* moves) {
    std::istringstream in(moves);
    std::string move;
    int n = 0;
    while (in >> move)
        ++n;
    return n;
}

// The side to move passes, recorded the way the search records its null move.
void PlayNullMove() {
    MainPosition.MakeNullMove();
    MainPosition.SideToMove ^= 1;
}

struct LineCase {
    const char* name;
    const char* gameMoves;    // played before the search; the root is the position after them
    const char* searchMoves;  // played by the search from the root, one ply each
    bool drawn;
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) {
    return out << c.name;
}

const LineCase LineCases[] = {
    {"ShuffleInsideTheSearch", "", "g1f3 b8c6 f3g1 c6b8", true},
    {"ShuffleOnceInTheGameNotEnough", "g1f3 b8c6 f3g1 c6b8 g1f3", "b8c6 f3g1", false},
    {"ShuffleTwiceInTheGame", "g1f3 b8c6 f3g1 c6b8 g1f3 b8c6 f3g1 c6b8 g1f3", "b8c6 f3g1", true},
    // The earlier occurrence is the position in which the game's last move was played.
    {"BackToThePositionBeforeTheRoot", "g1f3 b8c6 f3g1", "c6b8 g1f3 b8c6", true},
    // At the first search ply the position four half-moves back is enough...
    {"FirstSearchPlyFourHalfMovesBack", "g1f3 b8c6 f3g1", "c6b8", true},
    // ...but not one that lies further back.
    {"FirstSearchPlyEightHalfMovesBack", "e1d1 e8d8 d1d2 d8e8 d2e2 e8d8 e2e1", "d8e8", false},
    {"IrreversibleMoveCutsTheLine", "", "g1f3 b8c6 f3g1 e8d8 g1f3 d8e8 f3g1 c6b8", true},
};

class RepetitionTest : public testing::TestWithParam<LineCase> {};

TEST_P(RepetitionTest, DrawsAsTheLineRequires) {
    const LineCase& c = GetParam();
    ASSERT_TRUE(LoadFen(KnightsFen));
    ASSERT_TRUE(PlayMoves(c.gameMoves));
    ASSERT_TRUE(PlayMoves(c.searchMoves));
    MainPosition.Ply = static_cast<int8_t>(1 + CountMoves(c.searchMoves));
    EXPECT_EQ(MainThread.DrawByRule(), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Lines, RepetitionTest, testing::ValuesIn(LineCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Repetition, PositionsAfterAPawnMoveOnlyAreCompared) {
    ASSERT_TRUE(LoadFen("1n2k3/8/8/8/8/8/4P3/4K1N1 w - - 0 1"));
    ASSERT_TRUE(PlayMoves("e2e4"));  // the game's last move, irreversible
    ASSERT_TRUE(PlayMoves("b8c6 g1f3 c6b8 f3g1"));
    MainPosition.Ply = 5;
    EXPECT_TRUE(
        MainThread.DrawByRule());  // the root itself is the first position after the pawn move
}

TEST(Repetition, NullMoveHidesEveryEarlierPosition) {
    ASSERT_TRUE(LoadFen(KnightsFen));
    // The white king walks a triangle while black shuffles and then passes: white is to move in
    // the root position again.
    ASSERT_TRUE(PlayMoves("e1d1 b8c6 d1d2 c6b8 d2e1"));
    PlayNullMove();
    MainPosition.Ply = 7;
    EXPECT_FALSE(MainThread.DrawByRule());

    // Repetitions after the null move are still seen.
    ASSERT_TRUE(PlayMoves("g1f3 b8c6 f3g1 c6b8"));
    MainPosition.Ply = 11;
    EXPECT_TRUE(MainThread.DrawByRule());
}

struct RecordCase {
    const char* name;
    int gameMoveCount, lastIrreversible, ply;
    std::initializer_list<int> repeatedAt;  // k: record G - k holds the current key
    bool drawn;
};

std::ostream& operator<<(std::ostream& out, const RecordCase& c) {
    return out << c.name;
}

const RecordCase RecordCases[] = {
    {"NinetyNineReversibleHalfMoves", 99, 0, 2, {}, false},
    {"HundredReversibleHalfMoves", 100, 0, 2, {}, true},
    {"NinetyNineSinceTheLastIrreversible", 119, 20, 2, {}, false},
    {"HundredSinceTheLastIrreversible", 120, 20, 2, {}, true},
    {"RecordOfTheIrreversibleMoveNotCompared", 25, 20, 10, {5}, false},
    {"FirstRecordAfterTheIrreversibleMove", 24, 20, 10, {3}, true},
    {"OtherSideToMoveNotCompared", 30, 0, 10, {2, 4, 6}, false},
    {"InsideTheSearchLine", 30, 0, 6, {5}, true},
    {"TwoPliesBeforeTheRootOnce", 30, 0, 5, {5}, false},
    {"PlyTwoFourHalfMovesBack", 30, 0, 2, {3}, true},
    {"PlyThreeFourHalfMovesBack", 30, 0, 3, {3}, false},
    {"PlyTwoSixHalfMovesBack", 30, 0, 2, {5}, false},
    {"TwiceBeforeTheRoot", 30, 0, 2, {7, 13}, true},
};

class RecordRuleTest : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordRuleTest, DrawsAsTheRecordRequires) {
    const RecordCase& c = GetParam();
    ASSERT_TRUE(LoadFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
    MainPosition.GameMoveCount = static_cast<int16_t>(c.gameMoveCount);
    MainPosition.LastIrreversible = static_cast<int16_t>(c.lastIrreversible);
    for (int i = 0; i <= c.gameMoveCount; ++i)
        MainPosition.GameRecord[i].key =
            MainPosition.PositionKey ^ (0x10000u + i);  // all different from the current key
    for (int k : c.repeatedAt)
        MainPosition.GameRecord[c.gameMoveCount - k].key = MainPosition.PositionKey;
    MainPosition.Ply = static_cast<int8_t>(c.ply);
    EXPECT_EQ(MainThread.DrawByRule(), c.drawn);
}

INSTANTIATE_TEST_SUITE_P(Records, RecordRuleTest, testing::ValuesIn(RecordCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A path of checks set into the per-ply arrays and the game record: the side to move at ply
// P has given check with one rook (or queen) on each of its last moves.
class PerpetualCheckTest : public testing::Test {
  protected:
    static constexpr int P = 30;
    static constexpr int G = 40;

    void SetChecks(int count) {
        std::memset(MainThread.PlyFlags, 0, sizeof MainThread.PlyFlags);
        std::memset(MainThread.CaptureTarget, 0, sizeof MainThread.CaptureTarget);
        std::memset(MainThread.CheckExtensions, 0, sizeof MainThread.CheckExtensions);
        for (int i = 1; i <= count; ++i)
            MainThread.PlyFlags[P - (2 * i - 1)] = PlyInCheck;  // the opponent's nodes
        for (int q = P - 2; q >= 1; q -= 2)
            MainThread.CaptureTarget[q] = E4 + 1;  // the checking side's own captures do not matter
        MainThread.CheckExtensions[P - 1] = static_cast<uint8_t>(count);
        MainPosition.Ply = P;
        // The checking piece tours a1-a8-h8-h1-a1-a8...; the opponent's moves come between.
        const int tour[] = {A1, A8, H8, H1};
        MainPosition.GameMoveCount = G;
        for (int i = 0; i < 8; ++i) {
            const int record = G - 1 - 2 * i;  // side's moves: G - 1, G - 3, ...
            MainPosition.GameRecord[record].move =
                Move16(tour[(12 - i - 1) % 4], tour[(12 - i) % 4]);
            MainPosition.GameRecord[record + 1].move = Move16(E8, D8);
        }
    }
};

TEST_F(PerpetualCheckTest, NineChecksByOneRook) {
    ASSERT_TRUE(LoadFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
    SetChecks(9);
    EXPECT_EQ(MainThread.PerpetualCheck(White), 1);
}

TEST_F(PerpetualCheckTest, FailsWhenAnyConditionIsMissing) {
    ASSERT_TRUE(LoadFen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"));
    struct Case {
        const char* name;
        void (*spoil)();
    };
    const Case cases[] = {
        {"eight checks counted", [] { MainThread.CheckExtensions[P - 1] = 8; }},
        {"the ninth check back missing", [] { MainThread.PlyFlags[P - 17] = 0; }},
        {"the last check missing", [] { MainThread.PlyFlags[P - 1] = 0; }},
        {"a check answered by a capture", [] { MainThread.CaptureTarget[P - 9] = D8 + 1; }},
        {"another piece's move in between",
         [] {
             MainPosition.GameRecord[G - 5].move =
                 Move16(B2, static_cast<int>(MainPosition.GameRecord[G - 5].move & 63));
         }},
        {"the oldest move by another piece",
         [] { MainPosition.GameRecord[G - 9].move = Move16(A1, B2); }},
    };
    for (const Case& c : cases) {
        SetChecks(9);
        c.spoil();
        EXPECT_EQ(MainThread.PerpetualCheck(White), 0) << c.name;
    }
}

TEST_F(PerpetualCheckTest, LoneQueenNeedsThirteenChecks) {
    ASSERT_TRUE(LoadFen("4k3/8/8/8/8/8/P7/Q3K3 w - - 0 1"));  // pawns are not pieces
    SetChecks(9);
    EXPECT_EQ(MainThread.PerpetualCheck(White), 0);
    SetChecks(12);
    EXPECT_EQ(MainThread.PerpetualCheck(White), 0);
    SetChecks(13);
    EXPECT_EQ(MainThread.PerpetualCheck(White), 1);
    MainThread.CheckExtensions[P - 1] = 12;
    EXPECT_EQ(MainThread.PerpetualCheck(White), 0);
    SetChecks(13);
    MainThread.PlyFlags[P - 25] = 0;
    EXPECT_EQ(MainThread.PerpetualCheck(White), 0);

    ASSERT_TRUE(LoadFen("4k3/8/8/8/8/8/8/Q2NK3 w - - 0 1"));  // queen and knight: nine suffice
    SetChecks(9);
    EXPECT_EQ(MainThread.PerpetualCheck(White), 1);
}

}  // namespace
}  // namespace tarvix
