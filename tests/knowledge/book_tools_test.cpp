// Tests of the book tools: a book built from PGN games and probed, the Polyglot key, and a
// book imported from Debian's Polyglot book.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "knowledge/book.h"
#include "knowledge/knowledge.h"
#include "knowledge/polyglot.h"
#include "position/position.h"
#include "support/engine_process.h"
#include "support/load_fen.h"

namespace tarvix {
namespace {

using test::EngineProcess;

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* DebianPolyglotBook = "/usr/share/games/gnuchess/book.bin";

// Runs tarvix-tools with the arguments in its own directory; returns what it printed.
std::string RunTools(EngineProcess& tools) {
    // A failed start, output that doesn't end in time and a non-zero exit status all become text
    // in the returned string. The expectations print that string, so a failure shows what the tool
    // did.
    if (!tools.Start())
        return "(not started)";
    tools.CloseInput();
    std::string out = tools.ReadToEnd(60000).value_or("(no end)");
    if (tools.Wait(5000) != 0)
        out += "(failed)";
    return out;
}

// A count of -1 means the position could not be set up. It matches no expected count, so a bad FEN
// or move text cannot pass for a position that is missing from the book.
struct Probe {
    int count;  // 0 when the position is not in the book
    // The average score in percent for the side that made the last move: a win counts 100, a draw
    // 50 and a loss 0. A win and a draw give (100 + 50) / 2 = 75.
    int value;
};

// The book record of the position after the moves, as the engine's probe finds it.
Probe ProbeAfter(const std::vector<const char*>& moves) {
    if (!LoadFen(StartFen))
        return {-1, -1};
    // Holds only for an empty move list; otherwise the loop replaces it with the side that made
    // the last move.
    int mover = White;
    for (const char* move : moves) {
        // Read before the flip below, so after the loop it names the side that made the last move,
        // not the one to move next. The record is probed from that side's view.
        mover = MainPosition.SideToMove;
        if (MainPosition.ApplyMoveText(move) == 0)
            return {-1, -1};
        MainPosition.SideToMove ^= 1;
    }
    // The result is read from BookCandidates[0], so candidates left by an earlier probe must be
    // dropped first.
    BookCount = 0;
    // A missing position gives {0, 0}, while a game the mover lost gives {1, 0}; the count tells
    // them apart.
    if (ProbeBook(mover, 0, 0) == 0)
        return {0, 0};
    return {static_cast<int>(BookCandidates[0].count), BookCandidates[0].value};
}

struct RoundTripCase {
    const char* name;
    std::vector<const char*> moves;
    Probe expected;
};

// After 1.e4 e5 2.Nf3 Nc6 the mover is Black, and the three games that reach the position score 0,
// 50 and 100, which makes 150 / 3 = 50. The game that starts with g1f3 reaches it by another order
// and must land in the same record.
const RoundTripCase RoundTripCases[] = {
    {"WhiteWinAndDraw", {"e2e4"}, {2, 75}},
    {"BlackLossAndDraw", {"e2e4", "e7e5"}, {2, 25}},
    {"TranspositionsMerge", {"e2e4", "e7e5", "g1f3", "b8c6"}, {3, 50}},
    {"ReachedByTheOtherOrder", {"g1f3", "b8c6", "e2e4", "e7e5"}, {3, 50}},
    {"AfterTheComment", {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6"}, {2, 50}},
    {"VariationIsNotPlayed", {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "g8f6"}, {0, 0}},
    {"LostGame", {"g1f3"}, {1, 0}},
    {"GameWithoutResultSkipped", {"d2d4", "d7d5"}, {0, 0}},
    {"BeforeTheBadMove", {"d2d4", "g8f6", "c2c4"}, {1, 50}},
    {"AfterTheBadMove", {"d2d4", "g8f6", "c2c4", "e7e6"}, {0, 0}},
    {"Castling", {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5", "e1g1"}, {1, 50}},
    {"FourteenthPly",
     {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5", "e1g1", "g8f6", "d2d3", "e8g8", "c1g5",
      "h7h6", "g5f6", "d8f6"},
     {1, 50}},
};

class BookBuildTest : public testing::Test {
  protected:
    // The book is built once and shared by the tests of the suite. The builder object has to
    // outlive the build, because SetUp asks it for the directory that holds games.boo.
    static void SetUpTestSuite() {
        builder_ = new EngineProcess(
            {"book", "build", "games.boo", TARVIX_TEST_DATA "/book_games.pgn"}, TARVIX_TOOLS_PATH);
        output_ = new std::string(RunTools(*builder_));
    }
    static void TearDownTestSuite() {
        // The book is closed before the builder goes, since the open file lies in the builder's
        // working directory.
        CloseBook();
        delete builder_;
        delete output_;
    }
    void SetUp() override {
        ASSERT_TRUE(LoadFen(StartFen));  // builds the tables before the book is opened
        // Opened again for each test. A failure here is fatal, so the test body doesn't run on a
        // book that isn't open, and the builder's output says why.
        ASSERT_TRUE(OpenBookFile((builder_->WorkingDirectory() + "/games.boo").c_str()))
            << *output_;
    }
    static EngineProcess* builder_;
    static std::string* output_;
};
EngineProcess* BookBuildTest::builder_ = nullptr;
std::string* BookBuildTest::output_ = nullptr;

TEST_F(BookBuildTest, ReportsEveryGame) {
    // The skipped game still counts as read, hence 5 read and 1 skipped. The game with the bad
    // move isn't skipped: its first three plies stay in the book, which the BeforeTheBadMove and
    // AfterTheBadMove cases probe. The number of records is left open.
    for (const char* line : {"games read: 5\n", "game 3: skipped, no result\n",
                             "game 4: bad move \"Qxh7\" at ply 4, used up to the move before\n",
                             "games skipped: 1\n", "records written: "})
        EXPECT_NE(output_->find(line), std::string::npos) << line << "\n" << *output_;
}

TEST_F(BookBuildTest, CountsGamesAndTheMoversScore) {
    for (const RoundTripCase& c : RoundTripCases) {
        const Probe p = ProbeAfter(c.moves);
        EXPECT_EQ(p.count, c.expected.count) << c.name;
        EXPECT_EQ(p.value, c.expected.value) << c.name;
    }
}

TEST(BookBuildOptions, PliesAndMinimumGamesLeaveOutPositions) {
    // The two limits are told apart by the probes below. The position after f1b5 is reached by at
    // least two games, so only the ply limit can remove it; g1f3 is within four plies, so only the
    // minimum of two games can.
    EngineProcess builder({"book", "build", "few.boo", TARVIX_TEST_DATA "/book_games.pgn",
                           "--plies", "4", "--min-games", "2"},
                          TARVIX_TOOLS_PATH);
    const std::string out = RunTools(builder);
    ASSERT_TRUE(LoadFen(StartFen));
    ASSERT_TRUE(OpenBookFile((builder.WorkingDirectory() + "/few.boo").c_str())) << out;
    EXPECT_EQ(ProbeAfter({"e2e4", "e7e5", "g1f3", "b8c6"}).count, 3);
    EXPECT_EQ(ProbeAfter({"e2e4", "e7e5", "g1f3", "b8c6", "f1b5"}).count, 0) << "ply 5";
    EXPECT_EQ(ProbeAfter({"g1f3"}).count, 0) << "one game only";
    CloseBook();
}

TEST(PolyglotKey, ReproducesThePublishedExampleKeys) {
    // The positions cover an en passant square with no enemy pawn beside the pushed pawn (e3, d6),
    // one with such a pawn (f6, c3), and castling rights lost in part or altogether after king and
    // rook moves.
    const struct {
        const char* fen;
        uint64_t key;
    } cases[] = {
        {StartFen, 0x463b96181691fc9cULL},
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823c9b50fd114196ULL},
        {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756b94461c50fb0ULL},
        {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662fafb965db29d4ULL},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22a48b5a8e47ff78ULL},
        {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3", 0x652a607ca3f242c1ULL},
        {"rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4", 0x00fdd303c946bdd9ULL},
        {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", 0x3c8123ea7b067637ULL},
        {"rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4", 0x5c3f9b829b279560ULL},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadFen(c.fen)) << c.fen;
        EXPECT_EQ(PolyglotKey(MainPosition.SideToMove), c.key) << c.fen;
    }
}

TEST(PolyglotImport, TheDebianBookGivesTheUsualFirstMoves) {
    // The test depends on a file of the system it runs on, so a missing book skips it and doesn't
    // count as a failure.
    if (!std::filesystem::exists(DebianPolyglotBook))
        GTEST_SKIP() << "gnuchess-book is not installed";
    EngineProcess importer(
        {"book", "import-polyglot", "Tarvx.boo", DebianPolyglotBook, "--plies", "2"},
        TARVIX_TOOLS_PATH);
    const std::string imported = RunTools(importer);
    // The show commands run as separate processes with their own directories, so they get the path
    // through the importer's directory and not the bare file name.
    const std::string book = importer.WorkingDirectory() + "/Tarvx.boo";
    EngineProcess show({"book", "show", book}, TARVIX_TOOLS_PATH);
    const std::string shown = RunTools(show);
    // The newline before and the space after make the move match only as the first word of a line,
    // not inside other text.
    for (const char* move : {"\ne2e4 ", "\nd2d4 ", "\ng1f3 ", "\nc2c4 "})
        EXPECT_NE(shown.find(move), std::string::npos) << move << "\n" << imported << shown;
    // The replies are the second ply, the last one that "--plies 2" lets in.
    EngineProcess reply({"book", "show", book, "moves", "e2e4"}, TARVIX_TOOLS_PATH);
    const std::string replies = RunTools(reply);
    for (const char* move : {"\ne7e5 ", "\nc7c5 "})
        EXPECT_NE(replies.find(move), std::string::npos) << move << "\n" << replies;
}

}  // namespace
}  // namespace tarvix
