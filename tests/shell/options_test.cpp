// Tests of the options: the "uci" reply that announces them, value texts to option variables,
// clamping, ignored names and the defaults.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eval/eval.h"
#include "knowledge/knowledge.h"
#include "search/search.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "shell/uci.h"
#include "support/temp_directory.h"

namespace tarvix {
namespace {

// Options are only stored here: the engine is not ready, so "Hash" re-sizes nothing. The
// learning file goes to a directory of the test's own.
class OptionsTest : public testing::Test {
  protected:
    void SetUp() override {
        savedReady_ = EngineReady;
        EngineReady = 0;
        SetDefaultOptions();
    }
    void TearDown() override {
        // Learning is switched off through its option before the defaults are stored. directory_
        // is a member, so it still exists here and is destroyed only after TearDown.
        SetOption("Position_Learning", "false");
        SetDefaultOptions();
        EngineReady = savedReady_;
    }

  private:
    int32_t savedReady_ = 0;
    test::TemporaryWorkingDirectory directory_;
};

// One setting and the value it must leave behind. read is a plain function pointer, which lets
// captureless lambdas read variables of different integer types; the braces in int{...} reject a
// narrowing conversion at compile time.
struct OptionCase {
    const char* name;
    const char* value;
    int (*read)();
    int expected;
};

// Numbers are clamped to the announced range, and text after the digits is ignored: "250x" gives
// 250. Clamping has to come before any narrowing: 257 cut to 8 bits would be 1 instead of 6, and
// 65556 cut to 16 bits would be 20 instead of 100. Words match by exact case, and an unknown word
// selects 0 rather than the default: "Wide" turns the book off although the default is 1, and
// "foo" gives 0 for Combinations. A check option is on only for the exact text "true".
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

// Adding the parameter interface to OptionsTest, instead of deriving from TestWithParam, gives the
// value cases the same set-up and clean-up as the plain tests below.
class OptionValueTest : public OptionsTest, public testing::WithParamInterface<OptionCase> {};

TEST_P(OptionValueTest, StoresTheValue) {
    const OptionCase& c = GetParam();
    SetOption(c.name, c.value);
    EXPECT_EQ(c.read(), c.expected) << c.name << " " << c.value;
}

INSTANTIATE_TEST_SUITE_P(Values, OptionValueTest, testing::ValuesIn(OptionCases));

TEST_F(OptionsTest, KnowledgeOffKeepsItsOtherBits) {
    // The option owns only bit 0: "off" turns 2 into 3, and "on" takes it back to 2. Storing a
    // plain 1 or 0 would lose bit 1.
    KnowledgeOff = 2;
    SetOption("Chess_Knowledge", "off");
    EXPECT_EQ(KnowledgeOff, 3);
    SetOption("Chess_Knowledge", "on");
    EXPECT_EQ(KnowledgeOff, 2);
}

// Every option variable, to see that a setting changed nothing.
std::string OptionSnapshot() {
    // The order of the fields is fixed by the literal in DefaultsMatchTheAnnouncedOptions, so a
    // new field has to be added in both places. Blanks keep neighbouring numbers apart, and the
    // brackets make an empty path visible.
    return std::to_string(HashMegabytes) + " " + std::to_string(LearningOn) + " "
           + std::to_string(TablebasesOn) + " " + std::to_string(SingularExtensions) + " "
           + std::to_string(PreferTactics) + " " + std::to_string(NullMoveReduction) + " "
           + std::to_string(Contempt) + " " + std::to_string(PruningEnhanced) + " "
           + std::to_string(CombinationsLevel) + " " + std::to_string(MultiPVExact) + " "
           + std::to_string(BookMode) + " " + std::to_string(KnowledgeOff) + " "
           + std::to_string(AggressiveStyle) + " " + std::to_string(PawnStructureWeight) + " "
           + std::to_string(PassedPawnsWeight) + " " + std::to_string(KingSafetyWeight) + " "
           + std::to_string(MobilityWeight) + " " + std::to_string(PiecesWeight) + " "
           + std::to_string(TacticsWeight) + " " + std::to_string(MultiPV) + " "
           + std::to_string(ThreadCount) + " " + std::to_string(ModernProfile) + " [" + NalimovPath
           + "]";
}

TEST_F(OptionsTest, UnhandledNamesChangeNothing) {
    const std::string defaults = OptionSnapshot();
    // "Ponder" and "NalimovCache" are announced but change none of these variables. "hash" and
    // "MultiPv" differ from real names only in case, which shows that names are matched exactly.
    const char* settings[][2] = {
        {"Ponder", "false"}, {"NalimovCache", "2"}, {"hash", "64"},
        {"MultiPv", "4"},    {"Clear", ""},         {"", "5"},
    };
    for (const auto& s : settings) {
        SetOption(s[0], s[1]);
        EXPECT_EQ(OptionSnapshot(), defaults) << s[0];
    }
}

TEST_F(OptionsTest, NalimovPathIsCutToItsBuffer) {
    SetOption("NalimovPath", "/tb/three,/tb/four");
    EXPECT_STREQ(NalimovPath, "/tb/three,/tb/four");
    const std::string longPath(300, 'p');
    SetOption("NalimovPath", longPath.c_str());
    // The last byte of the buffer holds the terminating zero, so at most NalimovPathSize - 1
    // characters of the path are kept.
    EXPECT_EQ(std::string(NalimovPath), longPath.substr(0, NalimovPathSize - 1));
}

TEST_F(OptionsTest, NalimovPathRegistersTheTablesItNames) {
    const std::string tables = TARVIX_TABLEBASE_DIR;
    const struct {
        std::string path;
        int maxPieces;
    } cases[] = {{tables, 3}, {"/no/such/folder", 0}, {"/no/such/folder," + tables, 3}, {"", 0}};
    for (const auto& c : cases) {
        SetOption("NalimovPath", c.path.c_str());
        EXPECT_EQ(TbMaxPieces, c.maxPieces) << c.path;
        EXPECT_EQ(NalimovCacheSize, 1048576u);
    }
}

// What an interface reads after "uci", to the byte.
constexpr const char* ExpectedUciReply =
    "id name Tarvix\n"
    "id author Ombrel\n"
    "option name Hash type spin default 32 min 1 max 512\n"
    "option name Position_Learning type check default false\n"
    "option name Tablebases type check default false\n"
    "option name Singular_Extensions type check default false\n"
    "option name Prefer_Tactics type check default false\n"
    "option name Nullmove_Reduction type spin default 3 min 1 max 6\n"
    "option name Contempt_Factor type spin default 0 min -100 max 100\n"
    "option name Pruning type combo default normal var normal var enhanced\n"
    "option name Combinations type combo default enhanced var normal var enhanced var max\n"
    "option name MultiPV_Search type combo default exact var fast var exact\n"
    "option name Opening_Book type combo default wide var off var wide var tournament var "
    "grandmaster\n"
    "option name Chess_Knowledge type combo default on var on var off\n"
    "option name Style type combo default normal var normal var aggressive\n"
    "option name Pawn_Structure type spin default 100 min 0 max 300\n"
    "option name Passed_Pawns type spin default 100 min 0 max 300\n"
    "option name King_Safety type spin default 100 min 0 max 300\n"
    "option name Mobility type spin default 100 min 0 max 300\n"
    "option name Pieces type spin default 100 min 0 max 300\n"
    "option name Tactics type spin default 100 min 0 max 300\n"
    "option name NalimovCache type spin default 2 min 2 max 2\n"
    "option name NalimovPath type string default <empty>\n"
    "option name MultiPV type spin default 1 min 1 max 64\n"
    "option name Clear Hash type button\n"
    "option name Ponder type check default true\n"
    "option name Threads type spin default 1 min 1 max 256\n"
    "option name Profile type combo default classic var classic var modern\n"
    "uciok\n";

// GoogleTest allows one capture of standard output at a time, so a caller must not have its own
// capture open.
std::string UciReply() {
    testing::internal::CaptureStdout();
    HandleCommand("uci");
    return testing::internal::GetCapturedStdout();
}

TEST_F(OptionsTest, UciReplyIsExact) {
    EXPECT_EQ(UciReply(), ExpectedUciReply);
}

// One "option" line of the "uci" reply, taken apart as an interface does.
struct AnnouncedOption {
    std::string name;
    std::string type;
    std::string defaultValue;
    std::string min;
    std::string max;
    std::vector<std::string> values;
};

// The line must begin with "option name " and contain " type ". The caller checks the beginning.
AnnouncedOption ParseOptionLine(const std::string& line) {
    AnnouncedOption option;
    const size_t typeAt = line.find(" type ");
    // 12 is the length of "option name " and 6 below that of " type ". Cutting at " type " instead
    // of at the next blank keeps names of two words whole, as in "Clear Hash".
    option.name = line.substr(12, typeAt - 12);
    std::istringstream words(line.substr(typeAt + 6));
    words >> option.type;
    std::string word;
    // Each keyword is followed by a single word, which is consumed together with it. "var" may
    // occur several times, and its words are collected in order.
    while (words >> word) {
        if (word == "default")
            words >> option.defaultValue;
        else if (word == "min")
            words >> option.min;
        else if (word == "max")
            words >> option.max;
        else if (word == "var" && words >> word)
            option.values.push_back(word);
    }
    return option;
}

// Any announced value other than the default, or none when the option has no other.
std::string OtherValue(const AnnouncedOption& o) {
    if (o.type == "check")
        return o.defaultValue == "true" ? "false" : "true";
    if (o.type == "spin")
        return o.defaultValue != o.min ? o.min : o.defaultValue != o.max ? o.max : "";
    if (o.type == "combo") {
        // The first differing value is enough: Combinations, with default "enhanced", gives
        // "normal".
        for (const std::string& value : o.values)
            if (value != o.defaultValue)
                return value;
        return "";
    }
    // Reached for the string option, as the caller skips buttons. The path changes the snapshot,
    // yet the folder does not exist, so no tables are registered.
    return "/no/such/folder";
}

// An interface's "reset to defaults" sends every announced default back; whatever an option
// was set to before, that must leave it where the start-up puts it.
TEST_F(OptionsTest, AnnouncedDefaultsSentBackGiveTheStartUpValues) {
    const std::string defaults = OptionSnapshot();
    std::istringstream reply(UciReply());
    int announced = 0;
    for (std::string line; std::getline(reply, line);) {
        // rfind with position 0 matches only at the start of the line, so this skips the "id"
        // lines and "uciok".
        if (line.rfind("option name ", 0) != 0)
            continue;
        // Counted before buttons are skipped, so the final 26 includes "Clear Hash", which has no
        // value to send back.
        ++announced;
        const AnnouncedOption o = ParseOptionLine(line);
        if (o.type == "button")
            continue;
        // Moving the option away from its default first matters: otherwise a default that the
        // engine ignored would go unnoticed. When there is no other value, only the default is
        // sent.
        const std::string other = OtherValue(o);
        if (!other.empty())
            HandleCommand(("setoption name " + o.name + " value " + other).c_str());
        // "<empty>" stands for the empty text; an interface sends no value for it.
        const std::string value = o.defaultValue == "<empty>" ? "" : o.defaultValue;
        // For NalimovPath the command ends right after "value ", and that has to empty the path
        // set just before.
        HandleCommand(("setoption name " + o.name + " value " + value).c_str());
        // Comparing after each option, not once at the end, ties a mismatch to its announced line
        // and also shows side effects on other options.
        EXPECT_EQ(OptionSnapshot(), defaults) << line;
    }
    // Without the count, a reply with no option lines would pass the loop unchecked.
    EXPECT_EQ(announced, 26);
}

TEST_F(OptionsTest, DefaultsMatchTheAnnouncedOptions) {
    // The test above compares the defaults only with themselves; this one pins the numbers. In
    // snapshot order they begin with Hash 32, and 3 is the null move reduction. The three 1s in a
    // row are Combinations "enhanced", MultiPV_Search "exact" and Opening_Book "wide", and the six
    // 100s are the evaluation weights.
    EXPECT_EQ(OptionSnapshot(), "32 0 0 0 0 3 0 0 1 1 1 0 0 100 100 100 100 100 100 1 1 0 []");
}

}  // namespace
}  // namespace tarvix
