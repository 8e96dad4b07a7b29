// Black-box tests of over-long input: it must neither crash the engine nor turn into commands.
#include <string>

#include <gtest/gtest.h>

#include "shell/shell.h"
#include "support/engine_process.h"

namespace tarvix {
namespace {

using test::EngineProcess;

constexpr size_t LineCapacity = LineSize - 1;

// A line of blanks with the word at the given offsets.
std::string LineWith(const std::string& word, std::initializer_list<size_t> offsets,
                     size_t length) {
    std::string line(length, ' ');
    for (size_t at : offsets)
        line.replace(at, word.size(), word);
    return line;
}

TEST(InputLimits, OverlongLineIsOneCommand) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    // "isready" at the start, and where a line cut into buffer-sized pieces would restart.
    engine.Send(LineWith(
        "isready", {0, LineCapacity, LineCapacity + 1, 2 * LineCapacity, 2 * LineCapacity + 2},
        3 * LineCapacity));
    engine.Send("uci");
    EXPECT_EQ(engine.ReadLine(), "readyok");
    EXPECT_EQ(engine.ReadLine(), "id name Tarvix");
}

TEST(InputLimits, RestOfAnOverlongLineIsDropped) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    for (size_t at : {LineCapacity - 1, LineCapacity, LineCapacity + 1})
        engine.Send(LineWith("quit", {at}, at + 10));
    engine.Send("isready");
    EXPECT_EQ(engine.ReadLine(), "readyok");
    engine.CloseInput();
    EXPECT_EQ(engine.Wait(), 0);
}

TEST(InputLimits, OverlongTokensAreHarmless) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    const std::string token(300, 'A');
    engine.Send("setoption name " + token + " value " + token);
    engine.Send("setoption name NalimovPath value " + token);
    engine.Send("go " + token + " " + token);
    engine.Send("position startpos moves " + token + " e2e4");
    engine.Send("isready");
    EXPECT_FALSE(engine.ReadUntil("readyok").empty());  // after the output of the search
}

TEST(InputLimits, LongMoveListIsCutWithoutHarm) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    std::string line = "position startpos moves";
    for (int i = 0; i < 700; ++i)
        line += i % 4 == 0 ? " g1f3" : i % 4 == 1 ? " g8f6" : i % 4 == 2 ? " f3g1" : " f6g8";
    engine.Send(line);
    engine.Send("isready");
    EXPECT_EQ(engine.ReadLine(), "readyok");
}

}  // namespace
}  // namespace tarvix
