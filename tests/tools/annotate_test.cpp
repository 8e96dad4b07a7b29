// Annotated games written as PGN and read back.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "position/position.h"
#include "support/load_fen.h"
#include "tools/annotate.h"
#include "tools/annotated_game.h"
#include "tools/pgn.h"

namespace tarvix {
namespace {

// Checks the PGN text made from annotated games in two ways: against exact expected strings, and
// by feeding it to PgnReader and replaying the moves it returns. The games are filled in by hand,
// so no search runs and the scores and marks are fixed inputs. The replay goes through the shared
// MainPosition, which has to be loaded before the first move and advanced after each one.
constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A short game with every kind of annotation: scores, a position without one, marks with
// better lines, a tag with quotes and a note.
AnnotatedGame FixtureGame() {
    // Scores are hundredths of a pawn from White's side, so 3... Nd4 is marked although its score
    // rises from 40 to 140.
    AnnotatedGame game = test::MakeAnnotatedGame(
        3, {{"Black", "Beta"}, {"White", "Al \"the\" Pal"}, {"ECO", "C50"}, {"Event", "Club"}},
        {true, 20, 10},
        {
            {"e4", {true, 30, 11}, NoMark},
            {"e5", {true, 35, 11}, NoMark},
            {"Nf3", {true, 30, 12}, NoMark},
            {"Nc6", {false, 0, 0}, NoMark},
            {"Bc4", {true, 40, 12}, NoMark},
            {"Nd4", {true, 140, 10}, Inaccuracy, {"Nf6", "Nc3", "Bc5"}},
            {"Nxe5", {true, -20, 9}, Mistake, {"Nxd4", "exd4"}},
            {"Qg5", {true, -150, 10}, NoMark},
            {"Nxf7", {true, -(MateValue - 3), 11}, Blunder, {"Bxf7+", "Ke7", "Bd5", "Qxg2", "Rf1"}},
        });
    game.result = "1-0";
    // Braces delimit a PGN comment, so the expected text has this inner pair as parentheses.
    game.note = "stopped {here}";
    return game;
}

TEST(AnnotatedPgnTest, WritesScoresMarksAndLines) {
    // A better line ends with the score held before the marked move: the one for 3... Nd4 shows
    // +0.40/12, the score after 3. Bc4. The mate three plies away prints as M2, plies being
    // rounded up to moves.
    const std::string expected =
        "[Event \"Club\"]\n"
        "[Site \"?\"]\n"
        "[Date \"????.??.??\"]\n"
        "[Round \"?\"]\n"
        "[White \"Al \\\"the\\\" Pal\"]\n"
        "[Black \"Beta\"]\n"
        "[Result \"1-0\"]\n"
        "[ECO \"C50\"]\n"
        "\n"
        "1. e4 {+0.30/11} 1... e5 {+0.35/11} 2. Nf3 {+0.30/12} 2... Nc6 3. Bc4\n"
        "{+0.40/12} 3... Nd4?! {+1.40/10} (3... Nf6 4. Nc3 Bc5 {+0.40/12}) 4. Nxe5?\n"
        "{-0.20/9} (4. Nxd4 exd4 {+1.40/10}) 4... Qg5 {-1.50/10} 5. Nxf7?? {-M2/11}\n"
        "(5. Bxf7+ Ke7 6. Bd5 Qxg2 7. Rf1 {-1.50/10}) {stopped (here)} 1-0\n"
        "\n";
    EXPECT_EQ(FormatAnnotatedGame(FixtureGame()), expected);
}

TEST(AnnotatedPgnTest, ReadsBackWithTheSameMovesTagsAndResult) {
    AnnotatedGame game = FixtureGame();
    game.tags.push_back({"Annotator", "a very long annotator name that runs past the line length "
                                      "of a PGN file on its own"});
    const std::string text = FormatAnnotatedGame(game) + FormatAnnotatedGame(game);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Tag lines are exempt because a tag pair stays on one line; the Annotator tag alone is
        // longer than 79.
        if (line.empty() || line[0] != '[') {
            EXPECT_LE(line.size(), 79u) << line;
        }
    }

    PgnReader reader(text, 0);
    for (int copy = 0; copy < 2; ++copy) {
        PgnGame read;
        ASSERT_TRUE(reader.Next(read));
        EXPECT_TRUE(read.error.empty()) << read.error;
        EXPECT_EQ(read.result, game.result);
        EXPECT_EQ(read.Tag("White"), "Al \"the\" Pal");
        EXPECT_EQ(read.Tag("ECO"), "C50");
        ASSERT_TRUE(LoadFen(StartFen));
        int side = White;
        // Equal counts show that moves inside the better lines are not read as game moves, and
        // keep the indexing below in range.
        ASSERT_EQ(read.moves.size(), game.moves.size());
        for (size_t ply = 0; ply < read.moves.size(); ++ply) {
            MoveEntry move;
            ASSERT_TRUE(FindSanMove(side, read.moves[ply], move)) << read.moves[ply];
            // SAN depends on the position a move is played from, so this comes before Make.
            EXPECT_EQ(SanText(side, move), game.moves[ply].san);
            MainPosition.Make(side, move);
            side ^= 1;
        }
    }
    PgnGame none;
    EXPECT_FALSE(reader.Next(none));
}

TEST(AnnotatedPgnTest, FromASetUpPositionMovesAreNumberedFromIt) {
    AnnotatedGame game;
    game.tags = {{"FEN", "4k3/8/8/8/8/8/4P3/4K3 b - - 0 40"}, {"SetUp", "1"}};
    game.firstSide = Black;
    // Side and number repeat what the FEN says: Black to move at move 40, hence "40..." first and
    // 41 for White's reply.
    game.firstMoveNumber = 40;
    for (const char* san : {"Kd7", "e4", "Kd6"}) {
        AnnotatedMove move;
        move.san = san;
        game.moves.push_back(move);
    }
    const std::string text = FormatAnnotatedGame(game);
    EXPECT_NE(text.find("\n40... Kd7 41. e4 Kd6 *\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[Result \"*\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 40\"]\n[SetUp"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace tarvix
