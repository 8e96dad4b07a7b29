// Tests of move ordering: the selection step, the killer moves and the history counters.
#include <gtest/gtest.h>

#include "position/position.h"
#include "search/ordering.h"
#include "search/search.h"
#include "support/load_fen.h"

namespace tarvix {
namespace {

// Calls the ordering methods of the global MainThread directly, without running a search: a test
// writes known values, makes one update or selection, and compares the outcome with exact numbers.
// The history counters, killer slots and MoveStack are shared between tests, so the fixture resets
// the histories and the other tests fill the slots they use. The constant is what a reset leaves
// in a counter, and finding it unchanged shows that the other side's table was not written.
constexpr int32_t Untouched = -99999999;

class OrderingTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(LoadFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
        MainThread.ResetHistory();
    }
};

TEST_F(OrderingTest, ResetOrdersEveryQuietMoveLast) {
    for (int m = 0; m < HistorySize; ++m) {
        ASSERT_EQ(MainThread.HistoryWhite[m], Untouched) << m;
        ASSERT_EQ(MainThread.HistoryBlack[m], Untouched) << m;
    }
}

TEST_F(OrderingTest, SearchHistoryGrowsBySquaredDepthUntilItsCeiling) {
    struct Case {
        int32_t before;
        int depth;
        int32_t after;
    };
    // Below -2048 the gain is depth * depth / 16 + 4 in integer arithmetic, so depth 50 adds 156 +
    // 4 = 160. The ceiling is compared with the value before the addition: -2049 still gains 29
    // and lands on -2020.
    const Case cases[] = {
        {Untouched, 20, Untouched + 29},  // five plies: 20 * 20 / 16 + 4
        {Untouched, 0, Untouched + 4},
        {Untouched, 7, Untouched + 7},  // 49 / 16 truncates to 3
        {Untouched, 50, Untouched + 160},
        {-2049, 20, -2020},  // below the ceiling it still grows, and may pass it
        {-2048, 20, -2048},  // at the ceiling it stays
        {0, 20, 0},
        {5000, 4, 5000},
    };
    const int16_t move = Move16(G1, F3);
    for (const Case& c : cases) {
        // Without this write the gains would add up from case to case. The packed move is itself
        // the table index.
        MainThread.HistoryWhite[move] = c.before;
        MainThread.UpdateSearchHistory(White, move, c.depth);
        EXPECT_EQ(MainThread.HistoryWhite[move], c.after) << c.before << " at depth " << c.depth;
    }
    EXPECT_EQ(MainThread.HistoryBlack[move], Untouched);  // each side counts its own moves

    MainThread.UpdateSearchHistory(Black, Move16(G8, F6), 20);
    EXPECT_EQ(MainThread.HistoryBlack[Move16(G8, F6)], Untouched + 29);
    EXPECT_EQ(MainThread.HistoryWhite[Move16(G8, F6)], Untouched);
}

TEST_F(OrderingTest, QuiescenceHistoryGrowsInTheFirstFourPliesWithoutCeiling) {
    struct Case {
        int32_t before;
        int qdepth;
        int32_t after;
    };
    // The gain is 5 - qdepth from -1 down to -4, so 6 at -1 and 9 at -4; at -5 the counter keeps
    // its value. The starts at -2048 and 5000 would not grow under the search rule.
    const Case cases[] = {
        {Untouched, -1, Untouched + 6},
        {Untouched, -4, Untouched + 9},
        {Untouched, -5, Untouched},
        {-2048, -1, -2042},
        {5000, -2, 5007},
    };
    const int16_t move = Move16(E7, E8);
    for (const Case& c : cases) {
        MainThread.HistoryBlack[move] = c.before;
        MainThread.UpdateQuiescenceHistory(Black, move, c.qdepth);
        EXPECT_EQ(MainThread.HistoryBlack[move], c.after) << c.before << " at qdepth " << c.qdepth;
    }
    EXPECT_EQ(MainThread.HistoryWhite[move], Untouched);
}

TEST_F(OrderingTest, KillerUpdateShiftsOnlyForANewMove) {
    const int16_t a = Move16(G1, F3), b = Move16(B1, C3), c = Move16(F1, C4);
    MainThread.Killer1[7] = a;
    MainThread.Killer2[7] = b;
    // The neighbouring plies start at zero so that the combined check at the end detects a write
    // to either of them.
    MainThread.Killer1[6] = MainThread.Killer1[8] = MainThread.Killer2[6] = MainThread.Killer2[8] =
        0;

    MainThread.UpdateKillers(a, 7);  // already the first killer
    EXPECT_EQ(MainThread.Killer1[7], a);
    EXPECT_EQ(MainThread.Killer2[7], b);

    MainThread.UpdateKillers(b, 7);  // the second killer moves up
    EXPECT_EQ(MainThread.Killer1[7], b);
    EXPECT_EQ(MainThread.Killer2[7], a);

    // A move in neither slot enters at the front, b drops to second and a is lost.
    MainThread.UpdateKillers(c, 7);
    EXPECT_EQ(MainThread.Killer1[7], c);
    EXPECT_EQ(MainThread.Killer2[7], b);
    EXPECT_EQ(MainThread.Killer1[6] | MainThread.Killer1[8] | MainThread.Killer2[6]
                  | MainThread.Killer2[8],
              0);  // only the given ply
}

TEST_F(OrderingTest, PickBestTakesTheFirstOfEqualBestAndSwapsWholeEntries) {
    struct Case {
        int32_t scores[5];
        int first, last;
        int picked;  // the index whose entry ends up at first
    };
    const Case cases[] = {
        {{5, 7, 7, 3, 1}, 0, 4, 1},  // the earlier of two equal bests
        {{7, 7, 7, 7, 7}, 0, 4, 0},  // all equal: nothing moves
        {{1, 2, 3, 4, 9}, 0, 3, 3},  // entries beyond last are not looked at
        {{9, 2, 3, 4, 5}, 1, 4, 4},  // entries before first are not looked at
        {{-5, -9, -5, 0, -1}, 0, 2, 0}, {{3, 1, 2, 8, 0}, 2, 2, 2},  // a one-entry range
    };
    const int base = 100;
    for (const Case& c : cases) {
        // All four fields depend on the index, so entry 3 holds 3, 13, its score and 0x43. A swap
        // that left out a field would show up as a mixed entry.
        for (int i = 0; i < 5; ++i)
            MainPosition.MoveStack[base + i] = MoveEntry{
                static_cast<uint8_t>(i), static_cast<uint8_t>(10 + i), c.scores[i], 0x40 + i};
        MainThread.PickBest(base + c.first, base + c.last);
        const MoveEntry& front = MainPosition.MoveStack[base + c.first];
        EXPECT_EQ(front.from, c.picked) << "case picking " << c.picked;
        EXPECT_EQ(front.to, 10 + c.picked);
        EXPECT_EQ(front.score, c.scores[c.picked]);
        EXPECT_EQ(front.flags, 0x40 + c.picked);
        // The displaced entry must land in the slot the best one left; a plain overwrite would
        // lose a move from the list. With picked equal to first there is no second slot to check.
        if (c.picked != c.first) {
            const MoveEntry& swapped = MainPosition.MoveStack[base + c.picked];
            EXPECT_EQ(swapped.from, c.first);
            EXPECT_EQ(swapped.to, 10 + c.first);
            EXPECT_EQ(swapped.score, c.scores[c.first]);
            EXPECT_EQ(swapped.flags, 0x40 + c.first);
        }
    }
}

}  // namespace
}  // namespace tarvix
