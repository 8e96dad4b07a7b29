// Black-box tests of "position": bad FENs are rejected with one report line, and "position",
// "go" and "Clear Hash" before the first "isready" make the engine ready first.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "position/position.h"
#include "support/engine_process.h"
#include "support/load_fen.h"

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

// True when text names a legal move after the moves played from fen, each by the side to move.
bool LegalAfter(const char* fen, const std::vector<std::string>& moves, const std::string& text) {
    if (!LoadFen(fen))
        return false;
    for (const std::string& move : moves) {
        if (MainPosition.ApplyMoveText(move.c_str()) == 0)
            return false;
        MainPosition.SideToMove ^= 1;
    }
    return MainPosition.ApplyMoveText(text.c_str()) != 0;
}

TEST(Position, RepeatedGoAnswersForTheSideToMoveInLongGames) {
    // The kings walk to f1 and f8 and back; the positions repeat every four plies, so the
    // engine's game is followed here by the plies beyond the last whole cycle.
    const char* fen = "r3k3/8/8/8/8/8/8/R3K3 w - - 0 1";
    const char* const cycle[4] = {"e1f1", "e8f8", "f1e1", "f8e8"};
    const int limit = GameRecordSize - GameRecordSearchRoom;
    for (int plies : {636, 700, limit - 3}) {
        SCOPED_TRACE(plies);
        std::string line = std::string("position fen ") + fen + " moves";
        std::vector<std::string> played;
        for (int i = 0; i < plies; ++i) {
            line += std::string(" ") + cycle[i % 4];
            if (i >= plies / 4 * 4)
                played.push_back(cycle[i % 4]);
        }
        EngineProcess engine;
        ASSERT_TRUE(engine.Start());
        engine.Send(line);
        int length = plies;
        for (int go = 0; go < 8; ++go) {
            engine.Send("go depth 3");
            auto lines = engine.ReadUntil("bestmove", test::ReplyMs * 5);
            ASSERT_FALSE(lines.empty()) << "go " << go;
            const std::string answer = lines.back().substr(9, 4);
            EXPECT_TRUE(LegalAfter(fen, played, answer)) << "go " << go << ": " << lines.back();
            // A full game record takes no more moves: the same position is asked again.
            if (length < limit) {
                played.push_back(answer);
                ++length;
            }
        }
        engine.Send("quit");
        EXPECT_EQ(engine.Wait(), 0);
    }
}

}  // namespace
}  // namespace tarvix
