// Late endgames with pieces and pawns: the deficit, the lazy exit, the threat code, the weights,
// the rook's late-endgame terms and the recognisers for particular endings, each also for the
// colour-flipped position.
#include <gtest/gtest.h>

#include <string>

#include "eval/eval.h"
#include "eval/eval_fixture.h"
#include "eval/evaluate.h"
#include "eval/kingsafety.h"
#include "position/position.h"
#include "search/search.h"
#include "shell/shell.h"

namespace tarvix {
namespace {

constexpr int QuiescenceCall = -1;

class PieceEndingTest : public EvalTest {
  protected:
    // A full evaluation of fen for its side to move, from empty caches.
    int EvaluateFresh(const std::string& fen) {
        Load(fen);
        MainEvaluator.ClearScoreTable();
        MainEvaluator.ClearPawnTable();
        const int score =
            MainEvaluator.Evaluate(MainPosition.SideToMove, ThreatAwareCall, -9999, 9999);
        EXPECT_EQ(MainEvaluator.Phase, 3) << fen;
        EXPECT_EQ(MainEvaluator.EvalExit, ExitLateEndgame) << fen;
        return score;
    }
    // What the totals left by the evaluation add up to: the score before an ending rule scaled
    // it (the rules scale the score, not the totals).
    static int Totals() {
        const int side = MainPosition.SideToMove;
        return MainPosition.Material[side] - MainPosition.Material[side ^ 1]
               + MainEvaluator.PositionalTotal[side] - MainEvaluator.PositionalTotal[side ^ 1];
    }
};

// Both colours' fen, each for its own side to move.
std::string Twin(const char* fen, bool flipped) {
    return flipped ? FlipFen(fen) : std::string(fen);
}

// The case's name, with "Flipped" for the colour-flipped twin.
template <typename Case>
std::string TwinName(const testing::TestParamInfo<std::tuple<Case, bool>>& testCase) {
    return std::string(std::get<0>(testCase.param).name)
           + (std::get<1>(testCase.param) ? "Flipped" : "");
}

// ---- Endings whose rule scales or replaces the whole score ----

struct ScaledCase {
    const char* name;
    const char* fen;
    enum { Capped, Zero, Halved, ThreeQuarters, Exact } rule;
    int exact;  // the score for Exact
};

const ScaledCase ScaledCases[] = {
    // A lone knight cannot win against two pawns: its side's score is capped at 0.
    {"KnightAgainstTwoPawns", "4k3/pp6/8/8/8/8/8/3NK3 w - - 0 1", ScaledCase::Capped, 0},
    {"KnightAgainstTwoPawnsBlackToMove", "4k3/pp6/8/8/8/8/8/3NK3 b - - 0 1", ScaledCase::Capped, 0},
    {"BishopAgainstRacingPawns", "8/8/8/8/1k6/8/pp6/4K2B w - - 0 1", ScaledCase::Capped, 0},
    // The light-squared bishop cannot drive the king from h8, which stands next to the path.
    {"WrongBishopKingNextToThePath", "8/6k1/8/7P/8/2K5/8/5B2 w - - 0 1", ScaledCase::Zero, 0},
    {"WrongBishopKingNextToThePathBlackToMove", "8/6k1/8/7P/8/2K5/8/5B2 b - - 0 1",
     ScaledCase::Zero, 0},
    // Far from the h-file the king is not yet there: the score is halved.
    {"WrongBishopKingFarAway", "8/8/8/7P/8/2K5/8/k4B2 w - - 0 1", ScaledCase::Halved, 0},
    {"WrongBishopKingFarAwayBlackToMove", "8/8/8/7P/8/2K5/8/k4B2 b - - 0 1", ScaledCase::Halved, 0},
    // Bishops of opposite colours with a pawn or less between them are halved, with more
    // material between them scaled to three quarters.
    {"OppositeBishops", "4k3/5p2/8/2b5/8/8/5P2/3BK3 w - - 0 1", ScaledCase::Halved, 0},
    {"OppositeBishopsTwoPawnsUp", "4k3/5p2/8/2b5/8/8/1PP2P2/3BK3 b - - 0 1",
     ScaledCase::ThreeQuarters, 0},
    // The defending bishop guards e5 of the pawn's path from b8, three king steps away.
    {"OppositeBishopsBlockade", "1b6/8/8/8/4P3/8/8/3BK2k w - - 0 1", ScaledCase::Zero, 0},
    {"OppositeBishopsBlockadeBlackToMove", "1b6/8/8/8/4P3/8/8/3BK2k b - - 0 1", ScaledCase::Zero,
     0},
    // The white king shields the path from the h2 bishop: only halved.
    {"OppositeBishopsPathFree", "7k/8/8/8/4PK2/8/7b/3B4 w - - 0 1", ScaledCase::Halved, 0},
    // Two pawns, the a-pawn queening on the other shade: the black king holds a6, the bishop
    // holds e6; the two pawns up only make three quarters of a draw.
    {"OppositeBishopsRookPawnAndBlockade", "6b1/1k6/8/P7/4P3/8/8/2B1K3 w - - 0 1", ScaledCase::Zero,
     0},
    // Rook against a pawnless minor: only the defending king's distance from the centre (0 on
    // d5, 30 on a8, 5 on c4) and from the attacking king, plus 10, count besides material.
    {"RookAgainstKnightKingCentral", "8/8/8/3k4/8/8/P7/R3K2n w - - 0 1", ScaledCase::Exact,
     310 + 0 + 10 - 4},
    {"RookAgainstKnightKingInTheCorner", "k7/8/8/8/8/8/P7/R3K2n b - - 0 1", ScaledCase::Exact,
     -(310 + 30 + 10 - 7)},
    {"RookAgainstBishop", "8/8/8/8/2k5/8/P7/R3K2b w - - 0 1", ScaledCase::Exact, 305 + 5 + 10 - 3},
};

class ScaledEndingTest : public PieceEndingTest,
                         public testing::WithParamInterface<std::tuple<ScaledCase, bool>> {};

TEST_P(ScaledEndingTest, ScalesTheTotals) {
    const auto& [c, flipped] = GetParam();
    const int score = EvaluateFresh(Twin(c.fen, flipped));
    const int totals = Totals();
    const int strong = MainPosition.Material[White] > MainPosition.Material[Black] ? White : Black;
    const int strongView = MainPosition.SideToMove == strong ? 1 : -1;
    switch (c.rule) {
    case ScaledCase::Capped:
        EXPECT_EQ(score * strongView, std::min(totals * strongView, 0));
        break;
    case ScaledCase::Zero:
        EXPECT_EQ(score, 0);
        EXPECT_EQ(MainEvaluator.PositionalTotal[White], 0);
        EXPECT_EQ(MainEvaluator.PositionalTotal[Black], 0);
        break;
    case ScaledCase::Halved:
        EXPECT_EQ(score, totals >> 1);
        break;
    case ScaledCase::ThreeQuarters:
        EXPECT_EQ(score, totals * 75 / 100);
        break;
    case ScaledCase::Exact:
        EXPECT_EQ(score, c.exact);
        break;
    }
    EXPECT_EQ(Slot().lock, MainPosition.PositionLock) << "every ending score is stored";
    EXPECT_EQ(Slot().score, score);
}

INSTANTIATE_TEST_SUITE_P(Endings, ScaledEndingTest,
                         testing::Combine(testing::ValuesIn(ScaledCases), testing::Bool()),
                         TwinName<ScaledCase>);

TEST_F(PieceEndingTest, KnightCapActsWhenTheKnightSideIsBetter) {
    // Without the cap the knight side would be ahead: material alone gives it 115.
    EvaluateFresh("4k3/pp6/8/8/8/8/8/3NK3 w - - 0 1");
    EXPECT_GT(Totals(), 0);
}

TEST_F(PieceEndingTest, DefendingWhiteKingMustNotShareThePathSquareWithTheBlackKing) {
    // White's wrong bishop: the black king next to h6 holds the draw although the white king
    // guards h6 too.
    constexpr const char* fen = "8/6K1/8/6kP/8/8/8/5B2 w - - 0 1";
    EXPECT_EQ(EvaluateFresh(fen), 0);
    // Black's wrong bishop: the white king holds a path square only where the black king does
    // not guard it as well, so g4 against g2 does not hold h3 and the score is only halved.
    const int score = EvaluateFresh(FlipFen(fen));
    EXPECT_NE(score, 0);
    EXPECT_EQ(score, Totals() >> 1);
}

// ---- The ending rules on given totals ----

struct TotalsCase {
    const char* name;
    const char* fen;
    int whiteTotal;  // PositionalTotal before the ending rules
    int blackTotal;
    int score;  // for the side to move
};

const TotalsCase TotalsCases[] = {
    // Bishop and two pawns on different files against three pawns: +200 for the bishop side.
    {"BishopAndTwoPawnsAgainstThree", "4k3/ppp5/8/8/8/8/5PP1/2B1K3 w - - 0 1", 30, 10,
     220 + 20 + 200},
    {"BishopAndTwoPawnsAgainstFiveNoBonus", "4k3/ppp2pp1/8/8/8/8/5PP1/2B1K3 w - - 0 1", 30, 10,
     20 + 20},
    {"BishopAndDoubledPawnsNoBonus", "4k3/ppp5/8/8/8/5P2/5P2/2B1K3 b - - 0 1", 30, 10, -(220 + 20)},
    // The dark bishop queens the h-pawn on h8 against the bare king.
    {"RightBishopRookPawn", "4k3/8/8/8/8/8/7P/2B1K3 w - - 0 1", 30, 10, 420 + 20 + 200},
    // Rook and pawn against rook: the one-pawn-up term (+20 for the defender), the division by
    // 8 (30 -> 3, 30 -> 3), then 2 x (10 - 6) for the king near e8, 2 x 2 - 20 for the
    // defending king two steps from it, and the attacking king's distance 6 from the h8 rook.
    {"RookEndingKingsAndPawn", "7r/8/4k3/8/4P3/8/4K3/R7 w - - 0 1", 30, 10,
     100 + (3 + 8) - (3 - 16 + 6)},
    // The defending king on e8, its rook on the sixth rank in front of a pawn on the fourth:
    // +10, and the distance 4 from e2 to a6.
    {"RookEndingRookOnTheThirdRank", "4k3/8/r7/8/4P3/8/4K3/7R w - - 0 1", 30, 10,
     100 + (3 + 8) - (3 + 4 + 10)},
    // The king four files from the b-pawn, the rook between them: +20 + 50 + 5 x 4, with the
    // 2.1 terms: 2 x (10 - 6) for the king, 2 x 4 - 20 for the defending king, distance 6 from
    // b2 to h8.
    {"RookEndingKingCutOff", "7r/8/5k2/8/1P6/8/1K6/3R4 w - - 0 1", 30, 10,
     100 + (3 + 8 + 90) - (3 - 12 + 6)},
    // Defender pawns, only white has a passed pawn (a4): the rook between it and the black
    // king earns 15 per file between king and pawn; no division.
    {"RookEndingPasserAndRookBetween", "1r6/7p/8/4k3/P7/8/6P1/2R2K2 w - - 0 1", 30, 10,
     100 + (30 + 60) - (10 + 20)},
    // The black king behind the passer's rank costs black 20 more.
    {"RookEndingKingBehindThePasser", "1r6/7p/8/8/P7/4k3/6P1/2R2K2 w - - 0 1", 30, 10,
     100 + (30 + 60) - (10 + 20 - 20)},
};

class EndingTotalsTest : public PieceEndingTest,
                         public testing::WithParamInterface<std::tuple<TotalsCase, bool>> {};

TEST_P(EndingTotalsTest, AppliesTheEndingRules) {
    const auto& [c, flipped] = GetParam();
    EvaluateFresh(Twin(c.fen, flipped));
    MainEvaluator.PositionalTotal[flipped ? Black : White] = static_cast<int16_t>(c.whiteTotal);
    MainEvaluator.PositionalTotal[flipped ? White : Black] = static_cast<int16_t>(c.blackTotal);
    EXPECT_EQ(MainEvaluator.PieceEndingScore(MainPosition.SideToMove), c.score);
}

INSTANTIATE_TEST_SUITE_P(Endings, EndingTotalsTest,
                         testing::Combine(testing::ValuesIn(TotalsCases), testing::Bool()),
                         TwinName<TotalsCase>);

// ---- The rook's late-endgame terms ----

TEST_F(PieceEndingTest, RookOnTheSeventhWithTheKingOnTheEighth) {
    struct Case {
        const char* kingOnEighth;
        const char* kingOnSixth;  // otherwise the same for the rook
        int sq;
    };
    // Each rook gets 35, the second no more than the first.
    const Case cases[] = {
        {"7k/R7/8/8/8/8/5PP1/6K1 w - - 0 1", "8/R7/7k/8/8/8/5PP1/6K1 w - - 0 1", A7},
        {"7k/RR6/8/8/8/8/5PP1/6K1 w - - 0 1", "8/RR6/7k/8/8/8/5PP1/6K1 w - - 0 1", A7},
        {"7k/RR6/8/8/8/8/5PP1/6K1 w - - 0 1", "8/RR6/7k/8/8/8/5PP1/6K1 w - - 0 1", B7},
    };
    for (const Case& c : cases) {
        for (bool flipped : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.kingOnEighth << (flipped ? " flipped" : ""));
            const int sq = flipped ? c.sq ^ 56 : c.sq;
            auto rookScore = [&](const char* fen) {
                EvaluateFresh(Twin(fen, flipped));
                return flipped ? MainEvaluator.EndgameRookEval<Black>(sq)
                               : MainEvaluator.EndgameRookEval<White>(sq);
            };
            EXPECT_EQ(rookScore(c.kingOnEighth) - rookScore(c.kingOnSixth), 35);
        }
    }
}

// ---- The deficit and the lazy exit ----

// The side with less piece material loses 75 (deficit below 130), 70 (151 to 250) or 120 (above
// 250), and a sixth of the deficit when the other side has two pawns, or one against none.
TEST_F(PieceEndingTest, DeficitPenalty) {
    struct Case {
        const char* fen;
        int penalty;  // of the side with less piece material
    };
    const Case cases[] = {
        {"4k3/pp6/2nb4/8/8/8/6P1/3RK3 w - - 0 1", -75 - 18},    // N+B against R: 110
        {"4k3/pp6/2bb4/8/8/8/6P1/3RK3 w - - 0 1", -75 - 19},    // B+B against R: 115
        {"4k3/p7/2nb4/8/8/8/8/3RK3 w - - 0 1", -75 - 18},       // one pawn against none
        {"4k3/p7/2nb4/8/8/8/6P1/3RK3 w - - 0 1", -75},          // one pawn each
        {"4k3/pp6/2bb4/8/8/8/5PP1/2NRK3 b - - 0 1", -70 - 33},  // R+N against B+B: 200
        {"4k3/pp6/3q4/8/8/8/6P1/3RK3 w - - 0 1", -120 - 79},    // Q against R: 475
    };
    for (const Case& c : cases) {
        for (bool flipped : {false, true}) {
            const std::string fen = Twin(c.fen, flipped);
            SCOPED_TRACE(fen);
            Load(fen);
            MainEvaluator.ClearPawnTable();
            // Far above beta the lazy exit answers, and what stands in the totals by then is
            // the adjustments, the root-side term, the static pawns, the king and the deficit.
            MainEvaluator.Evaluate(MainPosition.SideToMove, QuiescenceCall, -9999, -9998);
            ASSERT_EQ(MainEvaluator.EvalExit, ExitLazy);
            const int less = MainPosition.PieceMaterial[White] < MainPosition.PieceMaterial[Black]
                                 ? White
                                 : Black;
            int expected = MainEvaluator.MaterialAdjust[less]
                           + MainEvaluator.PawnStructureScore[less]
                           + EndgameKingTable[less][MainPosition.PieceList[less][0]] + c.penalty;
            if (less == MainEvaluator.RootSide)
                expected -= MainPosition.PieceMaterial[less] == RookValue ? 20 : 15;
            EXPECT_EQ(MainEvaluator.PositionalTotal[less], expected);
        }
    }
}

struct LazyCase {
    const char* name;
    const char* fen;
    int iteration;
    int kind;
    int alphaFromBase;  // the window, relative to the lazy score
    int betaFromBase;
    bool lazy;
};

// White, with knight and bishop against a rook, is far ahead; no black pawn can widen the
// margin of 150 above beta.
constexpr const char* MinorsAgainstRook = "4k3/8/8/8/3r4/8/PPPP4/2NBK3 w - - 0 1";
// The same with white's knight en prise to the rook.
constexpr const char* KnightEnPrise = "4k3/8/8/8/3r1N2/8/PPPP4/3BK3 w - - 0 1";

const LazyCase LazyCases[] = {
    {"HighInTheFirstIteration", MinorsAgainstRook, 0, QuiescenceCall, -152, -151, true},
    {"HighByTheMarginOnly", MinorsAgainstRook, 3, QuiescenceCall, -151, -150, false},
    {"HighThreatAwareQuiet", MinorsAgainstRook, 3, ThreatAwareCall, -152, -151, true},
    {"Low", MinorsAgainstRook, 1, QuiescenceCall, 9000, 9001, true},
    {"InsideTheWindow", MinorsAgainstRook, 3, QuiescenceCall, -10, 10, false},
    // A rook each: too little material for the exit.
    {"RooksOnly", "4k3/pp6/8/8/3r4/8/PPPP4/3RK3 w - - 0 1", 3, QuiescenceCall, -9000, -8999, false},
    // A threat-aware call looks for a piece worth more than the gap that can be won.
    {"HighThreatAwareEnPrise", KnightEnPrise, 3, ThreatAwareCall, -161, -160, false},
    {"HighThreatAwareGapBeyondTheKnight", KnightEnPrise, 3, ThreatAwareCall, -9001, -9000, true},
    {"HighQuiescenceEnPrise", KnightEnPrise, 3, QuiescenceCall, -161, -160, true},
};

class PieceEndingLazyTest : public PieceEndingTest,
                            public testing::WithParamInterface<std::tuple<LazyCase, bool>> {};

TEST_P(PieceEndingLazyTest, TakenOutsideTheMarginAndNotStored) {
    const auto& [c, flipped] = GetParam();
    Load(Twin(c.fen, flipped));
    MainThread.Iteration = static_cast<int8_t>(c.iteration);
    const int side = MainPosition.SideToMove;
    // Far above beta a quiescence call returns the lazy score: material, the pawn structure
    // once more and the totals so far.
    const int base = MainEvaluator.Evaluate(side, QuiescenceCall, -9999, -9998);
    if (MainEvaluator.EvalExit == ExitLazy) {
        EXPECT_EQ(base, MainPosition.Material[side] - MainPosition.Material[side ^ 1]
                            + MainEvaluator.PawnStructureScore[side]
                            - MainEvaluator.PawnStructureScore[side ^ 1]
                            + MainEvaluator.PositionalTotal[side]
                            - MainEvaluator.PositionalTotal[side ^ 1]);
    }
    MainEvaluator.ClearScoreTable();
    MainEvaluator.Evaluate(side, c.kind, base + c.alphaFromBase, base + c.betaFromBase);
    EXPECT_EQ(MainEvaluator.EvalExit == ExitLazy, c.lazy);
    EXPECT_EQ(Slot().keyByte == 255, c.lazy);
}

INSTANTIATE_TEST_SUITE_P(Windows, PieceEndingLazyTest,
                         testing::Combine(testing::ValuesIn(LazyCases), testing::Bool()),
                         TwinName<LazyCase>);

// ---- Threat code and the quiescence penalties ----

TEST_F(PieceEndingTest, ThreatCodeAndTheQuiescencePenalties) {
    struct Case {
        const char* fen;
        int cost;
        int code;
    };
    const Case cases[] = {
        // The e4 knight is en prise to the rook.
        {"4r1k1/5ppp/8/8/4N3/8/5PPP/6K1 w - - 0 1", 5 + 16, ThreatEnPrise},
        // And the b5 bishop to the other rook.
        {"1r2r1k1/5ppp/8/1B6/4N3/8/5PPP/6K1 w - - 0 1", 5 + 64, ThreatSeveral},
        // No piece hangs, the e4 pawn does: 5 in both kinds of call while the material balance
        // is within -50 and 150, nothing beyond.
        {"4r1k1/5ppp/8/8/4P3/8/5PP1/R5K1 w - - 0 1", 0, ThreatHangingPawns},
        {"4r1k1/5ppp/8/8/4P3/PP6/5PP1/R5K1 w - - 0 1", 0, ThreatQuiet},
    };
    for (const Case& c : cases) {
        for (bool flipped : {false, true}) {
            const std::string fen = Twin(c.fen, flipped);
            SCOPED_TRACE(fen);
            const int aware = EvaluateFresh(fen);
            EXPECT_EQ(MainEvaluator.ThreatCode, c.code);
            MainEvaluator.ClearScoreTable();
            EXPECT_EQ(MainEvaluator.Evaluate(MainPosition.SideToMove, QuiescenceCall, -9999, 9999),
                      aware - c.cost);
            EXPECT_EQ(MainEvaluator.ThreatCode, c.code);
            EXPECT_EQ(Slot().threat, c.code);
        }
    }
}

// ---- The weights ----

TEST_F(PieceEndingTest, OnlyPawnStructureTacticsAndPassedPawnWeightsAct) {
    // A rook ending with a pawn attacked by the rook, a minor-piece ending, queen against rook.
    const char* fens[] = {
        "8/5pk1/4p3/8/r3P3/8/1R3PK1/8 w - - 0 1",
        "8/5pk1/4p1n1/8/2B5/4P3/5PK1/8 b - - 0 1",
        "6k1/5pp1/8/8/3r4/8/5PP1/3Q2K1 w - - 0 1",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        const int normal = EvaluateFresh(fen);
        for (int32_t* weight : {&PiecesWeight, &MobilityWeight, &KingSafetyWeight}) {
            *weight = 0;
            EXPECT_EQ(EvaluateFresh(fen), normal);
            *weight = 300;
            EXPECT_EQ(EvaluateFresh(fen), normal);
            *weight = 100;
        }
    }
    // The pawn structure (counted once unweighted, once weighted) and the tactics act here.
    const char* fen = fens[0];
    const int normal = EvaluateFresh(fen);
    for (int32_t* weight : {&PawnStructureWeight, &TacticsWeight}) {
        *weight = 0;
        EXPECT_NE(EvaluateFresh(fen), normal);
        *weight = 100;
    }
}

// ---- Colour-flipped twins ----

struct MirrorCase {
    const char* name;
    const char* fen;
};

const MirrorCase MirrorCases[] = {
    {"RookEndingNoDefenderPawns", "8/8/3k4/8/2P5/8/2K5/r6R w - - 0 1"},
    {"RookEndingTwoPawnsUp", "8/8/3k4/8/2PP4/8/2K5/r6R b - - 0 1"},
    // The passer stays on the third rank: there an attacked passer is not yet counted as a
    // hanging piece for either colour.
    {"RookEndingBothWithPawns", "3r4/pp3pk1/6p1/8/8/3P2P1/PP3PK1/4R3 w - - 0 1"},
    {"RookEndingPasser", "8/R4pk1/6p1/8/P7/6P1/r4PK1/8 b - - 0 1"},
    {"RookOnTheSeventh", "6k1/1R3ppp/8/8/8/8/r4PPP/6K1 w - - 0 1"},
    {"KnightAgainstPawns", "8/8/2k5/8/1pp5/8/8/4K1N1 w - - 0 1"},
    {"BishopAgainstPawns", "8/8/2k5/8/2pp4/8/8/4KB2 b - - 0 1"},
    {"BishopAndRookPawn", "8/8/8/5k2/P7/8/8/2B1K3 w - - 0 1"},
    {"BishopAndRookPawnWrongCorner", "2k5/8/8/8/P7/8/8/3BK3 w - - 0 1"},
    {"BishopAndPawnsAgainstPawns", "8/pp3k2/8/8/8/6P1/5P2/2B3K1 w - - 0 1"},
    {"OppositeBishops", "8/4kp2/2b5/8/8/4B3/5PK1/8 w - - 0 1"},
    {"OppositeBishopsBlockade", "1b6/8/3k4/8/4P3/8/8/3BK3 b - - 0 1"},
    {"OppositeBishopsRookPawn", "6b1/1k6/8/P7/4P3/8/8/2B1K3 w - - 0 1"},
    {"RookAgainstKnight", "8/8/8/3k4/8/2n5/P7/R3K3 w - - 0 1"},
    {"RookAgainstBishopWithPawns", "8/5p2/3k4/2b5/8/8/P7/R3K3 b - - 0 1"},
    {"KnightEnding", "8/5pk1/6p1/3n4/8/2N3P1/5PK1/8 w - - 0 1"},
    {"BishopEnding", "8/5pk1/6p1/3b4/8/1B4P1/5PK1/8 w - - 0 1"},
    {"KnightAgainstBishop", "8/1p3pk1/6p1/3n4/8/2B3P1/1P3PK1/8 b - - 0 1"},
    {"KnightInTheCorner", "7n/5pk1/8/8/8/6P1/5PK1/1B6 w - - 0 1"},
    {"MinorsAgainstRook", "4k3/pp6/8/8/3r4/8/PPPP4/2NBK3 w - - 0 1"},
    {"QueenAgainstBishop", "6k1/5pp1/4b3/8/8/8/5PP1/3Q2K1 w - - 0 1"},
    {"QueenAgainstRook", "6k1/5pp1/8/8/3r4/8/5PP1/3Q2K1 b - - 0 1"},
    {"HangingKnight", "4r1k1/5ppp/8/8/4N3/8/5PPP/6K1 w - - 0 1"},
};

class PieceEndingMirrorTest : public PieceEndingTest,
                              public testing::WithParamInterface<MirrorCase> {};

TEST_P(PieceEndingMirrorTest, FlippedPositionScoresTheSame) {
    const MirrorCase& c = GetParam();
    const int original = EvaluateFresh(c.fen);
    const int threat = MainEvaluator.ThreatCode;
    EXPECT_EQ(EvaluateFresh(FlipFen(c.fen)), original);
    EXPECT_EQ(MainEvaluator.ThreatCode, threat);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PieceEndingMirrorTest, testing::ValuesIn(MirrorCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace tarvix
