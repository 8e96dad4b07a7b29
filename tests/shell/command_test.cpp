// Tests of command dispatch before the first "isready": commands that need the tables make
// the engine ready first, others leave it unready, and a failed start-up ends the program.
#include <string>

#include <gtest/gtest.h>

#include "eval/eval.h"
#include "position/position.h"
#include "search/search.h"
#include "shell/init.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "shell/uci.h"
#include "support/allocation_failure.h"
#include "support/temp_directory.h"

namespace tarvix {
namespace {

// Starts each test with no tables at all, as the program does; leaves a ready engine behind.
class UnreadyEngineTest : public testing::Test {
  protected:
    void SetUp() override {
        ReleaseEngine();
        EngineReady = 0;
        SetDefaultOptions();
        HashMegabytes = 1;
    }
    void TearDown() override {
        SetDefaultOptions();
        HashMegabytes = 1;
        ASSERT_TRUE(EnsureEngineReady());
    }
};

TEST_F(UnreadyEngineTest, TableCommandsMakeTheEngineReadyFirst) {
    PollStandardInput = 0;  // the search of "go" must not read the test's input
    for (const char* command :
         {"position startpos moves e2e4", "position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1",
          "go depth 5", "setoption name Clear Hash"}) {
        ReleaseEngine();
        EngineReady = 0;
        testing::internal::CaptureStdout();
        HandleCommand(command);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(EngineReady, 1) << command;
        EXPECT_TRUE(TransTable[0] != nullptr && RayNextSquare != nullptr) << command;
    }
    PollStandardInput = 1;
}

TEST_F(UnreadyEngineTest, OtherCommandsOnlyStore) {
    test::TemporaryWorkingDirectory directory;  // for the learning file
    testing::internal::CaptureStdout();
    for (const char* command :
         {"uci", "setoption name Hash value 4", "setoption name Position_Learning value true",
          "setoption name Contempt_Factor value 20", "quitx", "stop"}) {
        HandleCommand(command);
        EXPECT_EQ(EngineReady, 0) << command;
        EXPECT_EQ(TransTable[0], nullptr) << command;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(HashMegabytes, 4);
    EXPECT_EQ(Contempt, 20);
    QuitFlag = 0;
    SetOption("Position_Learning", "false");

    // Options stored before the start-up still hold after it.
    HandleCommand("position startpos");
    EXPECT_EQ(TransMask, 0x1FFFFu);
    EXPECT_EQ(Contempt, 20);
}

TEST_F(UnreadyEngineTest, FailedStartUpEndsWithStatusZero) {
    for (const char* command : {"isready", "position startpos", "go infinite"}) {
        EXPECT_EXIT(
            {
                test::FailingAllocations failing([](size_t, int) { return true; });
                HandleCommand(command);
            },
            testing::ExitedWithCode(0), "")
            << command;
    }
}

}  // namespace
}  // namespace tarvix
