// Black-box tests of "go" through the engine program: the reports and the "bestmove" line, stop,
// isready and quit during a search, mates, positions without a move and forced moves.
#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/engine_process.h"

namespace tarvix {
namespace {

using test::EngineProcess;
using test::Join;
using Lines = std::vector<std::string>;

// The twenty legal moves of the start position: sixteen pawn moves and four knight moves. The list
// is complete, so membership tests legality and leaves the engine free to prefer any of them. It
// holds for the untouched start position only.
const std::set<std::string> WhiteFirstMoves = {
    "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
    "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3",
};
// Complete after any first move by White, since none of those gives check or gets in the way of a
// black pawn or knight. The same set can therefore check a ponder move after an unknown white move
// and a best move after e2e4.
const std::set<std::string> BlackFirstMoves = {
    "a7a6", "a7a5", "b7b6", "b7b5", "c7c6", "c7c5", "d7d6", "d7d5", "e7e6", "e7e5",
    "f7f6", "f7f5", "g7g6", "g7g5", "h7h6", "h7h5", "b8a6", "b8c6", "g8f6", "g8h6",
};

// The black king is shut in by its own pawns on f7, g7 and h7, so the rook mates on a8. Checkmated
// is this position after that move, with Black to move.
constexpr const char* MateInOne = "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1";
constexpr const char* MateInTwo = "k7/8/3K4/8/8/8/8/1Q6 w - - 0 1";  // Kc6 or Kc7, then mate
constexpr const char* Checkmated = "R5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1";
// The queen on f7 covers g8, g7 and h7 but does not attack h8, so Black has no move and is not in
// check.
constexpr const char* Stalemated = "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1";
// The queen on b2 gives check, covers the king's other squares and is unprotected; the rook cannot
// help, so the king's capture is the only legal move.
constexpr const char* OnlyKxb2 = "4k3/8/8/8/8/8/1q6/K6R w - - 0 1";

using test::ReplyMs;
using test::StartsWith;
constexpr int SearchMs = 20000;  // a short fixed-depth search, even in a sanitizer build

using test::Words;

// Keeps the order of the lines, so back() of the result is the last report before "bestmove". The
// result can be empty, and callers must check that before they use back().
Lines DepthReports(const Lines& lines) {
    Lines reports;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(reports),
                 [](const std::string& l) { return StartsWith(l, "info depth "); });
    return reports;
}

class UciSearchTest : public testing::Test {
  protected:
    // A failed ASSERT here keeps the test body from running, so tests can rely on a finished
    // handshake. GoogleTest builds a new fixture for each test, so no engine state passes from one
    // test to another, though loops inside a test share one process.
    void SetUp() override {
        ASSERT_TRUE(engine.Start());
        engine.Send("uci");
        ASSERT_FALSE(engine.ReadUntil("uciok").empty());
        engine.Send("isready");
        ASSERT_FALSE(engine.ReadUntil("readyok", 10000).empty());
    }

    // Sends the position and the go command and returns every line up to "bestmove".
    Lines Go(const std::string& position, const std::string& go, int timeoutMs = SearchMs) {
        engine.Send(position);
        engine.Send(go);
        // An empty result means that no "bestmove" came in time, so callers check for it before
        // reading lines.back().
        return engine.ReadUntil("bestmove", timeoutMs);
    }

    void ExpectReady() {
        engine.Send("isready");
        // The count must be exactly one: a late report or a second "bestmove" from the search
        // before would come ahead of "readyok" and make it two or more, while a timeout makes it
        // zero.
        EXPECT_EQ(engine.ReadUntil("readyok", ReplyMs).size(), 1u) << "no readyok right away";
    }

    EngineProcess engine;
};

TEST_F(UciSearchTest, DepthEightReportsDepthEightAndAPonderMove) {
    const Lines lines = Go("position startpos", "go depth 8");
    ASSERT_FALSE(lines.empty()) << "no bestmove";
    const Lines reports = DepthReports(lines);
    ASSERT_FALSE(reports.empty()) << Join(lines);
    for (const auto& report : reports)  // shallower iterations are not reported
        EXPECT_TRUE(StartsWith(report, "info depth 8 ")) << report;
    const std::vector<std::string> best = Words(lines.back());
    // The four words are "bestmove", the move, "ponder" and the expected reply. This has to be an
    // ASSERT because the checks below index up to best[3].
    ASSERT_EQ(best.size(), 4u) << lines.back();
    EXPECT_EQ(best[0], "bestmove");
    EXPECT_EQ(WhiteFirstMoves.count(best[1]), 1u) << lines.back();
    EXPECT_EQ(best[2], "ponder");
    EXPECT_EQ(BlackFirstMoves.count(best[3]), 1u) << lines.back();
    // The final report names the move played.
    EXPECT_NE(reports.back().find(" pv " + best[1] + " " + best[3]), std::string::npos)
        << reports.back();
    EXPECT_TRUE(engine.Silent());
}

TEST_F(UciSearchTest, ShallowDepthsPrintOnlyTheBestMove) {
    for (const char* go : {"go depth 5", "go depth 1", "go depth 0", "go depth 7"}) {
        const Lines lines = Go("position startpos moves e2e4", go);
        // The last line is "bestmove" itself, so a size of one means that no info line of any kind
        // was printed. Depth 0 is held to the same rule and must still give a legal move.
        ASSERT_EQ(lines.size(), 1u) << go << ":\n" << Join(lines);
        const std::vector<std::string> best = Words(lines[0]);
        ASSERT_GE(best.size(), 2u) << lines[0];
        EXPECT_EQ(best[0], "bestmove");
        EXPECT_EQ(BlackFirstMoves.count(best[1]), 1u) << go << ": " << lines[0];
    }
}

TEST_F(UciSearchTest, DepthsBeyondTheLastIterationSearchOnUntilStop) {
    // The last value is the largest 32-bit signed integer, the extreme case for a depth held in an
    // int.
    for (const char* go : {"go depth 300", "go depth 260", "go depth 2147483647"}) {
        engine.Send("position startpos");
        engine.Send(go);
        // Here the empty result is the pass: no answer came within half a second.
        EXPECT_TRUE(engine.ReadUntil("bestmove", 500).empty()) << go << " ended at once";
        engine.Send("stop");
        const Lines lines = engine.ReadUntil("bestmove", ReplyMs);
        ASSERT_FALSE(lines.empty()) << go << ": no bestmove after stop";
        const std::vector<std::string> best = Words(lines.back());
        ASSERT_GE(best.size(), 2u);
        EXPECT_EQ(WhiteFirstMoves.count(best[1]), 1u) << lines.back();
        // Also separates the rounds: a stray "bestmove" left over from this search would otherwise
        // be taken for the answer to the next one.
        ExpectReady();
    }
}

TEST_F(UciSearchTest, InfiniteRunsUntilStopAndNamesNoPonderMove) {
    engine.Send("position startpos");
    engine.Send("go infinite");
    EXPECT_TRUE(engine.ReadUntil("bestmove", 500).empty()) << "ended without stop";
    engine.Send("stop");
    const Lines lines = engine.ReadUntil("bestmove", ReplyMs);
    ASSERT_FALSE(lines.empty()) << "no bestmove after stop";
    const std::vector<std::string> best = Words(lines.back());
    // Exactly two words, so a "ponder" part fails the test; a search that reaches its depth or
    // node limit gives four.
    ASSERT_EQ(best.size(), 2u) << lines.back();
    EXPECT_EQ(WhiteFirstMoves.count(best[1]), 1u) << lines.back();
    ExpectReady();
}

// The number after "nodes" in a report, or -1.
long long ReportedNodes(const std::string& report) {
    // The loop stops one word early so that words[i + 1] exists, and writing the bound as i + 1
    // avoids unsigned wrap-around when there are no words. The result -1 fails the lower bound in
    // the node limit test, so a report without a count cannot pass.
    const std::vector<std::string> words = Words(report);
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "nodes")
            return std::stoll(words[i + 1]);
    return -1;
}

// A node limit ends the search by itself, close to the value that the reports count, and the
// search ends as a fixed-depth one does: final report, "bestmove" with the expected reply.
TEST_F(UciSearchTest, NodeLimitEndsTheSearchNearTheReportedCount) {
    struct NodeCase {
        const char* position;
        long long nodes;
    };
    const NodeCase cases[] = {
        {"position fen 8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", 5000},
        {"position startpos", 20000},
        {"position startpos moves e2e4 e7e5 g1f3", 300000},
    };
    for (const NodeCase& c : cases) {
        const std::string go = "go nodes " + std::to_string(c.nodes);
        const Lines lines = Go(c.position, go);
        ASSERT_FALSE(lines.empty()) << c.position << ": no bestmove after " << go;
        const Lines reports = DepthReports(lines);
        ASSERT_FALSE(reports.empty()) << c.position << ":\n" << Join(lines);
        const long long reported = ReportedNodes(reports.back());
        EXPECT_GE(reported, c.nodes) << reports.back();
        // The search may overrun by two percent plus 100 nodes: 5000 allows up to 5200, 20000 up
        // to 20500 and 300000 up to 306100. The fixed part gives the small limits room that a
        // percentage alone would not.
        EXPECT_LE(reported, c.nodes + c.nodes / 50 + 100) << reports.back();
        const std::vector<std::string> best = Words(lines.back());
        ASSERT_EQ(best.size(), 4u) << lines.back();
        EXPECT_EQ(best[2], "ponder");
        EXPECT_NE(reports.back().find(" pv " + best[1] + " " + best[3]), std::string::npos)
            << reports.back();
    }
    ExpectReady();
}

TEST_F(UciSearchTest, IsreadyDuringASearchIsAnsweredAndTheSearchGoesOn) {
    engine.Send("position startpos");
    engine.Send("go infinite");
    // Gives the search time to get going, so that "isready" arrives while it runs and not before.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    engine.Send("isready");
    const Lines upToReady = engine.ReadUntil("readyok", ReplyMs);
    ASSERT_FALSE(upToReady.empty()) << "no readyok during the search";
    // Reports may come before "readyok", but a "bestmove" among them would mean that "isready" had
    // ended the search. The wait below catches one that comes just after.
    for (const auto& line : upToReady)
        EXPECT_FALSE(StartsWith(line, "bestmove")) << Join(upToReady);
    EXPECT_TRUE(engine.ReadUntil("bestmove", 300).empty()) << "the search ended";
    engine.Send("stop");
    EXPECT_FALSE(engine.ReadUntil("bestmove", ReplyMs).empty()) << "no bestmove after stop";
}

TEST_F(UciSearchTest, QuitDuringASearchEndsTheProgram) {
    engine.Send("position startpos");
    engine.Send("go infinite");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(ReplyMs + 2000), 0);  // the answer, then the shut-down
}

TEST_F(UciSearchTest, FindsMateInOne) {
    const Lines lines = Go(std::string("position fen ") + MateInOne, "go depth 8");
    ASSERT_FALSE(lines.empty()) << "no bestmove";
    const Lines reports = DepthReports(lines);
    ASSERT_FALSE(reports.empty()) << Join(lines);
    // The mate distance counts moves, not plies, and is positive when the side to move wins.
    EXPECT_NE(reports.back().find(" score mate 1 pv a1a8"), std::string::npos) << reports.back();
    EXPECT_EQ(lines.back(), "bestmove a1a8");  // nothing to ponder after mate
}

TEST_F(UciSearchTest, FindsMateInTwo) {
    const Lines lines = Go(std::string("position fen ") + MateInTwo, "go depth 8");
    ASSERT_FALSE(lines.empty()) << "no bestmove";
    const Lines reports = DepthReports(lines);
    ASSERT_FALSE(reports.empty()) << Join(lines);
    // The text stops at "pv" because two first moves mate equally fast; the move itself is checked
    // below.
    EXPECT_NE(reports.back().find(" score mate 2 pv "), std::string::npos) << reports.back();
    const std::vector<std::string> best = Words(lines.back());
    ASSERT_EQ(best.size(), 4u) << lines.back();
    EXPECT_TRUE(best[1] == "d6c6" || best[1] == "d6c7") << lines.back();
    // With the queen on the b-file covering b7 and b8, a7 is the one square left to the king after
    // either first move.
    EXPECT_EQ(best[3], "a8a7") << lines.back();  // the only reply
}

TEST_F(UciSearchTest, NoLegalMoveAtTheRootAnswersNullMove) {
    for (const char* fen : {Checkmated, Stalemated}) {
        for (const char* go : {"go depth 8", "go infinite", "go wtime 10000 btime 10000"}) {
            const Lines lines = Go(std::string("position fen ") + fen, go, 5000);
            // Comparing the whole list rules out info lines and a ponder move as well. "go
            // infinite" must answer here without a "stop", since there is nothing to search.
            EXPECT_EQ(lines, Lines{"bestmove 0000"}) << fen << ", " << go;
            ExpectReady();
        }
    }
}

TEST_F(UciSearchTest, SingleLegalMoveEndsInfiniteAnalysisAfterDepthEight) {
    // No "stop" is sent, so Go returns lines only if the engine ends the search itself; otherwise
    // it times out with an empty result.
    const Lines lines = Go(std::string("position fen ") + OnlyKxb2, "go infinite");
    ASSERT_FALSE(lines.empty()) << "the search did not end by itself";
    const Lines reports = DepthReports(lines);
    ASSERT_FALSE(reports.empty()) << Join(lines);
    for (const auto& report : reports)
        EXPECT_TRUE(StartsWith(report, "info depth 8 ")) << report;
    EXPECT_EQ(lines.back(), "bestmove a1b2");
}

TEST_F(UciSearchTest, NearlySpentClockPlaysTheBestSearchedMove) {
    // The queen's capture of the rook is ordered first and loses the queen; taking the bishop
    // wins a piece. With almost no time left only the one-ply ordering search can run.
    struct Case {
        const char* fen;
        const char* win;
    };
    // The second position is the first with the board flipped and the colours swapped, so b3a4
    // becomes b6a5. Together they show that the choice does not depend on which side is to move.
    const Case cases[] = {
        {"4r1k1/6pp/4r3/8/b7/1Q5P/5PP1/6K1 w - - 0 1", "b3a4"},
        {"6k1/5pp1/1q5p/B7/8/4R3/6PP/4R1K1 b - - 0 1", "b6a5"},
    };
    for (const Case& c : cases) {
        for (int ms : {1, 5, 15}) {
            const std::string go =
                "go wtime " + std::to_string(ms) + " btime " + std::to_string(ms);
            const Lines lines = Go(std::string("position fen ") + c.fen, go);
            ASSERT_FALSE(lines.empty()) << c.fen << " " << go;
            const std::vector<std::string> best = Words(lines.back());
            ASSERT_GE(best.size(), 2u) << lines.back();
            EXPECT_EQ(best[1], c.win) << c.fen << " " << go;
        }
    }
}

TEST_F(UciSearchTest, StopBeforeAnyMoveIsSearchedStillPlaysALegalMove) {
    engine.Send("position startpos");
    // Both commands go out in one string, as separate sends would leave a gap in which moves could
    // be searched. With ten minutes on each clock, an answer within ReplyMs comes from the "stop"
    // and not from the time running out.
    engine.SendRaw("go wtime 600000 btime 600000\nstop\n");  // the stop is waiting at once
    const Lines lines = engine.ReadUntil("bestmove", ReplyMs);
    ASSERT_FALSE(lines.empty()) << "no bestmove after stop";
    const std::vector<std::string> best = Words(lines.back());
    ASSERT_GE(best.size(), 2u) << lines.back();
    // Any legal move passes, as no search result can be expected to back the choice.
    EXPECT_EQ(WhiteFirstMoves.count(best[1]), 1u) << lines.back();
    ExpectReady();
}

}  // namespace
}  // namespace tarvix
