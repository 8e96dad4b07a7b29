// Tests of the search routines on small positions: scores of nodes without a legal move, the ply
// limit, and repeated fixed-depth searches from a cleared state.
#include <cstring>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "eval/eval.h"
#include "position/position.h"
#include "search/search.h"
#include "search/think.h"
#include "search/transtable.h"
#include "shell/shell.h"
#include "support/load_fen.h"
#include "support/whole_search.h"

namespace tarvix {
namespace {

// Search state of a node inside a running search, without input polling.
class SearchNodeTest : public testing::Test {
  protected:
    void SetUp() override {
        savedContempt = Contempt;
        savedPoll = PollStandardInput;
        PollStandardInput = 0;
    }
    void TearDown() override {
        Contempt = savedContempt;
        PollStandardInput = savedPoll;
        MainThread.Iteration = 0;
    }

    // Sets the position and the search globals the node reads; ply is the node's ply.
    void Prepare(const char* fen, int ply, bool inCheck) {
        ASSERT_TRUE(LoadFen(fen));
        ClearTransTable();
        std::memset(MainThread.PlyFlags, 0, sizeof MainThread.PlyFlags);
        std::memset(MainThread.PlyExtension, 0, sizeof MainThread.PlyExtension);
        std::memset(MainThread.MultiCutTried, 0, sizeof MainThread.MultiCutTried);
        std::memset(MainThread.CaptureTarget, 0, sizeof MainThread.CaptureTarget);
        std::memset(MainThread.CheckExtensions, 0, sizeof MainThread.CheckExtensions);
        std::memset(MainThread.DoubleReduced, 0, sizeof MainThread.DoubleReduced);
        std::memset(MainThread.MaterialAtPly, 0, sizeof MainThread.MaterialAtPly);
        MainPosition.GameRecord[0] = GameRecordEntry{};
        for (int p = 0; p <= ply; ++p)
            MainPosition.PlyMoveStart[p] = 0;
        OnePly = 4;
        MainThread.MaxPly = 49;
        MainThread.Iteration = 4;
        MainThread.NominalDepth = 8;
        MainThread.SingularBoundOdd = MainThread.SingularBoundEven = -9000;
        MainThread.RootLosing = 0;
        StopFlag = AbortFlag = 0;
        MainThread.NodeCount = 0;
        MainThread.NextPollNodes = 100000000;
        MainThread.SelDepth = static_cast<int8_t>(ply);
        MainEvaluator.RootSide = static_cast<uint8_t>(
            MainPosition.SideToMove ^ 1);  // the node's side is the root's opponent
        MainPosition.Ply = static_cast<int8_t>(ply);
        MainThread.PlyFlags[ply] = inCheck ? PlyInCheck : 0;
    }

    int16_t savedContempt = 0;
    uint8_t savedPoll = 1;
};

struct NoMoveCase {
    const char* name;
    const char* fen;
    int ply;
    bool inCheck;
    int alpha, beta;
    int score;
};

std::ostream& operator<<(std::ostream& out, const NoMoveCase& c) {
    return out << c.name;
}

constexpr const char* Mated = "R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1";
constexpr const char* Stalemated = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";

const NoMoveCase NoMoveCases[] = {
    {"MatedAtPlyTwo", Mated, 2, true, -9999, 9999, -9998},  // a mate in one for the root side
    {"MatedAtPlyThree", Mated, 3, true, -9999, 9999, -9997},
    {"MatedInAZeroWindow", Mated, 7, true, -9995, -9994, -9993},
    {"StalemateScoresTheContempt", Stalemated, 2, false, -9999, 9999, -10},
    {"StalemateInAZeroWindow", Stalemated, 4, false, 3, 4, -10},
};

class NoLegalMoveTest : public SearchNodeTest, public testing::WithParamInterface<NoMoveCase> {};

TEST_P(NoLegalMoveTest, SearchScoresMateByPlyAndStalemateAsDraw) {
    const NoMoveCase& c = GetParam();
    Prepare(c.fen, c.ply, c.inCheck);
    Contempt = 10;  // the root side's draw score; the side without a move is the other one
    EXPECT_EQ(MainThread.Search(Black, 8, c.alpha, c.beta), c.score);
}

INSTANTIATE_TEST_SUITE_P(Positions, NoLegalMoveTest, testing::ValuesIn(NoMoveCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SearchNodeTest, QuiescenceScoresMateByPly) {
    for (int ply : {3, 10}) {
        Prepare(Mated, ply, true);
        EXPECT_EQ(MainThread.Quiescence(Black, -1, -9999, 9999, 0), ply - 10000) << "ply " << ply;
        Prepare(Mated, ply, true);
        EXPECT_EQ(MainThread.Quiescence(Black, -6, -9999, 9999, 0), ply - 10000) << "ply " << ply;
    }
}

TEST_F(SearchNodeTest, PlyLimitReturnsBetaOnEveryPath) {
    constexpr const char* Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    for (int selDepth : {0, 48, 49, 60}) {
        Prepare(Start, 49, false);
        MainThread.SelDepth = static_cast<int8_t>(selDepth);
        EXPECT_EQ(MainThread.Search(White, 12, -100, 37), 37) << "seldepth " << selDepth;
        EXPECT_EQ(MainThread.Search(White, 12, 36, 37), 37) << "seldepth " << selDepth;
        EXPECT_EQ(MainThread.Quiescence(White, -3, -100, 37, 0), 37) << "seldepth " << selDepth;
        EXPECT_EQ(MainThread.NodeCount, 0u) << "nothing was searched";
    }
}

// A mate stored where more plies were left before the fifty-move rule (an earlier search, a
// shorter transposition) cannot be played out from a node with a higher count: the entry must
// give no cutoff there, or the search shows mates that end in a draw.
TEST_F(SearchNodeTest, StoredMateCountsOnlyWithinTheFiftyMoveRule) {
    constexpr const char* QueenUp = "8/8/4k3/8/8/8/2K5/7Q w - - 0 1";
    constexpr int NodePly = 3, Distance = 29;  // the stored mate: 29 plies from the node
    const struct {
        int count;  // plies since the last capture or pawn move
        bool mate;
    } cases[] = {{0, true}, {70, true}, {71, false}, {90, false}};
    for (const auto& c : cases) {
        for (bool quiescence : {false, true}) {
            Prepare(QueenUp, NodePly, false);
            for (int g = 0; g <= c.count; ++g)
                MainPosition.GameRecord[g] = GameRecordEntry{};
            MainPosition.GameMoveCount = static_cast<int16_t>(c.count);
            MainPosition.LastIrreversible = 0;
            StoreTrans(MainThread.TransSlot(White),
                       TransEntry{MainPosition.PositionLock, Move16(H1, H7), MateScore - Distance,
                                  40, 0, TransAge});
            const int score = quiescence ? MainThread.Quiescence(White, -1, 0, 1, 0)
                                         : MainThread.Search(White, 8, 0, 1);
            if (c.mate)
                EXPECT_EQ(score, MateScore - Distance - NodePly) << "count " << c.count;
            else
                EXPECT_LT(score, MateBound) << "count " << c.count << (quiescence ? " (q)" : "");
        }
    }
    MainPosition.GameMoveCount = MainPosition.LastIrreversible = 0;
}

// A check is extended by a ply, except a check of a bare king, which is only counted.
TEST_F(SearchNodeTest, ChecksOfABareKingAreCountedNotExtended) {
    const struct {
        const char* fen;
        bool extended;
    } cases[] = {
        {"8/8/4k3/8/8/8/2K5/4Q3 b - - 0 1", false},
        {"8/8/4k3/8/8/8/2K5/r3Q3 b - - 0 1", true},  // the checked side keeps a rook
        {"8/8/4k3/8/8/8/p1K5/4Q3 b - - 0 1", true},  // or a pawn
    };
    for (const auto& c : cases) {
        Prepare(c.fen, 3, true);
        MainThread.Search(Black, 2 * OnePly, -9000, 9000);
        EXPECT_EQ(MainThread.PlyExtension[3], c.extended ? OnePly + PreferTactics : 0) << c.fen;
        EXPECT_EQ(MainThread.CheckExtensions[3], 1) << c.fen;
    }
}

// Kg6 is a quiet move that mates in two (Kg8 Ra8#). A reduced Kg6 is searched too shallow to
// see the mate; against a bare king no move is reduced, so the zero-window search finds it.
TEST_F(SearchNodeTest, QuietMovesAgainstABareKingAreNotReduced) {
    const struct {
        const char* fen;
        bool mateFound;
    } cases[] = {
        {"7k/R7/5K2/8/8/8/8/8 w - - 0 1", true},
        {"7k/R7/5K2/8/8/2p5/2P5/8 w - - 0 1", false},  // the same mate with blocked pawns:
                                                       // Kg6 is reduced and the mate missed
    };
    for (const auto& c : cases) {
        Prepare(c.fen, 3, false);
        const int mateInTwo = MateScore - 3 - 3;
        const int v = MainThread.Search(White, 4 * OnePly, mateInTwo - 1, mateInTwo);
        EXPECT_EQ(v >= mateInTwo, c.mateFound) << c.fen << " scored " << v;
    }
}

TEST_F(WholeSearchTest, RepeatedSearchesGiveTheSameNodesAndMove) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/5pk1/6p1/3R4/1r6/6P1/5PK1/8 b - - 0 40",
    };
    SearchResult first[3];
    for (int i = 0; i < 3; ++i)
        first[i] = SearchFromClearedState(fens[i]);
    for (int i = 0; i < 3; ++i) {
        const SearchResult again = SearchFromClearedState(fens[i]);
        EXPECT_EQ(again.nodes, first[i].nodes) << fens[i];
        EXPECT_EQ(again.bestMove, first[i].bestMove) << fens[i];
        EXPECT_GT(again.nodes, 0u) << fens[i];
    }
}

TEST_F(WholeSearchTest, DepthFiveOrLessEndsAfterTheSecondIteration) {
    constexpr const char* Fen =
        "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
    const uint32_t second = SearchFromClearedState(Fen, 2).nodes;  // "go depth 6"
    for (int maxDepth : {1, 0, -3, -128})
        EXPECT_EQ(SearchFromClearedState(Fen, maxDepth).nodes, second) << "limit " << maxDepth;
    EXPECT_GT(SearchFromClearedState(Fen, 3).nodes, second);  // "go depth 7" goes on
}

}  // namespace
}  // namespace tarvix

namespace tarvix {
namespace {

TEST(RaisedBound, AddsAMarginThatGrowsWithTheScore) {
    const struct {
        int alpha;
        int bound;
    } cases[] = {{-3, -1},     {0, 4},       {300, 314},   {-4, -1},      {-5, -1},
                 {-300, -286}, {8999, 9302}, {9000, 9000}, {-9000, -9000}};
    for (const auto& c : cases)
        EXPECT_EQ(MainThread.RaisedBound(c.alpha), c.bound) << c.alpha;
}

}  // namespace
}  // namespace tarvix
