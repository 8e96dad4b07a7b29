// The modern profile's search: the static exchange test on small positions, and whole searches
// that must find forced wins and keep to the rules.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eval/eval.h"
#include "position/position.h"
#include "position/test_positions.h"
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

// The exchange played out square by square on the board, each side taking with its least
// valuable piece (sliders of a kind by the order of their lines: the diagonals, then files and
// ranks), with a list of gains folded back from the end.
int ReferenceExchange(const Position& pos, const MoveEntry& m) {
    constexpr int Lines[8][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1},
                                 {1, 0}, {-1, 0}, {0, 1},  {0, -1}};
    constexpr int Jumps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                 {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    auto value = [](int kind) { return kind == King ? 20000 : int{PieceValue[kind]}; };
    const int to = m.to, tf = to % 8, tr = to / 8;
    bool gone[64] = {};
    gone[m.from] = true;
    int captured = pos.SquareColor[to] == NoColor ? int{NoPiece} : pos.Board[to];
    if (m.flags & MoveFlagEnPassant) {
        gone[(m.from / 8) * 8 + tf] = true;
        captured = Pawn;
    }
    auto holds = [&](int f, int r, int c, int kind) {
        if (f < 0 || f > 7 || r < 0 || r > 7)
            return false;
        const int sq = r * 8 + f;
        return !gone[sq] && pos.SquareColor[sq] == c && pos.Board[sq] == kind;
    };
    auto least = [&](int c) {
        const int pr = c == White ? tr - 1 : tr + 1;
        for (int df : {-1, 1})
            if (holds(tf + df, pr, c, Pawn))
                return pr * 8 + tf + df;
        for (const auto& j : Jumps)
            if (holds(tf + j[0], tr + j[1], c, Knight))
                return (tr + j[1]) * 8 + tf + j[0];
        for (int kind : {Bishop, Rook, Queen})
            for (int k = kind == Rook ? 4 : 0; k < (kind == Bishop ? 4 : 8); ++k)
                for (int f = tf + Lines[k][0], r = tr + Lines[k][1];
                     f >= 0 && f < 8 && r >= 0 && r < 8; f += Lines[k][0], r += Lines[k][1]) {
                    const int sq = r * 8 + f;
                    if (gone[sq] || pos.SquareColor[sq] == NoColor)
                        continue;
                    if (pos.SquareColor[sq] == c && pos.Board[sq] == kind)
                        return sq;
                    break;
                }
        for (const auto& k : Lines)
            if (holds(tf + k[0], tr + k[1], c, King))
                return (tr + k[1]) * 8 + tf + k[0];
        return -1;
    };
    int gains[40] = {value(captured)};
    int onSquare = value(pos.Board[m.from]);
    int c = pos.SquareColor[m.from] ^ 1, d = 0;
    for (;;) {
        const int sq = least(c);
        if (sq < 0)
            break;
        gone[sq] = true;
        if (pos.Board[sq] == King && least(c ^ 1) >= 0)
            break;  // the king may not take into an attack
        ++d;
        gains[d] = onSquare - gains[d - 1];
        onSquare = value(pos.Board[sq]);
        c ^= 1;
    }
    for (; d > 0; --d)
        gains[d - 1] = -std::max(-gains[d - 1], gains[d]);
    return gains[0];
}

// The exchange test against the reference on every capture and quiet move of positions
// reached by random play from the reference positions, at thresholds around the result.
TEST(StaticExchangeTest, AgreesWithAPlainSwapListOnRandomPlay) {
    std::mt19937 random(20270104);
    int exchanges = 0;
    for (const PerftPosition& p : PerftPositions()) {
        ASSERT_TRUE(LoadFen(p.fen.c_str())) << p.fen;
        int side = MainPosition.SideToMove;
        for (int ply = 0; ply < 80; ++ply) {
            std::vector<MoveEntry> legal;
            for (const MoveEntry& m : GeneratedMoves(side)) {
                if (!(m.flags & (MoveFlagPromotion | MoveFlagCastle))) {
                    const int exact = ReferenceExchange(MainPosition, m);
                    exchanges += exact != 0;
                    for (int t : {exact, exact + 1, -300, -100, 0, 1, 100, 300})
                        ASSERT_EQ(MainThread.SeeAtLeast(m, t), exact >= t)
                            << p.fen << " " << MoveName(m) << " threshold " << t;
                }
                if (MakeIfLegal(side, m)) {
                    legal.push_back(m);
                    MainPosition.Unmake(side, m);
                }
            }
            if (legal.empty())
                break;
            ASSERT_TRUE(MakeIfLegal(side, legal[random() % legal.size()]));
            side ^= 1;
        }
    }
    EXPECT_GT(exchanges, 5000);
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
