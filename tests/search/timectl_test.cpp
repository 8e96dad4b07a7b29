// Tests of the time allotment and of the clock check's boundaries.
#include <gtest/gtest.h>

#include "position/position.h"
#include "search/search.h"
#include "search/timectl.h"
#include "shell/shell.h"

namespace tarvix {
namespace {

struct AllotCase {
    int goMode;
    int ownClock;
    int opponentClock;
    int phase;
    int increment;
    int movesToGo;
    int allot, hard, extend1, extend2;
};

// Centiseconds; white to move, so the own clock is white's.
const AllotCase AllotCases[] = {
    {1, 6000, 6000, 2, 0, 1, 300, 1800, 450, 600},
    {1, 6000, 12000, 2, 0, 1, 150, 900, 225, 300},
    {1, 9000, 9000, 2, 0, 1, 450, 2700, 675, 900},
    {1, 30000, 30000, 1, 0, 1, 1071, 6426, 1606, 2142},
    {1, 30000, 30000, 0, 0, 1, 1249, 7494, 1873, 2498},
    {1, 100000, 100000, 1, 0, 1, 3571, 21426, 5356, 7142},
    {1, 500, 500, 3, 0, 1, 8, 8, 8, 8},
    {1, 2000, 2000, 1, 200, 1, 260, 1130, 695, 1130},      // the increment counts at low time
    {1, 40000, 40000, 1, 200, 1, 1428, 8568, 2142, 2856},  // and not above it
    {5, 30000, 30000, 0, 0, 40, 900, 5400, 1350, 1800},
    {5, 30000, 30000, 1, 0, 1, 15000, 22500, 22500, 30000},
    {3, 250, 250, 1, 0, 1, 250, 250, 250, 250},  // "go movetime 2500"
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0},              // a "go" without clocks
};

class AllotTest : public testing::TestWithParam<AllotCase> {};

TEST_P(AllotTest, ReproducesTheAllotmentTable) {
    const AllotCase& c = GetParam();
    MainPosition.SideToMove = White;
    GoMode = static_cast<uint8_t>(c.goMode);
    TimeControlOn = 1;
    ClockTime[White] = c.ownClock;
    ClockTime[Black] = c.opponentClock;
    MovesToGo[White] = MovesToGo[Black] = static_cast<int16_t>(c.movesToGo);
    Increment = c.increment;
    RootPhase = static_cast<uint8_t>(c.phase);
    MainThread.AllotMoveTime();
    EXPECT_EQ(AllotTime, c.allot);
    EXPECT_EQ(BaseAllotTime, c.allot);
    EXPECT_EQ(HardTimeLimit, c.hard);
    EXPECT_EQ(ExtendTime1, c.extend1);
    EXPECT_EQ(ExtendTime2, c.extend2);
}

INSTANTIATE_TEST_SUITE_P(Clocks, AllotTest, testing::ValuesIn(AllotCases));

TEST(AllotMoveTime, NoAllotmentWithoutTimeControl) {
    MainPosition.SideToMove = White;
    ClockTime[White] = ClockTime[Black] = 30000;
    for (int mode : {4, 7}) {
        GoMode = static_cast<uint8_t>(mode);
        TimeControlOn = 0;
        MainThread.AllotMoveTime();
        EXPECT_EQ(AllotTime, 0) << mode;
        EXPECT_EQ(HardTimeLimit, 0) << mode;
    }
}

struct ClockCase {
    int elapsed;
    bool quiescence;
    int iteration;
    int trouble;
    bool stops;
};

// With AllotTime 100 and HardTimeLimit 300.
const ClockCase ClockCases[] = {
    {100, false, 8, 0, false},  // the main search stops only beyond the allotment
    {100, true, 8, 0, true},    // the quiescence search already at it
    {101, false, 8, 0, true},
    {101, false, 3, 0, false},  // iterations 1 to 3 are never cut by time
    {300, false, 5, 0, false},  // iterations 4 and 5 may run to the hard limit
    {300, true, 5, 0, true},
    {301, false, 5, 0, true},
    {300, false, 8, 1, false},  // a best move in trouble may too
    {301, false, 8, 2, true},
};

class ClockCheckTest : public testing::TestWithParam<ClockCase> {};

TEST_P(ClockCheckTest, StopsAtTheBoundaries) {
    const ClockCase& c = GetParam();
    GoMode = 1;
    MainPosition.SideToMove = White;
    ClockTime[White] = 10000;
    AllotTime = 100;
    HardTimeLimit = 300;
    TimeControlOn = 1;
    Pondering = 0;
    AbortFlag = 0;
    StopFlag = 0;
    ElapsedTime = c.elapsed;
    MainThread.Iteration = static_cast<int8_t>(c.iteration);
    TroubleState = static_cast<uint8_t>(c.trouble);
    EXPECT_EQ(MainThread.ClockCheck(c.quiescence), c.stops);
    EXPECT_EQ(StopFlag != 0, c.stops);
    StopFlag = 0;
}

INSTANTIATE_TEST_SUITE_P(Boundaries, ClockCheckTest, testing::ValuesIn(ClockCases));

TEST(ClockCheck, NeverSpendsMoreThanHalfTheClockLeft) {
    GoMode = 1;
    MainPosition.SideToMove = Black;
    ClockTime[Black] = 201;
    AllotTime = HardTimeLimit = 150;
    TimeControlOn = 1;
    TroubleState = 1;
    Pondering = AbortFlag = StopFlag = 0;
    MainThread.PvLine[1] = Move16(E7, E5);  // a root move has been searched
    for (int iteration : {1, 3, 8}) {
        MainThread.Iteration = static_cast<int8_t>(iteration);
        ElapsedTime = 100;
        EXPECT_FALSE(MainThread.ClockCheck(false)) << iteration;
        ElapsedTime = 101;
        EXPECT_TRUE(MainThread.ClockCheck(false)) << iteration;  // even in the first iterations
        StopFlag = 0;
    }
    // Until the first root move has been searched there is nothing to play instead.
    MainThread.PvLine[1] = 0;
    MainThread.Iteration = 1;
    EXPECT_FALSE(MainThread.ClockCheck(false));
    MainThread.PvLine[1] = Move16(E7, E5);
    Pondering = 1;  // the clock does not run while pondering
    EXPECT_FALSE(MainThread.ClockCheck(false));
    Pondering = 0;
    GoMode = 3;  // a fixed move time is the interface's own choice
    EXPECT_FALSE(MainThread.ClockCheck(false));
    MainPosition.SideToMove = White;
    MainThread.PvLine[1] = 0;
}

TEST(AllotMoveTime, ShortAllotmentsAndSearchesWaitingForStopPollMoreOften) {
    MainPosition.SideToMove = White;
    GoMode = 1;
    TimeControlOn = 1;
    RootPhase = 1;
    Increment = 0;
    Pondering = 0;
    MovesToGo[White] = 1;
    ClockTime[White] = ClockTime[Black] = 30000;
    MainThread.AllotMoveTime();
    EXPECT_EQ(PollNodeInterval, PollInterval);
    Pondering = 1;
    MainThread.AllotMoveTime();
    EXPECT_EQ(PollNodeInterval, ShortPollInterval);
    Pondering = 0;
    ClockTime[White] = ClockTime[Black] = 2000;  // 60 centiseconds a move
    MainThread.AllotMoveTime();
    EXPECT_EQ(PollNodeInterval, ShortPollInterval);
    TimeControlOn = 0;  // depth, nodes or mate
    ClockTime[White] = ClockTime[Black] = 30000;
    MainThread.AllotMoveTime();
    EXPECT_EQ(PollNodeInterval, ShortPollInterval);
    GoMode = 7;
    MainThread.AllotMoveTime();
    EXPECT_EQ(PollNodeInterval, ShortPollInterval);
    GoMode = 1;
    TimeControlOn = 1;
}

TEST(ClockCheck, PonderingIsNeverStoppedByTheClock) {
    GoMode = 1;
    ClockTime[MainPosition.SideToMove] = 100000;
    AllotTime = HardTimeLimit = 100;
    TimeControlOn = 1;
    TroubleState = 0;
    MainThread.Iteration = 10;
    AbortFlag = StopFlag = 0;
    ElapsedTime = 10000;
    Pondering = 1;
    EXPECT_FALSE(MainThread.ClockCheck(false));
    Pondering = 0;
    EXPECT_TRUE(MainThread.ClockCheck(false));
    StopFlag = 0;
}

TEST(IterationTimeRules, BaseAllotmentEndsEvenAPonderSearch) {
    GoMode = 1;
    AllotTime = BaseAllotTime = 100;
    Pondering = 1;
    StopFlag = 0;
    ElapsedTime = 90;  // past 80 % of the allotment, which counts only without pondering
    MainThread.IterationTimeRules();
    EXPECT_EQ(StopFlag, 0);
    ElapsedTime = 101;
    MainThread.IterationTimeRules();
    EXPECT_EQ(StopFlag, 1);
    Pondering = 0;
    StopFlag = 0;
}

}  // namespace
}  // namespace tarvix
