// The evaluation is colour-blind: the colour-flipped position (ranks mirrored, colours, side to
// move and root side swapped) scores the same for the other side, except where black's tables
// or rules are deliberately not the mirror of white's.
#include <gtest/gtest.h>

#include <string>

#include "eval/eval.h"
#include "eval/eval_fixture.h"
#include "eval/evaluate.h"
#include "position/position.h"
#include "search/search.h"

namespace tarvix {
namespace {

struct MirrorCase {
    const char* name;
    const char* fen;
    int difference;  // flipped score minus original score, each for its side to move
};

// Positions in phases 0 to 2 where no piece of black's stands on or reaches a square whose
// black table entry is not the mirror of white's.
const MirrorCase SymmetricCases[] = {
    {"StartPosition", StartFen, 0},
    {"EnglishSymmetrical", "r1bqk1nr/pp1pppbp/2n3p1/2p5/2P5/2N3P1/PP1PPPBP/R1BQK1NR w KQkq - 2 5",
     0},
    {"ClosedCentreBothCastledShort",
     "r1bq1rk1/pp2bppp/2n2n2/2pp4/2PP4/2N2N2/PP2BPPP/R1BQ1RK1 w - - 0 8", 0},
    {"OppositeWings", "r1b2rk1/pp1qbppp/2n2n2/2pp4/2PP4/2N1BN2/PPQ1BPPP/2KR3R w - - 0 1", 0},
    {"AttackOnH7", "r1bq1rk1/pp3ppp/2n5/3p2NQ/2PP4/3B4/P4PPP/R4RK1 w - - 0 1", 0},
    {"KingUnderAttack", "r1b2rk1/ppqn1ppp/2p5/7Q/8/2N4R/PPP2PPP/R1B3K1 w - - 0 1", 0},
    {"QueenBishopBattery", "r1b2rk1/ppp2ppp/2n5/3q4/2PP4/3B4/P1Q2PPP/R1B2RK1 w - - 0 1", 0},
    {"KnightPinnedToTheKing", "r1bqk2r/pppp1pbp/5np1/4n3/8/2N5/PPPP1PPP/R1BQR1K1 w kq - 0 1", 0},
    {"KnightsPinnedToTheQueens",
     "r2qkb1r/ppp1pppp/2n2n2/3p2B1/3P2b1/2N2N2/PPP1PPPP/R2QKB1R w KQkq - 4 5", 0},
    {"QueensInTheCentre", "r1b1k2r/pppp1ppp/2n2n2/4q3/4Q3/2N2N2/PPPP1PPP/R1B1K2R w KQkq - 0 1", 0},
    {"HangingKnight", "r2qk2r/ppp2ppp/2n5/3np3/8/5N2/PPPP1PPP/RNBQR1K1 b kq - 1 6", 0},
    {"KnightOutpostOnD5", "2r2rk1/1p3ppp/p1n5/3Np3/4P3/1P6/P4PPP/2R2RK1 w - - 0 1", 0},
    {"MiddlegameWithoutBishops", "r2q1rk1/pp3ppp/2n5/2pp4/2PP4/5N2/PP3PPP/R2Q1RK1 w - - 0 1", 0},
    {"QueensRooksAndKnights", "r4rk1/pp1q1ppp/2n5/2pp4/2PP4/2N5/PP1Q1PPP/R4RK1 w - - 0 1", 0},
    {"DoubledRooksOnTheCFile", "2rr2k1/pp2qppp/8/8/8/8/PP2QPPP/2RR2K1 w - - 0 1", 0},
    {"PassedPawnOnD5", "3rq1k1/pp3ppp/2n5/3P4/2B5/8/PP2QPPP/3R2K1 w - - 0 1", 0},
    {"QueenAgainstRookAndBishop", "2r3k1/5ppp/8/8/2b5/8/5PPP/3Q2K1 w - - 0 1", 0},
    {"RooksOnTheSeventh", "3q2k1/1R3ppp/8/8/8/8/r4PPP/3R1QK1 w - - 0 1", 0},
    {"TrappedBishopOnA7", "r4rk1/Bpp2ppp/1p6/8/8/8/PPP2PPP/R4RK1 w - - 0 1", 0},
    {"EndgameBishopsAndKnights", "3r2k1/5ppp/2n1b3/8/8/2N1B3/5PPP/3R2K1 w - - 0 1", 0},
    {"QueensideCastledEndgame", "2kr3r/ppp2ppp/2n5/4P3/5B2/8/PPP2PPP/2KR3R b - - 0 1", 0},
};

// Each position shows one of the places where black's tables or rules differ from white's;
// the difference is that of the flipped position, where black holds white's pieces.
const MirrorCase AsymmetricCases[] = {
    // Black's ActivityTable has 15 on a3 where white's a6 has 10: the flipped knight on a3
    // starts from 15 and its mobility sum reaches 110 instead of 105.
    {"ActivityOnA3", "4nk2/7q/N7/8/8/8/8/3QK3 w - - 0 1", 1},
    // The same for the e2 bishop seeing a6.
    {"ActivityOnA3Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
     1},
    // Black's KnightTable has -18 on h7 where white's h2 has -14.
    {"KnightTableH7", "3qk3/8/8/8/8/8/7N/3QK3 w - - 0 1", -4},
    // Black's QueenTable has 3 on b2 and g2 (white's b7 and g7: 1), 4 on b3 and g3 (white's b6
    // and g6: 3).
    {"QueenTableG2", "k2q4/6Q1/8/8/8/8/8/4K3 w - - 0 1", 2},
    {"QueenTableG3", "k2q4/8/5nQ1/8/8/8/8/4K3 w - - 0 1", 1},
    // The outpost test looks two squares ahead except for white beyond e4 and black below d5:
    // white's f4 knight keeps its outpost, black's f5 knight loses it to the g2 pawn; for c4
    // and c5 it is the other way round.
    {"OutpostFarSquareF4", "3qk3/6p1/8/8/5N2/6P1/8/3QK3 w - - 0 1", -4},
    {"OutpostFarSquareC4", "3qk3/1p6/8/8/2N5/1P6/8/3QK3 w - - 0 1", 4},
    // Black's StopTable has -4 on d6 and e6 where white's d3 and e3 have -3: the e6 pawn's stop
    // square e5 is held by the d4 pawn.
    {"StopTableE6", "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4", -1},
};

class MirrorTest : public EvalTest, public testing::WithParamInterface<MirrorCase> {
  protected:
    int EvaluateFresh(const std::string& fen) {
        Load(fen);
        MainEvaluator.ClearScoreTable();
        MainEvaluator.ClearPawnTable();
        return MainEvaluator.Evaluate(MainPosition.SideToMove, ThreatAwareCall, -9999, 9999);
    }
};

TEST_P(MirrorTest, FlippedPositionScoresTheSame) {
    const MirrorCase& c = GetParam();
    const int original = EvaluateFresh(c.fen);
    const int phase = MainEvaluator.Phase;
    const int threat = MainEvaluator.ThreatCode;
    const int flipped = EvaluateFresh(FlipFen(c.fen));
    EXPECT_EQ(MainEvaluator.Phase, phase);
    EXPECT_LT(phase, 3) << "the late endgame is scored elsewhere";
    EXPECT_EQ(flipped - original, c.difference) << c.fen;
    EXPECT_EQ(MainEvaluator.ThreatCode, threat);
}

INSTANTIATE_TEST_SUITE_P(Symmetric, MirrorTest, testing::ValuesIn(SymmetricCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
INSTANTIATE_TEST_SUITE_P(Asymmetric, MirrorTest, testing::ValuesIn(AsymmetricCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace tarvix
