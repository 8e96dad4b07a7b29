// Black-box tests of the "MultiPV" option through the engine program: the lines of the reports,
// the switch back to one line, and a stop in the middle of a multi-line analysis.
#include <chrono>
#include <set>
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
using Lines = std::vector<std::string>;

constexpr int SearchMs = 20000;

// The root move of a report line: the first word after " pv ", blank when there is none.
std::string RootMove(const std::string& line) {
    const size_t pv = line.find(" pv ");
    if (pv == std::string::npos)
        return "";
    size_t at = line.find_first_not_of(' ', pv + 4);
    return at == std::string::npos ? "" : line.substr(at, line.find(' ', at) - at);
}

// Each report as its lines: an "info depth" line and the "info  multipv" lines after it.
std::vector<Lines> Reports(const Lines& lines) {
    std::vector<Lines> reports;
    for (const auto& line : lines) {
        if (StartsWith(line, "info depth "))
            reports.push_back({line});
        else if (StartsWith(line, "info  multipv ") && !reports.empty())
            reports.back().push_back(line);
    }
    return reports;
}

class UciMultiPvTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(engine.Start());
        engine.Send("uci");
        ASSERT_FALSE(engine.ReadUntil("uciok").empty());
        engine.Send("setoption name Opening_Book value off");
        engine.Send("isready");
        ASSERT_FALSE(engine.ReadUntil("readyok", 10000).empty());
    }

    Lines Go(const std::string& position, const std::string& go) {
        engine.Send(position);
        engine.Send(go);
        return engine.ReadUntil("bestmove", SearchMs);
    }

    // Every report has the given number of lines, numbered from 1, with distinct root moves.
    static void ExpectLines(const Lines& lines, size_t count) {
        const std::vector<Lines> reports = Reports(lines);
        ASSERT_FALSE(reports.empty()) << Join(lines);
        for (const Lines& report : reports) {
            ASSERT_EQ(report.size(), count) << Join(report);
            std::set<std::string> moves;
            for (size_t k = 0; k < report.size(); ++k) {
                const std::string number = " multipv " + std::to_string(k + 1) + " ";
                if (count > 1) {
                    EXPECT_NE(report[k].find(number), std::string::npos) << report[k];
                }
                EXPECT_NE(RootMove(report[k]), "") << report[k];
                EXPECT_TRUE(moves.insert(RootMove(report[k])).second) << Join(report);
            }
        }
    }

    EngineProcess engine;
};

TEST_F(UciMultiPvTest, LinesFollowTheOptionAndTheLegalMoves) {
    engine.Send("setoption name MultiPV value 3");
    ExpectLines(Go("position startpos", "go depth 8"), 3);
    // Kxg1 and Kh2 are the only moves: no third line.
    ExpectLines(Go("position fen 7k/8/8/8/8/8/8/6rK w - - 0 1", "go depth 8"), 2);
    engine.Send("setoption name MultiPV value 1");
    const Lines single = Go("position startpos", "go depth 8");
    ExpectLines(single, 1);
    for (const auto& line : single)
        EXPECT_EQ(line.find("multipv"), std::string::npos) << line;
}

TEST_F(UciMultiPvTest, StopEndsAMultiLineAnalysisWithWholeLines) {
    for (const char* mode : {"exact", "fast"}) {
        engine.Send("setoption name MultiPV value 4");
        engine.Send(std::string("setoption name MultiPV_Search value ") + mode);
        engine.Send("position fen 8/5pk1/6p1/3R4/1r6/6P1/5PK1/8 b - - 0 40");
        engine.Send("go infinite");
        std::this_thread::sleep_for(std::chrono::milliseconds(ReplyMs));  // past depth 8
        engine.Send("stop");
        const Lines lines = engine.ReadUntil("bestmove", ReplyMs);
        ASSERT_FALSE(lines.empty()) << mode << ": no bestmove after stop";
        ExpectLines(lines, 4);  // the reports of the analysis; it ends without a final one
        engine.Send("isready");
        EXPECT_EQ(engine.ReadUntil("readyok", ReplyMs).size(), 1u) << mode;
    }
}

}  // namespace
}  // namespace tarvix
