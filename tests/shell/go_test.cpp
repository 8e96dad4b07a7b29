// Tests of the "go" parameters turned into the search limits.
#include <gtest/gtest.h>

#include "search/search.h"
#include "shell/shell.h"
#include "shell/uci.h"

namespace tarvix {
namespace {

struct Limits {
    int goMode, timeControlOn, whiteClock, blackClock, whiteMovesToGo, blackMovesToGo;
    int controlMoves, increment, maxDepth;
    unsigned nodeLimit;
    bool operator==(const Limits&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Limits& l) {
    return out << "mode " << l.goMode << " clock on " << l.timeControlOn << " clocks "
               << l.whiteClock << "/" << l.blackClock << " to go " << l.whiteMovesToGo << "/"
               << l.blackMovesToGo << " control " << l.controlMoves << " inc " << l.increment
               << " depth " << l.maxDepth << " nodes " << l.nodeLimit;
}

Limits CurrentLimits() {
    return {GoMode,       TimeControlOn, ClockTime[0], ClockTime[1], MovesToGo[0],
            MovesToGo[1], ControlMoves,  Increment,    MaxDepth,     NodeLimit};
}

struct GoCase {
    const char* line;
    Limits limits;
};

const GoCase GoCases[] = {
    {"go", {1, 1, 0, 0, 1, 1, 1, 0, 50, 0}},
    {"go wtime 123456 btime 99999 winc 2000 binc 1000", {1, 1, 12345, 9999, 1, 1, 1, 100, 50, 0}},
    {"go wtime 300000 btime 300000 movestogo 40", {5, 1, 30000, 30000, 40, 40, 40, 0, 50, 0}},
    {"go depth 8", {4, 0, 0, 0, 1, 1, 1, 0, 4, 0}},
    {"go mate 8", {4, 0, 0, 0, 1, 1, 1, 0, 4, 0}},
    {"go depth 3", {4, 0, 0, 0, 1, 1, 1, 0, -1, 0}},
    {"go depth 300", {4, 0, 0, 0, 1, 1, 1, 0, 50, 0}},  // the last iteration, not a wrapped byte
    {"go depth 54", {4, 0, 0, 0, 1, 1, 1, 0, 50, 0}},
    {"go depth", {4, 0, 0, 0, 1, 1, 1, 0, -3, 0}},  // a missing value reads as 0: the smallest
    {"go depth -20", {4, 0, 0, 0, 1, 1, 1, 0, -3, 0}},
    {"go movetime 2500", {3, 1, 250, 250, 1, 1, 1, 0, 50, 0}},
    {"go wtime 5000 movetime 2500", {3, 1, 250, 250, 1, 1, 1, 0, 50, 0}},
    {"go infinite", {7, 0, 0, 0, 1, 1, 1, 0, 50, 0}},
    // Reports print twice the searched nodes: the limit is half the value, rounded up.
    {"go nodes 5000", {4, 0, 0, 0, 1, 1, 1, 0, 50, 2500}},
    {"go nodes 5001", {4, 0, 0, 0, 1, 1, 1, 0, 50, 2501}},
    {"go nodes 0", {4, 0, 0, 0, 1, 1, 1, 0, 50, 1}},  // the smallest search, not none
    {"go nodes -5", {4, 0, 0, 0, 1, 1, 1, 0, 50, 1}},
    {"go nodes", {4, 0, 0, 0, 1, 1, 1, 0, 50, 1}},
    {"go nodes 4294967296", {4, 0, 0, 0, 1, 1, 1, 0, 50, 2147483648}},  // beyond 32 bits
    {"go nodes 99999999999", {4, 0, 0, 0, 1, 1, 1, 0, 50, MaxNodeLimit}},
    {"go nodes 5000 depth 6", {4, 0, 0, 0, 1, 1, 1, 0, 2, 2500}},  // both limits hold
    {"go depth 6 nodes 5000", {4, 0, 0, 0, 1, 1, 1, 0, 2, 2500}},
    {"go nodes 5000 infinite", {7, 0, 0, 0, 1, 1, 1, 0, 50, 0}},  // later keywords override
    {"go wtime 60000 btime 60000 nodes 5000", {4, 0, 6000, 6000, 1, 1, 1, 0, 50, 2500}},
    {"go searchmoves e2e4 d2d4 wtime 1009", {1, 1, 100, 0, 1, 1, 1, 0, 50, 0}},
    {"go wtime -15 btime abc", {1, 1, 0, 0, 1, 1, 1, 0, 50, 0}},  // a negative clock counts as 0
    {"go wtime -60000 btime 5000", {1, 1, 0, 500, 1, 1, 1, 0, 50, 0}},
    {"go Depth 8", {1, 1, 0, 0, 1, 1, 1, 0, 50, 0}},  // keywords are case-sensitive
};

class GoLimitsTest : public testing::TestWithParam<GoCase> {};

TEST_P(GoLimitsTest, SetsTheSearchLimits) {
    const GoCase& c = GetParam();
    // Leftovers of an earlier search that every "go" must reset.
    GoMode = 9;
    TimeControlOn = 9;
    ClockTime[0] = ClockTime[1] = 9;
    MovesToGo[0] = MovesToGo[1] = 9;
    ControlMoves = 9;
    Increment = 9;
    MaxDepth = 9;
    NodeLimit = 9;
    Pondering = 0;
    ParseGo(c.line);
    EXPECT_EQ(CurrentLimits(), c.limits) << c.line;
    EXPECT_EQ(Pondering, 0);
    NodeLimit = 0;
}

INSTANTIATE_TEST_SUITE_P(Lines, GoLimitsTest, testing::ValuesIn(GoCases));

TEST(GoLimits, PonderIsSetByItsKeywordAndKeptOtherwise) {
    Pondering = 0;
    ParseGo("go ponder wtime 1000 btime 1000");
    EXPECT_EQ(Pondering, 1);
    ParseGo("go wtime 1000 btime 1000");
    EXPECT_EQ(Pondering, 1);  // only "stop", "ponderhit" and a new game clear it
    Pondering = 0;
}

TEST(GoLimits, IncrementIsResetByEveryGo) {
    ParseGo("go wtime 60000 btime 60000 winc 1000 binc 1000");
    EXPECT_EQ(Increment, 100);
    ParseGo("go wtime 60000 btime 60000");
    EXPECT_EQ(Increment, 0);
}

}  // namespace
}  // namespace tarvix
