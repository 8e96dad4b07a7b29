// Tests of "setoption": value texts to option variables, clamping and ignored names.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "shell/options.h"
#include "shell/shell.h"
#include "support/temp_directory.h"

namespace tarvix {
namespace {

// Options are only stored here: the engine is not ready, so "Hash" re-sizes nothing. The
// learning file goes to a directory of the test's own.
class OptionsTest : public testing::Test {
  protected:
    void SetUp() override {
        // Saved before the next line clears it; TearDown puts it back for tests that run later in
        // the same program.
        savedReady_ = EngineReady;
        EngineReady = 0;
        SetDefaultOptions();
    }
    void TearDown() override {
        // Learning is switched off through SetOption while the temporary directory still exists:
        // directory_ is a member, so it is destroyed only after TearDown has returned.
        SetOption("Position_Learning", "false");
        SetDefaultOptions();
        // Restored last, so that both resets above still run with EngineReady at 0.
        EngineReady = savedReady_;
    }

  private:
    int32_t savedReady_ = 0;
    test::TemporaryWorkingDirectory directory_;
};

// One setting and the number it must leave behind. The variable is read through a function because
// the option variables need not share one type; a lambda without captures converts to this
// pointer. The braces in int{...} refuse a narrowing conversion, so a row compiles only if its
// variable's type always fits an int.
struct OptionCase {
    const char* name;
    const char* value;
    int (*read)();
    int expected;
};

// Numbers outside an option's range are expected at the nearest limit, and the limit must apply
// before the value is narrowed: 257 would become 1 in eight bits and 65556 would become 20 in
// sixteen, yet 6 and 100 are expected. An empty number counts as too small, and "250x" gives its
// leading digits, 250. Texts are case-sensitive, and an unknown one does not keep the default:
// "Wide" gives BookMode 0 and "foo" gives CombinationsLevel 0, though both variables start at 1.
const OptionCase OptionCases[] = {
    {"Hash", "64", [] { return int{HashMegabytes}; }, 64},
    {"Hash", "0", [] { return int{HashMegabytes}; }, 1},
    {"Hash", "9999", [] { return int{HashMegabytes}; }, 512},
    {"Hash", "", [] { return int{HashMegabytes}; }, 1},
    {"MultiPV", "100", [] { return int{MultiPV}; }, 64},
    {"MultiPV", "0", [] { return int{MultiPV}; }, 1},
    {"MultiPV", "3", [] { return int{MultiPV}; }, 3},
    {"Nullmove_Reduction", "9", [] { return int{NullMoveReduction}; }, 6},
    {"Nullmove_Reduction", "257", [] { return int{NullMoveReduction}; }, 6},
    {"Nullmove_Reduction", "0", [] { return int{NullMoveReduction}; }, 1},
    {"Contempt_Factor", "-500", [] { return int{Contempt}; }, -100},
    {"Contempt_Factor", "65556", [] { return int{Contempt}; }, 100},
    {"Contempt_Factor", "20", [] { return int{Contempt}; }, 20},
    {"Pawn_Structure", "1000", [] { return int{PawnStructureWeight}; }, 300},
    {"Passed_Pawns", "-5", [] { return int{PassedPawnsWeight}; }, 0},
    {"King_Safety", "150", [] { return int{KingSafetyWeight}; }, 150},
    {"Mobility", "301", [] { return int{MobilityWeight}; }, 300},
    {"Pieces", "0", [] { return int{PiecesWeight}; }, 0},
    {"Tactics", "250x", [] { return int{TacticsWeight}; }, 250},
    {"Opening_Book", "wide", [] { return int{BookMode}; }, 1},
    {"Opening_Book", "Wide", [] { return int{BookMode}; }, 0},
    {"Opening_Book", "tournament", [] { return int{BookMode}; }, 2},
    {"Opening_Book", "grandmaster", [] { return int{BookMode}; }, 3},
    {"Opening_Book", "off", [] { return int{BookMode}; }, 0},
    {"Combinations", "max", [] { return int{CombinationsLevel}; }, 2},
    {"Combinations", "enhanced", [] { return int{CombinationsLevel}; }, 1},
    {"Combinations", "normal", [] { return int{CombinationsLevel}; }, 0},
    {"Combinations", "foo", [] { return int{CombinationsLevel}; }, 0},
    {"Pruning", "enhanced", [] { return int{PruningEnhanced}; }, 1},
    {"Pruning", "Enhanced", [] { return int{PruningEnhanced}; }, 0},
    {"MultiPV_Search", "fast", [] { return int{MultiPVExact}; }, 0},
    {"MultiPV_Search", "exact", [] { return int{MultiPVExact}; }, 1},
    {"Style", "aggressive", [] { return int{AggressiveStyle}; }, 1},
    {"Style", "normal", [] { return int{AggressiveStyle}; }, 0},
    {"Chess_Knowledge", "off", [] { return int{KnowledgeOff}; }, 1},
    {"Chess_Knowledge", "on", [] { return int{KnowledgeOff}; }, 0},
    {"Tablebases", "true", [] { return int{TablebasesOn}; }, 1},
    {"Tablebases", "True", [] { return int{TablebasesOn}; }, 0},
    {"Singular_Extensions", "true", [] { return int{SingularExtensions}; }, 1},
    {"Prefer_Tactics", "true", [] { return int{PreferTactics}; }, 1},
    {"Position_Learning", "true", [] { return int{LearningOn}; }, 1},
    {"Position_Learning", "1", [] { return int{LearningOn}; }, 0},
};

// Inherits the fixture's SetUp, so each row starts from the default options and not from what the
// row before it stored.
class OptionValueTest : public OptionsTest, public testing::WithParamInterface<OptionCase> {};

TEST_P(OptionValueTest, StoresTheValue) {
    const OptionCase& c = GetParam();
    SetOption(c.name, c.value);
    // The name and value are added to the message because a failure would otherwise show only two
    // numbers.
    EXPECT_EQ(c.read(), c.expected) << c.name << " " << c.value;
}

INSTANTIATE_TEST_SUITE_P(Values, OptionValueTest, testing::ValuesIn(OptionCases));

// The option owns bit 0 alone. Starting from 2, "off" must add the bit (2 | 1 = 3) and "on" must
// clear just that bit (3 becomes 2); storing a plain 1 or 0 would lose the other bit.
TEST_F(OptionsTest, KnowledgeOffKeepsItsOtherBits) {
    KnowledgeOff = 2;
    SetOption("Chess_Knowledge", "off");
    EXPECT_EQ(KnowledgeOff, 3);
    SetOption("Chess_Knowledge", "on");
    EXPECT_EQ(KnowledgeOff, 2);
}

// Every option variable, to see that a setting changed nothing.
std::string OptionSnapshot() {
    // The order of the fields is part of the contract, since DefaultsMatchTheAnnouncedOptions
    // compares the whole string with a literal; a variable added here needs its default added
    // there at the same position. The brackets make an empty path visible as [].
    return std::to_string(HashMegabytes) + " " + std::to_string(LearningOn) + " "
           + std::to_string(TablebasesOn) + " " + std::to_string(SingularExtensions) + " "
           + std::to_string(PreferTactics) + " " + std::to_string(NullMoveReduction) + " "
           + std::to_string(Contempt) + " " + std::to_string(PruningEnhanced) + " "
           + std::to_string(CombinationsLevel) + " " + std::to_string(MultiPVExact) + " "
           + std::to_string(BookMode) + " " + std::to_string(KnowledgeOff) + " "
           + std::to_string(AggressiveStyle) + " " + std::to_string(PawnStructureWeight) + " "
           + std::to_string(PassedPawnsWeight) + " " + std::to_string(KingSafetyWeight) + " "
           + std::to_string(MobilityWeight) + " " + std::to_string(PiecesWeight) + " "
           + std::to_string(TacticsWeight) + " " + std::to_string(MultiPV) + " [" + NalimovPath
           + "]";
}

TEST_F(OptionsTest, UnhandledNamesChangeNothing) {
    const std::string defaults = OptionSnapshot();
    // "hash" and "MultiPv" differ from handled names only in case, so they show that names are
    // matched exactly. The last two rows cover an empty value and an empty name.
    const char* settings[][2] = {
        {"Ponder", "false"}, {"NalimovCache", "2"}, {"hash", "64"},
        {"MultiPv", "4"},    {"Clear", ""},         {"", "5"},
    };
    // Nothing is reset between rows: each comparison is with the snapshot taken before the first
    // one, so a change made by a row would also fail the rows after it.
    for (const auto& s : settings) {
        SetOption(s[0], s[1]);
        EXPECT_EQ(OptionSnapshot(), defaults) << s[0];
    }
}

TEST_F(OptionsTest, NalimovPathIsCutToItsBuffer) {
    SetOption("NalimovPath", "/tb/three,/tb/four");
    EXPECT_STREQ(NalimovPath, "/tb/three,/tb/four");
    // The text is made longer than the buffer. What remains must be its first NalimovPathSize - 1
    // characters, as the last byte is needed for the terminator.
    const std::string longPath(300, 'p');
    SetOption("NalimovPath", longPath.c_str());
    EXPECT_EQ(std::string(NalimovPath), longPath.substr(0, NalimovPathSize - 1));
}

TEST_F(OptionsTest, NalimovPathRegistersTheTablesItNames) {
    const std::string tables = TARVIX_TABLEBASE_DIR;
    // The order of the rows matters: the expected count goes 3, 0, 3, 0, so each row also shows
    // that the new path replaces what the previous one registered. In the third row the missing
    // folder before the comma must not stop the search of the folder after it.
    const struct {
        std::string path;
        int maxPieces;
    } cases[] = {{tables, 3}, {"/no/such/folder", 0}, {"/no/such/folder," + tables, 3}, {"", 0}};
    for (const auto& c : cases) {
        SetOption("NalimovPath", c.path.c_str());
        EXPECT_EQ(TbMaxPieces, c.maxPieces) << c.path;
        // The cache size must be the same for every path here, including those that yield no
        // tables.
        EXPECT_EQ(NalimovCacheSize, 1048576u);
    }
}

TEST_F(OptionsTest, DefaultsMatchTheAnnouncedOptions) {
    // Read in the order of OptionSnapshot: 32 is HashMegabytes, 3 is NullMoveReduction, the three
    // ones together are CombinationsLevel, MultiPVExact and BookMode, the six hundreds are the
    // weights, and the last 1 is MultiPV, followed by the empty path.
    EXPECT_EQ(OptionSnapshot(), "32 0 0 0 0 3 0 0 1 1 1 0 0 100 100 100 100 100 100 1 []");
}

}  // namespace
}  // namespace tarvix
