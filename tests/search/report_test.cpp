// Tests of the search reports: the score text, the "info" line field by field, the hold-back
// of shallow reports, the length limit and the further lines of several variations.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "position/position.h"
#include "search/search.h"
#include "shell/report.h"
#include "shell/shell.h"
#include "support/load_fen.h"

namespace tarvix {
namespace {

// Compares the text of scores and progress lines with literal strings, because a program reading
// them depends on the exact fields and blanks. FormatScore is tested alone through a caller's
// buffer; the other tests set the search globals that the printing functions read, capture
// standard output and compare it. The fixture supplies a baseline state, which a test changes only
// where it needs other values. SetLine must have ended a variation with zero before a report is
// printed from it.
TEST(ScoreText, CentipawnsUpToNineThousandThenMovesToMate) {
    struct Case {
        int score;
        const char* text;
    };
    // Beyond 9000 in size the score is a mate, with 10000 - |score| plies left and (plies + 1) / 2
    // moves shown. So 9989 is 11 plies and 9988 is 12, and both give 6; the sign is kept for the
    // side being mated.
    const Case cases[] = {
        {0, " score cp 0"},
        {31, " score cp 31"},
        {-250, " score cp -250"},
        {9000, " score cp 9000"},
        {-9000, " score cp -9000"},
        {9001, " score mate 500"},  // 999 plies, rounded up to whole moves
        {9997, " score mate 2"},
        {9998, " score mate 1"},
        {9999, " score mate 1"},
        {9989, " score mate 6"},
        {9988, " score mate 6"},
        {-9999, " score mate -1"},
    };
    for (const Case& c : cases) {
        char text[32];
        FormatScore(c.score, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.score;
    }
}

// Splits the output at line feeds. A closing line feed adds no empty element, and empty output
// gives an empty list. A last line without its line feed gets a marker, so that comparing with the
// expected lines fails.
std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(out.substr(start) + "<no line feed>");
            break;
        }
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

constexpr int16_t Quiet = MoveFlagQuiet;

// The report state of the worked example: depth 8 after iteration 4, 150 centiseconds, the
// tables a fortieth full.
class ReportTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(LoadFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
        savedMask = TransMask;
        savedUsed = TransUsed;
        savedMultiPv = MultiPV;
        // Reported as depth 8, four more than the iteration. The selective depth of 6 below is
        // smaller than that, so the report shows 8 for it too.
        MainThread.Iteration = 4;
        MainThread.SelDepth = 6;
        ElapsedTime = 150;
        // Printed doubled, as 600000; over 1.5 seconds that makes 400000 nodes per second.
        MainThread.NodeCount = 300000;
        // The capacity is 2 * (TransMask + 1) = 2097152 entries, and 52429 of them are just over
        // 25 per thousand, which prints as 25.
        TransUsed = 52429;
        TransMask = 0xFFFFF;  // only the report reads it here
        MainThread.TbHits = 0;
        MultiPV = 1;
        std::memset(MultiPvTable, 0, sizeof MultiPvTable);
        SetLine(MainThread.PvLine, MainThread.PvFlags, {{E2, E4, Quiet}, {E7, E5, Quiet}});
    }
    // The mask no longer matches the real table after SetUp, so it has to be put back before a
    // later test searches.
    void TearDown() override {
        TransMask = savedMask;
        TransUsed = savedUsed;
        MultiPV = savedMultiPv;
        MainThread.Iteration = 0;
    }

    struct Move {
        int from, to, flags;
    };
    // Writes a variation as the report reads it: moves start at index 1, slot 0 is left alone, and
    // a zero move ends the line. The arrays therefore need room for two more entries than there
    // are moves. It serves both the main line and the rows of MultiPvTable.
    static void SetLine(int16_t* line, int16_t* flags, std::initializer_list<Move> moves) {
        int k = 1;
        for (const Move& m : moves) {
            line[k] = Move16(m.from, m.to);
            flags[k] = static_cast<int16_t>(m.flags);
            ++k;
        }
        line[k] = 0;
    }

    static std::string Report(int score) {
        testing::internal::CaptureStdout();
        PrintSearchInfo(score);
        return testing::internal::GetCapturedStdout();
    }

    uint32_t savedMask = 0, savedUsed = 0;
    int32_t savedMultiPv = 1;
};

TEST_F(ReportTest, PrintsTheWorkedExampleByteForByte) {
    EXPECT_EQ(Report(31), "info depth 8 seldepth 8 time 1500 nodes 600000 nps 400000 hashfull 25 "
                          "tbhits 0 score cp 31 pv e2e4 e7e5\n");
}

TEST_F(ReportTest, DerivedFields) {
    MainThread.Iteration = 7;
    MainThread.SelDepth = 23;  // deeper than the nominal depth
    // No time has passed, so the rate must come out as 0 rather than divide by zero.
    ElapsedTime = 0;
    MainThread.NodeCount = 12345;
    TransUsed = 0;
    MainThread.TbHits = 17;
    // Only the promotion adds a letter, e7e8q; the other flag value leaves d8e8 as plain squares.
    SetLine(MainThread.PvLine, MainThread.PvFlags,
            {{E7, E8, PromotionFlag(Queen)}, {D8, E8, 0x200}});
    EXPECT_EQ(Report(9995), "info depth 11 seldepth 23 time 0 nodes 24690 nps 0 hashfull 0 "
                            "tbhits 17 score mate 3 pv e7e8q d8e8\n");
}

TEST_F(ReportTest, ShallowReportsAreHeldBackUnlessTheyMate) {
    struct Case {
        int iteration, score;
        const char* scoreText;  // nullptr: nothing is printed
    };
    // Below iteration 4 a score needs a size of at least 9000 to be printed, on the losing side as
    // well. NoScore stays silent at any depth, as iteration 20 shows.
    const Case cases[] = {
        {3, 250, nullptr},          {3, 9000, " score cp 9000 "},  // not below 9000
        {3, 8999, nullptr},         {3, 9997, " score mate 2 "},  {1, -9999, " score mate -1 "},
        {4, 250, " score cp 250 "}, {4, NoScore, nullptr},  // no result yet
        {20, NoScore, nullptr},
    };
    for (const Case& c : cases) {
        MainThread.Iteration = static_cast<int8_t>(c.iteration);
        const std::string out = Report(c.score);
        if (c.scoreText == nullptr) {
            EXPECT_EQ(out, "") << "iteration " << c.iteration << " score " << c.score;
        } else {
            // The blank at the end of the expected text keeps cp 250 from matching a longer number
            // such as 2500.
            EXPECT_NE(out.find(c.scoreText), std::string::npos)
                << "iteration " << c.iteration << " score " << c.score << ": " << out;
            EXPECT_EQ(Lines(out).size(), 1u) << out;
        }
    }
}

TEST_F(ReportTest, LongestVariationStaysWithinTheLineBuffer) {
    // 49 promotions of six bytes each, with every number field at its widest.
    for (int k = 1; k <= 49; ++k) {
        MainThread.PvLine[k] = Move16(A7, A8);
        MainThread.PvFlags[k] = PromotionFlag(Queen);
    }
    // The 49 moves alone would take 294 bytes, more than the whole line may hold, so the cut is
    // certain to happen.
    MainThread.PvLine[50] = 0;
    MainThread.Iteration = 46;
    MainThread.SelDepth = 127;
    // The shortest time above zero gives the highest rate; zero would shrink that field to a
    // single digit.
    ElapsedTime = 1;
    MainThread.NodeCount = 0xFFFFFFFFu;
    TransUsed = 2 * (TransMask + 1);
    MainThread.TbHits = 0xFFFFFFFFu;
    const std::string out = Report(-9999);
    ASSERT_FALSE(out.empty());
    ASSERT_EQ(out.back(), '\n');
    const std::string line = out.substr(0, out.size() - 1);
    EXPECT_LE(line.size(), 255u) << line;  // the text and its terminator fit in 256 bytes
    EXPECT_EQ(line.rfind("info depth 50 seldepth 127 time 10 nodes ", 0), 0u) << line;
    const size_t pv = line.find(" score mate -1 pv a7a8q");
    ASSERT_NE(pv, std::string::npos) << line;
    // The variation is cut between moves, never inside one.
    const std::string moves = line.substr(pv + std::strlen(" score mate -1 pv"));
    EXPECT_EQ(moves.size() % 6, 0u) << line;
    for (size_t i = 0; i + 6 <= moves.size(); i += 6)
        EXPECT_EQ(moves.substr(i, 6), " a7a8q") << line;
}

TEST_F(ReportTest, SeveralVariationsAddOneLineEach) {
    MultiPV = 3;
    MultiPvTable[1].score = -20;
    SetLine(MultiPvTable[1].line, MultiPvTable[1].flags, {{D2, D4, Quiet}, {D7, D5, Quiet}});
    MultiPvTable[2].score = 9998;
    SetLine(MultiPvTable[2].line, MultiPvTable[2].flags, {{G1, F3, Quiet}});
    // Row 0 is still empty from SetUp; the first line comes from PvLine and gains the multipv
    // field. The double blanks in the further lines are part of the expected text.
    const std::vector<std::string> expected = {
        "info depth 8 seldepth 8 time 1500 nodes 600000 nps 400000 hashfull 25 tbhits 0 score cp "
        "31 multipv 1 pv e2e4 e7e5",
        "info  multipv 2 score cp -20 pv  d2d4 d7d5",
        "info  multipv 3 score mate 1 pv  g1f3",
    };
    EXPECT_EQ(Lines(Report(31)), expected);

    // Rows without a line are left out, and so is the best move's own row wherever it stands;
    // the lines are numbered as they are printed.
    MultiPV = 4;
    std::memset(MultiPvTable, 0, sizeof MultiPvTable);
    MultiPvTable[0].score = 40;
    SetLine(MultiPvTable[0].line, MultiPvTable[0].flags, {{D2, D4, Quiet}});
    MultiPvTable[1].score = 31;
    SetLine(MultiPvTable[1].line, MultiPvTable[1].flags, {{E2, E4, Quiet}, {E7, E5, Quiet}});
    MultiPvTable[3].score = 12;
    SetLine(MultiPvTable[3].line, MultiPvTable[3].flags, {{C2, C4, Quiet}});
    // Row 1 repeats the main line and row 2 is empty, so rows 0 and 3 are printed as numbers 2 and
    // 3.
    const std::vector<std::string> skipping = {
        "info depth 8 seldepth 8 time 1500 nodes 600000 nps 400000 hashfull 25 tbhits 0 score cp "
        "31 multipv 1 pv e2e4 e7e5",
        "info  multipv 2 score cp 40 pv  d2d4",
        "info  multipv 3 score cp 12 pv  c2c4",
    };
    EXPECT_EQ(Lines(Report(31)), skipping);

    // In the first iteration a mate is reported as a single variation.
    MainThread.Iteration = 1;
    // MultiPV is still 4 and the table still filled, yet one line without a multipv field appears.
    // The depth is now 5, so the selective depth of 6 shows through.
    EXPECT_EQ(Lines(Report(9998)),
              std::vector<std::string>{"info depth 5 seldepth 6 time 1500 nodes 600000 nps 400000 "
                                       "hashfull 25 tbhits 0 score mate 1 pv e2e4 e7e5"});
}

TEST_F(ReportTest, CurrentMoveLine) {
    // PrintCurrMove takes the move's text from this buffer; its argument is only the move number.
    std::strcpy(MainPosition.MoveText, "g1f3");
    testing::internal::CaptureStdout();
    PrintCurrMove(3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "info currmove g1f3 currmovenumber 3 depth 8 seldepth 8 nodes 600000 nps 400000 "
              "hashfull 25\n");
}

}  // namespace
}  // namespace tarvix
