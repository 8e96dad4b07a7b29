// The threat check behind the threat-aware lazy exit, and the front pawn of a file.
#include <gtest/gtest.h>

#include <string>

#include "eval/eval.h"
#include "eval/eval_fixture.h"
#include "position/position.h"
#include "search/search.h"

namespace tarvix {
namespace {

// Runs each position of a table through the evaluator's threat check for White, then its
// colour-flipped twin for Black, and expects the same number from both. A separate test asks for
// the foremost pawn of several files on one board. The evaluator answers for the position loaded
// last, so Load comes before the calls.
struct ThreatCase {
    // Becomes part of the GoogleTest name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* fen;
    // What the win has to make up, taken in steps: a knight still covers 300, but 301 counts as
    // 500 and gives 0. A rook covers 400, while 501 counts as 900 and is too much.
    int gap;
    int expected;
};

// Near-twin rows isolate one condition. A pawn on d3 defends the bishop on e4 and turns 31 into 0;
// so does a rook on f1, which joins the king in guarding f2, or taking the rook off b8.
const ThreatCase ThreatCases[] = {
    {"KnightAttackedByPawn", "4k3/8/4p3/3N4/8/8/8/4K3 w - - 0 1", 0, 31},
    {"KnightWorthMoreThanGap", "4k3/8/4p3/3N4/8/8/8/4K3 w - - 0 1", 300, 31},
    {"GapPastThreeHundredCountsAsFiveHundred", "4k3/8/4p3/3N4/8/8/8/4K3 w - - 0 1", 301, 0},
    {"RookAttackedByKnight", "4k3/8/8/2n5/8/1R6/8/4K3 w - - 0 1", 400, 31},
    {"GapPastFiveHundredCountsAsNineHundred", "4k3/8/8/2n5/8/1R6/8/4K3 w - - 0 1", 501, 0},
    {"UndefendedBishopAttackedByRook", "4k3/8/8/8/1r2B3/8/8/4K3 w - - 0 1", 0, 31},
    {"PawnDefendedBishopAttackedByRook", "4k3/8/8/8/1r2B3/3P4/8/4K3 w - - 0 1", 0, 0},
    {"QueenReachesWeakSquareByKing", "1r4k1/8/1q6/8/8/8/5PPP/R5K1 w - - 0 1", 0, 31},
    {"SquareByKingDefendedTwice", "1r4k1/8/1q6/8/8/8/5PPP/5RK1 w - - 0 1", 0, 0},
    {"LoneQueenIsNoKingThreat", "6k1/8/1q6/8/8/8/5PPP/R5K1 w - - 0 1", 0, 0},
};

class ThreatCheckTest : public EvalTest, public testing::WithParamInterface<ThreatCase> {};

TEST_P(ThreatCheckTest, FindsWhatCanBeWon) {
    const ThreatCase& c = GetParam();
    Load(c.fen);
    EXPECT_EQ(MainEvaluator.ThreatCheck(White, c.gap), c.expected);
    Load(FlipFen(c.fen));
    EXPECT_EQ(MainEvaluator.ThreatCheck(Black, c.gap), c.expected) << "colour-flipped twin";
}

INSTANTIATE_TEST_SUITE_P(Positions, ThreatCheckTest, testing::ValuesIn(ThreatCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

using FrontPawnTest = EvalTest;

TEST_F(FrontPawnTest, IsTheMostAdvancedPawnOfTheFile) {
    // White: e2 and e4 doubled, lone c3; black: e7 and e5 doubled, lone g6, tripled a-pawns.
    Load("4k3/p3p3/p5p1/p3p3/4P3/2P5/4P3/4K3 w - - 0 1");
    struct Case {
        int side;
        int file;
        int square;
    };
    // Foremost is seen from the pawn's own side: the higher rank for White, e4 over e2, and the
    // lower for Black, a5 over a6 and a7.
    const Case cases[] = {
        {White, 4, E4}, {White, 2, C3}, {Black, 4, E5}, {Black, 6, G6}, {Black, 0, A5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MainEvaluator.FrontPawnSquare(c.side, c.file), c.square)
            << c.side << " file " << c.file;
        // The rank is the board's own for both colours, not mirrored for Black.
        EXPECT_EQ(MainEvaluator.FrontPawnRank(c.side, c.file), RankOf(c.square));
    }
}

}  // namespace
}  // namespace tarvix
