// The analyse tool over its command line: games annotated from the scores of a stand-in engine
// whose answers are fixed, engines that die or hang, bad input, an interrupt, and a run with the
// real engine whose output other PGN and SVG readers accept.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "position/position.h"
#include "support/engine_process.h"
#include "support/load_fen.h"
#include "support/temp_directory.h"
#include "tools/pgn.h"

namespace tarvix {
namespace {

using test::EngineProcess;
using test::TemporaryWorkingDirectory;

// A stand-in engine. The answer for the position after N moves is line N + 1 of "table" beside
// it: the score from the side to move's view and the line ("cp 35 e2e4 e7e5", "mate -2 ...").
// A file die-N or hang-N beside it makes it die or hang, once, when asked for that position;
// "slow" makes each search take 50 ms. It notes the options it is sent in "options" and the
// positions it searches in "searches".
constexpr const char* StandIn = R"(#!/bin/sh
dir=$(dirname "$0")
n=0
while read -r command rest; do
    case "$command" in
    uci) echo "id name stand-in"; echo uciok ;;
    isready) echo readyok ;;
    setoption) echo "$rest" >> "$dir/options" ;;
    position)
        n=0; counting=0
        for word in $rest; do
            [ $counting = 1 ] && n=$((n + 1))
            [ "$word" = moves ] && counting=1
        done ;;
    go)
        rm "$dir/die-$n" 2>/dev/null && exit 1
        rm "$dir/hang-$n" 2>/dev/null && exec sleep 60
        [ -f "$dir/slow" ] && sleep 0.05
        echo "$n" >> "$dir/searches"
        set -- $(sed -n "$((n + 1))p" "$dir/table")
        echo "info depth 20 score $1 $2 pv $3 $4"
        echo "bestmove $3" ;;
    quit) exit 0 ;;
    esac
done
)";

// Fourteen half-moves ending in mate, so the positions to search are those after 0 to 13 moves,
// one for each line of GameTable. The comment, the variation and the $2 are there to be dropped by
// the tool.
constexpr const char* Game = R"([Event "Club"]
[Site "Here"]
[Date "2024.05.01"]
[Round "1"]
[White "Alpha"]
[Black "Beta"]
[Result "0-1"]

1. e4 e5 2. Nf3 Nc6 3. Bc4 Nd4 {a comment} 4. Nxe5 (4. Nxd4 exd4) Qg5 $2 5. Nxf7 Qxg2
6. Rf1 Qxe4+ 7. Be2 Nf3# 0-1
)";

// The answers for Game's positions. 3... Nd4 (-0.45 to -1.40 for Black), 4. Nxe5 (+1.40 to
// -0.20) and 5. Nxf7 (-1.50 to -4.80) are the poor moves; 6. Rf1, not the engine's choice
// either, loses 3 pawns where White is lost already. Every other move is the engine's own.
constexpr const char* GameTable = "cp 20 e2e4\n"
                                  "cp -30 e7e5\n"
                                  "cp 35 g1f3\n"
                                  "cp -30 b8c6\n"
                                  "cp 40 f1c4\n"
                                  "cp -45 g8f6 b1c3\n"
                                  "cp 140 f3d4 e5d4\n"
                                  "cp 20 d8g5 e5f7\n"
                                  "cp -150 c4f7 e8e7\n"
                                  "cp 480 g5g2 h1f1\n"
                                  "cp -700 f7h8 g2h1\n"
                                  "cp 1000 g2e4 c4e2\n"
                                  "mate -1 c4e2 d4f3\n"
                                  "mate 1 d4f3\n";

// A file that does not exist reads as empty text, which lets a test poll for output that has yet
// to be created.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a program is started on it.
    std::ofstream(path, std::ios::binary) << text;
}

// The text with every line break a blank, as PGN readers take it.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    return text;
}

struct ToolRun {
    std::optional<int> status;
    std::string out;  // standard output and error together
};

class AnalyseTest : public testing::Test {
  protected:
    std::string Path(const std::string& name) const { return directory_.Path() + "/" + name; }

    // Script and table must share a directory, because the script finds its table, marker files
    // and notes beside itself. It is started as a program, hence the execute permission.
    std::string StandInEngine(const std::string& table) {
        const std::string path = Path("stand-in");
        WriteFile(path, StandIn);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        WriteFile(Path("table"), table);
        return path;
    }

    // Runs "tarvix-tools analyse ARGUMENTS" (words separated by blanks).
    static ToolRun Run(const std::string& arguments, int timeoutMs = 30000) {
        // The shell splits the arguments and joins standard error to the one pipe that
        // EngineProcess reads. With exec the tool takes the shell's place, so the exit status is
        // the tool's own.
        EngineProcess tool(
            {"-c", std::string("exec ") + TARVIX_TOOLS_PATH + " analyse " + arguments + " 2>&1"},
            "/bin/sh");
        if (!tool.Start())
            return {std::nullopt, "(not started)"};
        tool.CloseInput();
        // Output is read to its end before the wait: a tool with more to say than the pipe holds
        // would otherwise block and never exit. When the read times out, Wait gives the tool its
        // default time and then kills it.
        const std::optional<std::string> out = tool.ReadToEnd(timeoutMs);
        return {tool.Wait(), out.value_or("(no end of output)")};
    }

    TemporaryWorkingDirectory directory_;
};

TEST_F(AnalyseTest, MarksLinesAndSummaryFollowTheEnginesScores) {
    WriteFile(Path("game.pgn"), Game);
    const std::string engine = StandInEngine(GameTable);
    const ToolRun run = Run(Path("game.pgn") + " --engine " + engine + " --jobs 2 --movetime 10"
                            + " --profile modern --graph " + Path("graphs"));
    ASSERT_EQ(run.status, 0) << run.out;

    const std::string pgn = ReadFile(Path("game-analysed.pgn"));
    const std::string moves = OneLine(pgn);
    for (const char* part :
         {"[White \"Alpha\"]", "[Annotator \"tarvix-tools analyse, 10 ms a position\"]",
          "1. e4 {+0.30/20} 1... e5 {+0.35/20} 2. Nf3 {+0.30/20}",
          "3... Nd4?! {+1.40/20} (3... Nf6 4. Nc3 {+0.45/20}) 4. Nxe5? {-0.20/20} (4. Nxd4 exd4 "
          "{+1.40/20}) 4... Qg5 {-1.50/20} 5. Nxf7?? {-4.80/20} (5. Bxf7+ Ke7 {-1.50/20})",
          "6. Rf1 {-10.00/20} 6... Qxe4+ {-M1/20} 7. Be2 {-M1/20} 7... Nf3# {-M0/0} 0-1"}) {
        EXPECT_NE(moves.find(part), std::string::npos) << part << "\n" << pgn;
    }
    EXPECT_EQ(moves.find("a comment"), std::string::npos);  // the game's own annotations go

    // White loses 160 + 330 + 300 cp over seven moves, Black 95.
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);)
        if (test::StartsWith(line, "Alpha ") || test::StartsWith(line, "Beta "))
            rows.push_back(test::Words(line));
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{
                        {"Alpha", "1", "7", "112.9", "0", "1", "1"},
                        {"Beta", "1", "7", "13.6", "1", "0", "0"},
                    }))
        << run.out;
    EXPECT_NE(run.out.find("blunders of Alpha: game 1 5. Nxf7??"), std::string::npos) << run.out;

    // The engines append to this file whatever setoption lines they receive, so the test looks for
    // each option and not for an order.
    const std::string options = ReadFile(Path("options"));
    for (const char* option : {"name Threads value 1", "name Opening_Book value off",
                               "name Profile value modern", "name Hash value 16"})
        EXPECT_NE(options.find(option), std::string::npos) << options;
    const std::string svg = ReadFile(Path("graphs/001-Alpha-Beta.svg"));
    // The backslash breaks up the two question marks, which before < would form a trigraph in
    // older language modes.
    EXPECT_NE(svg.find(">5. Nxf7?\?</text>"), std::string::npos);
}

TEST_F(AnalyseTest, EnginesThatDieOrHangAreReplacedAndTheirPositionsSearchedAgain) {
    WriteFile(Path("game.pgn"), Game);
    const std::string engine = StandInEngine(GameTable);
    const std::string arguments = Path("game.pgn") + " --engine " + engine + " --jobs 2"
                                  + " --movetime 10 --timeout 1500 --out ";
    // A run without trouble supplies the reference that the troubled run has to equal byte for
    // byte.
    const ToolRun clean = Run(arguments + Path("clean.pgn"));
    ASSERT_EQ(clean.status, 0) << clean.out;

    // The numbers count half-moves played: 3 is the position before 2... Nc6, 6 the one before 4.
    // Nxe5. The script deletes a marker as it acts on it, so the replacement engine gets through
    // the same position.
    WriteFile(Path("die-3"), "");
    WriteFile(Path("die-9"), "");
    WriteFile(Path("hang-6"), "");
    const ToolRun troubled = Run(arguments + Path("troubled.pgn"));
    ASSERT_EQ(troubled.status, 0) << troubled.out;
    EXPECT_EQ(ReadFile(Path("troubled.pgn")), ReadFile(Path("clean.pgn")));
    EXPECT_NE(troubled.out.find("ended (exit status 1) at game 1, before 2... Nc6; searching it "
                                "again"),
              std::string::npos)
        << troubled.out;
    // The script sleeps for 60 seconds, far beyond the 1500 ms allowed, and signal 9 shows that
    // the tool killed it.
    EXPECT_NE(troubled.out.find("did not answer in time (killed by signal 9) at game 1, before "
                                "4. Nxe5"),
              std::string::npos)
        << troubled.out;
    // The script removes this marker when it is asked for position 9, so its absence proves that
    // the second death took place too.
    EXPECT_FALSE(std::filesystem::exists(Path("die-9")));
}

TEST_F(AnalyseTest, AnEngineThatNeverGetsReadyEndsTheRun) {
    WriteFile(Path("game.pgn"), Game);
    const std::string engine = Path("broken");
    // This script exits before it answers anything, which differs from the missing program further
    // down: there nothing can be started at all, and the message is another one.
    WriteFile(engine, "#!/bin/sh\nexit 4\n");
    std::filesystem::permissions(engine, std::filesystem::perms::owner_all);
    const ToolRun run = Run(Path("game.pgn") + " --engine " + engine + " --jobs 2", 10000);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("does not get ready: engine"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("(exit status 4)"), std::string::npos) << run.out;
    const ToolRun missing = Run(Path("game.pgn") + " --engine " + Path("none"));
    EXPECT_EQ(missing.status, 1) << missing.out;
    EXPECT_NE(missing.out.find("cannot run the engine"), std::string::npos) << missing.out;
}

struct InputCase {
    const char* name;
    std::string text;  // the input file's; nothing for no file
    int status;
    const char* message;
    int gamesWritten;  // -1 for no output file
};

// Input without any game ends with status 1 and no output file. Where a game can be read, damage
// elsewhere gives a message but status 0, and both games are written, the damaged one as far as it
// goes. The binary text is given its length of 16 because it contains zero bytes, at which a plain
// C string would end.
const InputCase InputCases[] = {
    {"Empty", "", 1, "holds no PGN games", -1},
    {"NotPgn", "Dear reader,\nthis is a letter [of sorts] about (nothing).\n", 1,
     "holds no PGN games", -1},
    {"Binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 1,
     "is not a PGN file: it holds binary data", -1},
    {"CutMidMove", std::string(Game) + "\n[White \"Gamma\"]\n\n1. e4 e5 2. Nf3 Nc6 3. B", 0,
     "game 2: move 3. B cannot be played; analysed up to the move before", 2},
    {"CutInAComment", std::string(Game) + "\n1. d4 d5 {the game went on", 0,
     "game 2: unterminated comment; analysed up to it", 2},
    {"CutAfterAMove", std::string(Game) + "\n[Result \"1-0\"]\n1. d4 d5 2. c4", 0,
     "game 2: the game ends without its result: cut off?", 2},
    {"IllegalMove", "[White \"Gamma\"]\n\n1. e4 e5 2. Ke3 Nc6 1-0\n" + std::string(Game), 0,
     "game 1: move 2. Ke3 cannot be played", 2},
    {"BadFen", "[FEN \"8/8/8/8/8/8/8/8 w - - 0 1\"]\n\n1. e4 *\n" + std::string(Game), 0,
     "game 1: the FEN tag names no legal position", 2},
};

TEST_F(AnalyseTest, BadInputGetsAClearMessageAndKeepsWhatCanBeRead) {
    const std::string engine = StandInEngine(GameTable);
    for (const InputCase& c : InputCases) {
        SCOPED_TRACE(c.name);
        const std::string input = Path(std::string(c.name) + ".pgn");
        const std::string out = Path(std::string(c.name) + "-analysed.pgn");
        WriteFile(input, c.text);
        const ToolRun run = Run(input + " --engine " + engine + " --jobs 2 --movetime 10");
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
        // Must stop the test on a mismatch, since the steps below read the output file.
        ASSERT_EQ(std::filesystem::exists(out), c.gamesWritten >= 0) << run.out;
        if (c.gamesWritten < 0)
            continue;
        const std::string written = ReadFile(out);
        PgnReader reader(written, 0);
        PgnGame game;
        int games = 0;
        while (reader.Next(game)) {
            // Even a game that was damaged in the input has to come out as PGN that reads without
            // error.
            EXPECT_TRUE(game.error.empty()) << game.error << "\n" << written;
            ++games;
        }
        EXPECT_EQ(games, c.gamesWritten) << written;
        // Each input that yields output also holds the complete Game, so its last move and result
        // must be there, whether it stands before or after the damaged one.
        EXPECT_NE(written.find("Nf3# {-M0/0} 0-1"), std::string::npos) << written;
    }
}

TEST_F(AnalyseTest, BadArgumentsAreRefused) {
    WriteFile(Path("game.pgn"), Game);
    const struct {
        std::string arguments;
        const char* message;
    } cases[] = {
        {"", "usage:"},
        {Path("game.pgn") + " --depth 5", "the engine reports scores from depth 8 on"},
        {Path("game.pgn") + " --depth 10 --movetime 100", "either --movetime or --depth"},
        {Path("game.pgn") + " --jobs 0", "bad value for --jobs"},
        {Path("game.pgn") + " --profile fancy", "bad value for --profile"},
        {Path("game.pgn") + " --movetime", "--movetime needs a value"},
        {Path("game.pgn") + " --out " + Path("game.pgn"), "is the input"},
        {Path("game.pgn") + " --colour white", "unknown option --colour"},
        {Path("game.pgn") + " " + Path("other.pgn"), "one PGN file at a time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = Run(c.arguments);
        // Status 2 marks a command line that was refused, apart from the 1 of a run that failed on
        // its input or engine.
        EXPECT_EQ(run.status, 2) << run.out;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    }
    // One case names the input as the output, so this checks that the refusal came before anything
    // was written.
    EXPECT_EQ(ReadFile(Path("game.pgn")), Game);
    const ToolRun help = Run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("W(cp) = 1 / (1 + exp(-cp / 250))"), std::string::npos) << help.out;
}

TEST_F(AnalyseTest, AnInterruptStopsTheEnginesAndKeepsTheGamesWritten) {
    std::string games;
    // At 50 ms a search and 14 searches a game, one job needs at least 0.7 s for each game. Six
    // games leave more than three seconds between the first one written and the last.
    for (int k = 0; k < 6; ++k)
        games += std::string(Game) + "\n";
    WriteFile(Path("games.pgn"), games);
    const std::string engine = StandInEngine(GameTable);
    WriteFile(Path("slow"), "");
    // Started here and not through Run, which would return after the end of the tool. The exec
    // matters twice: without it the interrupt could reach the shell instead of the tool.
    EngineProcess tool({"-c", std::string("exec ") + TARVIX_TOOLS_PATH + " analyse "
                                  + Path("games.pgn") + " --engine " + engine
                                  + " --jobs 1 --movetime 10 2>&1"},
                       "/bin/sh");
    ASSERT_TRUE(tool.Start());
    tool.CloseInput();
    const std::string out = Path("games-analysed.pgn");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A result followed by an empty line marks a game written in full. The deadline keeps a tool
    // that writes nothing from holding the test for ever.
    while (ReadFile(out).find("0-1\n\n") == std::string::npos
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(tool.Signal(SIGINT));
    const std::optional<std::string> said = tool.ReadToEnd(5000);
    // 130 comes out both for a process ended by the signal and for one that exits with 128 + 2
    // itself, so either way of stopping passes.
    EXPECT_EQ(tool.Wait(), 128 + SIGINT) << said.value_or("");
    EXPECT_NE(said.value_or("").find("stopped by signal 2"), std::string::npos)
        << said.value_or("");

    const std::string written = ReadFile(out);
    PgnReader reader(written, 0);
    PgnGame game;
    int complete = 0;
    while (reader.Next(game)) {
        EXPECT_TRUE(game.error.empty());
        // All 14 half-moves and the result: the interrupt may cost whole games but must not leave
        // part of one behind.
        EXPECT_EQ(game.moves.size(), 14u);
        EXPECT_EQ(game.result, "0-1");
        ++complete;
    }
    EXPECT_GE(complete, 1);
    EXPECT_LT(complete, 6) << "the interrupt came too late to show anything";
    // No engine is left searching once the tool has ended.
    const std::string searches = ReadFile(Path("searches"));
    // Four times the length of a slow search, so an engine still at work would have added a line
    // by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(ReadFile(Path("searches")), searches);
}

// Looks in three fixed folders, in this order, and not along PATH. An empty result tells the
// caller to skip.
std::string FindProgram(const std::string& name) {
    for (const std::string folder : {"/usr/bin/", "/usr/games/", "/usr/local/bin/"})
        if (std::filesystem::exists(folder + name))
            return folder + name;
    return "";
}

// The moves of a PGN file in coordinate notation, as pgn-extract writes them.
std::string PgnExtractMoves(const std::string& program, const std::string& path) {
    // Comments, variations and move marks are left out, so that a game and its annotated form give
    // the same text.
    const std::string command = program + " -s -Wuci --nocomments --novars --nonags " + path;
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string text;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;)
        text.append(buffer, n);
    pclose(pipe);
    std::string moves;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '[')
            moves += line + "\n";
    return moves;
}

TEST_F(AnalyseTest, RealEngineOutputReadsBackThroughOurReaderAndPgnExtract) {
    // The second game covers what Game does not: a start from a FEN, castling, move numbers from
    // 30 and an unfinished result.
    const std::string input = std::string(Game)
                              + "\n[Event \"Ending\"]\n[White \"Beta\"]\n"
                                "[Black \"Alpha\"]\n[Result \"*\"]\n"
                                "[FEN \"4k3/8/8/8/8/8/4P3/4K2R w K - 0 30\"]\n[SetUp \"1\"]\n\n"
                                "30. O-O Kd7 31. e4 Kd6 *\n";
    WriteFile(Path("games.pgn"), input);
    // The engine beside the tool, found without --engine.
    const ToolRun run = Run(Path("games.pgn") + " --jobs 2 --movetime 20 --graph " + Path("g"));
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string written = ReadFile(Path("games-analysed.pgn"));

    PgnReader original(input, 0), annotated(written, 0);
    PgnGame a, b;
    int games = 0;
    // Both readers advance together, so a game that is lost or out of order in the output fails at
    // the first tag or move that differs.
    while (original.Next(a)) {
        ASSERT_TRUE(annotated.Next(b)) << written;
        EXPECT_EQ(b.Tag("White"), a.Tag("White"));
        EXPECT_EQ(b.fen, a.fen);
        EXPECT_EQ(b.result, a.result);
        ASSERT_EQ(b.moves.size(), a.moves.size()) << written;
        // A game without a FEN tag starts from the usual position. The moves below are made on
        // MainPosition, so it has to be set anew for each game.
        ASSERT_TRUE(LoadFen(a.fen.empty() ? "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"
                                          : a.fen.c_str()));
        int side = MainPosition.SideToMove;
        for (size_t ply = 0; ply < a.moves.size(); ++ply) {
            MoveEntry ma, mb;
            ASSERT_TRUE(FindSanMove(side, a.moves[ply], ma));
            ASSERT_TRUE(FindSanMove(side, b.moves[ply], mb)) << b.moves[ply];
            // Comparing squares and not text allows the two files to spell the same move
            // differently.
            EXPECT_EQ(ma.from, mb.from);
            EXPECT_EQ(ma.to, mb.to);
            // The input's move is made for both, so that each later pair is looked up in the
            // position of the original game.
            MainPosition.Make(side, ma);
            side ^= 1;
        }
        ++games;
    }
    EXPECT_EQ(games, 2);
    EXPECT_NE(OneLine(written).find("Nf3# {-M0/0}"), std::string::npos) << written;

    const std::string pgnExtract = FindProgram("pgn-extract");
    // The skip returns from the test here, after the checks with the project's own reader have
    // been made; the graphs further down are then not converted.
    if (pgnExtract.empty())
        GTEST_SKIP() << "pgn-extract is not installed";
    const std::string expected = PgnExtractMoves(pgnExtract, Path("games.pgn"));
    // Guards the comparison below: if the program failed on both files, two empty texts would be
    // equal.
    EXPECT_NE(expected.find("e2e4 e7e5 g1f3"), std::string::npos) << expected;
    EXPECT_EQ(PgnExtractMoves(pgnExtract, Path("games-analysed.pgn")), expected);

    const std::string rsvg = FindProgram("rsvg-convert");
    if (rsvg.empty())
        GTEST_SKIP() << "librsvg2-bin is not installed";
    for (const char* graph : {"001-Alpha-Beta.svg", "002-Beta-Alpha.svg"}) {
        const std::string command = rsvg + " " + Path("g/") + graph + " -o " + Path("g.png");
        // The converter's exit status is the test: an SVG file that it cannot read gives a value
        // other than 0. The picture itself is not looked at.
        EXPECT_EQ(std::system(command.c_str()), 0) << graph;
    }
}

}  // namespace
}  // namespace tarvix
