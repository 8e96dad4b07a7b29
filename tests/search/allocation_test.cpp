// A search allocates nothing: every table exists from start-up on.
#include <gtest/gtest.h>

#include "position/position.h"
#include "search/search.h"
#include "search/think.h"
#include "shell/shell.h"
#include "support/allocation_failure.h"
#include "support/load_fen.h"

namespace tarvix {
namespace {

TEST(Allocation, FixedDepthSearchAllocatesNothing) {
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"}) {
        ASSERT_TRUE(LoadFen(fen));
        GoMode = 4;
        TimeControlOn = 0;
        MaxDepth = 9 - 4;
        Pondering = 0;
        PollStandardInput = 0;
        testing::internal::CaptureStdout();
        const long before = test::AllocationsSoFar();
        Think();
        const long during = test::AllocationsSoFar() - before;
        testing::internal::GetCapturedStdout();
        PollStandardInput = 1;
        EXPECT_EQ(during, 0) << fen;
    }
}

}  // namespace
}  // namespace tarvix
