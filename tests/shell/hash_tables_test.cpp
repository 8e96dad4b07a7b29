// Tests of the table sizing ladder, its retries when memory runs out, the initialisation
// failure codes and the re-sizing of a ready engine.
#include <cstdint>

#include <gtest/gtest.h>

#include "eval/eval.h"
#include "search/search.h"
#include "search/transtable.h"
#include "shell/init.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "support/allocation_failure.h"

namespace tarvix {
namespace {

using test::AllocationFilter;
using test::FailingAllocations;
using test::LiveArrayBlocks;

// Leaves the engine's tables allocated at a small size after each test, whatever it did.
class HashTablesTest : public testing::Test {
  protected:
    void SetUp() override {
        savedReady_ = EngineReady;
        // The tests begin with null table pointers; NotReadyEngineOnlyStoresTheSize depends on
        // that when it expects TransTable[0] to be null.
        FreeHashTables();
    }
    void TearDown() override {
        EngineReady = savedReady_;
        FreeHashTables();
        HashMegabytes = 1;
        ASSERT_EQ(AllocateHashTables(), 0);
        ClearTransTable();
    }

  private:
    int32_t savedReady_ = 0;
};

// Expected sizes for one setting. transMask is an index mask, so a transposition table has
// transMask + 1 entries. The rows add up at 12 bytes per transposition entry and 8 per score
// entry: for 409, 2 x 16777216 x 12 bytes make 384 MiB and 3276800 x 8 bytes the other 25 MiB.
struct LadderCase {
    int megabytes;
    uint32_t transMask;
    uint32_t scoreEntries;
};

// Many rows sit on either side of a step: 409 still gets mask 0xFFFFFF, while 408 halves the
// transposition tables and gives the freed memory to the score table. Size 0 selects the minimal
// tables, two entries per side and one score entry.
TEST_F(HashTablesTest, SizesTablesFromTheMegabyteLadder) {
    const LadderCase cases[] = {
        {512, 0xFFFFFF, 16777216}, {409, 0xFFFFFF, 3276800},
        {408, 0x7FFFFF, 28311552}, {205, 0x7FFFFF, 1703936},
        {204, 0x3FFFFF, 14155776}, {103, 0x3FFFFF, 917504},
        {102, 0x1FFFFF, 7077888},  {64, 0x1FFFFF, 2097152},
        {53, 0x1FFFFF, 655360},    {52, 0xFFFFF, 3670016},
        {32, 0xFFFFF, 1048576},    {28, 0xFFFFF, 524288},
        {27, 0x7FFFF, 1966080},    {14, 0x7FFFF, 262144},
        {13, 0x3FFFF, 917504},     {7, 0x3FFFF, 131072},
        {6, 0x1FFFF, 393216},      {4, 0x1FFFF, 131072},
        {3, 0xFFFF, 196608},       {2, 0xFFFF, 65536},
        {1, 0x7FFF, 32768},        {0, 1, 1},
    };
    for (const LadderCase& c : cases) {
        HashMegabytes = c.megabytes;
        ASSERT_EQ(AllocateHashTables(), 0) << c.megabytes;
        EXPECT_EQ(TransMask, c.transMask) << c.megabytes;
        EXPECT_EQ(MainEvaluator.ScoreTableSize, c.scoreEntries) << c.megabytes;
        EXPECT_EQ(HashMegabytes, c.megabytes);
        EXPECT_TRUE(TransTable[0] != nullptr && TransTable[1] != nullptr
                    && MainEvaluator.ScoreTable != nullptr);
        FreeHashTables();
    }
}

TEST_F(HashTablesTest, HashOptionRaisesSizesJustBelowTheEightMillionRow) {
    EngineReady = 0;
    // 196 and 199 gain 10, 200 and 204 gain 5, so they reach at least 205, the smallest size
    // tested with mask 0x7FFFFF. 195 and 205 stay as they are.
    const int cases[][2] = {{195, 195}, {196, 206}, {199, 209}, {200, 205}, {204, 209}, {205, 205}};
    for (const auto& c : cases) {
        SetOption("Hash", std::to_string(c[0]).c_str());
        EXPECT_EQ(HashMegabytes, c[1]) << c[0];
    }
}

TEST_F(HashTablesTest, ReadyEngineIsResizedAtOnce) {
    EngineReady = 1;
    SetOption("Hash", "200");
    EXPECT_EQ(HashMegabytes, 205);
    EXPECT_EQ(TransMask, 0x7FFFFFu);
    EXPECT_EQ(MainEvaluator.ScoreTableSize, 1703936u);
    // The last entry is read here and in the score table below, to show that clearing after a
    // re-size covers the new length.
    EXPECT_EQ(LoadTrans(TransTable[1][TransMask]).depth, EmptyDepth);  // cleared
    EXPECT_EQ(MainEvaluator.ScoreTable[MainEvaluator.ScoreTableSize - 1].keyByte, 255);
}

TEST_F(HashTablesTest, NotReadyEngineOnlyStoresTheSize) {
    EngineReady = 0;
    SetOption("Hash", "64");
    EXPECT_EQ(HashMegabytes, 64);
    EXPECT_EQ(TransTable[0], nullptr);
}

// megabytesUsed is what HashMegabytes holds after the retries. A negative value marks a run that
// ended without tables; its transMask and scoreEntries are not compared.
struct RetryCase {
    const char* name;
    int megabytes;
    AllocationFilter filter;
    int megabytesUsed;
    uint32_t transMask;
    uint32_t scoreEntries;
};

// Fails a transposition table larger than 3 MiB (the score table comes once both exist).
bool FailsBigTransTable(size_t bytes, int) {
    // A table with mask 0x3FFFF takes 262144 x 12 bytes, exactly 3 MiB, and passes the strict
    // comparison, so the retries from 64 can end at 12. The 6 MiB score table is let through there
    // because TransTable[1] is already set.
    return TransTable[1] == nullptr && bytes > 3 * 1048576;
}
// Fails the second transposition table of every pair.
bool FailsSecondTransTable(size_t, int) {
    return TransTable[0] != nullptr && TransTable[1] == nullptr;
}
bool FailsFirstScoreTable(size_t, int ordinal) {
    // Allocations 1 and 2 are the transposition tables, so 3 is the first try for the score table.
    // The "score once" row expects a second try at half the length, 524288 instead of 1048576
    // entries, with the size kept at 32.
    return ordinal == 3;
}
bool FailsTwoScoreTables(size_t, int ordinal) {
    // Ordinal 4 is that halved second try. When it fails too, the set is built again at 30, where
    // 24 MiB of transposition tables leave 6 MiB, or 786432 score entries.
    return ordinal == 3 || ordinal == 4;
}

TEST_F(HashTablesTest, StepsDownWhenMemoryRunsOut) {
    const RetryCase cases[] = {
        {"big tables", 64, FailsBigTransTable, 12, 0x3FFFF, 786432},
        {"second table", 8, FailsSecondTransTable, -2, 0, 0},
        {"score once", 32, FailsFirstScoreTable, 32, 0xFFFFF, 524288},
        {"score twice", 32, FailsTwoScoreTables, 30, 0xFFFFF, 786432},
    };
    for (const RetryCase& c : cases) {
        const long liveBefore = LiveArrayBlocks();
        HashMegabytes = c.megabytes;
        int code;
        {
            FailingAllocations failing(c.filter);
            code = AllocateHashTables();
        }
        EXPECT_EQ(HashMegabytes, c.megabytesUsed) << c.name;
        if (c.megabytesUsed < 0) {
            EXPECT_EQ(code, InitFailTransBlack) << c.name;
            // The first table of the pair was allocated, so a null pointer here shows that it was
            // given up when the second failed.
            EXPECT_EQ(TransTable[0], nullptr) << c.name;
        } else {
            EXPECT_EQ(code, 0) << c.name;
            EXPECT_EQ(TransMask, c.transMask) << c.name;
            EXPECT_EQ(MainEvaluator.ScoreTableSize, c.scoreEntries) << c.name;
        }
        FreeHashTables();
        EXPECT_EQ(LiveArrayBlocks(), liveBefore) << c.name << ": tables leaked on a retry";
    }
}

TEST_F(HashTablesTest, FailedResizeLeavesUsableTables) {
    EngineReady = 1;
    HashMegabytes = 1;
    ASSERT_EQ(AllocateHashTables(), 0);
    {
        FailingAllocations failing([](size_t, int) { return true; });
        SetOption("Hash", "64");
    }
    // With every nothrow array allocation refused, the size ends at 0 and the engine falls back to
    // the minimal tables, which need no such allocation.
    EXPECT_EQ(HashMegabytes, 0);
    EXPECT_EQ(TransMask, 1u);
    EXPECT_EQ(MainEvaluator.ScoreTableSize, 1u);
    ASSERT_TRUE(TransTable[0] != nullptr && TransTable[1] != nullptr
                && MainEvaluator.ScoreTable != nullptr);
    for (int side : {0, 1})
        StoreTrans(TransTable[side][TransMask],
                   TransEntry{0, 1, 0, 0, 0, 0});  // writable, not freed
    MainEvaluator.ScoreTable[0].score = 1;
    SetOption("Clear", "");
    EXPECT_EQ(LoadTrans(TransTable[0][TransMask]).move, 0);

    // A later re-size must not hand the fallback tables to delete.
    SetOption("Hash", "2");
    EXPECT_EQ(TransMask, 0xFFFFu);
}

struct InitFailureCase {
    const char* name;
    // One failed hash table allocation would only cause a retry at a smaller size. "white table"
    // therefore fails everything from allocation 6 on, and the last two rows fail for as long as
    // their table is being asked for.
    AllocationFilter filter;
    int code;
};

// Allocation order: ray tables, history tables, pawn table, then the hash tables.
const InitFailureCase InitFailures[] = {
    {"ray squares", [](size_t, int n) { return n == 1; }, InitFailRayNextSquare},
    {"ray directions", [](size_t, int n) { return n == 2; }, InitFailRayNextDirection},
    {"white history", [](size_t, int n) { return n == 3; }, InitFailHistoryWhite},
    {"black history", [](size_t, int n) { return n == 4; }, InitFailHistoryBlack},
    {"pawn table", [](size_t, int n) { return n == 5; }, InitFailPawnTable},
    {"white table", [](size_t, int n) { return n >= 6; }, InitFailTransWhite},
    {"black table", FailsSecondTransTable, InitFailTransBlack},
    {"score table", [](size_t, int) { return TransTable[1] != nullptr; }, InitFailScoreTable},
};

class InitFailureTest : public testing::TestWithParam<InitFailureCase> {
  protected:
    void TearDown() override {
        ReleaseEngine();
        HashMegabytes = 1;
        ASSERT_EQ(InitEngine(), 0);
    }
};

TEST_P(InitFailureTest, ReturnsTheCodeOfTheFailedTable) {
    const InitFailureCase& c = GetParam();
    // Releasing first makes the ray tables allocation 1 again and keeps the engine's existing
    // blocks out of liveBefore.
    ReleaseEngine();
    HashMegabytes = 4;
    const long liveBefore = LiveArrayBlocks();
    {
        FailingAllocations failing(c.filter);
        EXPECT_EQ(InitEngine(), c.code);
    }
    ReleaseEngine();
    EXPECT_EQ(LiveArrayBlocks(), liveBefore);
}

INSTANTIATE_TEST_SUITE_P(Tables, InitFailureTest, testing::ValuesIn(InitFailures),
                         [](const auto& p) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "ray squares" becomes "ray_squares".
                             std::string name = p.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

}  // namespace
}  // namespace tarvix
