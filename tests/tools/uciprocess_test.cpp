// The reading of engines' search reports, and engine child processes that answer, hang or are
// missing.
#include <gtest/gtest.h>

#include <poll.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/uciprocess.h"

namespace tarvix {
namespace {

// Tests the two halves of talking to an engine: parsing its output and running it as a child
// process. Report cases feed their lines in order into one SearchReport through ReadReportLine,
// which keeps state between lines and returns true only at "bestmove". The process tests write
// small shell scripts into a temporary directory, start them with UciProcess, and check the
// output, the end of the process and the reason given for it. In a case with scored false, the
// fields after it are not compared.
struct ReportCase {
    const char* name;
    std::vector<const char*> lines;
    bool scored;
    bool mate;
    int value;
    int depth;
    std::vector<std::string> pv;
};

// Only an exact score of the first variation replaces the stored one. In BoundAfterExactIgnored
// the deeper "lowerbound" line is skipped whole, so value, depth and pv stay at 30, 10 and e2e4.
// Mate scores keep their sign: 1 when the side to move mates, -3 when it gets mated.
const ReportCase ReportCases[] = {
    {"TarvixLine",
     {"info depth 12 seldepth 29 time 250 nodes 1149898 nps 4599500 hashfull 40 tbhits 0 score cp "
      "-97 pv d7d5 e4d5"},
     true,
     false,
     -97,
     12,
     {"d7d5", "e4d5"}},
    {"Mate",
     {"info depth 6 seldepth 6 time 0 nodes 112 score mate 1 pv a1a8"},
     true,
     true,
     1,
     6,
     {"a1a8"}},
    {"MatedSide",
     {"info depth 20 score mate -3 pv g8h8 a1a8"},
     true,
     true,
     -3,
     20,
     {"g8h8", "a1a8"}},
    {"LaterLineWins",
     {"info depth 10 score cp 30 pv e2e4", "info depth 11 score cp 25 pv d2d4 d7d5"},
     true,
     false,
     25,
     11,
     {"d2d4", "d7d5"}},
    {"BoundAfterExactIgnored",
     {"info depth 10 score cp 30 pv e2e4", "info depth 11 score cp 80 lowerbound pv g1f3"},
     true,
     false,
     30,
     10,
     {"e2e4"}},
    {"ExactAfterBound",
     {"info depth 9 score cp 80 upperbound pv g1f3", "info depth 9 score cp 40 pv e2e4"},
     true,
     false,
     40,
     9,
     {"e2e4"}},
    {"OtherVariationsIgnored",
     {"info depth 10 multipv 1 score cp 20 pv e2e4", "info depth 10 multipv 2 score cp -5 pv d2d4"},
     true,
     false,
     20,
     10,
     {"e2e4"}},
    {"FreeTextIgnored", {"info string score cp 500 pv e2e4"}, false, false, 0, 0, {}},
    {"LinesWithoutScoreIgnored",
     {"info depth 8 score cp 15 pv c2c4", "info depth 9 currmove e2e4 currmovenumber 1",
      "info nodes 5000 nps 100000"},
     true,
     false,
     15,
     8,
     {"c2c4"}},
    {"MalformedIgnored",
     {"info depth x score cp 10 pv e2e4", "info depth 9 score cp"},
     false,
     false,
     0,
     0,
     {}},
};

TEST(SearchReportTest, KeepsTheLastScoredLineOfTheFirstVariation) {
    for (const ReportCase& c : ReportCases) {
        SCOPED_TRACE(c.name);
        // One report per case, carried across its lines; a fresh one keeps cases apart.
        SearchReport report;
        for (const char* line : c.lines)
            EXPECT_FALSE(ReadReportLine(line, report));
        EXPECT_EQ(report.scored, c.scored);
        if (!c.scored)
            continue;
        EXPECT_EQ(report.mate, c.mate);
        EXPECT_EQ(report.value, c.value);
        EXPECT_EQ(report.depth, c.depth);
        EXPECT_EQ(report.pv, c.pv);
    }
}

// "bestmove" ends the search but leaves the earlier score in place. Without a move after it, the
// line still ends the search and the move reads as "0000".
TEST(SearchReportTest, BestMoveEndsTheSearch) {
    SearchReport report;
    EXPECT_FALSE(ReadReportLine("info depth 8 score cp 5 pv e2e4 e7e5", report));
    EXPECT_TRUE(ReadReportLine("bestmove e2e4 ponder e7e5", report));
    EXPECT_EQ(report.bestMove, "e2e4");
    EXPECT_EQ(report.value, 5);
    SearchReport bare;
    EXPECT_TRUE(ReadReportLine("bestmove", bare));
    EXPECT_EQ(bare.bestMove, "0000");
    EXPECT_FALSE(bare.scored);
}

class UciProcessTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/tarvix-uci-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::string Script(const std::string& name, const std::string& body) {
        const std::string path = directory_ + "/" + name;
        // The temporary stream closes at the end of this statement. The script is then complete on
        // disk and no longer open for writing, which Linux requires before it can be executed.
        std::ofstream(path) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    // The lines the engine writes within the time.
    static std::vector<std::string> Lines(UciProcess& engine, int timeoutMs) {
        std::vector<std::string> lines;
        pollfd fd{engine.OutputDescriptor(), POLLIN, 0};
        // The timeout applies to each wait, not to the total. While the engine lives, the loop
        // ends only after timeoutMs without output; if the output closes, ReadLines returns false
        // and ends it sooner.
        while (poll(&fd, 1, timeoutMs) > 0 && engine.ReadLines(lines)) {
        }
        return lines;
    }

    std::string directory_;
};

// The script leaves with status 3 only when it reads "quit", so the end reason shows that Stop
// sent the command and that the engine ended by itself within the grace time.
TEST_F(UciProcessTest, TalksOverPipesAndQuits) {
    UciProcess engine;
    std::string error;
    ASSERT_TRUE(engine.Start(Script("echo", "while read -r line; do\n"
                                            "  [ \"$line\" = quit ] && exit 3\n"
                                            "  echo \"got $line\"\n"
                                            "done\n"),
                             error))
        << error;
    EXPECT_TRUE(engine.Send("uci"));
    EXPECT_TRUE(engine.Send("isready"));
    const std::vector<std::string> lines = Lines(engine, 300);
    EXPECT_EQ(lines, (std::vector<std::string>{"got uci", "got isready"}));
    engine.Stop(2000);
    EXPECT_FALSE(engine.Running());
    EXPECT_EQ(engine.EndReason(), "exit status 3");
}

TEST_F(UciProcessTest, OneThatIgnoresQuitIsKilledAfterTheGrace) {
    UciProcess engine;
    std::string error;
    // Ignored signals stay ignored across exec, so the sleep ignores TERM and INT as well, and it
    // never reads "quit". Because exec replaces the shell, the process that gets killed is the
    // sleep itself, with no child left behind.
    ASSERT_TRUE(engine.Start(Script("hang", "trap '' TERM INT\nexec sleep 30\n"), error)) << error;
    const auto start = std::chrono::steady_clock::now();
    engine.Stop(200);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(engine.Running());
    EXPECT_EQ(engine.EndReason(), "killed by signal 9");
    // Far below the 30 seconds of the sleep, so a Stop that merely waited for the process to
    // finish would fail here.
    EXPECT_LT(took, std::chrono::seconds(2));
    EXPECT_FALSE(engine.Send("uci"));
}

TEST_F(UciProcessTest, OneThatDiesShowsAsTheEndOfItsOutput) {
    UciProcess engine;
    std::string error;
    ASSERT_TRUE(engine.Start(Script("die", "read -r line\necho bye\nexit 1\n"), error)) << error;
    engine.Send("uci");
    std::vector<std::string> lines;
    pollfd fd{engine.OutputDescriptor(), POLLIN, 0};
    bool open = true;
    // The end of the output also wakes poll, and ReadLines then returns false. If open is still
    // true after the loop, poll ran out of time or failed.
    while (open && poll(&fd, 1, 2000) > 0)
        open = engine.ReadLines(lines);
    EXPECT_FALSE(open);
    EXPECT_EQ(lines, std::vector<std::string>{"bye"});
    engine.Kill();
    // Kill comes after the script has closed its output, and the reason must still be the script's
    // own exit status, not signal 9.
    EXPECT_EQ(engine.EndReason(), "exit status 1");
}

// Start itself has to report the failed launch, with the system's error text, instead of leaving a
// process that dies later.
TEST_F(UciProcessTest, MissingProgramIsReported) {
    UciProcess engine;
    std::string error;
    EXPECT_FALSE(engine.Start(directory_ + "/none", error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(engine.Running());
}

}  // namespace
}  // namespace tarvix
