// Tests of the "position" command: start position, FEN set-up and the list of moves.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "position/position.h"
#include "search/search.h"
#include "shell/init.h"
#include "shell/shell.h"
#include "shell/uci.h"

namespace tarvix {
namespace {

class PositionCommandTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        HashMegabytes = 1;
        ASSERT_TRUE(EnsureEngineReady());
    }

    // The move count is part of the check, so a game that returned to the initial array after some
    // moves does not pass. Castling rights and the en passant square are not compared.
    static bool IsStartPosition() {
        return std::memcmp(MainPosition.Board, StartBoard, sizeof MainPosition.Board) == 0
               && std::memcmp(MainPosition.SquareColor, StartColor, sizeof MainPosition.SquareColor)
                      == 0
               && MainPosition.SideToMove == White && MainPosition.GameMoveCount == 0;
    }
    // Colour and kind are kept in separate arrays, and both must match.
    static bool Holds(int sq, int colour, int kind) {
        return MainPosition.SquareColor[sq] == colour && MainPosition.Board[sq] == kind;
    }
};

TEST_F(PositionCommandTest, PlaysTheMovesAfterStartpos) {
    SetupGamePosition("position startpos moves e2e4 e7e5 g1f3");
    EXPECT_TRUE(Holds(E4, White, Pawn));
    EXPECT_TRUE(Holds(E5, Black, Pawn));
    EXPECT_TRUE(Holds(F3, White, Knight));
    EXPECT_EQ(MainPosition.SideToMove, Black);
    EXPECT_EQ(MainPosition.GameMoveCount, 3);
    // Ply does not count the game moves: it is 1 here although three half-moves were played.
    EXPECT_EQ(MainPosition.Ply, 1);
    EXPECT_TRUE(MainPosition.IsConsistent());
    EXPECT_EQ(TransAge, 3);  // one step per game move, from the new game's 0
}

TEST_F(PositionCommandTest, StartsEveryCommandFromANewGame) {
    SetupGamePosition("position startpos moves d2d4");
    // The pawn on d4 from the first command must be gone: a command does not continue the position
    // left by the one before.
    SetupGamePosition("position startpos");
    EXPECT_TRUE(IsStartPosition());
    SetupGamePosition("position startpos e2e4");  // "moves" must be token 2
    EXPECT_TRUE(IsStartPosition());
}

TEST_F(PositionCommandTest, IllegalMoveEndsTheList) {
    // The second e2e4 is no move for black; d7d5 behind it is not played either.
    SetupGamePosition("position startpos moves e2e4 e2e4 d7d5");
    EXPECT_TRUE(Holds(E4, White, Pawn));
    EXPECT_TRUE(Holds(D7, Black, Pawn));
    EXPECT_EQ(MainPosition.SideToMove, Black);
    EXPECT_EQ(MainPosition.GameMoveCount, 1);
    EXPECT_TRUE(MainPosition.IsConsistent());
}

TEST_F(PositionCommandTest, SetsUpAFenAndPlaysItsMoves) {
    SetupGamePosition("position fen rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1 "
                      "moves c7c5");
    EXPECT_TRUE(Holds(E4, White, Pawn));
    EXPECT_TRUE(Holds(C5, Black, Pawn));
    EXPECT_EQ(MainPosition.SideToMove, White);
    // The set-up text keeps the first five FEN fields, up to the clock 0. The move number 1 is
    // left out, and the played c7c5 does not alter the text.
    EXPECT_STREQ(SetupText, "setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0");
}

TEST_F(PositionCommandTest, FourFieldFenTakesMovesAsItsClock) {
    // With only four fields, "moves" falls into the fifth place, that of the clock. The move a1a2
    // is then not played: the king stays on a1 and the move count is 0.
    SetupGamePosition("position fen 8/8/8/8/8/8/8/K6k w - - moves a1a2");
    EXPECT_TRUE(Holds(A1, White, King));
    EXPECT_TRUE(Holds(H1, Black, King));
    EXPECT_EQ(MainPosition.SideToMove, White);
    EXPECT_EQ(MainPosition.GameMoveCount, 0);
}

TEST_F(PositionCommandTest, RejectedFenLeavesTheStartPositionAndItsMovesUnplayed) {
    testing::internal::CaptureStdout();
    SetupGamePosition("position fen 8/8/8/8/8/8/8/K6k x - - 0 1 moves a1a2");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(IsStartPosition());
    EXPECT_TRUE(MainPosition.IsConsistent());
    EXPECT_EQ(output.rfind("info string ", 0), 0u) << output;
    // The first newline must be the last character, so the message is exactly one line that an
    // interface can read as a single "info string".
    EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line: " << output;
}

TEST_F(PositionCommandTest, OverlongFieldsStayInsideTheSetupText) {
    const std::string field(89, 'r');
    // "setboard ", five fields of 89 characters and the four blanks between them would come to 9 +
    // 445 + 4 = 458 characters. The text must instead fill its buffer up to the terminating zero
    // and no further.
    const std::string line = "position fen " + field + " " + field + " " + field + " " + field + " "
                             + field + " 1 moves e2e4";
    testing::internal::CaptureStdout();
    SetupGamePosition(line.c_str());
    // The message is dropped; capturing only keeps it out of the test's own output.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::strlen(SetupText), static_cast<size_t>(SetupTextSize - 1));
    EXPECT_TRUE(IsStartPosition());
}

TEST_F(PositionCommandTest, MissingFieldsAreRejected) {
    // One or two FEN fields are too few, whereas the four-field FEN above is accepted. The last
    // line has neither "startpos" nor "fen", so its move is not played.
    for (const char* line : {"position", "position fen", "position fen 8/8/8/8/8/8/8/K6k",
                             "position fen 8/8/8/8/8/8/8/K6k w", "position moves e2e4"}) {
        testing::internal::CaptureStdout();
        SetupGamePosition(line);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(IsStartPosition()) << line;
        EXPECT_TRUE(MainPosition.IsConsistent()) << line;
    }
}

}  // namespace
}  // namespace tarvix
