// Passed pawns: the rule of the square, the full valuation with its pieces and kings, the pawn
// ending's race data, and what white and black do differently.
#include <gtest/gtest.h>

#include <string>

#include "eval/eval.h"
#include "eval/eval_fixture.h"
#include "eval/evaluate.h"
#include "position/position.h"
#include "search/search.h"
#include "shell/shell.h"

namespace tarvix {
namespace {

class PassersTest : public EvalTest {
  protected:
    // A full evaluation of the loaded position, not answered from the score cache.
    static void EvaluateAfresh() {
        MainEvaluator.ClearScoreTable();
        MainEvaluator.Evaluate(MainPosition.SideToMove, ThreatAwareCall, -9999, 9999);
    }

    // Loads fen and builds what the passed pawns read, as a full evaluation builds it: phase,
    // the colour to move, pawn flags, king zones and attack maps. Works in every phase, so
    // that the piece endings' use of the full valuation can be checked too.
    void Build(const std::string& fen) {
        Load(fen);
        EvaluateAfresh();
        for (int c = White; c <= Black; ++c) {
            MainEvaluator.KingZoneSize[c] = 0;
            MainEvaluator.PassedPawnScore[c] = 0;
            MainEvaluator.HangingPieceCount[c] = MainEvaluator.PasserDangerCount[c] = 0;
            MainEvaluator.LastPassedSquare[c] = -1;
            MainEvaluator.PromotionDistance[c] = 20;
            MainEvaluator.PromotionSquare[c] = -1;
        }
        MainEvaluator.EvaluatePawnStructure();
        MainEvaluator.BuildKingZones();
        MainEvaluator.BuildAttackMap(MainPosition.SideToMove);
        MainEvaluator.BuildAttackMap(MainPosition.SideToMove ^ 1);
    }

    int Full(const std::string& fen, int us) {
        Build(fen);
        MainEvaluator.EvaluatePassedPawns();
        return MainEvaluator.PassedPawnScore[us];
    }

    int PawnEnding(const std::string& fen, int us) {
        Build(fen);
        MainEvaluator.EvaluateEndgamePassedPawns();
        return MainEvaluator.PassedPawnScore[us];
    }
};

struct CaughtCase {
    const char* name;
    const char* fen;  // white's passer; the side to move is the evaluation's
    int sq;
    int caught;
};

const CaughtCase CaughtCases[] = {
    // a5 has three moves to go; the king on a8 is there already, on b3 it stands behind.
    {"KingOnThePromotionSquare", "k7/8/8/P7/8/8/8/7K w - - 0 1", A5, 1},
    {"KingBehindThePawn", "8/8/8/P7/8/1k6/8/7K w - - 0 1", A5, 0},
    // e8 is four moves from a8: outside the square with white to move, inside with black's
    // extra move.
    {"EdgeOfTheSquareOwnMove", "4k3/8/8/P7/8/8/8/7K w - - 0 1", A5, 0},
    {"EdgeOfTheSquareDefenderMoves", "4k3/8/8/P7/8/8/8/7K b - - 0 1", A5, 1},
    // From its starting rank the pawn double-steps: five moves against the g8 king's six.
    {"DoubleStepOutruns", "6k1/8/8/8/8/8/P7/7K w - - 0 1", A2, 0},
    {"DoubleStepDefenderMoves", "6k1/8/8/8/8/8/P7/7K b - - 0 1", A2, 1},
    // One rank below the pawn only counts as behind it when the pawn's side is to move.
    {"KingBelowOwnMove", "8/8/8/4P3/4k3/8/8/K7 w - - 0 1", E5, 0},
    {"KingBelowDefenderMoves", "8/8/8/4P3/4k3/8/8/K7 b - - 0 1", E5, 1},
    // The own king on the b-file, nearer to a8, shoulders the defender off.
    {"RookPawnShouldered", "8/3k4/1K6/P7/8/8/8/8 w - - 0 1", A5, 0},
    {"RookPawnKingTooFar", "8/3k4/8/P7/8/8/8/7K w - - 0 1", A5, 1},
    // Beside the pawn, as near to d8 as the defender, from the fourth rank only when the
    // pawn's side is to move.
    {"KingBesideOwnMove", "8/2K1k3/8/8/3P4/8/8/8 w - - 0 1", D4, 0},
    {"KingBesideDefenderMoves", "8/2K1k3/8/8/3P4/8/8/8 b - - 0 1", D4, 1},
    {"KingBesideFifthRank", "8/8/2K2k2/3P4/8/8/8/8 b - - 0 1", D5, 0},
};

class PasserCaughtTest : public PassersTest, public testing::WithParamInterface<CaughtCase> {};

TEST_P(PasserCaughtTest, FollowsTheRuleOfTheSquareForBothColours) {
    const CaughtCase& c = GetParam();
    Load(c.fen);
    MainEvaluator.EvalSide = MainPosition.SideToMove;
    EXPECT_EQ(MainEvaluator.PasserCaught(c.sq, White), c.caught) << "white";
    Load(FlipFen(c.fen));
    MainEvaluator.EvalSide = MainPosition.SideToMove;
    EXPECT_EQ(MainEvaluator.PasserCaught(c.sq ^ 56, Black), c.caught) << "black twin";
}

INSTANTIATE_TEST_SUITE_P(Positions, PasserCaughtTest, testing::ValuesIn(CaughtCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct ScoreCase {
    const char* name;
    const char* fen;
    int score;  // white's passed-pawn score; the black twin's must be the same
};

const ScoreCase FullCases[] = {
    // e7 (base 138) with the e1 rook behind and attacking it: 151 for the support, -12 for the
    // h8 king three squares from e8. The e8 knight blocks it (-20) and leaves out the escort;
    // the d7 king two steps from e8 adds 20.
    {"BlockedOnTheStopSquare", "q3n2k/3KP3/8/8/8/8/8/1Q2R3 w - - 0 1", 139},
    // Without the knight: 12 for holding e8, 50 for a free path against one piece, 20 for the
    // king, 82 for its escort, 35 and 50 for the king also holding the promotion square.
    {"EscortedToThePromotionSquare", "q6k/3KP3/8/8/8/8/8/1Q2R3 w - - 0 1", 388},
    // a5 (base 62) supported by the e1 queen (74), the f7 king five from a6 (-3); a8 held by
    // nobody (8), nobody on the way (50).
    {"FreePath", "8/5k2/8/P7/8/7q/8/4Q1K1 w - - 0 1", 129},
    // With the h8 queen on a8 the walk fails: nothing for the path.
    {"PathHeldAtTheEnd", "7q/5k2/8/P7/8/8/8/4Q1K1 w - - 0 1", 71},
    // The d7 king is inside the square (-20), and three from a6 (-12).
    {"CaughtByTheKing", "7q/3k4/8/P7/8/8/8/4Q1K1 w - - 0 1", 42},
    // a4 (base 40, the queen on a5: 48) is an outside passer against one piece: 32.
    {"OutsidePasser", "3q2k1/6pp/8/8/P7/8/6PP/4Q2K w - - 0 1", 80},
    // The opening counts only the rank, blockers on the file, pawn protection and a passed
    // neighbour: d5 and e5 are 62 each, and 25 once for the pair.
    {"OpeningSingle", "rnb2bnr/6k1/1q6/3P4/8/8/8/RNBQKBNR w - - 0 1", 62},
    {"OpeningConnected", "rnb2bnr/6k1/1q6/3PP3/8/8/8/RNBQKBNR w - - 0 1", 149},
    {"OpeningBlocked", "rnbq1bnr/6k1/8/3P4/8/8/8/RNBQKBNR w - - 0 1", 52},
    // d5 protected by e4 (35), e4 passed beside it (25), e4 itself 40.
    {"OpeningProtected", "rnb2bnr/6k1/1q6/3P4/4P3/8/8/RNBQKBNR w - - 0 1", 162},
};

class FullPassersTest : public PassersTest, public testing::WithParamInterface<ScoreCase> {};

TEST_P(FullPassersTest, ScoresTheSameForBothColours) {
    const ScoreCase& c = GetParam();
    EXPECT_EQ(Full(c.fen, White), c.score) << "white";
    EXPECT_EQ(MainEvaluator.PassedPawnScore[Black], 0);
    EXPECT_EQ(Full(FlipFen(c.fen), Black), c.score) << "black twin";
    EXPECT_EQ(MainEvaluator.PassedPawnScore[White], 0);
}

INSTANTIATE_TEST_SUITE_P(Positions, FullPassersTest, testing::ValuesIn(FullCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Positions with passers of both colours and most of the terms; the colour-flipped position
// must give each colour the other's score, danger count and last passer. (The hanging count
// differs on the fourth rank, tested on its own.)
const char* const TwinFens[] = {
    "2r2rk1/1P3ppp/8/8/8/8/5PPP/1R3RK1 b - - 0 1",           // rook behind, stop square held
    "5rk1/5ppp/8/1r6/1P6/8/5PPP/1R3RK1 w - - 0 1",           // enemy rook in front
    "5rk1/5ppp/8/8/1P6/8/5PPP/1r3QK1 w - - 0 1",             // enemy rook behind
    "3r1qk1/5ppp/p7/1P1p4/2N5/6B1/5PPP/3R2K1 b - - 0 1",     // passers for both sides
    "3q1rk1/5ppp/2P5/1P6/8/3n4/p4PPP/3R1QK1 w - - 0 1",      // connected, far advanced
    "4r1k1/P4ppp/8/8/8/2q5/2P2PPP/R4QK1 w - - 0 1",          // seventh rank, rook behind
    "2kr4/pp6/2P5/8/8/8/PP1Q4/1K1R4 b - - 0 1",              // near the enemy king
    "rnbqkbnr/pp3ppp/8/3P4/8/8/PPP2PPP/RNBQKBNR b - - 0 1",  // the opening's branch
};

TEST_F(PassersTest, ColourFlippedPositionsScoreAlike) {
    for (const char* fen : TwinFens) {
        SCOPED_TRACE(fen);
        Build(fen);
        ASSERT_LT(MainEvaluator.Phase, 3);
        ASSERT_NE(MainEvaluator.PassedPawnFlags, 0);
        MainEvaluator.EvaluatePassedPawns();
        const int16_t score[2] = {MainEvaluator.PassedPawnScore[White],
                                  MainEvaluator.PassedPawnScore[Black]};
        const uint8_t danger[2] = {MainEvaluator.PasserDangerCount[White],
                                   MainEvaluator.PasserDangerCount[Black]};
        const int8_t last[2] = {MainEvaluator.LastPassedSquare[White],
                                MainEvaluator.LastPassedSquare[Black]};
        const uint8_t flags = MainEvaluator.PassedPawnFlags;
        EXPECT_NE(score[White], 0);

        Build(FlipFen(fen));
        MainEvaluator.EvaluatePassedPawns();
        for (int c = White; c <= Black; ++c) {
            EXPECT_EQ(MainEvaluator.PassedPawnScore[c ^ 1], score[c]);
            EXPECT_EQ(MainEvaluator.PasserDangerCount[c ^ 1], danger[c]);
            if ((flags & (1 << c)) != 0) {
                EXPECT_EQ(MainEvaluator.LastPassedSquare[c ^ 1], last[c] ^ 56);
            }
        }
    }
}

TEST_F(PassersTest, AggressiveRootSidePushesItsPassers) {
    // d5 is on relative rank 4: 7 x 4 more for the root side, nothing for the other.
    const char* fen = "rnb2bnr/6k1/1q6/3P4/8/8/8/RNBQKBNR w - - 0 1";
    AggressiveStyle = 1;
    for (int us = White; us <= Black; ++us) {
        const std::string twin = us == White ? fen : FlipFen(fen);
        EXPECT_EQ(Full(twin, us), 62 + 28);
        Load(twin, us ^ 1);
        EvaluateAfresh();
        EXPECT_EQ(MainEvaluator.PassedPawnScore[us], 62);
    }
    AggressiveStyle = 0;
}

// A value that white and the black side of the colour-flipped position do not share.
struct UnequalTwin {
    const char* fen;
    int white;
    int blackTwin;
};

TEST_F(PassersTest, AttackedPasserHangsFromWhitesFourthButBlacksFifthRank) {
    // The d8 rook attacks the pawn, nothing defends it. On relative rank 3 only white's pawn
    // counts as hanging; from rank 4 both do, from rank 5 twice.
    const UnequalTwin cases[] = {
        {"q2r2k1/8/8/8/3P4/7Q/8/6K1 w - - 0 1", 1, 0},
        {"q2r2k1/8/8/3P4/8/7Q/8/6K1 w - - 0 1", 1, 1},
        {"q2r2k1/8/3P4/8/8/7Q/8/6K1 w - - 0 1", 2, 2},
    };
    for (const UnequalTwin& c : cases) {
        SCOPED_TRACE(c.fen);
        Full(c.fen, White);
        EXPECT_EQ(MainEvaluator.HangingPieceCount[White], c.white);
        Full(FlipFen(c.fen), Black);
        EXPECT_EQ(MainEvaluator.HangingPieceCount[Black], c.blackTwin);
    }
}

TEST_F(PassersTest, DangerCountsAdvancedAndFreePassersForTheOpponent) {
    // e7 counts 2 for its rank; its free path 2 more.
    Full("q3n2k/3KP3/8/8/8/8/8/1Q2R3 w - - 0 1", White);
    EXPECT_EQ(MainEvaluator.PasserDangerCount[Black], 2);
    EXPECT_EQ(MainEvaluator.PasserDangerCount[White], 0);
    Full("q6k/3KP3/8/8/8/8/8/1Q2R3 w - - 0 1", White);
    EXPECT_EQ(MainEvaluator.PasserDangerCount[Black], 4);
    EXPECT_EQ(MainEvaluator.LastPassedSquare[White], E7);
}

TEST_F(PassersTest, RookEndingRewardsTheFarPasserAwayFromTheKing) {
    // Rook against rook, as the piece endings use the full valuation: a6 (base 106) with the
    // king four from a7 (-6) gets its rank 5 more, three times that with the rook behind it,
    // which also supports it (116) and counts on a8 (10). The path is free: 50.
    EXPECT_EQ(Full("8/8/P3k3/8/8/8/8/R1r3K1 w - - 0 1", White), 116 - 6 + 15 + 10 + 50);
    EXPECT_EQ(MainEvaluator.Phase, 3);
    EXPECT_EQ(Full("8/8/P3k3/8/8/8/8/1Rr3K1 w - - 0 1", White), 106 - 6 + 5 + 10 + 50);
}

TEST_F(PassersTest, WeightScalesTheFullValuationOnly) {
    const char* outside = "3q2k1/6pp/8/8/P7/8/6PP/4Q2K w - - 0 1";
    struct Case {
        int weight;
        int score;
    };
    for (const Case& c : {Case{100, 80}, Case{50, 40}, Case{0, 0}, Case{300, 240}}) {
        PassedPawnsWeight = c.weight;
        Load(outside);
        EvaluateAfresh();
        EXPECT_EQ(MainEvaluator.PassedPawnScore[White], c.score) << c.weight;
        // A pure pawn ending keeps its passers whatever the weight.
        EXPECT_EQ(PawnEnding("8/8/8/3PP3/8/8/8/K6k w - - 0 1", White), 298) << c.weight;
    }
    PassedPawnsWeight = 100;
}

TEST_F(PassersTest, PawnEndingRacesTheKingsToTheStopSquare) {
    // d5 and e5 each: twice 4 x (enemy king's minus own king's Manhattan distance to the stop
    // square) plus the base 62; 50 once for the pair, where the full valuation gives 25.
    struct Case {
        const char* fen;
        int score;
        int distance;
        int square;
    };
    const Case cases[] = {
        {"8/8/8/3P4/8/8/8/K6k w - - 0 1", 132, 3, D8},
        {"8/8/8/4P3/8/8/8/K6k w - - 0 1", 116, 3, E8},
        {"8/8/8/3PP3/8/8/8/K6k w - - 0 1", 298, 3, D8},
        // The double step makes five moves; the king in front of its pawn costs one more.
        {"8/8/8/8/8/8/P7/K6k w - - 0 1", 2 * (4 * (9 - 2) + 25), 5, A8},
        {"K7/8/8/8/P7/8/8/7k w - - 0 1", 2 * (4 * (11 - 3) + 40), 5, A8},
        // Inside the king's square: no promotion distance.
        {"k7/8/8/P7/8/8/8/7K w - - 0 1", 2 * (4 * (2 - 12) + 62), 20, -1},
    };
    for (const Case& c : cases) {
        for (int us = White; us <= Black; ++us) {
            SCOPED_TRACE(std::string(c.fen) + (us == White ? " white" : " black twin"));
            EXPECT_EQ(PawnEnding(us == White ? c.fen : FlipFen(c.fen), us), c.score);
            EXPECT_EQ(MainEvaluator.PromotionDistance[us], c.distance);
            EXPECT_EQ(MainEvaluator.PromotionSquare[us],
                      c.square < 0 ? -1 : c.square ^ (us == White ? 0 : 56));
            EXPECT_EQ(MainEvaluator.PromotionDistance[us ^ 1], 20);
        }
    }
}

TEST_F(PassersTest, PawnEndingOutsidePasserAndTheLonePasser) {
    // a4 against pawns on g and h: 2 x (4 x (9 - 10) + 40) = 72, 64 as an outside passer with
    // no pieces left, and 50 as the only passer. A lone central passer gets the 50 only for
    // black, which does not need it to be an outside passer.
    const UnequalTwin cases[] = {
        {"6k1/6pp/8/8/P7/8/6PP/6K1 w - - 0 1", 72 + 64 + 50, 72 + 64 + 50},
        {"6k1/p6p/8/8/3P4/8/P6P/6K1 w - - 0 1", 72, 72 + 50},
    };
    for (const UnequalTwin& c : cases) {
        SCOPED_TRACE(c.fen);
        EXPECT_EQ(PawnEnding(c.fen, White), c.white);
        EXPECT_EQ(PawnEnding(FlipFen(c.fen), Black), c.blackTwin);
    }
}

}  // namespace
}  // namespace tarvix
