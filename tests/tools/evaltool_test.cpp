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

// Runs the eval tool as a separate process and holds its printed table against Evaluate, called in
// the test process on the same position. RunEvalTool returns the exit status together with the
// output, and the tests parse that text line by line. A status without a value means that the tool
// was not started or gave none.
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
    // A row ending in " -12" gives -12. A row whose last word is not a number makes std::stoi
    // throw, which fails the test.
    return std::stoi(line.substr(line.find_last_of(' ') + 1));
}

// The rows below the header line that starts with header, summed, and the total row.
struct ToolTable {
    double sum = 0;
    int rows = 0;
    std::optional<int> total;
};

ToolTable ReadTable(const std::string& out, const char* header) {
    ToolTable table;
    std::istringstream lines(out);
    bool inTable = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(header, 0) == 0) {
            inTable = true;
        } else if (line.rfind("total", 0) == 0) {
            table.total = LastNumber(line);
        } else if (inTable && !table.total) {
            table.sum += std::stod(line.substr(line.find_last_of(' ') + 1));
            ++table.rows;
        }
    }
    return table;
}

using EvalToolTest = EvalTest;

const char* const ToolFens[] = {
    "3q1rk1/5ppp/2P5/1P6/8/3n4/p4PPP/3R1QK1 w - - 0 1",  // full, passers for both
    "2kr4/pp6/2P5/8/8/8/PP1Q4/1K1R4 b - - 0 1",          // full, black to move
    "8/5k2/8/P7/8/8/5K2/8 w - - 0 1",                    // late endgame
};

TEST_F(EvalToolTest, TotalIsTheEnginesEvaluationAndRowsAddUp) {
    for (const char* fen : ToolFens) {
        SCOPED_TRACE(fen);
        const ToolRun run = RunEvalTool(fen);
        ASSERT_EQ(run.status, 0) << run.out;

        const ToolTable table = ReadTable(run.out, "term group");
        ASSERT_TRUE(table.total.has_value()) << run.out;
        EXPECT_GE(table.rows, 8) << run.out;
        EXPECT_EQ(table.sum, *table.total) << run.out;

        Load(fen);
        MainEvaluator.ClearScoreTable();
        MainEvaluator.ClearPawnTable();
        EXPECT_EQ(MainEvaluator.Evaluate(MainPosition.SideToMove, ThreatAwareCall, -9999, 9999),
                  *table.total)
            << run.out;
    }
}

// With the modern profile the rows are the blocks of its table, in tenths; they add up to the
// total but for rounding, and the total is the modern evaluation's.
TEST_F(EvalToolTest, ModernProfileShowsTheTableBlocks) {
    for (const char* fen : ToolFens) {
        SCOPED_TRACE(fen);
        const ToolRun run = RunEvalTool(fen, "modern");
        ASSERT_EQ(run.status, 0) << run.out;
        const ToolTable table = ReadTable(run.out, "table block");
        ASSERT_TRUE(table.total.has_value()) << run.out;
        EXPECT_GE(table.rows, 4) << run.out;
        EXPECT_NEAR(table.sum, *table.total, 1.0) << run.out;
        Load(fen);
        EXPECT_EQ(EvaluateModernPosition(MainPosition, MainPosition.SideToMove), *table.total)
            << run.out;
    }
}

TEST_F(EvalToolTest, StartPositionByDefaultAndBadFenFails) {
    const ToolRun start = RunEvalTool("");
    ASSERT_EQ(start.status, 0) << start.out;
    EXPECT_NE(start.out.find("side to move white, phase 0, exit full"), std::string::npos)
        << start.out;
    // The placement has three ranks instead of eight.
    const ToolRun bad = RunEvalTool("8/8/8 w");
    EXPECT_EQ(bad.status, 1) << bad.out;
}

}  // namespace
}  // namespace tarvix
