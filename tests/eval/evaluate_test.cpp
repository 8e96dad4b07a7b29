// The evaluation framework: the knowledge-off exit, the tempo, the score cache with its key
// byte and threat rule, and the lazy exits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eval/eval.h"
#include "eval/eval_fixture.h"
#include "eval/evaluate.h"
#include "position/position.h"
#include "search/search.h"
#include "shell/shell.h"

namespace tarvix {
namespace {

constexpr int QuiescenceCall = -1;

using EvaluateTest = EvalTest;

// The framework's own rules show with the term groups weighted out: every component is then 0
// and a lazy return equals the full score.
void WeighTermsOut() {
    PawnStructureWeight = PassedPawnsWeight = KingSafetyWeight = 0;
    MobilityWeight = PiecesWeight = TacticsWeight = 0;
}

TEST_F(EvaluateTest, StartPositionScoresTheTempo) {
    for (int side = White; side <= Black; ++side) {
        Load(side == White ? StartFen : FlipFen(StartFen));
        EXPECT_EQ(MainEvaluator.Evaluate(side, ThreatAwareCall, -9999, 9999), 5) << "side " << side;
        EXPECT_EQ(MainEvaluator.Phase, 0);
        EXPECT_EQ(MainEvaluator.ThreatCode, ThreatQuiet);
        // Castling readiness and development cost both colours the same.
        EXPECT_EQ(MainEvaluator.MaterialAdjust[side] - MainEvaluator.MaterialAdjust[side ^ 1], 5);
    }
}

TEST_F(EvaluateTest, KnowledgeOffIsMaterialAloneAndLeavesTheCache) {
    struct Case {
        const char* fen;
        int whiteBalance;  // with the knowledge-off piece values
    };
    const Case cases[] = {
        {StartFen, 0},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RN1QKBNR w KQkq - 0 1", -330},
        {"r5k1/5p2/8/8/8/8/PPP5/4R1K1 w - - 0 1", 200},  // late endgame
    };
    KnowledgeOff = 1;  // before the set-up, which picks the piece values
    for (const Case& c : cases) {
        for (int side = White; side <= Black; ++side) {
            SCOPED_TRACE(c.fen);
            Load(c.fen);
            MainPosition.Ply = 3;
            MainEvaluator.ThreatCode = 99;
            EXPECT_EQ(MainEvaluator.Evaluate(side, ThreatAwareCall, -9999, 9999),
                      side == White ? c.whiteBalance : -c.whiteBalance);
            EXPECT_EQ(MainThread.MaterialAtPly[3],
                      side == White ? c.whiteBalance : -c.whiteBalance);
            EXPECT_EQ(MainEvaluator.ThreatCode, ThreatQuiet);
            EXPECT_EQ(Slot().keyByte, 255);
        }
    }
}

TEST_F(EvaluateTest, KeyByteHoldsSideAndCastlingReadiness) {
    struct Case {
        std::string fen;
        std::vector<int> moved;
        int keyByte;
    };
    const Case cases[] = {
        {StartFen, {}, 4 | 8 | 16 | 32},
        {FlipFen(StartFen), {}, 1 | 4 | 8 | 16 | 32},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w Kq - 0 1", {}, 4 | 32},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b - - 0 1", {}, 1},
        {StartFen, {E8}, 4 | 8},
        {StartFen, {E1, A8}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Load(c.fen);
        MarkMoved(c.moved);
        MainEvaluator.Evaluate(MainPosition.SideToMove, ThreatAwareCall, -9999, 9999);
        EXPECT_EQ(MainEvaluator.ScoreSlot, MainPosition.PositionKey % MainEvaluator.ScoreTableSize);
        EXPECT_EQ(Slot().keyByte, c.keyByte);
        EXPECT_EQ(Slot().lock, MainPosition.PositionLock);
    }
}

TEST_F(EvaluateTest, WarmCallRepeatsTheColdOne) {
    const char* fens[] = {
        StartFen, "r2q1rk1/ppp2ppp/2np4/2b1p3/2B1P3/2NPBN2/PPP2PPP/R2Q1RK1 b - - 0 1",
        "r5k1/5p2/8/8/8/8/PPP5/4R1K1 w - - 0 1",  // late endgame
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        Load(fen);
        const int cold =
            MainEvaluator.Evaluate(MainPosition.SideToMove, ThreatAwareCall, -9999, 9999);
        const int coldThreat = MainEvaluator.ThreatCode;
        ASSERT_EQ(Slot().lock, MainPosition.PositionLock);
        MainEvaluator.ThreatCode = 99;
        EXPECT_EQ(MainEvaluator.Evaluate(MainPosition.SideToMove, ThreatAwareCall, -9999, 9999),
                  cold);
        EXPECT_EQ(MainEvaluator.ThreatCode, coldThreat);
    }
}

TEST_F(EvaluateTest, MiddlegameHitAddsFreshAdjustments) {
    // Queen against rook, knight and pawn: the adjustments depend on which side is the root.
    WeighTermsOut();
    Load("3r2k1/p7/5n2/8/8/8/8/3Q2K1 w - - 0 1", White);
    const int cold = MainEvaluator.Evaluate(White, ThreatAwareCall, -9999, 9999);
    // The cache keeps the score without the adjustments: the material balance of 60 and the
    // hanging penalty of the queen that the rook attacks.
    EXPECT_EQ(Slot().score, 60 - 10);
    EXPECT_EQ(cold, 60 - 10 + 5);
    Slot().score = 60 + 37;  // stands in for the term groups' share

    SetRootContext(Black);  // black has no queen and less piece material: 5 - (-45)
    EXPECT_EQ(MainEvaluator.Evaluate(White, ThreatAwareCall, -9999, 9999), 97 + 50);
    MainEvaluator.RootPieceMaterial[Black] +=
        800;  // and has given away a rook and a bishop since the root
    MainThread.RootLosing = 1;
    EXPECT_EQ(MainEvaluator.Evaluate(White, ThreatAwareCall, -9999, 9999), 97 + 50 + 20);
}

TEST_F(EvaluateTest, LateEndgameHitIsCompleteAlready) {
    Load("r5k1/5p2/8/8/8/8/PPP5/4R1K1 w - - 0 1", White);
    const int cold = MainEvaluator.Evaluate(White, ThreatAwareCall, -9999, 9999);
    EXPECT_EQ(Slot().score, cold);
    EXPECT_EQ(Slot().threat, ThreatQuiet);

    // Evaluated afresh for the other root side the score would differ; the stored one wins.
    SetRootContext(Black);
    EXPECT_EQ(MainEvaluator.Evaluate(White, ThreatAwareCall, -9999, 9999), cold);
}

TEST_F(EvaluateTest, StoredPawnThreatLapsesWhenBetaIsClearedByAPawn) {
    struct Case {
        int stored;
        int betaBelowResult;
        int reported;
    };
    const Case cases[] = {
        {ThreatHangingPawns, 100, ThreatQuiet},
        {ThreatHangingPawns, 99, ThreatHangingPawns},
        {40, 100, ThreatQuiet},
        {40, 99, 40},
        {ThreatEnPrise, 100, ThreatEnPrise},
        {ThreatOpponentOnly, 200, ThreatOpponentOnly},
    };
    Load(StartFen);
    MainEvaluator.Evaluate(White, ThreatAwareCall, -9999, 9999);
    Slot().score = 120;  // the hit then returns 120 + 5
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "stored " << c.stored << ", beta " << c.betaBelowResult << " below");
        Slot().threat = static_cast<uint8_t>(c.stored);
        const int beta = 125 - c.betaBelowResult;
        EXPECT_EQ(MainEvaluator.Evaluate(White, QuiescenceCall, beta - 1, beta), 125);
        EXPECT_EQ(MainEvaluator.ThreatCode, c.reported);
    }
}

struct LazyCase {
    const char* name;
    int iteration;
    int side;
    int kind;
    int alphaFromScore;  // the window, relative to the full score
    int betaFromScore;
    bool lazy;
};

// White is a queen up.
constexpr const char* QueenUp = "rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

const LazyCase LazyCases[] = {
    {"FirstIterationHigh", 1, White, QuiescenceCall, -300, -251, false},
    {"FirstIterationLow", 1, Black, QuiescenceCall, 251, 300, false},
    {"HighQuiescence", 2, White, QuiescenceCall, -300, -251, true},
    {"HighThreatAwareQuiet", 2, White, ThreatAwareCall, -300, -251, true},
    {"HighByTheMarginOnly", 2, White, QuiescenceCall, -300, -250, false},
    {"Low", 2, Black, QuiescenceCall, 251, 300, true},
    {"LowByTheMarginOnly", 2, Black, QuiescenceCall, 250, 300, false},
    {"InsideTheWindow", 5, White, QuiescenceCall, -10, 10, false},
};

class LazyExitTest : public EvalTest, public testing::WithParamInterface<LazyCase> {};

// A lazy return equals the full score with the terms weighted out, so whether the exit was
// taken shows in the cache: only a full evaluation stores.
TEST_P(LazyExitTest, TakenOnlyFromTheSecondIterationOutsideTheMargin) {
    const LazyCase& c = GetParam();
    WeighTermsOut();
    Load(QueenUp, White);
    const int full = MainEvaluator.Evaluate(c.side, ThreatAwareCall, -9999, 9999);
    MainEvaluator.ClearScoreTable();
    MainThread.Iteration = static_cast<int8_t>(c.iteration);
    const int result =
        MainEvaluator.Evaluate(c.side, c.kind, full + c.alphaFromScore, full + c.betaFromScore);
    EXPECT_EQ(Slot().keyByte == 255, c.lazy);
    if (!c.lazy) {  // a lazy return adds the king-safety estimate instead of the terms
        EXPECT_EQ(result, full);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, LazyExitTest, testing::ValuesIn(LazyCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(EvaluateTest, ThreatAwareLazyExitYieldsToAnEnPrisePiece) {
    // White is a queen up but its knight on d5 stands attacked by a pawn.
    WeighTermsOut();
    Load("rnb1kbnr/pppp1ppp/4p3/3N4/8/8/PPPPPPPP/R1BQKBNR w KQkq - 0 1", White);
    const int full = MainEvaluator.Evaluate(White, ThreatAwareCall, -9999, 9999);
    MainThread.Iteration = 2;
    // The lazy score (material, pawns, adjustments and the king-safety estimate) comes back
    // from a quiescence call far above its window.
    MainEvaluator.ClearScoreTable();
    const int lazyBase = MainEvaluator.Evaluate(White, QuiescenceCall, -9999, -9998);
    struct Case {
        int gap;  // how far the score clears beta beyond the margin
        bool lazy;
    };
    // Gaps above 300 count as 500, which the knight does not exceed.
    for (const Case& c : {Case{10, false}, Case{300, false}, Case{301, true}}) {
        SCOPED_TRACE(c.gap);
        MainEvaluator.ClearScoreTable();
        const int beta = lazyBase - 250 - c.gap;
        const int result = MainEvaluator.Evaluate(White, ThreatAwareCall, beta - 1, beta);
        EXPECT_EQ(Slot().keyByte == 255, c.lazy);
        if (!c.lazy) {  // the full evaluation then sets the code
            EXPECT_EQ(result, full);
            EXPECT_EQ(MainEvaluator.ThreatCode, ThreatEnPrise);
        }
    }
    MainEvaluator.ClearScoreTable();
    MainEvaluator.Evaluate(White, QuiescenceCall, lazyBase - 551,
                           lazyBase - 550);  // the 300 case above
    EXPECT_EQ(Slot().keyByte, 255) << "a quiescence call does not look for threats";
}

}  // namespace
}  // namespace tarvix
