// Moves written in SAN and the tags the PGN reader keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "position/position.h"
#include "support/load_fen.h"
#include "tools/legalmoves.h"
#include "tools/pgn.h"

namespace tarvix {
namespace {

// Checks SAN text in both directions and the PGN reader's results. Coordinate moves are looked up
// among the legal moves and written with SanText, and the SAN of whole move lists goes back
// through FindSanMove. Those tests share the global MainPosition, so LoadFen has to set it before
// moves are listed, formatted or read. The reader test works on PGN text held in strings and
// checks tags, moves and result.
constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Formats each legal move into MainPosition's own text buffer and compares its coordinate part, so
// the position must be loaded and the buffer's earlier text is lost. Promotions need their letter:
// "e7e8q" and "e7e8n" are different moves. With no match, move is left untouched.
bool FindCoordinateMove(int side, const std::string& text, MoveEntry& move) {
    for (const MoveEntry& m : LegalMoves(side)) {
        MainPosition.FormatMove(m.from, m.to, m.flags);
        if (text == MainPosition.MoveText + MoveTextCoordinate) {
            move = m;
            return true;
        }
    }
    return false;
}

struct SanCase {
    const char* fen;
    const char* move;  // coordinate notation
    const char* san;
};

// Disambiguation takes the file first, then the rank, then both. With queens on a1, c1 and a3 all
// reaching b2, c1 is alone on its file (Qcb2), a3 shares file a but not its rank (Q3b2), and a1
// shares both (Qa1b2). The last two rows differ only in the h7 pawn: without it the king can step
// to h7, so mate becomes check. In exd8=Q+ the check runs through e7, which the pawn has just
// left.
const SanCase SanCases[] = {
    {StartFen, "g1f3", "Nf3"},
    {StartFen, "e2e4", "e4"},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e1c1", "O-O-O"},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "e5f7", "Nxf7"},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", "d5e6", "dxe6"},
    {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8c8", "O-O-O"},
    {"4k3/8/8/8/8/8/8/R4RK1 w - - 0 1", "a1d1", "Rad1"},
    {"4k3/8/8/8/8/8/8/R4RK1 w - - 0 1", "f1d1", "Rfd1"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
    {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
    {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1b2"},  // rivals on its file and rank
    {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "c1b2", "Qcb2"},
    {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a3b2", "Q3b2"},
    {"4k3/8/8/8/8/8/5P2/4K1N1 w - - 0 1", "g1e2", "Ne2"},  // the king can go there too
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8q", "e8=Q"},
    {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8n", "e8=N"},
    {"3r4/4P3/8/8/7k/8/8/4K3 w - - 0 1", "e7d8q", "exd8=Q+"},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
    {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8#"},
    {"6k1/5pp1/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8+"},
};

TEST(SanTextTest, WritesStandardNotation) {
    for (const SanCase& c : SanCases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        ASSERT_TRUE(LoadFen(c.fen));
        MoveEntry move;
        // A failed lookup has to end the test here, because move is not initialised and SanText
        // would read it.
        ASSERT_TRUE(FindCoordinateMove(MainPosition.SideToMove, c.move, move));
        EXPECT_EQ(SanText(MainPosition.SideToMove, move), c.san);
    }
}

// Every legal move of positions full of captures, checks, pins, castling and promotions reads
// back through the reader's move finder as itself, and leaves the position as it was.
TEST(SanTextTest, EveryMoveReadsBackAsItself) {
    const char* const fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "1N1N4/8/8/1N1N3k/8/8/8/K7 w - - 0 1",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        ASSERT_TRUE(LoadFen(fen));
        const int side = MainPosition.SideToMove;
        const Key key = MainPosition.PositionKey;
        const std::vector<MoveEntry> legal = LegalMoves(side);
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(legal.empty());
        for (const MoveEntry& m : legal) {
            const std::string san = SanText(side, m);
            // Cleared for each move, so a result from the move before cannot pass as this one.
            MoveEntry found{};
            ASSERT_TRUE(FindSanMove(side, san, found)) << san;
            EXPECT_EQ(found.from, m.from) << san;
            EXPECT_EQ(found.to, m.to) << san;
            // Promotions on the same squares share from and to; only the flags tell e8=Q from
            // e8=N.
            EXPECT_EQ(found.flags, m.flags) << san;
        }
        // Compared once after the whole list, so it covers SanText and FindSanMove together.
        EXPECT_EQ(MainPosition.PositionKey, key);
    }
}

TEST(PgnReaderTest, KeepsTagsInOrderWithEscapesAndTheFen) {
    // The literals are escaped twice, for C++ and for PGN. The file text \"Open\" must come back
    // as "Open", and A\\B as A\B with a single backslash.
    const std::string text = "[Event \"Club \\\"Open\\\"\"]\n"
                             "[White \"A\\\\B\"]\n"
                             "[FEN \"4k3/8/8/8/8/8/4P3/4K3 w - - 0 40\"]\n"
                             "[Result \"1-0\"]\n\n"
                             "40. e4 Kd7 1-0\n";
    PgnReader reader(text, 0);
    PgnGame game;
    ASSERT_TRUE(reader.Next(game));
    ASSERT_EQ(game.tags.size(), 4u);
    EXPECT_EQ(game.tags[0].name, "Event");
    EXPECT_EQ(game.tags[0].value, "Club \"Open\"");
    EXPECT_EQ(game.Tag("White"), "A\\B");
    EXPECT_EQ(game.tags[3].name, "Result");
    EXPECT_EQ(game.fen, "4k3/8/8/8/8/8/4P3/4K3 w - - 0 40");
    // The FEN tag alone is enough for this; the text has no SetUp tag.
    EXPECT_TRUE(game.fromSetUpPosition);
    EXPECT_EQ(game.Tag("Round"), "");
    // The move number "40." and the closing "1-0" are not moves; the latter shows up as
    // resultToken instead.
    EXPECT_EQ(game.moves, (std::vector<std::string>{"e4", "Kd7"}));
    EXPECT_TRUE(game.resultToken);
    const std::string cutText =
        "[Result \"1-0\"]\n1. e4 e5 2. Nf3";  // the reader keeps a reference
    PgnReader cut(cutText, 0);
    // Reuses the game filled above, so Next must also clear old state: resultToken was true and
    // has to become false. The moves stop without a result, and "1-0" then comes from the tag.
    ASSERT_TRUE(cut.Next(game));
    EXPECT_EQ(game.result, "1-0");
    EXPECT_FALSE(game.resultToken);
}

}  // namespace
}  // namespace tarvix
