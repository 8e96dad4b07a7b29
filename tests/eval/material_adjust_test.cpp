// The material, castling and development adjustments, each position checked against its
// colour-flipped twin so that both colours' versions of every term are exercised.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eval/eval.h"
#include "eval/eval_fixture.h"
#include "eval/evaluate.h"
#include "position/position.h"
#include "search/search.h"

namespace tarvix {
namespace {

// Runs the classical evaluation on each row and compares the material adjustment it leaves for
// each side with a value worked out by hand. A row holds the position plus the search state the
// terms read: which side was to move at the root, whether it was losing, what it has given away
// and which squares pieces have left. Run puts that state into the global evaluator and position,
// and the test body then reads the results from the same globals, so nothing may be evaluated
// between the two.
struct AdjustCase {
    const char* name;
    const char* fen;
    // Applies to the position as written; the twin run swaps it together with the pieces.
    int rootSide;
    bool rootLosing;
    int rootPieceLost;       // piece material the root side has given away since the root
    std::vector<int> moved;  // squares left by a piece after the root
    // Expected in both runs, since swapping the colours leaves the amount of material unchanged.
    int phase;
    // Belongs to the side holding the white pieces in fen, which is Black in the twin run.
    int adjustWhite;
    int adjustBlack;
};

// Castling readiness base: both sides could castle either way, queens on, no minor pieces.
constexpr const char* CastleBase = "r2qk2r/ppp2ppp/8/8/8/8/PPP2PPP/R2QK2R w KQkq - 0 1";

// Several rows share a position and differ in one input, which isolates a single term.
// KingMovedSinceRoot is ReadyToCastle with E1 marked as left, and white drops from 0 to -55 while
// black stays at -5. WeakerSideIsRoot changes only the root side, and black goes from 14 to -16.
// When changing a position, keep its partner row in step.
const AdjustCase Cases[] = {
    // Opening: development and castling readiness.
    {"QueenBackOnD1", StartFen, White, false, 0, {D1}, 0, -8, 12},
    {"QueenOutEarly",
     "r1bqkbnr/pppp1ppp/2n5/4p2Q/4P3/8/PPPP1PPP/RNB1KBNR w KQkq - 2 3",
     White,
     false,
     0,
     {},
     0,
     0,
     32},
    {"BishopInFrontOfE2Pawn",
     "rnbqkbnr/ppp1pppp/8/3p4/3P4/4B3/PPP1PPPP/RN1QKBNR b KQkq - 1 2",
     Black,
     false,
     0,
     {},
     0,
     6,
     24},
    {"BishopInFrontOfD2Pawn",
     "rnbqkbnr/pppp1ppp/8/4p3/4P3/3B4/PPPP1PPP/RNBQK1NR b KQkq - 1 2",
     Black,
     false,
     0,
     {},
     0,
     11,
     25},
    {"PawnsOnE3AndD6",
     "rnbqkbnr/ppp1pppp/3p4/8/8/4P3/PPPP1PPP/RNBQKBNR w KQkq - 0 2",
     White,
     false,
     0,
     {},
     0,
     21,
     16},
    {"MinorsOutAndPieceUp",
     "r2q1rk1/ppp2ppp/2np4/2b1p3/2B1P3/2NPBN2/PPP2PPP/R2Q1RK1 w - - 0 1",
     White,
     false,
     0,
     {},
     0,
     183,
     18},
    // Material advantage, imbalance and the root side.
    {"FewPawnsHelpTheWeakerSide",
     "6k1/pp3q1r/8/8/8/8/PPPP1Q1R/6K1 w - - 0 1",
     White,
     false,
     0,
     {},
     2,
     25,
     14},
    {"WeakerSideIsRoot",
     "6k1/pp3q1r/8/8/8/8/PPPP1Q1R/6K1 w - - 0 1",
     Black,
     false,
     0,
     {},
     2,
     25,
     -16},
    {"MorePawnsAndQueenlessRootBehind",
     "r5k1/ppppp3/5n2/8/8/8/PPPPPP2/3RR1K1 b - - 0 1",
     Black,
     false,
     0,
     {},
     2,
     45,
     -165},
    {"QueenlessRootTwoPawnsBehind",
     "r5k1/5p2/8/8/8/8/PPP5/4R1K1 w - - 0 1",
     Black,
     false,
     0,
     {},
     3,
     25,
     -64},
    {"QueenlessRootOnePawnBehind",
     "r5k1/5p2/8/8/8/8/PP6/4R1K1 w - - 0 1",
     Black,
     false,
     0,
     {},
     3,
     5,
     -37},
    {"GapOfSixtyIsNoAdvantage",
     "3r2k1/p7/5n2/8/8/8/8/3Q2K1 w - - 0 1",
     Black,
     false,
     0,
     {},
     2,
     5,
     -45},
    {"TwoMinorsAgainstRook",
     "3q1rk1/pp3ppp/2n5/2b5/8/8/PP3PPP/R2Q1RK1 w - - 0 1",
     White,
     false,
     0,
     {},
     1,
     -150,
     25},
    {"QueenAgainstRookAndKnight",
     "3r2k1/5ppp/5n2/8/8/8/5PPP/3QR1K1 b - - 0 1",
     Black,
     false,
     0,
     {},
     2,
     110,
     -164},
    {"PieceGivenAwaySinceRoot",
     "r5k1/5ppp/8/8/8/8/5PPP/4R1K1 w - - 0 1",
     White,
     false,
     315,
     {},
     3,
     -13,
     0},
    {"PieceGivenAwayWhileLosing",
     "r5k1/5ppp/8/8/8/8/5PPP/4R1K1 w - - 0 1",
     White,
     true,
     315,
     {},
     3,
     -17,
     0},
    {"BishopPairInLateEndgame",
     "6k1/8/3nn3/8/8/3BB3/8/6K1 w - - 0 1",
     White,
     false,
     0,
     {},
     3,
     20,
     0},
    {"BishopsInEndgame",
     "3r2k1/5ppp/2n1b3/8/2B5/4B3/5PPP/3R2K1 w - - 0 1",
     White,
     false,
     0,
     {},
     2,
     50,
     15},
    // Castling readiness.
    {"ReadyToCastle", CastleBase, White, false, 0, {}, 2, 0, -5},
    {"KingMovedSinceRoot", CastleBase, White, false, 0, {E1}, 2, -55, -5},
    {"KingsideCrowdedWithHoles",
     "r2qk2r/ppp2ppp/8/8/6P1/7P/PPP2P2/R3KQ1R w KQkq - 0 1",
     White,
     false,
     0,
     {},
     2,
     -14,
     -5},
    {"EnemyPawnFillsHole",
     "r2qk2r/ppp2p1p/8/8/3P4/6p1/PPP2P1P/R3K1QR w KQkq - 0 1",
     White,
     false,
     0,
     {},
     2,
     -6,
     -13},
    {"KingsideRookGone",
     "r2qk2r/ppp2ppp/8/8/8/8/PPP2PPP/R2QK1R1 w Qkq - 0 1",
     White,
     false,
     0,
     {},
     2,
     -25,
     -5},
    {"QueensideHoles",
     "r2qk2r/ppp2ppp/8/8/1P6/P7/2P2PPP/R2QK1R1 w Qkq - 0 1",
     White,
     false,
     0,
     {},
     2,
     -35,
     -5},
    {"BothRooksMovedSinceRoot", CastleBase, White, false, 0, {A1, H1}, 2, -55, -5},
    {"NotReadyAtRoot",
     "r2qk2r/ppp2ppp/8/8/8/8/PPP2PPP/R2QK2R w kq - 0 1",
     White,
     false,
     0,
     {},
     2,
     5,
     -5},
    {"NoEnemyQueen",
     "r3k2r/ppp2ppp/8/8/8/8/PPP2PPP/R2QK2R w KQkq - 0 1",
     White,
     false,
     0,
     {},
     2,
     115,
     -5},
};

class MaterialAdjustTest : public EvalTest, public testing::WithParamInterface<AdjustCase> {
  protected:
    // Loads the case, or its twin, and evaluates it for the side to move.
    void Run(bool twin) {
        const AdjustCase& c = GetParam();
        // XOR with 1 swaps White and Black, so the root side follows its pieces into the flipped
        // position.
        const int rootSide = twin ? c.rootSide ^ 1 : c.rootSide;
        Load(twin ? FlipFen(c.fen) : std::string(c.fen), rootSide, c.rootLosing);
        // Raises the root figure instead of taking a piece off the board. With 315 added, the root
        // side appears to have lost that much since the root although the position is unchanged.
        // It has to follow Load, because it adds to the value for the loaded position.
        MainEvaluator.RootPieceMaterial[rootSide] += c.rootPieceLost;
        // A copy, because the row is const and is used by both runs.
        std::vector<int> moved = c.moved;
        // XOR with 56 mirrors the rank and keeps the file, so E1 becomes E8 and H1 becomes H8.
        if (twin)
            for (int& sq : moved)
                sq ^= 56;
        // Must come before Evaluate, which reads the marks for the castling and development terms.
        MarkMoved(moved);
        MainEvaluator.Evaluate(MainPosition.SideToMove, ThreatAwareCall, -9999, 9999);
    }
};

TEST_P(MaterialAdjustTest, MatchesHandCountForBothColours) {
    const AdjustCase& c = GetParam();
    for (int twin = 0; twin < 2; ++twin) {
        SCOPED_TRACE(twin ? "colour-flipped twin" : "as given");
        Run(twin != 0);
        // The colour that now holds the pieces written as white in the row, so one pair of
        // expected values serves both runs.
        const int us = twin ? Black : White;
        EXPECT_EQ(MainEvaluator.Phase, c.phase);
        EXPECT_EQ(MainEvaluator.TotalPieceMaterial,
                  MainPosition.PieceMaterial[White] + MainPosition.PieceMaterial[Black]);
        EXPECT_EQ(MainEvaluator.MaterialAdjust[us], c.adjustWhite);
        EXPECT_EQ(MainEvaluator.MaterialAdjust[us ^ 1], c.adjustBlack);
        // The balance is stored from the view of the side to move, so it is own material minus the
        // opponent's.
        EXPECT_EQ(MainThread.MaterialAtPly[MainPosition.Ply],
                  MainPosition.Material[MainPosition.SideToMove]
                      - MainPosition.Material[MainPosition.SideToMove ^ 1]);
    }
}

// Googletest builds each test's name from the row's name, which must therefore be unique and
// contain only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Positions, MaterialAdjustTest, testing::ValuesIn(Cases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace tarvix
