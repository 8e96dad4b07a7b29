// A search allocates nothing: every table exists from start-up on, and tablebase probes unpack
// table blocks without the heap.
#include <gtest/gtest.h>

#include "platform/egtb.h"
#include "position/position.h"
#include "search/search.h"
#include "search/think.h"
#include "shell/shell.h"
#include "support/allocation_failure.h"
#include "support/load_fen.h"

namespace tarvix {
namespace {

struct SearchCost {
    long newCalls;   // operator new
    long heapCalls;  // malloc, calloc, realloc
};

// Searches the position to the depth without looking at standard input, counting allocations.
SearchCost CountedSearch(const char* fen, int depth, bool tablebases) {
    if (!LoadFen(fen)) {
        ADD_FAILURE() << "rejected: " << fen;
        return {};
    }
    TablebasesOn = tablebases ? 1 : 0;
    GoMode = 4;
    TimeControlOn = 0;
    MaxDepth = static_cast<int8_t>(depth - 4);
    Pondering = 0;
    PollStandardInput = 0;
    testing::internal::CaptureStdout();
    const long newBefore = test::AllocationsSoFar();
    const long heapBefore = test::HeapCallsSoFar();
    MainThread.Think();
    const SearchCost cost = {test::AllocationsSoFar() - newBefore,
                             test::HeapCallsSoFar() - heapBefore};
    testing::internal::GetCapturedStdout();
    PollStandardInput = 1;
    TablebasesOn = 0;
    return cost;
}

TEST(Allocation, FixedDepthSearchAllocatesNothing) {
    for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
                            "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"}) {
        const SearchCost cost = CountedSearch(fen, 9, false);
        EXPECT_EQ(cost.newCalls, 0) << fen;
        EXPECT_EQ(cost.heapCalls, 0) << fen;
    }
}

TEST(Allocation, SearchWithTablebasesAllocatesNothing) {
    ASSERT_EQ(TbInit(TARVIX_TABLEBASE_DIR), 3);
    ASSERT_EQ(TbInitCache(1 << 20), 1);
    for (const char* fen : {"8/8/8/4k3/8/8/8/R3K3 w - - 0 1", "8/8/8/3k4/8/8/2r5/4K1Q1 w - - 0 1",
                            "8/8/8/3k4/3p4/8/8/3K4 b - - 0 1"}) {
        const SearchCost cost = CountedSearch(fen, 10, true);
        EXPECT_EQ(cost.newCalls, 0) << fen;
        EXPECT_EQ(cost.heapCalls, 0) << fen;
        EXPECT_GT(MainThread.TbHits, 0u) << fen;  // the tables were used
    }
    TbRelease();
}

}  // namespace
}  // namespace tarvix
