// Piece placement, mobility, pins and piece safety, each checked for a white piece and for the
// black piece of the colour-flipped position.
#include <gtest/gtest.h>

#include <string>

#include "eval/eval.h"
#include "eval/term_fixture.h"
#include "position/position.h"
#include "search/search.h"

namespace tarvix {
namespace {

// The evaluator of the piece's kind, as the piece walk calls it.
int EvaluatorOf(int sq) {
    switch (MainPosition.Board[sq]) {
    case Knight:
        return MainEvaluator.KnightEval(sq);
    case Bishop:
        return MainEvaluator.BishopEval(sq);
    case Rook:
        return MainEvaluator.RookEval(sq);
    case Queen:
        return MainEvaluator.QueenEval(sq);
    default:
        ADD_FAILURE() << "no piece on square " << sq;
        return 0;
    }
}

// Every square is held by the enemy with more pieces than any piece can match.
void FloodControl(int side) {
    for (uint16_t& word : MainEvaluator.AttackMap[side])
        word = 9 | AttackQueen;
}

// The white piece on square of fen, or the black piece on the mirrored square of the flipped
// position.
struct Twin {
    std::string fen;
    int sq;
    int us;
};

using PieceTest = TermFixture;

Twin TwinOf(const char* fen, int sq, int us) {
    return us == White ? Twin{fen, sq, White} : Twin{FlipFen(fen), sq ^ 56, Black};
}

struct FullCase {
    const char* name;
    const char* fen;
    int sq;
    int score;
    int mobility;
    int safeSquares;
    int enemyKingUnits;
};

const FullCase FullCases[] = {
    // Outpost 4 x 3 on top of the table's 14; d7 and f7 are the black king's, c6 the b7 pawn's.
    {"KnightOutpostOnE5", "q3k3/1p6/8/4N3/3P4/8/8/R3K3 w - - 0 1", E5, 26, 34, 5, 4},
    // Reach 7 (the rook's a3 and a1, the queen's d4 and the pawn g7, but not f6 under the g7
    // pawn), two own pawns on dark squares against it.
    {"BishopOnTheLongDiagonal", "rn1q2k1/5ppp/8/8/8/8/1B3PPP/6K1 w - - 0 1", B2, 11, 21, 3, 2},
    {"QueenInTheCentre", "rn4k1/5ppp/8/8/3Q4/8/5PPP/6K1 w - - 0 1", D4, 12, 43, 18, 2},
};

class PieceFullTest : public PieceTest, public testing::WithParamInterface<FullCase> {};

TEST_P(PieceFullTest, ScoresPlacementMobilityAndKingUnits) {
    const FullCase& c = GetParam();
    for (int us = White; us <= Black; ++us) {
        SCOPED_TRACE(us == White ? "white" : "black twin");
        const Twin t = TwinOf(c.fen, c.sq, us);
        Prepare(t.fen);
        EXPECT_EQ(EvaluatorOf(t.sq), c.score);
        EXPECT_EQ(MainEvaluator.MobilityScore[us], c.mobility);
        EXPECT_EQ(MainEvaluator.SafeSquares[t.sq], c.safeSquares);
        EXPECT_EQ(MainEvaluator.KingAttackUnits[us ^ 1], c.enemyKingUnits);
        EXPECT_EQ(MainEvaluator.TacticsScore[us], 0);
        EXPECT_EQ(MainEvaluator.HangingPieceCount[us], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, PieceFullTest, testing::ValuesIn(FullCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PieceTest, OutpostLooksTwoSquaresAheadExceptOnOneRankFourSquarePerColour) {
    // The knight stands on rank 4 (black: rank 5) supported by a pawn; an enemy pawn could
    // reach the square two ahead of it. White ignores that square for a knight on f4, black for
    // a knight on c5, so the flipped twins score differently.
    struct Case {
        const char* fen;
        int sq;
        int whiteScore;  // table 10, plus 4 x 1 for an outpost
        int blackScore;
    };
    const Case cases[] = {
        {"3qk3/6p1/8/8/5N2/6P1/8/3QK3 w - - 0 1", F4, 14, 10},
        {"3qk3/1p6/8/8/2N5/1P6/8/3QK3 w - - 0 1", C4, 10, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Prepare(c.fen);
        EXPECT_EQ(MainEvaluator.KnightEval(c.sq), c.whiteScore);
        Prepare(FlipFen(c.fen));
        EXPECT_EQ(MainEvaluator.KnightEval(c.sq ^ 56), c.blackScore);
    }
}

struct TrappedCase {
    const char* name;
    const char* fen;
    int sq;
    bool flood;  // the enemy holds every square, so the piece has no safe move
    int tactics;
    int hanging;
};

const TrappedCase TrappedCases[] = {
    {"KnightOutpostIsNeverTrapped", "q3k3/1p6/8/4N3/3P4/8/8/R3K3 w - - 0 1", E5, true, 0, 0},
    {"KnightWithoutSupport", "q3k3/1p6/8/4N3/8/8/8/R3K3 w - - 0 1", E5, true, -40, 1},
    {"KnightOnTheEdge", "q5k1/8/8/7N/8/8/8/Q3K3 w - - 0 1", H5, true, -60, 1},
    {"KnightInTheCorner", "q3k2N/8/8/8/8/8/8/Q3K3 w - - 0 1", H8, true, -110, 1},
    {"KnightOnItsThirdRankIsNotTrapped", "q5k1/8/8/8/8/4N3/8/Q3K3 w - - 0 1", E3, true, 0, 0},
    {"BishopInTheCentre", "q5k1/8/8/4B3/8/8/8/Q3K3 w - - 0 1", E5, true, -16, 1},
    {"BishopOnTheEdge", "q5k1/8/8/7B/8/8/8/Q3K3 w - - 0 1", H5, true, -24, 1},
    // Cut off by the g6 pawn, the bishop costs 110 even with g8 to go to.
    {"CagedBishopWithAnExit", "1k6/7B/q5p1/8/8/8/8/3QK3 w - - 0 1", H7, false, -110, 0},
    {"CagedBishopShutIn", "7k/5p1B/q5p1/8/8/8/8/3QK3 w - - 0 1", H7, false, -110, 1},
    {"CagedOnA7", "3k4/B7/1p3q2/8/8/8/8/Q3K3 w - - 0 1", A7, false, -110, 0},
    {"RookInTheCentre", "q5k1/8/8/4R3/8/8/8/Q3K3 w - - 0 1", E5, true, 0, 1},
    {"QueenInTheCentre", "q5k1/8/8/4Q3/8/8/8/Q3K3 w - - 0 1", E5, true, 0, 1},
};

class TrappedPieceTest : public PieceTest, public testing::WithParamInterface<TrappedCase> {};

TEST_P(TrappedPieceTest, CountsAsHangingWithoutASafeMove) {
    const TrappedCase& c = GetParam();
    for (int us = White; us <= Black; ++us) {
        SCOPED_TRACE(us == White ? "white" : "black twin");
        const Twin t = TwinOf(c.fen, c.sq, us);
        Prepare(t.fen);
        if (c.flood)
            FloodControl(us ^ 1);
        EvaluatorOf(t.sq);
        EXPECT_EQ(MainEvaluator.TacticsScore[us], c.tactics);
        EXPECT_EQ(MainEvaluator.HangingPieceCount[us], c.hanging);
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, TrappedPieceTest, testing::ValuesIn(TrappedCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PieceTest, RooksOnTheOpenFileOfTheKing) {
    // Re2 is evaluated first: open file 14 + 6 for the king's file + 2 for the e1 rook behind
    // it. Re1 adds 15 as the second rook on the file, and pays 2 for only three safe squares in
    // the endgame phase. Units: 2 x 2 squares next to the king for Re2, 2 for Re1 on its file.
    const char* fen = "q3k3/1p6/8/8/8/8/4R3/4RK2 b - - 0 1";
    for (int us = White; us <= Black; ++us) {
        SCOPED_TRACE(us == White ? "white" : "black twin");
        Prepare(us == White ? fen : FlipFen(fen));
        const int front = us == White ? E2 : E7;
        const int back = us == White ? E1 : E8;
        EXPECT_EQ(MainEvaluator.RookEval(front), 22);
        EXPECT_EQ(MainEvaluator.RookFile[us], 4);
        EXPECT_EQ(MainEvaluator.FileBattery[us], 0);
        EXPECT_EQ(MainEvaluator.RookEval(back), 35);
        EXPECT_EQ(MainEvaluator.FileBattery[us], 1);
        EXPECT_EQ(MainEvaluator.KingAttackUnits[us ^ 1], 6);
        EXPECT_EQ(MainEvaluator.MobilityScore[us], 18 + 1);
    }
}

TEST_F(PieceTest, PieceWalkRunsFromTheLastListEntry) {
    // The same rooks through the piece walk. White's last list entry is Re2, black's is Re8, so
    // the colours take the rooks in the opposite order; the totals agree. Neither rook is
    // attacked, so safety adds nothing.
    const char* fen = "q3k3/1p6/8/8/8/8/4R3/4RK2 b - - 0 1";
    for (int us = White; us <= Black; ++us) {
        SCOPED_TRACE(us == White ? "white" : "black twin");
        Prepare(us == White ? fen : FlipFen(fen));
        MainEvaluator.EvaluatePieces(us);
        EXPECT_EQ(MainEvaluator.PieceScore[us], 22 + 35);
        EXPECT_EQ(MainEvaluator.TacticsScore[us], 0);
        EXPECT_EQ(MainEvaluator.FileBattery[us], 1);
    }
}

TEST_F(PieceTest, HeavyPiecesOnTheSeventh) {
    // Rb7 with the black king on its back rank: 14 for the open file and 35 for the seventh,
    // 40 more when a rook or queen is there already. A queen there gets only the 40.
    struct Case {
        const char* fen;
        int alone;  // -1: not pinned here
    };
    const Case cases[] = {
        {"6k1/1R6/8/8/8/8/8/1qn3K1 b - - 0 1", 49},
        {"6k1/1Q6/8/8/8/8/8/1rn3K1 b - - 0 1", -1},
    };
    for (const Case& c : cases) {
        for (int us = White; us <= Black; ++us) {
            SCOPED_TRACE(std::string(c.fen) + (us == White ? "" : ", black twin"));
            const Twin t = TwinOf(c.fen, B7, us);
            Prepare(t.fen);
            const int alone = EvaluatorOf(t.sq);
            if (c.alone >= 0) {
                EXPECT_EQ(alone, c.alone);
            }
            EXPECT_EQ(MainEvaluator.HeavyOnSeventh[us], 1);
            ClearTermOutputs();
            MainEvaluator.HeavyOnSeventh[us] = 1;
            EXPECT_EQ(EvaluatorOf(t.sq), alone + 40);
            EXPECT_EQ(MainEvaluator.HeavyOnSeventh[us], 2);
        }
    }
}

TEST_F(PieceTest, KnightCheckFromASafeSquareIsNoted) {
    struct Case {
        const char* fen;
        bool check;
    };
    const Case cases[] = {
        // Ne4-f6 would check, and f6 is held by the knight and the f1 rook.
        {"6k1/q7/8/8/4N3/8/8/5R1K w - - 0 1", true},
        // Still held twice against once, but a black bishop covers it.
        {"3b2k1/q7/8/8/4N3/8/8/5R1K w - - 0 1", false},
        // Without the rook f6 is only level.
        {"3b2k1/q7/8/8/4N3/8/8/R6K w - - 0 1", false},
    };
    for (const Case& c : cases) {
        for (int us = White; us <= Black; ++us) {
            SCOPED_TRACE(std::string(c.fen) + (us == White ? "" : ", black twin"));
            const Twin t = TwinOf(c.fen, E4, us);
            Prepare(t.fen);
            MainEvaluator.KnightEval(t.sq);
            EXPECT_EQ(MainEvaluator.SafeKnightCheck[us ^ 1], c.check ? 1 : 0);
        }
    }
}

TEST_F(PieceTest, QueenNotesItsBatteries) {
    struct Case {
        const char* fen;
        int queen;
        int fileBattery;
        int queenLeads;
        int bishopSquare;  // -1 for none
    };
    const Case cases[] = {
        {"3qk3/8/8/8/8/3R4/8/3QK3 w - - 0 1", D1, 1, 0, -1},
        {"3qk3/8/8/8/8/3Q4/8/3RK3 w - - 0 1", D3, 0, 1, -1},
        {"3qk3/8/8/8/8/5B2/8/3QK3 w - - 0 1", D1, 0, 0, F3},
    };
    for (const Case& c : cases) {
        for (int us = White; us <= Black; ++us) {
            SCOPED_TRACE(std::string(c.fen) + (us == White ? "" : ", black twin"));
            const Twin t = TwinOf(c.fen, c.queen, us);
            Prepare(t.fen);
            MainEvaluator.QueenEval(t.sq);
            EXPECT_EQ(MainEvaluator.FileBattery[us], c.fileBattery);
            EXPECT_EQ(MainEvaluator.QueenLeadsBattery[us], c.queenLeads);
            const int bishop =
                c.bishopSquare < 0 || us == White ? c.bishopSquare : c.bishopSquare ^ 56;
            EXPECT_EQ(MainEvaluator.QueenBishopBattery[us], bishop);
        }
    }
}

struct PinCase {
    const char* name;
    const char* fen;
    int sq;
    int penalty;
    int hanging;
};

const PinCase PinCases[] = {
    {"PinnedToTheKing", "4r1k1/7q/8/8/8/4N3/7Q/4K3 w - - 0 1", E3, -45, 1},
    {"PinnedToTheKingPawnHeld", "4r1k1/7q/8/8/8/4N3/3P3Q/4K3 w - - 0 1", E3, -13, 0},
    {"PinnedToTheQueen", "3q2k1/8/8/8/6b1/5N2/8/3Q2K1 w - - 0 1", F3, -35, 1},
    {"PinnedToARookPawnHeld", "3q2k1/8/8/8/6b1/5N2/6P1/3R2K1 w - - 0 1", F3, -7, 0},
    // The rook looks through the bishop at the knight on a2.
    {"XrayAtAnUnheldPiece", "r5k1/7q/8/B7/8/7Q/N7/6K1 w - - 0 1", A5, -10, 0},
    {"XrayAtAnUnheldPiecePawnHeld", "r5k1/7q/8/B7/1P6/7Q/N7/6K1 w - - 0 1", A5, -5, 0},
    {"XrayAtAHeldPiece", "r5k1/7q/8/B7/8/8/N6Q/6K1 w - - 0 1", A5, 0, 0},
};

class PinPenaltyTest : public PieceTest, public testing::WithParamInterface<PinCase> {};

TEST_P(PinPenaltyTest, DependsOnWhatThePinnedPieceShields) {
    const PinCase& c = GetParam();
    for (int us = White; us <= Black; ++us) {
        SCOPED_TRACE(us == White ? "white" : "black twin");
        const Twin t = TwinOf(c.fen, c.sq, us);
        Prepare(t.fen);
        EXPECT_EQ(MainEvaluator.PinPenalty(t.sq), c.penalty);
        EXPECT_EQ(MainEvaluator.HangingPieceCount[us], c.hanging);
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, PinPenaltyTest, testing::ValuesIn(PinCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct SafetyCase {
    const char* name;
    const char* fen;
    int sq;
    int result;
    int hanging;
    int queenThreatened;
};

const SafetyCase SafetyCases[] = {
    {"Unattacked", "n2qk3/8/8/8/8/8/8/R3K3 w - - 0 1", A1, 0, 0, 0},
    // The enemy queen can only trade herself.
    {"QueenAttackedOnlyByTheQueen", "3qk3/8/8/8/3Q4/8/8/4K3 w - - 0 1", D4, -2, 0, 0},
    {"QueenAttackedByARook", "n2rk3/8/8/8/3Q4/8/8/4K3 w - - 0 1", D4, -2, 1, 1},
    // Attacked by a rook it can exchange with: not hanging, but -2 - 9.
    {"RookAttackedByARook", "r3k3/3q4/8/8/8/8/3Q4/R3K3 w - - 0 1", A1, -11, 0, 0},
    // Rd4 attacked by the d8 rook and the a7 bishop: still tradeable, unless the bishop pins it.
    {"RookAttackedByARookAndABishop", "1q1r2k1/b7/8/8/3R4/8/8/5Q1K w - - 0 1", D4, -13, 0, 0},
    {"RookAttackedByARookWhilePinned", "1q1r2k1/b7/8/8/3R4/8/8/6KQ w - - 0 1", D4, -13, 1, 0},
    {"KnightAttackedByAPawn", "4k2q/8/4p3/3N4/4P3/8/8/3QK3 w - - 0 1", D5, -2, 1, 0},
    {"UndefendedBishopAttackedByAKnight", "q5k1/8/8/1n6/3B4/8/8/6KQ w - - 0 1", D4, -11, 1, 0},
    {"PawnHeldBishopOutnumbered", "q2r2k1/8/8/1n6/3B4/4P3/8/6KQ w - - 0 1", D4, -8, 0, 0},
    // Re2 holds e5 and the queen behind it makes a second defender.
    {"BatteryDefenceCounts", "4r1k1/2b5/8/4N3/8/8/4R3/4Q1K1 w - - 0 1", E5, -13, 0, 0},
    {"OutnumberedWithoutBattery", "4r1k1/2b5/8/4N3/8/7Q/4R3/6K1 w - - 0 1", E5, -13, 1, 0},
    // The d5 knight can uncover the rook's attack on the queen.
    {"DiscoveredAttack", "3rk3/8/8/3n4/8/8/8/3QK3 w - - 0 1", D1, -25, 0, 0},
};

class PieceSafetyTest : public PieceTest, public testing::WithParamInterface<SafetyCase> {};

TEST_P(PieceSafetyTest, WeighsAttackersAgainstDefenders) {
    const SafetyCase& c = GetParam();
    for (int us = White; us <= Black; ++us) {
        SCOPED_TRACE(us == White ? "white" : "black twin");
        const Twin t = TwinOf(c.fen, c.sq, us);
        Prepare(t.fen);
        EvaluatorOf(t.sq);  // writes the safe squares the test reads
        const int hangingBefore = MainEvaluator.HangingPieceCount[us];
        EXPECT_EQ(MainEvaluator.PieceSafety(t.sq, MainPosition.Board[t.sq]), c.result);
        EXPECT_EQ(MainEvaluator.HangingPieceCount[us] - hangingBefore, c.hanging);
        EXPECT_EQ(MainEvaluator.QueenThreatened[us], c.queenThreatened);
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, PieceSafetyTest, testing::ValuesIn(SafetyCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PieceTest, HangingPieceWithoutSafeMoveCountsTwice) {
    // The knight on d5 is attacked by the e6 pawn and every square it could go to is held.
    for (int us = White; us <= Black; ++us) {
        SCOPED_TRACE(us == White ? "white" : "black twin");
        const Twin t = TwinOf("4k2q/8/4p3/3N4/4P3/8/8/3QK3 w - - 0 1", D5, us);
        Prepare(t.fen);
        FloodControl(us ^ 1);
        MainEvaluator.KnightEval(t.sq);
        ASSERT_EQ(MainEvaluator.SafeSquares[t.sq], 0);
        MainEvaluator.HangingPieceCount[us] = 0;
        MainEvaluator.PieceSafety(t.sq, Knight);
        EXPECT_EQ(MainEvaluator.HangingPieceCount[us], 2);
    }
}

}  // namespace
}  // namespace tarvix
