// Leaf counts of the legal move tree against the published figures, and a walk that checks the
// position after every move made and taken back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "position/hashkeys.h"
#include "position/position.h"
#include "position/test_positions.h"
#include "support/load_fen.h"

namespace tarvix {
namespace {

// Deeper counts take minutes in a checked build; TARVIX_SLOW=1 runs them all.
constexpr uint64_t DefaultLeafLimit = 3000000;
// The checked walk compares the whole position at every node, so it stays shallower.
constexpr uint64_t WalkLeafLimit = 100000;

bool SlowTestsWanted() {
    const char* slow = getenv("TARVIX_SLOW");
    return slow != nullptr && std::string(slow) == "1";
}

struct PerftCase {
    int position;  // index into PerftPositions()
    int depth;
};

std::vector<PerftCase> AllPerftCases() {
    std::vector<PerftCase> cases;
    const auto& positions = PerftPositions();
    for (int p = 0; p < static_cast<int>(positions.size()); ++p)
        for (int d = 1; d <= static_cast<int>(positions[p].counts.size()); ++d)
            cases.push_back({p, d});
    return cases;
}

TEST(PerftData, HoldsTheSixReferencePositions) {
    const auto& positions = PerftPositions();
    ASSERT_EQ(positions.size(), 6u) << "tests/data/perft.epd missing or unreadable";
    for (const PerftPosition& p : positions) {
        EXPECT_GE(p.counts.size(), 5u) << p.fen;
        ASSERT_TRUE(LoadFen(p.fen.c_str())) << p.fen;
        EXPECT_EQ(MainPosition.Perft(MainPosition.SideToMove, 0), 1u) << p.fen;
    }
}

class PerftTest : public testing::TestWithParam<PerftCase> {};

TEST_P(PerftTest, MatchesReferenceCount) {
    const PerftPosition& p = PerftPositions()[GetParam().position];
    int depth = GetParam().depth;
    uint64_t expected = p.counts[depth - 1];
    if (expected > DefaultLeafLimit && !SlowTestsWanted())
        GTEST_SKIP() << "set TARVIX_SLOW=1 to count " << expected << " leaves";
    ASSERT_TRUE(LoadFen(p.fen.c_str())) << p.fen;
    PositionSnapshot before = SnapshotPosition();
    MainPosition.Ply = 1;
    EXPECT_EQ(MainPosition.Perft(MainPosition.SideToMove, depth), expected)
        << p.fen << " depth " << depth;
    EXPECT_EQ(MainPosition.Ply, 1);
    EXPECT_TRUE(MainPosition.IsConsistent());
    EXPECT_EQ(DescribeDifferences(before, SnapshotPosition(), ListOrder::AsSet), "");
}

INSTANTIATE_TEST_SUITE_P(Reference, PerftTest, testing::ValuesIn(AllPerftCases()),
                         [](const testing::TestParamInfo<PerftCase>& param) {
                             return "Position" + std::to_string(param.param.position + 1) + "_Depth"
                                    + std::to_string(param.param.depth);
                         });

// A perft of its own that stops at the first node where the position is not what it should be,
// naming the moves that led there.
class CheckedWalk {
  public:
    uint64_t Walk(int side, int depth) {
        if (depth == 0)
            return 1;
        uint64_t leaves = 0;
        for (const MoveEntry& m : GeneratedMoves(side)) {
            PositionSnapshot before = SnapshotPosition();
            MainPosition.Make(side, m);
            path_.push_back(m);
            CheckNode("after making");
            // Captures taken back below this node may reorder the lists; the exact order is then
            // no longer that of before.
            ListOrder order = ListOrder::Exact;
            if (!MainPosition.InCheck(side) && failure_.empty()) {
                PositionSnapshot made = SnapshotPosition();
                ++MainPosition.Ply;
                leaves += Walk(side ^ 1, depth - 1);
                --MainPosition.Ply;
                if (!DescribeDifferences(made, SnapshotPosition(), ListOrder::Exact).empty())
                    order = ListOrder::AsSet;
            }
            MainPosition.Unmake(side, m);
            if (failure_.empty()) {
                std::string diff = DescribeDifferences(ExpectedAfterTakeBack(before, side, m),
                                                       SnapshotPosition(), order);
                // The position before was checked already, so equality is enough here.
                if (!diff.empty())
                    Fail("after taking back", diff);
            }
            path_.pop_back();
            if (!failure_.empty())
                break;
        }
        return leaves;
    }

    const std::string& Failure() const { return failure_; }

  private:
    void CheckNode(const char* when) {
        if (!failure_.empty())
            return;
        if (!MainPosition.IsConsistent())
            Fail(when, "IsConsistent() is false\n");
        PositionKeys keys = MainPosition.ComputeKeys();
        if (keys.key != MainPosition.PositionKey || keys.lock != MainPosition.PositionLock
            || keys.pawnKey != MainPosition.PawnKey)
            Fail(when, "incremental keys differ from ComputeKeys()\n");
        std::string derived = DerivedArraysMismatch();
        if (!derived.empty())
            Fail(when, derived);
    }

    void Fail(const char* when, const std::string& what) {
        if (!failure_.empty())
            return;
        failure_ = std::string(when) + " " + MoveListText(path_) + ":\n" + what;
    }

    std::vector<MoveEntry> path_;
    std::string failure_;
};

TEST(PerftWalk, PositionStaysConsistentAtEveryNode) {
    for (const PerftPosition& p : PerftPositions()) {
        int depth = 1;
        while (depth < static_cast<int>(p.counts.size()) && p.counts[depth] <= WalkLeafLimit)
            ++depth;
        ASSERT_TRUE(LoadFen(p.fen.c_str())) << p.fen;
        CheckedWalk walk;
        uint64_t leaves = walk.Walk(MainPosition.SideToMove, depth);
        ASSERT_EQ(walk.Failure(), "") << p.fen;
        EXPECT_EQ(leaves, p.counts[depth - 1]) << p.fen << " depth " << depth;
    }
}

}  // namespace
}  // namespace tarvix
