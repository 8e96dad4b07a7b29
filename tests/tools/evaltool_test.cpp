// The eval tool shows the engine's own evaluation: its total is what Evaluate returns for the
// position, and its rows add up to that total.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "eval/eval_fixture.h"
#include "eval/evaluate.h"
#include "eval/modern/modern.h"
#include "position/position.h"
#include "search/search.h"
#include "support/engine_process.h"

namespace tarvix {
namespace {

using test::EngineProcess;

struct ToolRun {
    std::optional<int> status;
    std::string out;
};

ToolRun RunEvalTool(const std::string& fen, const char* profile = nullptr) {
    std::vector<std::string> arguments = {"eval"};
    if (profile != nullptr) {
        arguments.push_back("--profile");
        arguments.push_back(profile);
    }
    std::istringstream words(fen);
    for (std::string word; words >> word;)
        arguments.push_back(word);
    EngineProcess tool(arguments, TARVIX_TOOLS_PATH);
    if (!tool.Start())
        return {std::nullopt, "(not started)"};
    tool.CloseInput();
    const std::optional<std::string> out = tool.ReadToEnd(10000);
    return {tool.Wait(), out.value_or("(no end of output)")};
}

// The last number of a row: the side to move's difference.
int LastNumber(const std::string& line) {
    return std::stoi(line.substr(line.find_last_of(' ') + 1));
}

using EvalToolTest = EvalTest;

TEST_F(EvalToolTest, TotalIsTheEnginesEvaluationAndRowsAddUp) {
    const char* const fens[] = {
        "3q1rk1/5ppp/2P5/1P6/8/3n4/p4PPP/3R1QK1 w - - 0 1",  // full, passers for both
        "2kr4/pp6/2P5/8/8/8/PP1Q4/1K1R4 b - - 0 1",          // full, black to move
        "8/5k2/8/P7/8/8/5K2/8 w - - 0 1",                    // late endgame
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        const ToolRun run = RunEvalTool(fen);
        ASSERT_EQ(run.status, 0) << run.out;

        std::istringstream lines(run.out);
        bool inTable = false;
        int sum = 0;
        int rows = 0;
        std::optional<int> total;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("term group", 0) == 0) {
                inTable = true;
            } else if (line.rfind("total", 0) == 0) {
                total = LastNumber(line);
            } else if (inTable && !total) {
                sum += LastNumber(line);
                ++rows;
            }
        }
        ASSERT_TRUE(total.has_value()) << run.out;
        EXPECT_GE(rows, 8) << run.out;
        EXPECT_EQ(sum, *total) << run.out;

        Load(fen);
        MainEvaluator.ClearScoreTable();
        MainEvaluator.ClearPawnTable();
        EXPECT_EQ(MainEvaluator.Evaluate(MainPosition.SideToMove, ThreatAwareCall, -9999, 9999),
                  *total)
            << run.out;
    }
}

// With the modern profile the rows are the blocks of its table, in tenths; they add up to the
// total but for rounding, and the total is the modern evaluation's.
TEST_F(EvalToolTest, ModernProfileShowsTheTableBlocks) {
    const char* const fens[] = {
        "3q1rk1/5ppp/2P5/1P6/8/3n4/p4PPP/3R1QK1 w - - 0 1",
        "2kr4/pp6/2P5/8/8/8/PP1Q4/1K1R4 b - - 0 1",
        "8/5k2/8/P7/8/8/5K2/8 w - - 0 1",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        const ToolRun run = RunEvalTool(fen, "modern");
        ASSERT_EQ(run.status, 0) << run.out;
        std::istringstream lines(run.out);
        bool inTable = false;
        double sum = 0;
        int rows = 0;
        std::optional<int> total;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("table block", 0) == 0) {
                inTable = true;
            } else if (line.rfind("total", 0) == 0) {
                total = LastNumber(line);
            } else if (inTable && !total) {
                sum += std::stod(line.substr(line.find_last_of(' ') + 1));
                ++rows;
            }
        }
        ASSERT_TRUE(total.has_value()) << run.out;
        EXPECT_GE(rows, 4) << run.out;
        EXPECT_NEAR(sum, *total, 1.0) << run.out;
        Load(fen);
        EXPECT_EQ(EvaluateModernPosition(MainPosition, MainPosition.SideToMove), *total) << run.out;
    }
}

TEST_F(EvalToolTest, StartPositionByDefaultAndBadFenFails) {
    const ToolRun start = RunEvalTool("");
    ASSERT_EQ(start.status, 0) << start.out;
    EXPECT_NE(start.out.find("side to move white, phase 0, exit full"), std::string::npos)
        << start.out;
    const ToolRun bad = RunEvalTool("8/8/8 w");
    EXPECT_EQ(bad.status, 1) << bad.out;
}

}  // namespace
}  // namespace tarvix
