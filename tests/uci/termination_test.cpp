// Black-box tests of the signals: SIGTERM ends the engine as "quit" does, whatever it is doing,
// and SIGINT (which a terminal sends to the whole process group) changes nothing.
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/engine_process.h"

namespace tarvix {
namespace {

using test::EngineProcess;
using test::ReplyMs;

void Ready(EngineProcess& engine) {
    ASSERT_TRUE(engine.Start());
    engine.Send("uci");  // once answered, the handlers are in place
    ASSERT_FALSE(engine.ReadUntil("uciok").empty());
}

struct TerminationCase {
    const char* name;
    std::vector<std::string> commands;  // sent after the handshake, before the signal
    const char* settled;  // the reply that ends the commands' output; none while a search runs
    bool answers;         // a "bestmove" may follow the signal, as after "quit"
};

const TerminationCase TerminationCases[] = {
    {"IdleBeforeInitialisation", {}, nullptr, false},
    {"IdleAndReady", {"isready"}, "readyok", false},
    {"IdleAfterASearch", {"position startpos", "go depth 5"}, "bestmove", false},
    {"InfiniteSearch", {"position startpos", "go infinite"}, nullptr, true},
    {"ClockSearch", {"position startpos", "go wtime 3600000 btime 3600000"}, nullptr, true},
    {"Pondering",
     {"position startpos moves e2e4", "go ponder wtime 3600000 btime 3600000"},
     nullptr,
     false},
    // A single legal move: the ponder search ends at once and holds its answer for "ponderhit".
    {"PonderHold", {"position fen 7k/8/5QK1/8/8/8/8/8 b - - 0 1", "go ponder"}, nullptr, false},
};

class TerminationTest : public testing::TestWithParam<TerminationCase> {};

TEST_P(TerminationTest, SigtermEndsTheEngineAsQuitDoes) {
    const TerminationCase& c = GetParam();
    EngineProcess engine;
    Ready(engine);
    for (const auto& command : c.commands)
        engine.Send(command);
    if (c.settled != nullptr) {
        ASSERT_FALSE(engine.ReadUntil(c.settled, 20000).empty());
    } else if (!c.commands.empty()) {
        ASSERT_TRUE(engine.NoLineFor("bestmove", 300)) << "the search ended by itself";
    }

    ASSERT_TRUE(engine.Signal(SIGTERM));
    EXPECT_EQ(engine.Wait(ReplyMs), 0) << "not ended through the quit path in time";

    const auto rest = engine.ReadToEnd(ReplyMs);
    ASSERT_TRUE(rest.has_value());
    if (!c.answers) {
        EXPECT_EQ(rest->find("bestmove"), std::string::npos) << *rest;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationTest, testing::ValuesIn(TerminationCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Signals, SigintIsIgnoredIdleAndSearching) {
    EngineProcess engine;
    Ready(engine);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(engine.Signal(SIGINT));
        engine.Send("isready");
        EXPECT_EQ(engine.ReadLine(), "readyok");
    }
    engine.Send("position startpos");
    engine.Send("go infinite");
    ASSERT_TRUE(engine.NoLineFor("bestmove", 200));
    ASSERT_TRUE(engine.Signal(SIGINT));
    EXPECT_TRUE(engine.NoLineFor("bestmove", 300)) << "SIGINT stopped the search";
    engine.Send("stop");
    EXPECT_FALSE(engine.ReadUntil("bestmove", ReplyMs).empty());
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);
}

}  // namespace
}  // namespace tarvix
