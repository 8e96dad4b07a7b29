// Black-box tests of pondering and of the end of input while a search runs.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/engine_process.h"

namespace tarvix {
namespace {

using test::EngineProcess;
using test::ReplyMs;
using test::StartsWith;

// Black to move has a single legal move (h8g8), after which Qd8 mates: a ponder search of it
// ends by itself within a few milliseconds.
constexpr const char* SingleMove = "position fen 7k/8/5QK1/8/8/8/8/8 b - - 0 1";

void Ready(EngineProcess& engine) {
    ASSERT_TRUE(engine.Start());
    engine.Send("uci");
    ASSERT_FALSE(engine.ReadUntil("uciok").empty());
    engine.Send("isready");
    ASSERT_FALSE(engine.ReadUntil("readyok").empty());
}

TEST(Ponder, FinishedPonderSearchHoldsItsAnswerUntilPonderhit) {
    EngineProcess engine;
    Ready(engine);
    engine.Send(SingleMove);
    engine.Send("go ponder wtime 60000 btime 60000");
    EXPECT_TRUE(engine.NoLineFor("bestmove", 2500));

    engine.Send("isready");  // answered while the answer is held
    auto lines = engine.ReadUntil("readyok", ReplyMs);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(engine.NoLineFor("bestmove", 500));

    engine.Send("ponderhit");
    lines = engine.ReadUntil("bestmove", ReplyMs);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "bestmove h8g8 ponder f6d8");
    EXPECT_TRUE(StartsWith(lines[lines.size() - 2], "info depth "));  // the final report
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);
}

TEST(Ponder, StopEndsAHeldPonderSearchWithItsAnswer) {
    EngineProcess engine;
    Ready(engine);
    engine.Send(SingleMove);
    engine.Send("go ponder");
    EXPECT_TRUE(engine.NoLineFor("bestmove", 1500));
    engine.Send("stop");
    auto lines = engine.ReadUntil("bestmove", ReplyMs);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "bestmove h8g8 ponder f6d8");
}

TEST(Ponder, QuitDuringTheHoldEndsTheProgram) {
    EngineProcess engine;
    Ready(engine);
    engine.Send(SingleMove);
    engine.Send("go ponder");
    EXPECT_TRUE(engine.NoLineFor("bestmove", 500));
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(ReplyMs + 1000), 0);
}

TEST(Ponder, PonderhitTurnsALongPonderSearchIntoATimedOne) {
    EngineProcess engine;
    Ready(engine);
    engine.Send("position startpos moves e2e4");
    // One second of clock: the allotment is a few centiseconds, counted from the ponder start.
    engine.Send("go ponder wtime 1000 btime 1000");
    EXPECT_TRUE(engine.NoLineFor("bestmove", 1000));
    engine.Send("ponderhit");
    auto lines = engine.ReadUntil("bestmove", ReplyMs + 500);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(StartsWith(lines.back(), "bestmove "));
}

TEST(EndOfInput, ClosingInputDuringInfiniteSearchEndsTheProgram) {
    EngineProcess engine;
    Ready(engine);
    engine.Send("position startpos");
    engine.Send("go infinite");
    EXPECT_TRUE(engine.NoLineFor("bestmove", 300));
    engine.CloseInput();
    EXPECT_EQ(engine.Wait(ReplyMs), 0);
}

TEST(EndOfInput, ClosingInputDuringPonderingEndsTheProgram) {
    EngineProcess engine;
    Ready(engine);
    engine.Send(SingleMove);
    engine.Send("go ponder");
    EXPECT_TRUE(engine.NoLineFor("bestmove", 300));
    engine.CloseInput();
    EXPECT_EQ(engine.Wait(ReplyMs), 0);
}

}  // namespace
}  // namespace tarvix
