// Black-box tests of the table-size arguments: their messages and exit statuses.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/engine_process.h"

namespace tarvix {
namespace {

using test::EngineProcess;

// Starts the engine as a process with different arguments and checks the bytes it prints and its
// exit status. The table drives one parameterized test that closes the input at once, so that an
// engine which accepts its arguments reaches the end of input and stops by itself. The tests after
// it cover the information options, the banner and the engine's replies once sizes have been
// accepted, some of them with the input left open.
struct ArgumentCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string output;
    int status;
};

// The messages use single code-page-437 bytes: 0x81 for u-umlaut, 0x84 for a-umlaut.
const std::string TransAccepted65536 = "Eintr\x84ge Hashtabelle:   65536 (default:  131072)\n";
const std::string ScoreAccepted100000 = "Eintr\x84ge Scoretabelle: 100000 (default:  100000)\n";

// Two arguments are checked as sizes, three are taken over unchecked, and one or four print
// nothing. Of the checked values, 10000 lies below the smallest valid size, 16384, and is too
// small, while 70000 lies between 65536 and 131072 and is invalid. The padding in front of the
// numbers is part of the expected text.
const ArgumentCase ArgumentCases[] = {
    {"None", {}, "", 0},
    {"Accepted", {"65536", "100000"}, TransAccepted65536 + ScoreAccepted100000, 0},
    {"TooSmall", {"10000", "100000"}, "Wert f\x81r Hashtabelle (  10000) ist zu klein!!\n", 1},
    {"Invalid",
     {"70000", "100000"},
     "Ung\x81ltiger Wert (  70000) f\x81r Hashtabelle!!\n\n G\x81ltige Werte: 16384, 32768, "
     "65536, 131072, 262144, 524288,\n 1048576, 2097152, 4194304",
     1},
    {"NegativeIsHugeUnsigned",
     {"-1", "100000"},
     "Ung\x81ltiger Wert (     -1) f\x81r Hashtabelle!!\n\n G\x81ltige Werte: 16384, 32768, "
     "65536, 131072, 262144, 524288,\n 1048576, 2097152, 4194304",
     1},
    {"ScoreTooSmall",
     {"65536", "40000"},
     TransAccepted65536 + "Wert f\x81r 2. Hashtabelle (  40000) ist zu klein!!\n",
     1},
    {"ThreeUnchecked",
     {"10000", "40000", "x"},
     "Eintr\x84ge Hashtabelle:   10000 (default:  131072)\n"
     "Eintr\x84ge Scoretabelle:  40000 (default:  100000)\n",
     0},
    {"Single", {"10000"}, "", 0},
    {"Word", {"xboard"}, "", 0},
    {"WordFirst", {"xboard", "10"}, "", 0},
    {"SetboardIsRead",
     {"setboard", "100000"},
     "Wert f\x81r Hashtabelle (      0) ist zu klein!!\n",
     1},
    {"Four", {"10000", "100000", "1", "2"}, "", 0},
};

class CommandLineTest : public testing::TestWithParam<ArgumentCase> {};

TEST_P(CommandLineTest, PrintsTheMessagesAndEnds) {
    const ArgumentCase& c = GetParam();
    EngineProcess engine(c.arguments);
    ASSERT_TRUE(engine.Start());
    engine.CloseInput();
    // The whole output is compared, so any extra line, such as a banner, fails the case.
    EXPECT_EQ(engine.ReadToEnd(), c.output);
    EXPECT_EQ(engine.Wait(), c.status);
}

// The case name becomes part of the test name, so it must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineTest, testing::ValuesIn(ArgumentCases),
                         [](const auto& p) { return std::string(p.param.name); });

// "--help" and "--version" answer without reading any input and end with status 0; words that
// merely resemble them are size arguments as before, which a single argument leaves unread.
TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
    struct InformationCase {
        std::vector<std::string> arguments;
        std::string begins;
    };
    // An empty beginning marks arguments that must not be answered: the engine has to stay silent
    // and wait for input.
    const InformationCase cases[] = {
        {{"--version"}, "Tarvix " TARVIX_VERSION "\n"},
        {{"--help"}, "Usage: tarvix [TRANSPOSITION-ENTRIES SCORE-ENTRIES]\n"},
        {{"--help", "65536", "100000"}, "Usage: tarvix "},
        {{"--version", "x"}, "Tarvix " TARVIX_VERSION "\n"},
        {{"--helpme"}, ""},
        {{"-h"}, ""},
    };
    for (const InformationCase& c : cases) {
        EngineProcess engine(c.arguments);
        ASSERT_TRUE(engine.Start());
        // In the silent cases the read is meant to run out of time while the input is still open,
        // so their limit is short; the others get a generous one and normally finish sooner.
        const auto output = engine.ReadToEnd(c.begins.empty() ? 300 : 5000);
        if (c.begins.empty()) {
            EXPECT_FALSE(output.has_value()) << c.arguments[0] << ": the engine did not wait";
            // Only now may the engine see the end of its input; closing it earlier would end the
            // output and hide whether the engine had waited.
            engine.CloseInput();
        } else {
            ASSERT_TRUE(output.has_value()) << c.arguments[0];
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test.
            EXPECT_EQ(output->rfind(c.begins, 0), 0u) << *output;
        }
        EXPECT_EQ(engine.Wait(), 0) << c.arguments[0];
    }
}

TEST(CommandLine, HelpNamesTheFilesAndTheirFolders) {
    EngineProcess engine({"--help"});
    ASSERT_TRUE(engine.Start());
    const auto output = engine.ReadToEnd();
    ASSERT_TRUE(output.has_value());
    // The quotation marks around the two file names belong to the text searched for.
    for (const char* text : {"\"Tarvx.boo\"", "\"TARVX.LRN\"", TARVIX_DATADIR, "man 6 tarvix"})
        EXPECT_NE(output->find(text), std::string::npos) << text << " missing from\n" << *output;
}

TEST(CommandLine, BannerFollowsTheSizesForItsNumber) {
    // With three arguments the sizes are not checked, so 4817 is reported as accepted although it
    // is not among the valid sizes.
    EngineProcess engine({"4817", "100000", "0"});
    ASSERT_TRUE(engine.Start());
    EXPECT_EQ(engine.ReadLine(), "Eintr\x84ge Hashtabelle:    4817 (default:  131072)");
    // ReadLine returns the line without its line break, so the constant's last character is
    // dropped.
    EXPECT_EQ(engine.ReadLine(), ScoreAccepted100000.substr(0, ScoreAccepted100000.size() - 1));
    EXPECT_TRUE(engine.ReadLine().has_value());  // the notice
    auto greeting = engine.ReadLine();
    ASSERT_TRUE(greeting.has_value());
    EXPECT_EQ(greeting->rfind("telluser ", 0), 0u) << *greeting;
    engine.Send("isready");  // the banner came before any command: it was flushed at once
    EXPECT_EQ(engine.ReadLine(), "readyok");
}

TEST(CommandLine, AcceptedSizesLeaveTheEngineWorking) {
    EngineProcess engine({"65536", "100000"});
    ASSERT_TRUE(engine.Start());
    engine.Send("isready");
    // The count also shows that no banner appears when just the two sizes are given.
    EXPECT_EQ(engine.ReadUntil("readyok").size(), 3u);  // the two size lines, then the reply
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);
}

}  // namespace
}  // namespace tarvix
