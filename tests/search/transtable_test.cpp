// Tests of the transposition table: mate-score distances, the replacement rules of the normal
// and the null-move store, the stored flags and the used-entry count.
#include <cstring>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "position/position.h"
#include "search/search.h"
#include "search/transtable.h"
#include "support/load_fen.h"

namespace tarvix {
namespace {

// A mate score counts plies from the root, so storing adds the ply of the store and probing takes
// off its own: 9989 + 5 = 9994, then 9994 - 7 = 9987, with the signs mirrored for the mated side.
// Both directions are checked against the table rather than as a round trip, where two errors
// could cancel out.
TEST(MateScoreDistance, IsAddedOnStoreAndTakenOffOnProbe) {
    struct Case {
        int score, storePly, stored, probePly, probed;
    };
    const Case cases[] = {
        {9989, 5, 9994, 7, 9987},     // mate in 3 seen at ply 5, met again two plies deeper
        {-9989, 5, -9994, 7, -9987},  // the mated side's view
        {9001, 3, 9004, 3, 9001},     // the smallest mate score
        {-9001, 3, -9004, 3, -9001},
        {9000, 7, 9000, 2, 9000},  // the largest non-mate scores are
                                   // not distances
        {-9000, 7, -9000, 2, -9000},
        {31, 9, 31, 4, 31},
        {0, 1, 0, 49, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScoreToTrans(c.score, c.storePly), c.stored) << c.score << " at " << c.storePly;
        EXPECT_EQ(ScoreFromTrans(c.stored, c.probePly), c.probed)
            << c.stored << " read at " << c.probePly;
    }
}

// SetUp puts this into TransAge, so entries aged Now count as current and those aged Earlier as
// left over. The two must differ, or the age rows below would test nothing.
constexpr uint8_t Now = 10;  // TransAge of the running search
constexpr uint8_t Earlier = 9;
// SetUp makes this the lock of the current position. The stores tell the same position from
// another one by the lock, so OtherLock must differ from it.
constexpr Key Lock = 0x13572468;
constexpr Key OtherLock = 0x24681357;
constexpr Key TestKey = 0x0BADCAFE;
// Has to equal what ClearTransTable writes in every field, age 1 included, because the clear test
// compares each slot with it. EmptyDepth is what marks a slot as unused.
constexpr TransEntry Empty{0, 0, 0, EmptyDepth, 0, 1};

// Score 123, flags 0x10 and the default move differ from what the rule tests store (-45 or 250,
// flags 0, E2 to E4), so a store that overwrites only some of the fields is noticed.
TransEntry Entry(Key lock, int16_t depth, uint8_t age, int16_t move = Move16(B1, C3)) {
    return TransEntry{lock, move, 123, depth, 0x10, age};
}

bool SameEntry(const TransEntry& a, const TransEntry& b) {
    return a.lock == b.lock && a.move == b.move && a.score == b.score && a.depth == b.depth
           && a.flags == b.flags && a.age == b.age;
}

std::string Describe(const TransEntry& e) {
    char text[96];
    snprintf(text, sizeof text, "{lock %08x move %d score %d depth %d flags %02x age %d}", e.lock,
             e.move, e.score, e.depth, e.flags, e.age);
    return text;
}

// One slot of white's table, addressed through the current position's key, with the search
// state that the stores read set to known values.
// A cell gives back what was stored, negative fields included; a cell whose words come from two
// stores gives a lock that matches neither, so a reader takes no half-written entry.
TEST(TransCell, KeepsEntriesWholeAndExposesMixedOnes) {
    // The negative score and depth of the first entry would come back changed if packing lost
    // their sign or let it spill into neighbouring fields. The last is the empty entry, whose
    // mixtures with used ones must be told apart too.
    const TransEntry entries[] = {
        {0x12345678u, Move16(E2, E4), -9990, -4, TransMateThreat, LearnedAge},
        {0x9ABCDEF0u, Move16(G8, F6), 9994, 40, TransThreat | TransMultiCutFailed, 17},
        {0, 0, 0, EmptyDepth, 0, 1},
    };
    TransCell cells[3];
    for (int i = 0; i < 3; ++i) {
        StoreTrans(cells[i], entries[i]);
        EXPECT_TRUE(SameEntry(LoadTrans(cells[i]), entries[i])) << Describe(entries[i]);
    }
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            if (a == b)
                continue;
            // Word 0 stays that of cell a while one later word comes from b. Six ordered pairs
            // with two words each give twelve mixtures.
            for (int word = 1; word < 3; ++word) {
                TransCell mixed = cells[a];
                mixed.words[word] = cells[b].words[word];
                const Key lock = LoadTrans(mixed).lock;
                EXPECT_NE(lock, entries[a].lock) << a << " " << b << " word " << word;
                EXPECT_NE(lock, entries[b].lock) << a << " " << b << " word " << word;
            }
        }
    }
}

// The age counts up and then stays: 249 gives 250, 251 and again 251. TransAge is shared with
// other tests, so the old value is put back at the end; EXPECT_EQ does not return early, so a
// mismatch cannot skip that.
TEST(AdvanceTransAge, StepsPerMoveAndStopsAt251) {
    const uint8_t saved = TransAge;
    TransAge = 249;
    for (int expected : {250, 251, 251}) {
        AdvanceTransAge();
        EXPECT_EQ(TransAge, expected);
    }
    TransAge = saved;
}

class TransStoreTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(LoadFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
        savedUsed = TransUsed;
        TransAge = Now;
        // Key and lock are set by hand after the position is loaded, so they do not belong to the
        // board. The tests thereby know both the slot and the lock that a store will use.
        MainPosition.PositionKey = TestKey;
        MainPosition.PositionLock = Lock;
        MainPosition.Ply = 6;
        // With no flags at any ply, the rule tests can expect stored flags of 0.
        std::memset(MainThread.PlyFlags, 0, sizeof MainThread.PlyFlags);
        std::memset(MainThread.MultiCutTried, 0, sizeof MainThread.MultiCutTried);
        EmptySlots();
        TransUsed = 0;
    }
    void TearDown() override {
        // A test may have flipped the lowest bit of the key. EmptySlots does not depend on this,
        // since it works from TestKey and clears both indexes for both sides.
        MainPosition.PositionKey = TestKey;
        EmptySlots();
        TransUsed = savedUsed;
    }

    // The slots the tests write: both sides at the key and at the key with its lowest bit
    // flipped.
    static void EmptySlots() {
        for (uint32_t index : {TestKey & TransMask, (TestKey ^ 1) & TransMask})
            for (int side : {White, Black})
                StoreTrans(TransTable[side][index], Empty);
    }

    // TransSlot finds the slot from the current position, so this and SetSlot follow any change of
    // PositionKey.
    static TransEntry Slot() { return LoadTrans(MainThread.TransSlot(White)); }
    static void SetSlot(const TransEntry& e) { StoreTrans(MainThread.TransSlot(White), e); }

    uint32_t savedUsed = 0;
};

struct StoreCase {
    // Becomes part of the test's name, so it must be unique in its list and use only characters
    // that GoogleTest accepts there.
    const char* name;
    TransEntry before;
    int depth;  // negative for a quiescence result
    bool replaced;
};

// GoogleTest prints a failing parameter through this operator; without it the output would be the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const StoreCase& c) {
    return out << c.name;
}

// In the main-search rows, a current entry of depth 8 stays against 4 but yields to 8. For earlier
// entries the lock decides: at depth 40 the same position stays against 4, while another yields
// even to 0. A learned entry of another position stays at any depth shown; one of the same
// position yields from equal depth on. Among current quiescence entries the larger number wins: -1
// replaces -3, but -2 does not replace -1.
const StoreCase StoreCases[] = {
    {"EmptyTakesSearchResult", Empty, 0, true},
    {"EmptyTakesQuiescenceResult", Empty, -1, true},
    // The main search.
    {"CurrentOtherPositionKeptAgainstShallower", Entry(OtherLock, 8, Now), 4, false},
    {"CurrentOtherPositionReplacedByEqualDepth", Entry(OtherLock, 8, Now), 8, true},
    {"CurrentSamePositionReplacedByDeeper", Entry(Lock, 8, Now), 12, true},
    {"EarlierSamePositionKeptAgainstShallower", Entry(Lock, 40, Earlier), 4, false},
    {"EarlierOtherPositionReplacedByShallower", Entry(OtherLock, 40, Earlier), 4, true},
    {"EarlierOtherPositionReplacedByDepthZero", Entry(OtherLock, 40, 0), 0, true},
    {"SearchReplacesCurrentQuiescenceEntry", Entry(OtherLock, -1, Now), 0, true},
    {"LearnedOtherPositionKeptAgainstDeeper", Entry(OtherLock, 4, LearnedAge), 40, false},
    {"LearnedSamePositionKeptAgainstShallower", Entry(Lock, 12, LearnedAge), 8, false},
    {"LearnedSamePositionReplacedByEqualDepth", Entry(Lock, 12, LearnedAge), 12, true},
    {"LearnedSamePositionReplacedByDeeper", Entry(Lock, 12, LearnedAge), 16, true},
    // The quiescence search.
    {"QuiescenceKeepsCurrentSearchEntry", Entry(OtherLock, 0, Now), -1, false},
    {"QuiescenceKeepsCurrentSearchEntrySamePosition", Entry(Lock, 4, Now), -1, false},
    {"QuiescenceKeepsEarlierSearchEntrySamePosition", Entry(Lock, 4, Earlier), -1, false},
    {"QuiescenceReplacesEarlierSearchEntry", Entry(OtherLock, 20, Earlier), -1, true},
    {"QuiescenceKeepsLearnedEntry", Entry(OtherLock, 0, LearnedAge), -1, false},
    {"QuiescenceKeepsLearnedQuiescenceEntry", Entry(OtherLock, -3, LearnedAge), -1, false},
    {"QuiescenceKeepsCurrentShallowerQuiescence", Entry(OtherLock, -1, Now), -2, false},
    {"QuiescenceReplacesCurrentDeeperQuiescence", Entry(OtherLock, -3, Now), -1, true},
    {"QuiescenceReplacesEqualQuiescence", Entry(Lock, -2, Now), -2, true},
    {"QuiescenceReplacesEarlierShallowerQuiescence", Entry(OtherLock, -1, Earlier), -4, true},
    {"QuiescenceKeepsEarlierQuiescenceSamePosition", Entry(Lock, -1, Earlier), -4, false},
};

class TransStoreRuleTest : public TransStoreTest, public testing::WithParamInterface<StoreCase> {};

TEST_P(TransStoreRuleTest, ReplacesOnlyWhenTheRuleAllows) {
    const StoreCase& c = GetParam();
    SetSlot(c.before);
    // Starting from a count other than zero shows a wrong reset as well as a wrong increment.
    TransUsed = 7;
    MainThread.TransStore(White, E2, E4, c.depth, -45);
    const TransEntry stored{Lock, Move16(E2, E4), -45, static_cast<int16_t>(c.depth), 0, Now};
    // A refused store must leave the old entry whole, so the comparison covers every field and not
    // just the move.
    const TransEntry& expected = c.replaced ? stored : c.before;
    EXPECT_TRUE(SameEntry(Slot(), expected))
        << "expected " << Describe(expected) << ", got " << Describe(Slot());
    // Only filling an unused slot raises the count, from 7 to 8; replacing a used entry leaves the
    // number of used slots as it was.
    const bool fills = c.replaced && c.before.depth == EmptyDepth;
    EXPECT_EQ(TransUsed, fills ? 8u : 7u);
}

INSTANTIATE_TEST_SUITE_P(Cases, TransStoreRuleTest, testing::ValuesIn(StoreCases),
                         [](const auto& param) { return std::string(param.param.name); });

struct NullCase {
    const char* name;
    TransEntry before;
    int depth;
    bool replaced;
    int16_t move;  // the move the entry holds after a replacement
};

std::ostream& operator<<(std::ostream& out, const NullCase& c) {
    return out << c.name;
}

// A null-move result brings no move of its own. The old move is kept if the lock matches and
// becomes 0 otherwise, so a move never passes to another position. Learned entries stay even at
// depth 4 against 40, also for the same position, where TransStore would replace them.
const NullCase NullCases[] = {
    {"EmptyGetsNoMove", Entry(0, EmptyDepth, 1, 0), 8, true, 0},
    {"SamePositionKeepsItsMove", Entry(Lock, 4, Now), 8, true, Move16(B1, C3)},
    {"OtherPositionLosesItsMove", Entry(OtherLock, 40, Earlier), 8, true, 0},
    {"CurrentOtherPositionKeptAgainstShallower", Entry(OtherLock, 12, Now), 8, false, 0},
    {"SamePositionKeptAgainstShallower", Entry(Lock, 12, Earlier), 8, false, 0},
    {"CurrentQuiescenceEntryReplaced", Entry(OtherLock, -1, Now), 8, true, 0},
    {"LearnedSamePositionNeverReplaced", Entry(Lock, 4, LearnedAge), 40, false, 0},
    {"LearnedOtherPositionNeverReplaced", Entry(OtherLock, 4, LearnedAge), 40, false, 0},
};

class NullMoveStoreRuleTest : public TransStoreTest,
                              public testing::WithParamInterface<NullCase> {};

TEST_P(NullMoveStoreRuleTest, ReplacesOnlyWhenTheRuleAllows) {
    const NullCase& c = GetParam();
    SetSlot(c.before);
    TransUsed = 7;
    MainThread.NullMoveStore(White, c.depth, 250);
    // The score 250 is no mate score, so it is expected unchanged although the ply is 6. In rows
    // without a replacement c.move plays no part, as the old entry is expected.
    const TransEntry stored{Lock, c.move, 250, static_cast<int16_t>(c.depth), 0, Now};
    const TransEntry& expected = c.replaced ? stored : c.before;
    EXPECT_TRUE(SameEntry(Slot(), expected))
        << "expected " << Describe(expected) << ", got " << Describe(Slot());
    const bool fills = c.replaced && c.before.depth == EmptyDepth;
    EXPECT_EQ(TransUsed, fills ? 8u : 7u);
}

INSTANTIATE_TEST_SUITE_P(Cases, NullMoveStoreRuleTest, testing::ValuesIn(NullCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TransStoreTest, StoresTheThreatFlagsOfTheStoringPly) {
    struct Case {
        uint16_t plyFlags;
        uint8_t multiCutTried;
        uint8_t stored, storedByNullMove;
    };
    // When a ply has both threats, only the mate threat is stored. The multi-cut mark is
    // independent of them and is added to either.
    const Case cases[] = {
        {0, 0, 0, 0},
        {PlyMateThreat, 0, TransMateThreat, TransMateThreat},
        {PlyThreat, 0, TransThreat, TransThreat},
        {PlyMateThreat | PlyThreat, 0, TransMateThreat, TransMateThreat},
        {PlyInCheck | PlyDangerousPush, 0, 0, 0},  // node flags that are not kept
        {0, 1, TransMultiCutFailed, 0},            // a null-move entry never marks the multi-cut
        {PlyThreat, 1, TransThreat | TransMultiCutFailed, TransThreat},
    };
    for (const Case& c : cases) {
        // The neighbouring plies carry flags that must not leak in.
        MainThread.PlyFlags[MainPosition.Ply - 1] = MainThread.PlyFlags[MainPosition.Ply + 1] =
            PlyMateThreat | PlyThreat;
        MainThread.MultiCutTried[MainPosition.Ply - 1] =
            MainThread.MultiCutTried[MainPosition.Ply + 1] = 1;
        MainThread.PlyFlags[MainPosition.Ply] = c.plyFlags;
        MainThread.MultiCutTried[MainPosition.Ply] = c.multiCutTried;

        // Emptying the slot before each store makes sure that the flags read back come from that
        // store and not from the row before or the other kind of store.
        SetSlot(Empty);
        MainThread.TransStore(White, E2, E4, 8, 0);
        // The plus sign turns the uint8_t into an int, which would otherwise be printed as a
        // character.
        EXPECT_EQ(Slot().flags, c.stored) << "flags " << c.plyFlags << " cut " << +c.multiCutTried;
        SetSlot(Empty);
        MainThread.NullMoveStore(White, 8, 0);
        EXPECT_EQ(Slot().flags, c.storedByNullMove)
            << "null move, flags " << c.plyFlags << " cut " << +c.multiCutTried;
    }
}

TEST_F(TransStoreTest, StoresMateScoresAsDistancesFromTheStoringPly) {
    MainPosition.Ply = 5;
    MainThread.TransStore(White, E2, E4, 8, 9989);
    EXPECT_EQ(Slot().score, 9994);
    // Equal depth on the same lock replaces the entry, so no emptying is needed here. The sign
    // changes with every store, which shows that each one really wrote.
    MainThread.TransStore(White, E2, E4, 8, -9989);
    EXPECT_EQ(Slot().score, -9994);
    MainThread.NullMoveStore(White, 8, 9989);
    EXPECT_EQ(Slot().score, 9994);
    // The slot holds a search entry of depth 8 for this position, which a quiescence result of
    // depth -1 may not replace, so without emptying it the next store would be refused.
    SetSlot(Empty);
    MainThread.TransStore(White, E2, E4, -1, 9000);  // not a mate score
    EXPECT_EQ(Slot().score, 9000);
}

// Both sides use the same key here, so only the choice of table keeps black's entry out of white's
// slot. The count is shared by the two tables.
TEST_F(TransStoreTest, EachSideHasItsOwnTable) {
    MainThread.TransStore(Black, E7, E5, 8, 30);
    EXPECT_TRUE(SameEntry(Slot(), Empty)) << Describe(Slot());
    EXPECT_EQ(LoadTrans(MainThread.TransSlot(Black)).move, Move16(E7, E5));
    EXPECT_EQ(TransUsed, 1u);
}

TEST_F(TransStoreTest, ClearEmptiesBothTablesAndTheCount) {
    MainThread.TransStore(White, E2, E4, 8, 30);
    MainThread.TransStore(Black, E7, E5, -2, 30);
    // Moves white to a second slot. At the old key the store of depth 4 would meet white's entry
    // of depth 8 with the same lock and be refused, and the count would stay at 2.
    MainPosition.PositionKey ^= 1;
    MainThread.TransStore(White, D2, D4, 4, 30);
    EXPECT_EQ(TransUsed, 3u);
    ClearTransTable();
    EXPECT_EQ(TransUsed, 0u);
    // TransMask is the highest index, hence the inclusive bound. ASSERT_TRUE stops at the first
    // wrong slot instead of reporting a whole table of them.
    for (int side = White; side <= Black; ++side)
        for (uint32_t i = 0; i <= TransMask; ++i)
            ASSERT_TRUE(SameEntry(LoadTrans(TransTable[side][i]), Empty))
                << "side " << side << " index " << i << ": "
                << Describe(LoadTrans(TransTable[side][i]));
}

}  // namespace
}  // namespace tarvix
