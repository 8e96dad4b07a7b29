// Black-box tests of the protocol handshake, ignored commands and the end of the program.
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/engine_process.h"

namespace tarvix {
namespace {

using test::EngineProcess;

// Drives the engine program through its input and output pipes, with a new process for each
// conversation. This list is the exact "uci" reply, compared line by line, so a changed option,
// default or order must be changed here too. Commands that should print nothing are followed by
// "isready": replies come in order, so a "readyok" as the very next line shows that the command
// before it was silent. The last tests check that the program ends with status 0 on quit or at the
// end of its input.
const std::vector<std::string> UciReply = {
    "id name Tarvix",
    "id author Ombrel",
    "option name Hash type spin default 32 min 1 max 512",
    "option name Position_Learning type check default false",
    "option name Tablebases type check default false",
    "option name Singular_Extensions type check default false",
    "option name Prefer_Tactics type check default false",
    "option name Nullmove_Reduction type spin default 3 min 1 max 6",
    "option name Contempt_Factor type spin default 0 min -100 max 100",
    "option name Pruning type combo default normal var normal var enhanced",
    "option name Combinations type combo default enhanced var normal var enhanced var max",
    "option name MultiPV_Search type combo default exact var fast var exact",
    "option name Opening_Book type combo default wide var off var wide var tournament var "
    "grandmaster",
    "option name Chess_Knowledge type combo default on var on var off",
    "option name Style type combo default normal var normal var aggressive",
    "option name Pawn_Structure type spin default 100 min 0 max 300",
    "option name Passed_Pawns type spin default 100 min 0 max 300",
    "option name King_Safety type spin default 100 min 0 max 300",
    "option name Mobility type spin default 100 min 0 max 300",
    "option name Pieces type spin default 100 min 0 max 300",
    "option name Tactics type spin default 100 min 0 max 300",
    "option name NalimovCache type spin default 2 min 2 max 2",
    "option name NalimovPath type string default <empty>",
    "option name MultiPV type spin default 1 min 1 max 64",
    "option name Clear Hash type button",
    "option name Ponder type check default true",
    "option name Threads type spin default 1 min 1 max 256",
    "option name Profile type combo default classic var classic var modern",
    "uciok",
};

// Asking twice must not shorten or change the reply, and "ucifoo" gets it too, because the command
// is matched by its first letters.
TEST(Handshake, UciGetsTheFullReplyEveryTime) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    for (const char* command : {"uci", "uci", "ucifoo"}) {
        engine.Send(command);
        EXPECT_EQ(engine.ReadUntil("uciok"), UciReply) << command;
    }
    // Catches extra output after the last "uciok", which ReadUntil would leave unread.
    EXPECT_TRUE(engine.Silent());
}

// The conversation of an interface starting a game: "ucinewgame" is answered by nothing, so that
// the next reply is the "readyok" of the "isready" behind it, and the game goes on as before.
TEST(Handshake, UcinewgameGetsNoReply) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    engine.Send("uci");
    ASSERT_EQ(engine.ReadUntil("uciok"), UciReply);
    for (const char* command : {"ucinewgame", "ucinewgame", "ucinewgame extra words"}) {
        engine.Send(command);
        engine.Send("isready");
        // Had "ucinewgame" printed anything, that line would be read here in place of "readyok".
        EXPECT_EQ(engine.ReadLine(), "readyok") << command;
    }
    engine.Send("ucinewgame");
    engine.Send("position startpos moves e2e4");
    engine.Send("go depth 5");
    const auto lines = engine.ReadUntil("bestmove", 20000);
    // The "bestmove" line must come alone, with no "info" lines before it. The opening book is
    // left at its default here.
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(lines[0].rfind("bestmove ", 0), 0u) << lines[0];
    EXPECT_TRUE(engine.Silent());
}

TEST(Handshake, IsreadyIsAnsweredBeforeAndAfterUci) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    engine.Send("isready");
    EXPECT_EQ(engine.ReadLine(), "readyok");
    engine.Send("uci");
    // Only the number of lines matters here; the full text is compared in the tests that expect
    // UciReply.
    EXPECT_EQ(engine.ReadUntil("uciok").size(), UciReply.size());
    engine.Send("isready");
    EXPECT_EQ(engine.ReadLine(), "readyok");
}

TEST(Handshake, UnknownAndMisspelledCommandsAreIgnored) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    // Matching is by prefix but otherwise strict: a leading blank or a wrong case makes " uci" and
    // "UCI" unknown. "stop" and "ponderhit" come without a running search and must stay silent as
    // well, and so must an unknown or missing option name.
    for (const char* command :
         {" uci", "UCI", "Isready", "foo", "stop", "ponderhit", "debug on", "register later", "",
          "   ", ";", "setoption name Nonsense value 1", "setoption"}) {
        engine.Send(command);
        engine.Send("isready");
        EXPECT_EQ(engine.ReadLine(), "readyok") << '"' << command << '"';
    }
    EXPECT_TRUE(engine.Silent());
}

TEST(Handshake, InputBehindTheFirstIsreadyIsKept) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    // SendRaw takes the text as it is, so each command carries its own line end. The replies must
    // then come in the order of the commands, none lost or doubled.
    engine.SendRaw("isready\nuci\nisready\n");  // one write: all of it waits during the start-up
    EXPECT_EQ(engine.ReadLine(), "readyok");
    EXPECT_EQ(engine.ReadUntil("uciok"), UciReply);
    EXPECT_EQ(engine.ReadLine(), "readyok");
}

TEST(Handshake, QuitEndsWithStatusZeroAndNothingAfterIt) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    engine.SendRaw("isready\nquit\nuci\n");
    // The whole output is compared, so an answer to the "uci" behind "quit" would fail the test.
    EXPECT_EQ(engine.ReadToEnd(), "readyok\n");
    EXPECT_EQ(engine.Wait(), 0);
}

TEST(Handshake, EndOfInputEndsWithStatusZero) {
    // Covers an end of input before any command, after a reply, and after a command that prints
    // nothing. Each input needs its own process, since closing the input ends the engine.
    for (const char* input : {"", "uci\n", "isready\n", "isready\nposition startpos\n"}) {
        EngineProcess engine;
        ASSERT_TRUE(engine.Start());
        engine.SendRaw(input);
        engine.CloseInput();
        // An empty optional means the output did not end in time, so this tells a hanging engine
        // from one that simply printed nothing.
        EXPECT_TRUE(engine.ReadToEnd().has_value()) << input;
        EXPECT_EQ(engine.Wait(), 0) << input;
    }
}

// As with "ucifoo", letters after the command word do not matter. The input stays open while
// waiting, so it is the command that ends the program, not the end of its input.
TEST(Handshake, QuitIsAPrefixCommand) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    engine.Send("quitting");
    EXPECT_EQ(engine.Wait(), 0);
}

}  // namespace
}  // namespace tarvix
