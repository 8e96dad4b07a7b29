// Black-box tests of book moves: the engine finds "Tarvx.boo" in its working directory and
// answers from it without searching, pondering included.
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/engine_process.h"

namespace tarvix {
namespace {

using test::EngineProcess;

// The book of the PGN fixture knows three first moves for white.
const std::set<std::string> FirstMoves = {"bestmove e2e4", "bestmove d2d4", "bestmove g1f3"};

void StartWithBook(EngineProcess& engine) {
    ASSERT_TRUE(engine.Start());
    EngineProcess builder({"book", "build", engine.WorkingDirectory() + "/Tarvx.boo",
                           TARVIX_TEST_DATA "/book_games.pgn"},
                          TARVIX_TOOLS_PATH);
    ASSERT_TRUE(builder.Start());
    builder.CloseInput();
    ASSERT_TRUE(builder.ReadToEnd(20000));
    ASSERT_EQ(builder.Wait(), 0);
    engine.Send("isready");
    ASSERT_FALSE(engine.ReadUntil("readyok").empty());
}

TEST(BookMoves, AreAnsweredAtOnceWithoutAPonderMove) {
    EngineProcess engine;
    StartWithBook(engine);
    engine.Send("position startpos");
    engine.Send("go wtime 60000 btime 60000");
    const std::vector<std::string> lines = engine.ReadUntil("bestmove");
    ASSERT_EQ(lines.size(), 1u) << "no search, no report";
    EXPECT_EQ(FirstMoves.count(lines[0]), 1u) << lines[0];

    // Out of the book the engine searches and names a ponder move again.
    engine.Send("position startpos moves a2a3");
    engine.Send("go depth 8");
    const std::vector<std::string> searched = engine.ReadUntil("bestmove");
    ASSERT_FALSE(searched.empty());
    EXPECT_NE(searched.back().find(" ponder "), std::string::npos) << searched.back();
}

TEST(BookMoves, AreNotPlayedWithTheBookSwitchedOff) {
    EngineProcess engine;
    StartWithBook(engine);
    engine.Send("setoption name Opening_Book value off");
    engine.Send("position startpos");
    engine.Send("go depth 8");
    const std::vector<std::string> lines = engine.ReadUntil("bestmove");
    ASSERT_GT(lines.size(), 1u) << "searched";
}

TEST(BookMoves, APonderSearchHoldsItsBookMoveUntilPonderhit) {
    EngineProcess engine;
    StartWithBook(engine);
    engine.Send("position startpos moves e2e4");
    engine.Send("go ponder wtime 60000 btime 60000");
    EXPECT_TRUE(engine.Silent(300));
    engine.Send("ponderhit");
    const std::vector<std::string> lines = engine.ReadUntil("bestmove");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "bestmove e7e5");
}

}  // namespace
}  // namespace tarvix
