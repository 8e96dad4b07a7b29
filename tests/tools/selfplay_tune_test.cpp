// Self-play writes labelled quiet positions, and the tuner fits the modern table to them: it
// lowers the error, and with no steps it writes back exactly the table the build reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "eval/modern/terms.h"
#include "position/position.h"
#include "search/search.h"
#include "support/engine_process.h"
#include "support/load_fen.h"
#include "support/temp_directory.h"

namespace tarvix {
namespace {

using test::EngineProcess;
using test::TemporaryWorkingDirectory;

constexpr int ToolMs = 60000;

struct ToolRun {
    std::optional<int> status;
    std::string out;
};

ToolRun RunTool(const std::vector<std::string>& arguments) {
    EngineProcess tool(arguments, TARVIX_TOOLS_PATH);
    if (!tool.Start())
        return {std::nullopt, "(not started)"};
    tool.CloseInput();
    const std::optional<std::string> out = tool.ReadToEnd(ToolMs);
    return {tool.Wait(ToolMs), out.value_or("(no end of output)")};
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Two short games, one per worker, from the random openings.
std::vector<std::string> PlayTwoGames(const std::string& path) {
    const ToolRun run =
        RunTool({"selfplay", "--out", path, "--games", "2", "--nodes", "2000", "--jobs", "2"});
    EXPECT_EQ(run.status, 0) << run.out;
    return ReadLines(path);
}

// The number after "name: " in the tool's output, or nothing.
std::optional<double> Figure(const std::string& out, const std::string& name) {
    const size_t at = out.find(name + ": ");
    if (at == std::string::npos)
        return std::nullopt;
    return std::strtod(out.c_str() + at + name.size() + 2, nullptr);
}

TEST(SelfplayTest, WritesQuietPositionsWithResultAndScore) {
    TemporaryWorkingDirectory directory;
    const std::vector<std::string> lines = PlayTwoGames(directory.Path() + "/positions.txt");
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        std::istringstream words(line);
        std::vector<std::string> fields;
        for (std::string w; words >> w;)
            fields.push_back(w);
        // Placement, side, castling, en passant, the two counters, result, score.
        ASSERT_EQ(fields.size(), 8u);
        const std::string& result = fields[6];
        EXPECT_TRUE(result == "1" || result == "0.5" || result == "0");
        char* end = nullptr;
        const long score = std::strtol(fields[7].c_str(), &end, 10);
        EXPECT_EQ(*end, '\0');
        EXPECT_LT(std::labs(score), MateBound);
        const std::string fen = line.substr(0, line.find(" " + result + " " + fields[7]));
        ASSERT_TRUE(LoadFen(fen.c_str()));
        EXPECT_FALSE(MainPosition.InCheck(MainPosition.SideToMove));
    }
}

TEST(TuneTest, LowersTheErrorAndWritesATableTheBuildReads) {
    TemporaryWorkingDirectory directory;
    const std::string positions = directory.Path() + "/positions.txt";
    ASSERT_FALSE(PlayTwoGames(positions).empty());

    const std::string tuned = directory.Path() + "/tuned.h";
    const ToolRun run = RunTool(
        {"tune", "--positions", positions, "--iterations", "60", "--out", tuned, "--jobs", "2"});
    ASSERT_EQ(run.status, 0) << run.out;
    const std::optional<double> before = Figure(run.out, "error before");
    const std::optional<double> after = Figure(run.out, "error after");
    ASSERT_TRUE(before && after) << run.out;
    EXPECT_LT(*after, *before);

    int rows = 0;
    for (const std::string& line : ReadLines(tuned))
        rows += line.rfind("    {", 0) == 0 && line.find("},  // ") != std::string::npos;
    EXPECT_EQ(rows, ModernParamCount);

    // Without steps the table comes back as it went in: the writer and the reader agree on
    // every entry, its order and the file's layout.
    const std::string same = directory.Path() + "/same.h";
    const ToolRun unchanged =
        RunTool({"tune", "--positions", positions, "--iterations", "0", "--out", same});
    ASSERT_EQ(unchanged.status, 0) << unchanged.out;
    EXPECT_EQ(ReadAll(same), ReadAll(std::string(TARVIX_SOURCE_DIR) + "/eval/modern/params.h"));
}

}  // namespace
}  // namespace tarvix
