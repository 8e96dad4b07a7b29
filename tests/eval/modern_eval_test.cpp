// The modern evaluation: colour-blind, equal to the sum its trace reports, scaled by the weight
// options, and counting each term where the position shows it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "eval/eval.h"
#include "eval/eval_fixture.h"
#include "eval/evaluate.h"
#include "eval/modern/modern.h"
#include "eval/modern/params.h"
#include "position/position.h"
#include "search/search.h"

namespace tarvix {
namespace {

// Openings, middlegames with either castling, attacks on the king, passed pawns, piece endings,
// pawn endings and lopsided material.
const char* const VariedFens[] = {
    StartFen,
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r2q1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R2QK2R w KQ - 0 9",
    "2r2rk1/1bqnbppp/p2ppn2/1p6/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 0 14",
    "8/5pk1/6p1/3R4/1r6/6P1/5PK1/8 b - - 0 40",
    "8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 50",
    "6k1/5ppp/8/8/8/8/1B3PPP/6K1 w - - 0 30",
    "r1bq1rk1/pp3ppp/2n5/3p2NQ/2PP4/3B4/P4PPP/R4RK1 w - - 0 1",
    "r1b2rk1/ppqn1ppp/2p5/7Q/8/2N4R/PPP2PPP/R1B3K1 w - - 0 1",
    "r1bqk2r/pppp1pbp/5np1/4n3/8/2N5/PPPP1PPP/R1BQR1K1 w kq - 0 1",
    "r2qk2r/ppp2ppp/2n5/3np3/8/5N2/PPPP1PPP/RNBQR1K1 b kq - 1 6",
    "2r2rk1/1p3ppp/p1n5/3Np3/4P3/1P6/P4PPP/2R2RK1 w - - 0 1",
    "2rr2k1/pp2qppp/8/8/8/8/PP2QPPP/2RR2K1 w - - 0 1",
    "3rq1k1/pp3ppp/2n5/3P4/2B5/8/PP2QPPP/3R2K1 w - - 0 1",
    "2r3k1/5ppp/8/8/2b5/8/5PPP/3Q2K1 w - - 0 1",
    "3q2k1/1R3ppp/8/8/8/8/r4PPP/3R1QK1 w - - 0 1",
    "2kr3r/ppp2ppp/2n5/4P3/5B2/8/PPP2PPP/2KR3R b - - 0 1",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2",
    "rnbqkb1r/ppp2ppp/4pn2/3p4/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 2 4",
    "8/P7/8/8/8/5k2/6p1/4K3 b - - 0 1",
    "8/8/1p6/p1p5/P1P2k2/1P6/5K2/8 w - - 0 1",
    "4k3/8/8/8/8/8/8/4KBN1 w - - 0 1",
    "4k3/pppppppp/8/8/8/8/8/4K3 w - - 0 1",
    "1k6/8/8/3q4/8/8/8/QK6 w - - 0 1",
    "r5k1/6pp/8/8/8/8/6PP/1R4K1 b - - 0 1",
    "3r1rk1/p4ppp/1p6/2pPn3/2P1N3/1P3P2/P5PP/3R1RK1 w - - 0 1",
    "6k1/1p3pp1/p1b4p/8/2P5/1P3NP1/P4P1P/6K1 w - - 0 1",
    "r1b1kb1r/pp1n1ppp/1qn1p3/3pP3/3P4/P1N2N2/1P3PPP/R1BQKB1R w KQkq - 1 9",
    "8/8/8/3k4/8/3K4/3P4/8 w - - 0 1",
};

// Fixture for tests of the modern profile. Evaluate reaches the modern evaluation through the
// ModernProfile switch, while several tests also call EvaluateModernPosition directly on the
// position that was just loaded and compare the two.
class ModernEvalTest : public EvalTest {
  protected:
    void SetUp() override {
        EvalTest::SetUp();
        // Set after the base fixture has done its own setup and before a test evaluates anything.
        ModernProfile = 1;
    }
    // The profile and the weights are globals that outlive a test, so a value left behind would
    // change the scores of whichever test runs next in the same process.
    void TearDown() override {
        ModernProfile = 0;
        AggressiveStyle = 0;
        // 100 percent is the neutral weight, at which a term counts in full.
        PawnStructureWeight = PassedPawnsWeight = KingSafetyWeight = 100;
        MobilityWeight = PiecesWeight = TacticsWeight = 100;
        EvalTest::TearDown();
    }
    // Returns the score for the side to move and leaves the position in MainPosition, where
    // callers read it again. It clears no cache itself: the pawn cache test needs the first
    // position's entry to survive until the second is evaluated.
    int EvaluateFen(const std::string& fen) {
        Load(fen);
        return MainEvaluator.Evaluate(MainPosition.SideToMove, ThreatAwareCall, -9999, 9999);
    }
    // Starts zeroed in each test, because googletest constructs a new fixture object for every
    // one.
    ModernTrace trace{};
};

TEST_F(ModernEvalTest, FlippedPositionScoresTheSameForTheOtherSide) {
    for (const char* fen : VariedFens) {
        const std::string flipped = FlipFen(fen);
        // The two scores are equal without a change of sign, because flipping also swaps the side
        // to move and each score is given from that side's view.
        EXPECT_EQ(EvaluateFen(fen), EvaluateFen(flipped)) << fen << "\n" << flipped;
    }
}

// Checks two things per position: the direct call with a trace gives the same score as Evaluate,
// and the score can be rebuilt from the traced counts and the parameters alone. A term that is
// scored but not traced, or traced under another parameter, breaks the second check.
TEST_F(ModernEvalTest, TraceAddsUpToTheScore) {
    struct Weights {
        // Percentages, one for each group of terms.
        int32_t pawnStructure, passed, kingSafety, mobility, pieces, tactics;
        uint8_t aggressive;
    };
    // The defaults, and uneven weights that would show a term in the wrong group.
    const Weights settings[] = {{100, 100, 100, 100, 100, 100, 0}, {40, 170, 250, 60, 0, 130, 1}};
    // The uneven set makes a misplaced term visible: a passed pawn term counted under pawn
    // structure would be weighted 40 percent instead of 170, and one counted under pieces would
    // vanish.
    for (const Weights& w : settings) {
        PawnStructureWeight = w.pawnStructure;
        PassedPawnsWeight = w.passed;
        KingSafetyWeight = w.kingSafety;
        MobilityWeight = w.mobility;
        PiecesWeight = w.pieces;
        TacticsWeight = w.tactics;
        AggressiveStyle = w.aggressive;
        // Options change between searches; a search starts with the evaluation's cache empty,
        // so no score of the last weights is answered.
        MainThread.NewSearch();
        for (const char* fen : VariedFens) {
            const int score = EvaluateFen(fen);
            const int side = MainPosition.SideToMove;
            // Evaluates the position EvaluateFen has just loaded, this time filling the trace.
            EXPECT_EQ(EvaluateModernPosition(MainPosition, side, &trace), score) << fen;
            // Works in floating point and from white's view, hence the sign change below when
            // black is to move. If the blend is -12.7, the evaluation returns -12, which is 0.7
            // away and within the tolerance of 1.
            const double traced = TracedScore(trace, ModernParams);
            // The evaluation rounds the blend toward zero.
            EXPECT_NEAR(side == White ? traced : -traced, score, 1.0) << fen;
        }
    }
}

// Positions with the same pawns: the second is answered from the pawn cache, which must keep
// only what the pawns alone decide (not the kings' distances to a passer or its blocker).
TEST_F(ModernEvalTest, PawnCacheKeepsOnlyWhatThePawnsDecide) {
    // In the first pair only the kings move, in the second a knight steps in front of the d5
    // passer and black is to move, and in the third both the kings and the pieces differ.
    const char* const pairs[][2] = {
        {"4k3/8/8/3P4/8/8/8/4K3 w - - 0 1", "8/8/8/3P4/3K4/8/8/k7 w - - 0 1"},
        {"4k3/8/8/3P4/8/8/8/4K3 w - - 0 1", "4k3/8/3n4/3P4/8/8/8/4K3 b - - 0 1"},
        {"r3k2r/pp3ppp/8/3p4/8/8/PP3PPP/R3K2R w - - 0 1",
         "2k4r/pp3ppp/8/3p4/4n3/2N5/PP3PPP/5RK1 w - - 0 1"},
    };
    for (const auto& pair : pairs) {
        // Run only to fill the pawn cache, so its score is dropped.
        EvaluateFen(pair[0]);
        const int cached = EvaluateFen(pair[1]);
        // The direct call on the same position is the reference. Anything about kings or blockers
        // carried over from the first position would make the cached score differ.
        EXPECT_EQ(cached, EvaluateModernPosition(MainPosition, MainPosition.SideToMove)) << pair[1];
    }
}

// White has three pawns and a knight more, and black is to move, so the expected balance is
// black's material minus white's, a negative number.
TEST_F(ModernEvalTest, KnowledgeOffLeavesTheMaterialBalance) {
    KnowledgeOff = 1;
    const int score = EvaluateFen("4k3/8/8/8/8/8/PPP5/1N2K3 b - - 0 1");
    EXPECT_EQ(score, MainPosition.Material[Black] - MainPosition.Material[White]);
}

struct ScaleCase {
    const char* fen;
    // Expected share of the score that is kept: FullScale leaves it whole and 0 reduces it to
    // nothing.
    int scale;
};

TEST_F(ModernEvalTest, EndingsTheSideAheadRarelyWinsAreScaledDown) {
    const ScaleCase cases[] = {
        {"4k3/8/8/8/8/8/8/2N1K3 w - - 0 1", 0},                    // a lone minor
        {"4k3/4b3/8/8/8/8/8/1R2K3 w - - 0 1", FullScale / 4},      // rook against bishop
        {"4k3/1b3p2/8/8/8/8/2P5/2B1K3 w - - 0 1", FullScale / 2},  // opposite bishops
        {"4k3/2b2p2/8/8/8/8/2P5/2B1K3 w - - 0 1", FullScale},      // bishops of one shade
        {"4k3/8/8/8/8/8/2P5/2N1K3 w - - 0 1", FullScale},          // a minor and a pawn
    };
    for (const ScaleCase& c : cases) {
        Load(c.fen);
        // Asks for white's view whoever is to move, so the traced score can be compared below
        // without changing its sign.
        const int score = EvaluateModernPosition(MainPosition, White, &trace);
        EXPECT_EQ(trace.scale, c.scale) << c.fen;
        EXPECT_NEAR(TracedScore(trace, ModernParams), score, 1.0) << c.fen;
    }
}

struct TermCase {
    const char* name;
    const char* fen;
    // Index into the trace's counts, often a base plus an offset. For terms by rank the offset
    // counts from 0 at the pawn's own first rank, so a pawn on its sixth rank uses + 5, for black
    // as for white.
    int param;
    int count;  // white's occurrences minus black's
};

// The sign follows the side a term is charged or credited to. Threat terms belong to the owner of
// the attacked piece: white's knight hit by a pawn gives 1, black's hanging rook -1. King zone
// attacks belong to the attacker, so black's queen on b2 gives -1. Some counts are distances: from
// h8 to a4, the stop square of the a3 pawn, is 7 king moves.
const TermCase TermCases[] = {
    {"PassedPawnOnTheSixth", "4k3/8/4P3/8/8/8/8/4K3 w - - 0 1", ParamPassedRank + 5, 1},
    {"BlackPassedPawnOnItsSixth", "4k3/8/8/8/8/4p3/8/4K3 w - - 0 1", ParamPassedRank + 5, -1},
    {"PawnFacingAnEnemyPawnIsNotPassed", "4k3/3p4/8/8/8/8/4P3/4K3 w - - 0 1", ParamPassedRank + 1,
     0},
    {"EnemyKingDistanceToTheStopSquare", "7k/8/8/8/8/P7/8/4K3 w - - 0 1", ParamPasserEnemyKing + 2,
     7},
    {"BlockedPasser", "4k3/8/4n3/4P3/8/8/8/4K3 w - - 0 1", ParamPasserBlocked + 4, 1},
    {"DoubledPawns", "4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1", ParamDoubledPawn, 1},
    {"IsolatedPawns", "4k3/pp6/8/8/8/8/P1P5/4K3 w - - 0 1", ParamIsolatedPawn, 2},
    {"BackwardPawn", "4k3/8/8/4p3/4P3/3P4/8/4K3 w - - 0 1", ParamBackwardPawn, 1},
    {"BishopPair", "2b1k3/8/8/8/8/8/8/2B1KB2 w - - 0 1", ParamBishopPair, 1},
    {"RookOnOpenFile", "4k3/ppp5/8/8/8/8/PPP5/3RK3 w - - 0 1", ParamRookOpenFile, 1},
    {"RookOnSemiOpenFile", "4k3/pppp4/8/8/8/8/PP6/2R1K3 w - - 0 1", ParamRookSemiOpenFile, 1},
    {"KnightAttackedByPawn", "4k3/8/3p4/4N3/8/8/8/4K3 w - - 0 1", ParamPawnThreat, 1},
    {"QueenAttackedByKnight", "4k3/8/8/3n4/5Q2/8/8/4K3 w - - 0 1", ParamMinorThreat + 1, 1},
    {"HangingRook", "4k3/8/8/3r4/8/1B6/8/4K3 w - - 0 1", ParamHanging + 3, -1},
    {"KnightMobilityInTheCorner", "4k3/8/8/8/8/8/8/N3K3 w - - 0 1", ParamKnightMobility + 2, 1},
    {"BareKingMissesItsShelter", "6k1/5ppp/8/8/8/8/8/6K1 w - - 0 1", ParamShieldMissing, 3},
    {"WhiteShelterPawnPushed", "6k1/5ppp/8/8/8/6P1/5P1P/6K1 w - - 0 1", ParamShieldRank3, 1},
    {"QueenOnTheKingZone", "6k1/5ppp/8/8/8/8/1q3PPP/6K1 w - - 0 1", ParamKingZoneAttack + 3, -1},
    {"SupportedKnightOutpost", "4k3/8/8/3N4/4P3/8/8/4K3 w - - 0 1", ParamOutpost, 1},
    {"UnsupportedBishopOutpost", "4k3/8/3B4/8/8/8/8/4K3 w - - 0 1", ParamOutpost + 3, 1},
    {"NoOutpostWhereAPawnCanChase", "4k3/2p5/8/3N4/4P3/8/8/4K3 w - - 0 1", ParamOutpost, 0},
    {"RookOnTheSeventh", "4k3/pR6/8/8/8/8/8/4K3 w - - 0 1", ParamRookSeventh, 1},
    {"SafeRookCheck", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", ParamSafeCheck + 2, 1},
    {"SafeCheckAddsDanger", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", ParamKingDanger + 3, 1},
    {"GuardedCheckIsNotSafe", "3rk3/8/8/8/8/8/8/R3K3 w - - 0 1", ParamSafeCheck + 2, 0},
    {"PasserWithASafePath", "k7/8/4P3/8/8/8/8/4K3 w - - 0 1", ParamPasserSafePath + 5, 1},
    {"PasserWithAGuardedPath", "3k4/8/4P3/8/8/8/8/4K3 w - - 0 1", ParamPasserSafePath + 5, 0},
    {"GuardedPathIsStillFree", "3k4/8/4P3/8/8/8/8/4K3 w - - 0 1", ParamPasserFreePath + 5, 1},
    {"PawnStormOnTheKing", "6k1/8/8/8/8/6p1/5PPP/6K1 w - - 0 1", ParamPawnStorm + 5, 1},
    {"PawnOnTheBishopsShade", "4k3/8/8/8/8/8/3P4/2B1K3 w - - 0 1", ParamBishopPawns, 1},
    {"KnightTimesPawns", "4k3/8/8/8/8/8/PP6/1N2K3 w - - 0 1", ParamKnightPawns, 2},
    {"KnightFarFromItsKing", "4k3/8/8/8/8/8/8/N3K3 w - - 0 1", ParamKingProtector, 4},
    {"SquaresOnlyTheKingGuards", "4k3/8/8/8/8/8/8/3RK3 w - - 0 1", ParamWeakZoneSquare, 2},
    {"KingNearThePawns", "4k3/8/8/8/8/8/P7/4K3 w - - 0 1", ParamKingPawnDistance + 4, 1},
};

// Inherits the setup and teardown above, so each row runs with the modern profile and leaves the
// weights at 100.
class ModernTermTest : public ModernEvalTest, public testing::WithParamInterface<TermCase> {};

TEST_P(ModernTermTest, CountsTheTermWhereThePositionShowsIt) {
    const TermCase& c = GetParam();
    Load(c.fen);
    // Only the trace matters here, so the returned score is ignored.
    EvaluateModernPosition(MainPosition, MainPosition.SideToMove, &trace);
    // Counts are stored already multiplied by the percentage weight. The IsolatedPawns row has
    // white's a2 and c2 isolated and none of black's, a count of 2, so the trace must hold 200.
    EXPECT_EQ(trace.count[c.param], 100 * c.count);  // weights at 100 percent
}

INSTANTIATE_TEST_SUITE_P(Terms, ModernTermTest, testing::ValuesIn(TermCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace tarvix
