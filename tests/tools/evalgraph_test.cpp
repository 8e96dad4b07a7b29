// The evaluation graph: file names safe on any file system, text every SVG reader accepts, the
// curve clamped to the rails and broken where scores are missing, and the blunders labelled.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "position/position.h"
#include "tools/annotated_game.h"
#include "tools/evalgraph.h"

namespace tarvix {
namespace {

struct NameCase {
    long number;
    const char* white;
    const char* black;
    const char* file;
};

const NameCase NameCases[] = {
    {1, "Carlsen, Magnus", "Nakamura, Hikaru", "001-Carlsen_Magnus-Nakamura_Hikaru.svg"},
    {12, "", "?", "012-unknown-unknown.svg"},
    {1234, "../../etc/passwd", "a/b\\c", "1234-etc_passwd-a_b_c.svg"},
    {5, "M\xc3\xbcller", "Tarvix 1.0 (100 ms)", "005-M_ller-Tarvix_1_0_100_ms.svg"},
    {6, "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", "-",
     "006-AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA-unknown.svg"},
};

TEST(GraphFileNameTest, KeepsOnlyLettersAndDigitsOfThePlayers) {
    for (const NameCase& c : NameCases) {
        SCOPED_TRACE(c.file);
        AnnotatedGame game;
        game.number = c.number;
        game.tags = {{"White", c.white}, {"Black", c.black}};
        EXPECT_EQ(GraphFileName(game), c.file);
    }
}

// Seven plies from the start position: a score missing after the third, a blunder into a mate
// at the sixth, the mate on the board at the seventh.
AnnotatedGame GraphGame() {
    AnnotatedGame game = test::MakeAnnotatedGame(
        2, {{"White", "Tom & Jerry <tm>"}, {"Black", "Caf\xe9"}, {"Event", "M\xc3\xbcnchen"}},
        {true, 20, 12},
        {
            {"f3", {true, -40, 12}, Inaccuracy},
            {"e5", {true, -30, 12}, NoMark},
            {"g4", {false, 0, 0}, NoMark},
            {"a6", {true, 900, 12}, NoMark},
            {"Kf2", {true, -250, 12}, Mistake},
            {"Qh4+", {true, -(MateValue - 1), 12}, NoMark},
            {"Kg2", {true, -MateValue, 0}, Blunder},
        });
    game.result = "0-1";
    return game;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(EvaluationGraphTest, WritesTextThatEveryReaderAccepts) {
    const std::string svg = EvaluationGraphSvg(GraphGame());
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("Tom &amp; Jerry &lt;tm&gt;"), std::string::npos);
    EXPECT_NE(svg.find("Caf?"), std::string::npos);            // a Latin-1 byte
    EXPECT_NE(svg.find("M\xc3\xbcnchen"), std::string::npos);  // UTF-8 kept
    EXPECT_EQ(Count(svg, "<svg"), 1);
    EXPECT_EQ(Count(svg, "<text"), Count(svg, "</text>"));
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(EvaluationGraphTest, CurveClampsToTheRailsBreaksAtMissingScoresAndLabelsBlunders) {
    const std::string svg = EvaluationGraphSvg(GraphGame());
    // Two runs of known scores: positions 0 to 3 and 4 to 7, each opened by one move command
    // in the curve and one in the shaded area.
    const size_t curve = svg.find("stroke=\"#1f3a68\" stroke-width=\"2\"");
    ASSERT_NE(curve, std::string::npos);
    const size_t curveStart = svg.rfind("<path d=\"", curve);
    const std::string curveText = svg.substr(curveStart, curve - curveStart);
    EXPECT_EQ(Count(curveText, "M"), 2) << curveText;
    EXPECT_EQ(Count(curveText, "L"), 5) << curveText;
    // +9 pawns and both mates lie on the rails: the top at y 64, the bottom at y 372.
    EXPECT_NE(curveText.find(",64.0 "), std::string::npos) << curveText;
    EXPECT_EQ(Count(curveText, ",372.0 "), 2) << curveText;
    EXPECT_EQ(Count(svg, "width=\"7\" height=\"7\""), 2);  // the mates' squares
    // One dot per marked move and per legend entry; only the blunder has a label.
    EXPECT_EQ(Count(svg, "<circle"), 3 + 3);
    EXPECT_NE(svg.find(">4. Kg2?\?</text>"), std::string::npos);
    EXPECT_EQ(svg.find(">3. Kf2"), std::string::npos);
}

TEST(EvaluationGraphTest, ConvertsWithRsvg) {
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "librsvg2-bin is not installed";
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("tarvix-graph-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
    AnnotatedGame empty;  // no moves: one position
    empty.start = {true, 0, 10};
    for (const AnnotatedGame& game : {GraphGame(), empty}) {
        const std::string svg = directory / "game.svg", png = directory / "game.png";
        std::ofstream(svg) << EvaluationGraphSvg(game);
        const std::string command = "rsvg-convert " + svg + " -o " + png + " 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        EXPECT_GT(std::filesystem::file_size(png), 1000u);
    }
    std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace tarvix
