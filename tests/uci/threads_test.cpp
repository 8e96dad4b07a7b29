// Black-box tests of searches with several threads through the engine program: legal answers,
// stop, isready, ponderhit and quit answered at once, MultiPV lines, a node limit that counts
// every thread, and thread counts changed between searches.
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
using test::ReplyMs;
using test::StartsWith;
using test::Words;
using Lines = std::vector<std::string>;

constexpr int SearchMs = 30000;  // a fixed-depth search, even in a sanitizer build

// Castling both ways, pins and a pawn about to promote for White; a closed centre for Black.
constexpr const char* Kiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* QueensGambit =
    "r1bq1rk1/pppnbppp/4pn2/3p2B1/2PP4/2N1PN2/PP3PPP/2RQKB1R b K - 4 7";

// The legal moves of the position, as the tools' one-ply divide lists them ("e2e4: 1").
std::set<std::string> LegalMoves(const std::string& fen) {
    EngineProcess divide({"divide", "1", fen}, TARVIX_TOOLS_PATH);
    std::set<std::string> moves;
    if (!divide.Start())
        return moves;
    std::istringstream out(divide.ReadToEnd().value_or(""));
    for (std::string line; std::getline(out, line);) {
        const size_t colon = line.find(':');
        if (colon != std::string::npos && !StartsWith(line, "Nodes"))
            moves.insert(line.substr(0, colon));
    }
    return moves;
}

// The words after " pv " in a report line.
std::vector<std::string> Pv(const std::string& report) {
    const size_t pv = report.find(" pv ");
    return pv == std::string::npos ? std::vector<std::string>{} : Words(report.substr(pv + 4));
}

// The value after the word key in a line, or -1.
long long Field(const std::string& line, const std::string& key) {
    const std::vector<std::string> words = Words(line);
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == key)
            return std::stoll(words[i + 1]);
    return -1;
}

// The last line that begins with prefix, blank when there is none.
std::string LastLine(const Lines& lines, const std::string& prefix) {
    auto found = std::find_if(lines.rbegin(), lines.rend(),
                              [&](const std::string& l) { return StartsWith(l, prefix); });
    return found == lines.rend() ? "" : *found;
}

// The engine with several search threads and a shared table, without the book so that every
// "go" searches.
class ThreadedSearchTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine.Start());
        engine.Send("uci");
        ASSERT_FALSE(engine.ReadUntil("uciok").empty());
        engine.Send("setoption name Opening_Book value off");
        engine.Send("setoption name Hash value 16");
        SetThreads(4);
    }

    void SetThreads(int threads) {
        engine.Send("setoption name Threads value " + std::to_string(threads));
        engine.Send("isready");
        ASSERT_FALSE(engine.ReadUntil("readyok", 10000).empty()) << threads << " threads";
    }

    Lines Go(const std::string& fen, const std::string& go, int timeoutMs = SearchMs) {
        engine.Send("position fen " + fen);
        engine.Send(go);
        return engine.ReadUntil("bestmove", timeoutMs);
    }

    // The search ended with a legal move of the position, which its last report's line starts
    // with when there is one.
    static void ExpectLegalAnswer(const Lines& lines, const std::string& fen) {
        ASSERT_FALSE(lines.empty()) << fen << ": no bestmove";
        const std::vector<std::string> best = Words(lines.back());
        ASSERT_GE(best.size(), 2u) << lines.back();
        EXPECT_EQ(best[0], "bestmove");
        EXPECT_EQ(LegalMoves(fen).count(best[1]), 1u) << fen << ": " << lines.back();
        const std::string report = LastLine(lines, "info depth ");
        if (report.empty())
            return;
        const std::vector<std::string> pv = Pv(report);
        ASSERT_FALSE(pv.empty()) << report;
        EXPECT_EQ(pv[0], best[1]) << Join(lines);
        if (best.size() == 4 && pv.size() >= 2) {
            EXPECT_EQ(pv[1], best[3]) << Join(lines);
        }
    }

    void ExpectReady() {
        engine.Send("isready");
        EXPECT_EQ(engine.ReadUntil("readyok", ReplyMs).size(), 1u) << "no readyok right away";
    }

    EngineProcess engine;
};

TEST_F(ThreadedSearchTest, FixedDepthPlaysALegalMoveOfItsFinalReport) {
    for (const std::string profile : {"classic", "modern"})
        for (int threads : {4, 8}) {
            engine.Send("setoption name Profile value " + profile);
            SetThreads(threads);
            for (const char* fen : {Kiwipete, QueensGambit}) {
                const Lines lines = Go(fen, "go depth 10");
                SCOPED_TRACE(profile + ", " + std::to_string(threads) + " threads, " + fen);
                ExpectLegalAnswer(lines, fen);
                // The main thread finishes the depth asked for; nothing is reported shallower.
                EXPECT_GE(Field(LastLine(lines, "info depth "), "depth"), 10) << Join(lines);
            }
        }
    ExpectReady();
}

// The helpers search on while the main thread reads the input: "isready" is answered without
// ending the search, "stop" ends every thread at once.
TEST_F(ThreadedSearchTest, IsreadyAndStopDuringInfiniteAnalysisAreAnsweredAtOnce) {
    for (const std::string profile : {"classic", "modern"})
        for (int threads : {4, 8}) {
            engine.Send("setoption name Profile value " + profile);
            SetThreads(threads);
            engine.Send(std::string("position fen ") + Kiwipete);
            engine.Send("go infinite");
            EXPECT_TRUE(engine.NoLineFor("bestmove", 200))
                << threads << " threads: ended by itself";
            engine.Send("isready");
            const Lines upToReady = engine.ReadUntil("readyok", ReplyMs);
            ASSERT_FALSE(upToReady.empty()) << threads << " threads: no readyok during the search";
            for (const auto& line : upToReady)
                EXPECT_FALSE(StartsWith(line, "bestmove")) << Join(upToReady);
            EXPECT_TRUE(engine.NoLineFor("bestmove", 200))
                << threads << " threads: ended by isready";
            engine.Send("stop");
            const Lines lines = engine.ReadUntil("bestmove", ReplyMs);
            SCOPED_TRACE(profile + ", " + std::to_string(threads) + " threads, stop");
            ExpectLegalAnswer(lines, Kiwipete);
            ExpectReady();
        }
}

// A ponder search goes on until the opponent's move is known: "ponderhit" hands it to the
// clock, which a second of thinking time ends soon; "stop" ends it at once.
TEST_F(ThreadedSearchTest, PonderSearchEndsOnPonderhitOrStop) {
    struct Case {
        const char* command;
        int replyMs;
    };
    const Case cases[] = {{"ponderhit", ReplyMs + 3000}, {"stop", ReplyMs}};
    for (const Case& c : cases) {
        engine.Send(std::string("position fen ") + QueensGambit);
        engine.Send("go ponder wtime 2000 btime 2000");
        EXPECT_TRUE(engine.NoLineFor("bestmove", 500)) << c.command << ": ended while pondering";
        engine.Send(c.command);
        const Lines lines = engine.ReadUntil("bestmove", c.replyMs);
        SCOPED_TRACE(c.command);
        ExpectLegalAnswer(lines, QueensGambit);
        ExpectReady();
    }
}

TEST_F(ThreadedSearchTest, MultiPvReportsEveryLineAtTheLastDepth) {
    engine.Send("setoption name MultiPV value 3");
    const Lines lines = Go(QueensGambit, "go depth 8");
    ExpectLegalAnswer(lines, QueensGambit);
    // The last report: its depth line is line 1, the "info multipv" lines after it the others.
    const auto last = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& l) {
        return StartsWith(l, "info depth ");
    });
    ASSERT_NE(last, lines.rend()) << Join(lines);
    const std::set<std::string> legal = LegalMoves(QueensGambit);
    std::set<std::string> roots;
    int number = 0;
    for (auto line = last.base() - 1; line != lines.end(); ++line) {
        const std::vector<std::string> words = Words(*line);
        const auto multipv = std::find(words.begin(), words.end(), "multipv");
        if (multipv == words.end() || multipv + 1 == words.end())
            continue;
        EXPECT_EQ(*(multipv + 1), std::to_string(++number)) << Join(lines);
        const std::vector<std::string> pv = Pv(*line);
        ASSERT_FALSE(pv.empty()) << *line;
        EXPECT_EQ(legal.count(pv[0]), 1u) << *line;
        EXPECT_TRUE(roots.insert(pv[0]).second) << "a root move twice:\n" << Join(lines);
    }
    EXPECT_EQ(number, 3) << Join(lines);
}

// A new game clears the shared table and the thread count is changed between searches: the
// threads are made and ended again without a search hanging or a wrong answer.
TEST_F(ThreadedSearchTest, NewGamesAndThreadCountsChangeBetweenSearches) {
    for (int threads : {4, 1, 8}) {
        SetThreads(threads);
        for (const char* fen : {QueensGambit, Kiwipete}) {
            engine.Send("ucinewgame");
            ExpectReady();
            SCOPED_TRACE(std::to_string(threads) + " threads, " + fen);
            ExpectLegalAnswer(Go(fen, "go depth 9"), fen);
        }
    }
    ExpectReady();
}

// The limit counts the nodes of every thread: with four threads and a limit that counted only
// the main thread's, the report would show about four times the limit. The limit is large
// enough for the main thread, which gets a quarter of it, to reach the iterations that report.
TEST_F(ThreadedSearchTest, NodeLimitCountsTheNodesOfAllThreads) {
    constexpr long long Limit = 2000000;
    const Lines lines = Go(QueensGambit, "go nodes " + std::to_string(Limit));
    ExpectLegalAnswer(lines, QueensGambit);
    const long long reported = Field(LastLine(lines, "info depth "), "nodes");
    EXPECT_GE(reported, Limit) << Join(lines);
    EXPECT_LE(reported, 3 * Limit) << Join(lines);
    ExpectReady();
}

TEST_F(ThreadedSearchTest, QuitDuringInfiniteAnalysisEndsTheProgram) {
    SetThreads(8);
    engine.Send(std::string("position fen ") + Kiwipete);
    engine.Send("go infinite");
    EXPECT_TRUE(engine.NoLineFor("bestmove", 200));
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(2 * ReplyMs), 0);  // every thread ended, then a clean exit
}

}  // namespace
}  // namespace tarvix
