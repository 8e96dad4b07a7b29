// Tests of the multi-PV mode: the windows of the root moves after the first, the rows of
// MultiPvTable, and whole searches that fill them in the exact and the fast mode.
#include <cstring>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eval/eval.h"
#include "eval/evaluate.h"
#include "position/position.h"
#include "search/multipv.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/think.h"
#include "search/transtable.h"
#include "shell/shell.h"
#include "support/load_fen.h"
#include "support/whole_search.h"

namespace tarvix {
namespace {

// A sanitizer build searches many times more slowly: it runs the first case of each whole-search
// test for its memory checks, the release build all of them.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t WholeSearchCases = 1;
#else
constexpr size_t WholeSearchCases = 8;
#endif

constexpr const char* QueensGambit =
    "r2q1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R2QK2R w KQ - 0 9";
constexpr const char* Italian =
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
constexpr const char* Kiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* RookEnding = "8/5pk1/6p1/3R4/1r6/6P1/5PK1/8 b - - 0 40";
constexpr const char* TwoLegalMoves = "7k/8/8/8/8/8/8/6rK w - - 0 1";  // Kxg1 or Kh2

// Saves and restores the option and search globals the tests change.
class MultiPvTest : public WholeSearchTest {
  protected:
    void SetUp() override {
        WholeSearchTest::SetUp();
        savedMultiPv = MultiPV;
        savedExact = MultiPVExact;
        std::memset(MultiPvTable, 0, sizeof MultiPvTable);
    }
    void TearDown() override {
        MultiPV = savedMultiPv;
        MultiPVExact = savedExact;
        WholeSearchTest::TearDown();
    }

    static void SetRow(int row, int from, int to, int score) {
        MultiPvTable[row] = MultiPvRow{};
        MultiPvTable[row].line[1] = Move16(from, to);
        MultiPvTable[row].score = static_cast<int16_t>(score);
    }

    // A fixed-depth search from cleared tables; returns its standard output.
    static std::string ThinkTo(const char* fen, int depth, int multiPv, int exact) {
        if (!LoadFen(fen))
            return "(set-up failed)";
        ClearTransTable();
        MainEvaluator.ClearPawnTable();
        MainEvaluator.ClearScoreTable();
        MultiPV = multiPv;
        MultiPVExact = exact;
        GoMode = 4;
        TimeControlOn = 0;
        MaxDepth = static_cast<int8_t>(depth - 4);
        Pondering = 0;
        testing::internal::CaptureStdout();
        MainThread.Think();
        return testing::internal::GetCapturedStdout();
    }

    int32_t savedMultiPv = 1, savedExact = 1;
};

TEST_F(MultiPvTest, LowerBoundOfTheWindow) {
    struct Case {
        const char* name;
        int exact, multiPv, alpha;
        int lastRowScore;  // score of row multiPv - 1; NoScore leaves the row empty
        int lower;
    };
    const Case cases[] = {
        {"ExactIsOpen", 1, 3, 40, 10, -9999},
        {"FastUsesTheLastShownScore", 0, 3, 40, 10, 10},
        {"FastNeverAboveAlpha", 0, 3, 40, 55, 40},
        {"FastIsOpenWhileLosingToAMate", 0, 3, -9500, -9600, -9999},
        {"FastAtTheMateBoundStillCuts", 0, 3, -9000, -9100, -9100},
        {"FastIsOpenWhileTheShownSetIsNotFull", 0, 3, 40, NoScore, -9999},
        {"FastReadsTheLastOfSixtyFourRows", 0, 64, 40, -30, -30},
    };
    for (const Case& c : cases) {
        std::memset(MultiPvTable, 0, sizeof MultiPvTable);
        MultiPVExact = c.exact;
        MultiPV = c.multiPv;
        for (int row = 0; row < c.multiPv - 1; ++row)
            SetRow(row, row, row + 8, 100);
        if (c.lastRowScore != NoScore)
            SetRow(c.multiPv - 1, E2, E4, c.lastRowScore);
        EXPECT_EQ(MainThread.MultiPvLowerBound(c.alpha), c.lower) << c.name;
    }
}

TEST_F(MultiPvTest, OnlyTheFastModeSearchesAgainAboveAlpha) {
    MultiPVExact = 0;
    EXPECT_TRUE(MainThread.MultiPvSearchAgain(20, 21));
    EXPECT_FALSE(MainThread.MultiPvSearchAgain(20, 20));
    EXPECT_FALSE(MainThread.MultiPvSearchAgain(-9500, -9400));  // windows there are the exact ones
    MultiPVExact = 1;
    EXPECT_FALSE(MainThread.MultiPvSearchAgain(20, 21));
}

TEST_F(MultiPvTest, NewBestMoveTakesItsRowToTheFront) {
    SetRow(0, E2, E4, 30);
    SetRow(1, D2, D4, 20);
    SetRow(2, G1, F3, 10);
    SetRow(3, C2, C4, 5);
    MainThread.MoveMultiPvRowToFront(2);
    const int16_t expected[] = {Move16(G1, F3), Move16(E2, E4), Move16(D2, D4), Move16(C2, C4)};
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(MultiPvTable[row].line[1], expected[row]) << "row " << row;
    EXPECT_EQ(MultiPvTable[0].score, 10);  // the new score is written by the recording
}

// A root move beyond the 64 rows, behind illegal ones, enters the table where its root entry
// will stand, and the last row makes way as the last position's entry leaves the table.
TEST_F(MultiPvTest, MoveBeyondTheTableEntersWhereItsRootEntryGoes) {
    ASSERT_TRUE(LoadFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    ClearTransTable();
    MultiPV = 3;
    MainThread.LegalRootMoves = 65;
    for (int k = 0; k < 71; ++k) {
        MainPosition.MoveStack[k] = MoveEntry{};
        MainPosition.MoveStack[k].from = static_cast<uint8_t>(k % 64);
        MainPosition.MoveStack[k].to = static_cast<uint8_t>(63 - k % 64);
        MainPosition.MoveStack[k].score = k < 64 ? 100 - k : -9999;  // 64 to 69 are illegal
        if (k < 64)
            SetRow(k, MainPosition.MoveStack[k].from, MainPosition.MoveStack[k].to, 100 - k);
    }
    MainPosition.MoveStack[70].from = E2;
    MainPosition.MoveStack[70].to = E4;
    MainPosition.MoveStack[70].score = 50;
    MainThread.RecordMultiPvLine(Black, 0, 70, 0,
                                 NoScore);  // no report: no line of this iteration yet
    EXPECT_EQ(MultiPvTable[51].line[1], Move16(E2, E4));  // below the equal score of row 50
    EXPECT_EQ(MultiPvTable[51].score, 50);
    EXPECT_EQ(MultiPvTable[50].score, 50);
    EXPECT_EQ(MultiPvTable[52].score, 49);
    EXPECT_EQ(MultiPvTable[63].score, 38);  // the row of score 37 has left the table
}

// Root moves and scores of the final report's lines.
struct ShownLine {
    std::string move;
    int score;
    std::vector<std::string> line;
};

// Splits every report from depth 8 on into its lines; a report is an "info depth" line and the
// "info  multipv" lines after it.
std::vector<std::vector<ShownLine>> Reports(const std::string& out) {
    std::vector<std::vector<ShownLine>> reports;
    std::istringstream in(out);
    for (std::string text; std::getline(in, text);) {
        const bool first = text.rfind("info depth ", 0) == 0;
        if (!first && text.rfind("info  multipv ", 0) != 0)
            continue;
        if (first)
            reports.emplace_back();
        if (reports.empty())
            continue;
        ShownLine shown;
        std::istringstream words(text.substr(text.find(" score ") + 7));
        std::string kind;
        words >> kind >> shown.score;
        if (kind == "mate")
            shown.score = shown.score > 0 ? 10000 - shown.score : -10000 - shown.score;
        std::istringstream moves(text.substr(text.find(" pv ") + 4));
        for (std::string m; moves >> m;)
            shown.line.push_back(m);
        shown.move = shown.line.empty() ? "" : shown.line[0];
        reports.back().push_back(shown);
    }
    std::erase_if(reports, [](const auto& r) { return r.empty(); });
    return reports;
}

// True when each move of the line is legal in turn from fen.
bool LegalLine(const char* fen, const std::vector<std::string>& line) {
    if (!LoadFen(fen))
        return false;
    for (const std::string& m : line) {
        if (MainPosition.ApplyMoveText(m.c_str()) == 0)
            return false;
        MainPosition.SideToMove ^= 1;
    }
    return true;
}

TEST_F(MultiPvTest, ReportsShowDistinctLegalLinesInScoreOrder) {
    struct Case {
        const char* fen;
        int multiPv, exact;
    };
    const Case cases[] = {{QueensGambit, 5, 0}, {RookEnding, 5, 1}};
    for (size_t i = 0; i < std::size(cases) && i < WholeSearchCases; ++i) {
        const Case& c = cases[i];
        const std::string out = ThinkTo(c.fen, 8, c.multiPv, c.exact);
        const auto reports = Reports(out);
        ASSERT_FALSE(reports.empty()) << out;
        for (const auto& report : reports) {
            ASSERT_EQ(report.size(), static_cast<size_t>(c.multiPv)) << out;
            std::set<std::string> moves;
            for (size_t k = 0; k < report.size(); ++k) {
                EXPECT_TRUE(moves.insert(report[k].move).second) << "twice: " << report[k].move;
                if (k > 0) {
                    EXPECT_GE(report[k - 1].score, report[k].score) << "line " << k + 1;
                }
                EXPECT_TRUE(LegalLine(c.fen, report[k].line)) << report[k].move;
            }
        }
    }
}

TEST_F(MultiPvTest, MoreLinesThanMovesShowsEachMoveOnce) {
    const std::string out = ThinkTo(TwoLegalMoves, 8, 3, 1);
    EXPECT_EQ(MultiPvTable[2].line[1], 0);
    EXPECT_EQ(MultiPvTable[2].score, 0);
    const auto reports = Reports(out);
    ASSERT_FALSE(reports.empty()) << out;
    for (const auto& report : reports) {
        ASSERT_EQ(report.size(), 2u) << out;
        EXPECT_NE(report[0].move, report[1].move) << out;
    }
    EXPECT_EQ(out.find("multipv 3"), std::string::npos) << out;
}

// In check, captures that leave the king attacked are ordered among the legal root moves at
// first, so rows of illegal moves lie between the others until the list has settled.
TEST_F(MultiPvTest, RowsHoldEveryLegalMoveOnceInScoreOrder) {
    struct Case {
        const char* fen;
        int multiPv;
    };
    const Case cases[] = {
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 6},  // six moves
        {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4},
    };
    for (size_t i = 0; i < std::size(cases) && i < WholeSearchCases; ++i) {
        const Case& c = cases[i];
        ThinkTo(c.fen, 8, c.multiPv, 1);
        const int filled =
            c.multiPv < MainThread.LegalRootMoves ? c.multiPv : MainThread.LegalRootMoves;
        std::set<int> moves;
        for (int row = 0; row < MainThread.LegalRootMoves; ++row) {
            const MultiPvRow& r = MultiPvTable[row];
            EXPECT_NE(r.line[1], 0) << c.fen << " row " << row;
            EXPECT_TRUE(moves.insert(r.line[1]).second) << c.fen << " row " << row;
            if (row > 0 && row < filled) {
                EXPECT_LE(r.score, MultiPvTable[row - 1].score) << c.fen << " row " << row;
            }
        }
        EXPECT_EQ(MultiPvTable[MainThread.LegalRootMoves].line[1], 0) << c.fen;
    }
}

TEST_F(MultiPvTest, MoreThanSixtyFourMovesFallBackToOneLine) {
    constexpr const char* ManyMoves = "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1";
    const std::string out = ThinkTo(ManyMoves, 6, 3, 1);
    EXPECT_EQ(MultiPV, 1);  // until the option is set again
    EXPECT_NE(out.find("bestmove"), std::string::npos) << out;
    EXPECT_EQ(out.find("multipv"), std::string::npos) << out;
}

// The score of one root move searched alone, the way the think driver searches its first root
// move: iterations 2 up to depth - 4 with open windows, from cleared tables.
int SearchAlone(const char* fen, const std::string& text, int depth) {
    if (!LoadFen(fen))
        return NoScore;
    ClearTransTable();
    MainEvaluator.ClearPawnTable();
    MainEvaluator.ClearScoreTable();
    const int side = MainPosition.SideToMove, opp = side ^ 1;
    std::memset(MainThread.PlyFlags, 0, sizeof MainThread.PlyFlags);
    std::memset(MainThread.PlyExtension, 0, sizeof MainThread.PlyExtension);
    std::memset(MainThread.DoubleReduced, 0, sizeof MainThread.DoubleReduced);
    std::memset(MainThread.MultiCutTried, 0, sizeof MainThread.MultiCutTried);
    std::memset(MainThread.CheckExtensions, 0, sizeof MainThread.CheckExtensions);
    std::memset(MainThread.CaptureTarget, 255, sizeof MainThread.CaptureTarget);
    MainThread.ResetHistory();
    StopFlag = AbortFlag = 0;
    MainThread.HashMove = 0;
    OnePly = 4;
    MainThread.MaxPly = 49;
    MainEvaluator.RootSide = static_cast<uint8_t>(side);
    MainThread.MaterialCensus();
    RootPhase = MainEvaluator.Phase;
    MainEvaluator.RootPieceMaterial[side] = MainPosition.PieceMaterial[side];
    MainEvaluator.RootPieceMaterial[opp] = MainPosition.PieceMaterial[opp];
    MainThread.MaterialAtPly[0] = MainThread.MaterialAtPly[1] =
        static_cast<int16_t>(MainEvaluator.Evaluate(side, -64, -9999, 9999));
    MainThread.NodeCount = 0;
    MainThread.NextPollNodes = 100000000;
    MainPosition.PlyMoveStart[1] = MainPosition.PlyMoveStart[2] = 0;
    MainPosition.Ply = 1;
    MainPosition.GenerateMoves(side, MainThread.OrderHints(side));
    for (int i = MainPosition.PlyMoveStart[1]; i < MainPosition.PlyMoveStart[2]; ++i) {
        const MoveEntry move = MainPosition.MoveStack[i];
        MainPosition.FormatMove(move.from, move.to, move.flags);
        if (text != MainPosition.MoveText + MoveTextCoordinate)
            continue;
        MainPosition.Make(side, move);
        int score = NoScore;
        for (MainThread.Iteration = 2; MainThread.Iteration <= depth - 4; ++MainThread.Iteration) {
            MainThread.SelDepth = MainThread.Iteration;
            MainThread.NominalDepth = static_cast<int16_t>(MainThread.Iteration + 4);
            MainThread.CaptureTarget[1] = (move.flags & MoveFlagCapture) ? move.to + 1 : 0;
            MainThread.PlyFlags[2] = MainPosition.InCheck(opp) ? PlyInCheck : 0;
            MainThread.SingularBoundOdd = static_cast<int16_t>(score - 75);
            MainThread.SingularBoundEven = static_cast<int16_t>(-score - 75);
            MainPosition.Ply = 2;
            score = -MainThread.Search(opp, (MainThread.Iteration - 1) * OnePly, -9999, 9999);
            MainPosition.Ply = 1;
        }
        MainPosition.Unmake(side, move);
        MainThread.Iteration = 0;
        return score;
    }
    return NoScore;
}

TEST_F(MultiPvTest, ExactLinesScoreAsTheirMoveSearchedAlone) {
    constexpr int Depth = 7;
    constexpr int Margin = 35;  // the aspiration margin
    const char* fens[] = {Italian, Kiwipete};
    for (size_t i = 0; i < std::size(fens) && i < WholeSearchCases; ++i) {
        const char* fen = fens[i];
        ThinkTo(fen, Depth, 4, 1);
        MultiPvRow rows[4];
        std::memcpy(rows, MultiPvTable, sizeof rows);
        for (const MultiPvRow& row : rows) {
            MainPosition.FormatMove(row.line[1] >> 6, row.line[1] & 63, row.flags[1]);
            const std::string move = MainPosition.MoveText + MoveTextCoordinate;
            EXPECT_NEAR(row.score, SearchAlone(fen, move, Depth), Margin) << fen << " " << move;
        }
    }
}

TEST_F(MultiPvTest, FastModeReachesTheDepthWithFewerNodes) {
    for (const char* fen : {Italian}) {
        ThinkTo(fen, 7, 4, 1);
        const uint32_t exact = MainThread.NodeCount;
        ThinkTo(fen, 7, 4, 0);
        const uint32_t fast = MainThread.NodeCount;
        EXPECT_LT(fast, exact) << fen;
        ThinkTo(fen, 7, 1, 0);
        EXPECT_LT(MainThread.NodeCount, fast) << fen;  // and one line costs less still
    }
}

}  // namespace
}  // namespace tarvix
