// Black-box tests of "position": bad FENs are rejected with one report line, and "position",
// "go" and "Clear Hash" before the first "isready" make the engine ready first.
#include <string>

#include <gtest/gtest.h>

#include "support/engine_process.h"

namespace tarvix {
namespace {

using test::EngineProcess;

struct FenCase {
    const char* name;
    const char* fen;
};

const FenCase BadFens[] = {
    {"SideX", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1"},
    {"NineSquareRank", "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
    {"NineSquaresByDigits", "4k4/8/8/8/8/8/8/4K3 w - - 0 1"},
    {"TooFewRanks", "4k3/8/8/8/8/8/4K3 w - - 0 1"},
    {"TooManyRanks", "4k3/8/8/8/8/8/8/8/4K3 w - - 0 1"},
    {"MissingFields", "4k3/8/8/8/8/8/8/4K3 w"},
    {"PlacementOnly", "4k3/8/8/8/8/8/8/4K3"},
    {"TwoWhiteKings", "4k3/8/8/8/8/8/8/3KK3 w - - 0 1"},
    {"NoBlackKing", "8/8/8/8/8/8/8/4K3 w - - 0 1"},
    {"PawnOnEighthRank", "P3k3/8/8/8/8/8/8/4K3 w - - 0 1"},
    {"PawnOnFirstRank", "4k3/8/8/8/8/8/8/p3K3 w - - 0 1"},
    {"SideNotToMoveInCheck", "4k3/8/8/8/8/8/8/4R2K w - - 0 1"},
    {"Empty", ""},
};

class BadFenTest : public testing::TestWithParam<FenCase> {};

TEST_P(BadFenTest, IsRejectedAndTheEngineGoesOn) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    engine.Send("isready");
    ASSERT_EQ(engine.ReadLine(), "readyok");
    engine.Send(std::string("position fen ") + GetParam().fen);
    engine.Send("isready");
    auto report = engine.ReadLine();
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->rfind("info string ", 0), 0u) << *report;
    EXPECT_EQ(engine.ReadLine(), "readyok");
    engine.Send("position startpos moves e2e4");
    engine.Send("go depth 1");
    engine.Send("isready");
    EXPECT_FALSE(engine.ReadUntil("readyok").empty());  // after any search output
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(Fens, BadFenTest, testing::ValuesIn(BadFens),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Position, GoodFensGetNoReport) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    for (const char* fen : {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                            "4k3/8/8/8/8/8/8/4K2R w K - 0 1", "8/8/8/8/8/8/8/K6k w - -"}) {
        engine.Send(std::string("position fen ") + fen);
        engine.Send("isready");
        EXPECT_EQ(engine.ReadLine(), "readyok") << fen;
    }
}

TEST(Position, CommandsBeforeTheFirstIsreadyMakeTheEngineReady) {
    for (const char* command :
         {"position startpos moves e2e4 e7e5", "position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1",
          "go depth 2", "go infinite", "setoption name Clear Hash",
          "setoption name Position_Learning value true", "setoption name Hash value 1"}) {
        EngineProcess engine;
        ASSERT_TRUE(engine.Start());
        engine.Send(command);
        engine.Send("isready");
        EXPECT_FALSE(engine.ReadUntil("readyok").empty()) << command;
        engine.Send("quit");
        EXPECT_EQ(engine.Wait(), 0) << command;
    }
}

TEST(Position, EveryMoveOfAVeryLongGameIsPlayed) {
    // 1200 knight moves that come back to the start position, then e2e4: only a list played to
    // its end leaves black to move.
    std::string line = "position startpos moves";
    for (int cycle = 0; cycle < 300; ++cycle)
        line += " g1f3 g8f6 f3g1 f6g8";
    line += " e2e4";
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    engine.Send(line);
    engine.Send("go depth 1");
    auto lines = engine.ReadUntil("bestmove", test::ReplyMs * 5);
    ASSERT_FALSE(lines.empty());
    const std::string move = lines.back().substr(9, 4);
    EXPECT_TRUE(move[1] == '7' || move[1] == '8') << lines.back();  // a black move
}

}  // namespace
}  // namespace tarvix
