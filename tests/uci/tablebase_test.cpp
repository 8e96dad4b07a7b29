// Black-box tests of the engine with endgame tablebases: mate distances and draws of the 3-man
// tables as the library gives them, moves that keep to the table's distance, and searches that
// go on normally without usable tables.
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtb-probe.h>
#include <gtest/gtest.h>

#include "platform/egtb.h"
#include "support/engine_process.h"
#include "support/junk_tables.h"

namespace tarvix {
namespace {

using test::EngineProcess;
using Lines = std::vector<std::string>;

constexpr int SearchMs = 20000;

using test::Words;

// The value after key in an "info" line, or "" when it has none.
std::string Field(const std::string& line, const std::string& key) {
    const std::vector<std::string> words = Words(line);
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == key)
            return key == "score" && i + 2 < words.size() ? words[i + 1] + " " + words[i + 2]
                                                          : words[i + 1];
    return "";
}

// A position of a few men as the library takes it.
struct LibraryPosition {
    int kind[64] = {};  // library piece numbers, 0 empty
    int colour[64] = {};
    unsigned sideToMove = 0;

    static LibraryPosition FromFen(const std::string& fen) {
        LibraryPosition p;
        int sq = 56;
        size_t i = 0;
        for (; i < fen.size() && fen[i] != ' '; ++i) {
            const char c = fen[i];
            if (c == '/') {
                sq -= 16;
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                sq += c - '0';
            } else {
                p.kind[sq] = static_cast<int>(std::string(" pnbrqk").find(
                    static_cast<char>(std::tolower(static_cast<unsigned char>(c)))));
                p.colour[sq] = std::islower(static_cast<unsigned char>(c)) ? 1 : 0;
                ++sq;
            }
        }
        p.sideToMove = fen[i + 1] == 'w' ? 0 : 1;
        return p;
    }

    // Plays a coordinate move such as "e7e8q".
    void Play(const std::string& move) {
        const int from = (move[0] - 'a') + 8 * (move[1] - '1');
        const int to = (move[2] - 'a') + 8 * (move[3] - '1');
        kind[to] =
            move.size() > 4 ? static_cast<int>(std::string(" pnbrqk").find(move[4])) : kind[from];
        colour[to] = colour[from];
        kind[from] = 0;
        sideToMove ^= 1;
    }

    // The library's result (tb_DRAW, tb_WMATE, tb_BMATE) and distance in plies; only kings left
    // is a draw.
    bool Probe(unsigned& result, unsigned& plies) const {
        unsigned squares[2][6];
        unsigned char pieces[2][6];
        int count[2] = {};
        for (int sq = 0; sq < 64; ++sq) {
            if (kind[sq] == 0)
                continue;
            squares[colour[sq]][count[colour[sq]]] = static_cast<unsigned>(sq);
            pieces[colour[sq]][count[colour[sq]]++] = static_cast<unsigned char>(kind[sq]);
        }
        if (count[0] + count[1] == 2) {
            result = tb_DRAW;
            plies = 0;
            return true;
        }
        for (int s = 0; s < 2; ++s) {
            squares[s][count[s]] = tb_NOSQUARE;
            pieces[s][count[s]] = tb_NOPIECE;
        }
        return tb_probe_hard(sideToMove, tb_NOSQUARE, tb_NOCASTLE, squares[0], squares[1],
                             pieces[0], pieces[1], &result, &plies)
               && result != tb_FORBID;
    }
};

// The score text the engine reports for the library's answer.
std::string ExpectedScore(unsigned sideToMove, unsigned result, unsigned plies) {
    if (result == tb_DRAW)
        return "cp 0";
    const bool wins = (result == tb_WMATE) == (sideToMove == 0);
    return wins ? "mate " + std::to_string((plies + 1) / 2) : "mate -" + std::to_string(plies / 2);
}

class TablebaseTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The library in this process is the reference the engine's answers are checked with.
        ASSERT_EQ(TbInit(TARVIX_TABLEBASE_DIR), 3);
        ASSERT_EQ(TbInitCache(1 << 20), 1);
    }
    static void TearDownTestSuite() { TbRelease(); }

    // Starts the engine and sends the option lines; the junk folder is written into its
    // working directory first.
    void StartWith(const Lines& options) {
        ASSERT_TRUE(engine.Start());
        const std::string junk = engine.WorkingDirectory() + "/junk";
        ASSERT_EQ(mkdir(junk.c_str(), 0700), 0);
        test::WriteJunkTables(junk);
        engine.Send("uci");
        ASSERT_FALSE(engine.ReadUntil("uciok").empty());
        for (const std::string& line : options)
            engine.Send(line);
        engine.Send("isready");
        ASSERT_FALSE(engine.ReadUntil("readyok", 10000).empty());
    }

    Lines Go(const std::string& fen, const std::string& go) {
        engine.Send("position fen " + fen);
        engine.Send(go);
        return engine.ReadUntil("bestmove", SearchMs);
    }

    EngineProcess engine;
};

const Lines WithTables = {"setoption name NalimovPath value " TARVIX_TABLEBASE_DIR,
                          "setoption name Tablebases value true"};

const char* const TablePositions[] = {
    // King and queen, king and rook against king, both sides to move, either colour.
    "8/8/8/4k3/8/8/8/4K2Q w - - 0 1",
    "8/8/8/4k3/8/8/8/4K2Q b - - 0 1",
    "7k/8/6K1/8/8/8/Q7/8 w - - 0 1",
    "8/8/2k5/8/8/5K2/8/1q6 w - - 0 1",
    "8/8/2k5/8/8/5K2/8/1q6 b - - 0 1",
    "8/8/8/4k3/8/8/8/R3K3 w - - 0 1",
    "8/8/8/4k3/8/8/8/R3K3 b - - 0 1",
    "k7/8/8/8/8/8/7r/4K3 w - - 0 1",
    "k7/8/8/8/8/8/7r/4K3 b - - 0 1",
    "8/8/8/8/2K5/8/8/r5k1 b - - 0 1",
    // King and pawn against king: wins and draws, rook pawns, both colours.
    "2k5/2P5/2K5/8/8/8/8/8 w - - 0 1",
    "4k3/8/4K3/4P3/8/8/8/8 w - - 0 1",
    "4k3/8/4K3/4P3/8/8/8/8 b - - 0 1",
    "8/8/8/8/8/4k3/4P3/4K3 w - - 0 1",
    "8/8/8/8/8/4k3/4P3/4K3 b - - 0 1",
    "8/8/8/8/4k3/8/4P3/4K3 w - - 0 1",
    "k7/8/K7/P7/8/8/8/8 w - - 0 1",
    "7k/8/8/8/8/8/P7/K7 w - - 0 1",
    "8/8/8/8/8/4K3/4p3/4k3 b - - 0 1",
    "4k3/4p3/4K3/8/8/8/8/8 w - - 0 1",
    "4k3/4p3/4K3/8/8/8/8/8 b - - 0 1",
    "8/8/8/3k4/3p4/8/8/3K4 b - - 0 1",
};

TEST_F(TablebaseTest, ScoresAndMovesFollowTheTables) {
    StartWith(WithTables);
    for (const char* fen : TablePositions) {
        SCOPED_TRACE(fen);
        LibraryPosition position = LibraryPosition::FromFen(fen);
        unsigned result = 0;
        unsigned plies = 0;
        ASSERT_TRUE(position.Probe(result, plies));
        const Lines lines = Go(fen, "go depth 10");
        ASSERT_GE(lines.size(), 2u) << "no report or no bestmove";
        const std::string& report = lines[lines.size() - 2];
        EXPECT_EQ(Field(report, "score"), ExpectedScore(position.sideToMove, result, plies))
            << report;
        EXPECT_GT(std::atol(Field(report, "tbhits").c_str()), 0) << report;
        // The move keeps to the table: a win comes one ply closer, a loss is put off as long as
        // it can be, and a draw stays a draw.
        position.Play(Words(lines.back())[1]);
        unsigned after = 0;
        unsigned afterPlies = 0;
        ASSERT_TRUE(position.Probe(after, afterPlies)) << lines.back();
        if (result == tb_DRAW) {
            EXPECT_EQ(after, tb_DRAW) << lines.back();
        } else {
            EXPECT_EQ(after, result) << lines.back();
            EXPECT_EQ(afterPlies + 1, plies) << lines.back();
        }
    }
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);
}

struct NoTableCase {
    const char* name;
    Lines options;
};

const NoTableCase NoTableCases[] = {
    {"NoPath", {"setoption name Tablebases value true"}},
    {"MissingPath",
     {"setoption name NalimovPath value /no/such/folder", "setoption name Tablebases value true"}},
    {"JunkFolder",
     {"setoption name NalimovPath value junk", "setoption name Tablebases value true"}},
    {"JunkBeforeTables",
     {"setoption name NalimovPath value junk," TARVIX_TABLEBASE_DIR,
      "setoption name Tablebases value true"}},
    {"TablesReplacedByJunk",
     {"setoption name NalimovPath value " TARVIX_TABLEBASE_DIR,
      "setoption name NalimovPath value junk", "setoption name Tablebases value true"}},
    {"TablebasesOff", {"setoption name NalimovPath value " TARVIX_TABLEBASE_DIR}},
    {"TablebasesSwitchedOff",
     {"setoption name NalimovPath value " TARVIX_TABLEBASE_DIR,
      "setoption name Tablebases value true", "setoption name Tablebases value false"}},
};

class NoTableTest : public TablebaseTest, public testing::WithParamInterface<NoTableCase> {};

TEST_P(NoTableTest, SearchesNormallyWithoutProbing) {
    StartWith(GetParam().options);
    for (const char* fen : {"8/8/8/4k3/8/8/8/4K2Q w - - 0 1", "8/8/8/8/8/4k3/4P3/4K3 b - - 0 1"}) {
        const Lines lines = Go(fen, "go depth 8");
        ASSERT_GE(lines.size(), 2u) << fen << ": no report or no bestmove";
        for (const std::string& line : lines) {
            if (line.rfind("info depth ", 0) == 0) {
                EXPECT_EQ(Field(line, "tbhits"), "0") << line;
            }
        }
        EXPECT_EQ(lines[lines.size() - 2].rfind("info depth 8 ", 0), 0u) << lines[0];
        const std::vector<std::string> best = Words(lines.back());
        ASSERT_GE(best.size(), 2u);
        EXPECT_EQ(best[1].size(), 4u) << lines.back();
    }
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(Options, NoTableTest, testing::ValuesIn(NoTableCases),
                         [](const testing::TestParamInfo<NoTableCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace tarvix
