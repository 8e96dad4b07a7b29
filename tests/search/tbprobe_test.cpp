// Tests of the tablebase adapter: table values as search scores, and probes of positions set up
// on the board, answered from the 3-man tables of the system.
#include <string>

#include <gtest/gtest.h>

#include "platform/egtb.h"
#include "position/position.h"
#include "search/search.h"
#include "search/tbprobe.h"
#include "support/load_fen.h"

namespace tarvix {
namespace {

TEST(TbScore, IsTheMateThatTheDistanceReachesFromTheNode) {
    struct Case {
        int v;
        int ply;
        int score;
    } cases[] = {
        {0, 2, 0},
        {126, 3, MateScore - 4},   // mates with its move: the opponent is mated at ply 4
        {120, 1, MateScore - 14},  // win in 7: the mate comes at ply 1 + 13
        {1, 49, MateScore - 300},
        {-127, 2, 2 - MateScore},  // mated now, as the search scores a mate at ply 2
        {-126, 2, 4 - MateScore},
        {-118, 1, 19 - MateScore},  // loss in 9: mated at ply 1 + 18
        {-1, 49, 301 - MateScore},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TbScore(c.v, c.ply), c.score) << "v " << c.v << " ply " << c.ply;
    EXPECT_GT(TbScore(1, 49), MateBound);  // still a mate score
    EXPECT_LT(TbScore(-1, 49), -MateBound);
}

class TbProbeTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(TbInit(TARVIX_TABLEBASE_DIR), 3);
        ASSERT_EQ(TbInitCache(1 << 20), 1);
    }
    static void TearDownTestSuite() { TbRelease(); }
};

// Expected values checked with the library.
struct ProbeCase {
    const char* name;
    const char* fen;
    bool hit;
    int score;  // at ply 1
};

const ProbeCase ProbeCases[] = {
    {"QueenWins", "8/8/8/4k3/8/8/8/4K2Q w - - 0 1", true, MateScore - 14},
    {"QueenLoses", "8/8/8/4k3/8/8/8/4K2Q b - - 0 1", true, 19 - MateScore},
    {"BlackRookWins", "k7/8/8/8/8/8/7r/4K3 b - - 0 1", true, MateScore - 22},
    {"BlackRookLoses", "k7/8/8/8/8/8/7r/4K3 w - - 0 1", true, 21 - MateScore},
    {"PawnDraws", "8/8/8/8/8/4k3/4P3/4K3 w - - 0 1", true, 0},
    {"PawnWins", "2k5/2P5/2K5/8/8/8/8/8 w - - 0 1", true, MateScore - 16},
    {"PawnStalemates", "2k5/2P5/2K5/8/8/8/8/8 b - - 0 1", true, 0},
    {"BlackPawnWins", "8/8/8/8/8/4K3/4p3/4k3 b - - 0 1", true, MateScore - 18},
    {"BlackPawnDraws", "4k3/4p3/4K3/8/8/8/8/8 w - - 0 1", true, 0},
    {"KnightDraws", "8/8/8/4k3/8/4K3/4N3/8 w - - 0 1", true, 0},
    {"NoFourManTables", "8/8/8/4k3/8/8/3r4/4K2Q w - - 0 1", false, 0},
    {"KingsOnly", "8/8/8/4k3/8/8/8/4K3 w - - 0 1", false, 0},
    {"TooManyMen", "8/8/8/4k3/8/8/PPPP4/4K3 w - - 0 1", false, 0},
};

class TbProbeCaseTest : public TbProbeTest, public testing::WithParamInterface<ProbeCase> {};

TEST_P(TbProbeCaseTest, AnswersFromTheTables) {
    const ProbeCase& c = GetParam();
    ASSERT_TRUE(LoadFen(c.fen));
    int score = 12345;
    EXPECT_EQ(MainThread.TbProbe(MainPosition.SideToMove == White, &score), c.hit);
    if (c.hit) {
        EXPECT_EQ(score, c.score);
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, TbProbeCaseTest, testing::ValuesIn(ProbeCases),
                         [](const testing::TestParamInfo<ProbeCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(TbProbeTest, CountsTheDistanceFromTheNodesPly) {
    ASSERT_TRUE(LoadFen("8/8/8/4k3/8/8/8/4K2Q b - - 0 1"));
    int score = 0;
    MainPosition.Ply = 6;
    ASSERT_TRUE(MainThread.TbProbe(0, &score));
    MainPosition.Ply = 1;
    EXPECT_EQ(score, 24 - MateScore);
}

TEST_F(TbProbeTest, FindsNothingWithoutTables) {
    ASSERT_TRUE(LoadFen("8/8/8/4k3/8/8/8/4K2Q w - - 0 1"));
    EXPECT_EQ(TbInit(""), 0);
    int score = 0;
    EXPECT_FALSE(MainThread.TbProbe(1, &score));
    ASSERT_EQ(TbInit(TARVIX_TABLEBASE_DIR), 3);
    ASSERT_EQ(TbInitCache(1 << 20), 1);
    EXPECT_TRUE(MainThread.TbProbe(1, &score));
}

}  // namespace
}  // namespace tarvix
