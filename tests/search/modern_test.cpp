// The modern profile's search: the static exchange test on small positions, and whole searches
// that must find forced wins and keep to the rules.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "eval/eval.h"
#include "position/position.h"
#include "search/search.h"
#include "search/transtable.h"
#include "shell/shell.h"
#include "support/load_fen.h"
#include "support/whole_search.h"

namespace tarvix {
namespace {

// The generated move from-to (coordinates such as "e4d5"), or an entry with from == to.
MoveEntry FindMove(const char* text) {
    const int from = (text[0] - 'a') + 8 * (text[1] - '1');
    const int to = (text[2] - 'a') + 8 * (text[3] - '1');
    const int p = MainPosition.Ply;
    MainPosition.PlyMoveStart[p + 1] = MainPosition.PlyMoveStart[p];
    MainPosition.GenerateMoves(MainPosition.SideToMove, NoOrderHints);
    for (int i = MainPosition.PlyMoveStart[p]; i < MainPosition.PlyMoveStart[p + 1]; ++i)
        if (MainPosition.MoveStack[i].from == from && MainPosition.MoveStack[i].to == to)
            return MainPosition.MoveStack[i];
    return MoveEntry{0, 0, 0, 0};
}

struct SeeCase {
    const char* fen;
    const char* move;
    int gain;  // what the exchange wins for the mover, exactly
};

// Each exchange must reach its gain and not one centipawn more.
TEST(StaticExchangeTest, WinsExactlyWhatTheExchangeGives) {
    const SeeCase cases[] = {
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", 100},          // a free pawn
        {"4k3/8/2p5/3p4/8/8/8/3RK3 w - - 0 1", "d1d5", 100 - 525},   // the rook is lost
        {"4k3/3r4/8/3p4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 100},       // the second rook behind
        {"8/8/8/8/8/4k3/3p4/3QK3 w - - 0 1", "d1d2", 100},           // the king cannot retake
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", 100},          // en passant
        {"4k3/8/2p5/8/8/8/8/3QK3 w - - 0 1", "d1d5", -1000},         // a quiet move into a pawn
        {"4k3/8/8/3n4/8/4N3/8/4K3 w - - 0 1", "e3d5", 315},          // knight for knight, free
        {"4k3/4r3/8/4n3/8/8/1B6/4K3 w - - 0 1", "b2e5", 315 - 320},  // bishop for knight
        // The bishops behind both pawns join in; white stops before losing its bishop.
        {"4k3/1b6/2p5/3n4/4P3/5B2/8/4K3 w - - 0 1", "e4d5", 315 - 100},
    };
    for (const SeeCase& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.move);
        ASSERT_TRUE(LoadFen(c.fen));
        const MoveEntry move = FindMove(c.move);
        ASSERT_NE(move.from, move.to);
        EXPECT_TRUE(MainThread.SeeAtLeast(move, c.gain));
        EXPECT_FALSE(MainThread.SeeAtLeast(move, c.gain + 1));
    }
}

class ModernSearchTest : public WholeSearchTest {
  protected:
    void SetUp() override {
        WholeSearchTest::SetUp();
        ModernProfile = 1;
    }
    void TearDown() override {
        ModernProfile = 0;
        WholeSearchTest::TearDown();
    }
};

// Forced wins the pruning must not hide: mates in one and two, a promotion, and the only move
// out of check.
TEST_F(ModernSearchTest, FindsForcedWins) {
    const struct {
        const char* fen;
        const char* bestMove;
    } cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "bestmove a1a8"},
        {"r5k1/5ppp/8/8/8/8/1R3PPP/6K1 b - - 0 1", "bestmove a8a1"},
        {"8/5P1k/6pp/8/8/8/8/6K1 w - - 0 1", "bestmove f7f8"},
        {"3k4/8/3K4/8/8/8/8/7R w - - 0 1", "bestmove h1h8"},
        {"4k3/8/8/8/8/8/3q4/4K3 w - - 0 1", "bestmove e1d2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fen);
        EXPECT_EQ(SearchFromClearedState(c.fen).bestMove.substr(0, 13), c.bestMove);
    }
}

}  // namespace
}  // namespace tarvix
