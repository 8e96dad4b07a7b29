// King safety: the pawn shelter, the shelter and storm rules around the king, the squares next
// to it, the attack units and the cheap estimate; each checked for the white king and for the
// black king of the colour-flipped position.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "eval/eval.h"
#include "eval/evaluate.h"
#include "eval/term_fixture.h"
#include "position/position.h"
#include "search/search.h"
#include "shell/shell.h"

namespace tarvix {
namespace {

using KingSafetyTest = TermFixture;

// A colour's view of the position: the fen itself for white, the flipped fen for black.
std::string FenFor(int side, const char* fen) {
    return side == White ? std::string(fen) : FlipFen(fen);
}

int SquareFor(int side, int sq) {
    return side == White ? sq : sq ^ 56;
}

struct ShelterCase {
    const char* name;
    const char* fen;
    int kingside;
    int queenside;
};

// Per file: own pawn part, +3 (+1 on the f-file) when an enemy pawn attacks the own front pawn,
// +1 (+2 on the h-file) without an enemy pawn, else 4 - distance of an enemy pawn within 3.
const ShelterCase ShelterCases[] = {
    // No pawns on the queenside: 14 + 1, 14 + 1, 8 + 1.
    {"Fianchetto", "4k3/5ppp/8/8/8/6P1/5P1P/4K3 w - - 0 1", 4, 39},
    // f: 0 + 1; g: 0 + 1 for the g4 pawn; h: 2 + 3 (g4 attacks h3) + 2.
    {"StormingPawnOnG4", "4k3/8/8/8/6p1/7P/5PP1/4K3 w - - 0 1", 9, 39},
    // The g5 pawn has left the shelter: 10; h: 0 + 2.
    {"PawnBeyondTheFourthRank", "4k3/5p2/6p1/6P1/8/8/5P1P/4K3 w - - 0 1", 12, 39},
    // f: 0 + 1 (g3 attacks f2) + 1; g: 16 + 2; h: 0 + 3 + 2.
    {"EnemyPawnOnG3", "4k3/8/8/8/8/6p1/5P1P/4K3 w - - 0 1", 25, 39},
    // a: 0 + 1 for a4; b: 6 + 3 (a4 attacks b3); c: 0. No pawns on the kingside: 5 + 1,
    // 16 + 1, 12 + 2.
    {"QueensideWithALever", "4k3/1pp5/8/8/p7/1P6/P1P5/4K3 w - - 0 1", 37, 10},
};

class ShelterTest : public KingSafetyTest, public testing::WithParamInterface<ShelterCase> {};

TEST_P(ShelterTest, AddsThePartsOfEachWingFile) {
    const ShelterCase& c = GetParam();
    for (int side = White; side <= Black; ++side) {
        SCOPED_TRACE(side == White ? "white" : "black twin");
        Load(FenFor(side, c.fen));
        MainEvaluator.KingsideShelter[side] = MainEvaluator.QueensideShelter[side] = 99;
        MainEvaluator.ComputeShelter(side);
        EXPECT_EQ(MainEvaluator.KingsideShelter[side], c.kingside);
        EXPECT_EQ(MainEvaluator.QueensideShelter[side], c.queenside);
    }
}

INSTANTIATE_TEST_SUITE_P(Structures, ShelterTest, testing::ValuesIn(ShelterCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Both colours castled short with Q, R, B and N each: the middlegame phase, the enemy weight
// 4, and no enemy piece on a square next to the white king.
constexpr const char* CastledShort = "rnbq2k1/5ppp/8/8/8/8/5PPP/RNBQ2K1 w - - 0 1";

struct KingCase {
    const char* name;
    const char* fen;
    int units;           // attack units the piece walk would have collected
    bool engineAttacks;  // aggressive style with the enemy as the root side
    bool discovered;     // an enemy slider aims at the king through one of its own pieces
    int score;
    int threats;
};

const KingCase KingCases[] = {
    {"ShelteredKing", CastledShort, 0, false, false, 0, 0},
    {"AttackUnits", CastledShort, 10, false, false, -36, 0},
    {"ManyAttackUnitsThreatenTheKing", CastledShort, 30, false, false, -180, 1},
    // Danger 3 for shelter index 4 (no enemy pawns on f, g, h): -2 x 4 x 3 / 5.
    {"NoEnemyPawnsInFront", "rnbq2k1/8/8/8/8/8/5PPP/RNBQ2K1 w - - 0 1", 0, false, false, -4, 0},
    {"EngineAttackingIsHarsher", "rnbq2k1/8/8/8/8/8/5PPP/RNBQ2K1 w - - 0 1", 10, true, false,
     -8 - 62, 0},
    // Open h-file: 12 + 2. A rook on h8 with f2 still there adds 5: danger 34 against 20.
    {"RookOnTheOpenHFile", "1nbqk2r/5pp1/8/8/8/8/5PP1/RNBQ2K1 w - - 0 1", 0, false, false, -54, 0},
    {"RookOffTheHFile", "rnbqk3/5pp1/8/8/8/8/5PP1/RNBQ2K1 w - - 0 1", 0, false, false, -32, 0},
    // Kings on opposite wings: index 3 for the g4 and h4 pawns in front, half of it again, and
    // 3 + 3 for the two storming pawns on the fourth rank; danger 12.
    {"PawnStormAgainstTheKing", "2kq1bnr/ppp5/8/8/6pp/8/5PPP/RNBQ2K1 w - - 0 1", 0, false, false,
     -19, 0},
    {"SameWingNoStorm", "3qkbnr/ppp5/8/8/6pp/8/5PPP/RNBQ2K1 w - - 0 1", 0, false, false, -1, 0},
    // Shelter factor 23 for index 19 on top of the 36 of ten units.
    {"WeakShelterMagnifiesTheUnits", "1nbqk2r/5pp1/8/8/8/8/5PP1/RNBQ2K1 w - - 0 1", 10, false,
     false, -54 - 51, 0},
    {"DiscoveredCheckThreat", CastledShort, 0, false, true, -25 - 4, 1},
    // The king at home: 11 x 6 for its square, the centre pawns in place.
    {"KingInTheCentre", StartFen, 0, false, false, -66, 0},
    {"KingInTheCentreAfterE4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", 0,
     false, false, -66 - 16, 0},
    // Without an enemy queen the endgame table scores the king, and there is no king threat.
    {"NoEnemyQueen", "1rb4k/8/8/8/8/8/8/K2QR3 w - - 0 1", 0, false, false, -55, 0},
    {"NoEnemyQueenManyUnits", "1rb4k/8/8/8/8/8/8/K2QR3 w - - 0 1", 30, false, false, -55 - 180, 0},
    {"NoEnemyQueenLotsOfOwnMaterial", "1rb4k/8/8/8/8/8/8/K1BQR3 w - - 0 1", 0, false, false, -41,
     0},
    // g2 empty: 1 more with an enemy bishop on g2's colour, 1 more unless an own bishop
    // covers g2; index 4 + 2 gives danger 7, 4 + 1 danger 4.
    {"FianchettoHoleAndLightBishop", "rn1q2k1/5ppp/4b3/8/8/6P1/5P1P/RNBQ2K1 w - - 0 1", 0, false,
     false, -11, 0},
    {"FianchettoHoleAndDarkBishop", "rn1q2k1/5ppp/3b4/8/8/6P1/5P1P/RNBQ2K1 w - - 0 1", 0, false,
     false, -6, 0},
    {"FianchettoBishopOnG2", "rn1q2k1/5ppp/4b3/8/8/6P1/5PBP/RN1Q2K1 w - - 0 1", 0, false, false, -6,
     0},
    // Endgame phase, king behind its three pawns with no escape: 3 for the enemy rook.
    {"BackRank", "2r3k1/5ppp/8/8/2b5/8/5PPP/3Q2K1 w - - 0 1", 0, false, false, -45 - 3, 0},
};

class KingSafetyCaseTest : public KingSafetyTest, public testing::WithParamInterface<KingCase> {};

TEST_P(KingSafetyCaseTest, ScoresTheKing) {
    const KingCase& c = GetParam();
    for (int side = White; side <= Black; ++side) {
        SCOPED_TRACE(side == White ? "white king" : "black king of the twin");
        Prepare(FenFor(side, c.fen), c.engineAttacks ? side ^ 1 : side);
        AggressiveStyle = c.engineAttacks ? 1 : 0;
        // The enemy bishops note which square colour they run on.
        for (int i = 1; i <= MainPosition.PieceLast[side ^ 1]; ++i)
            if (MainPosition.Board[MainPosition.PieceList[side ^ 1][i]] == Bishop)
                MainEvaluator.BishopEval(MainPosition.PieceList[side ^ 1][i]);
        MainEvaluator.KingAttackUnits[side] = static_cast<uint8_t>(c.units);
        if (c.discovered)
            MainEvaluator.DiscoveredThreat[MainPosition.PieceList[side][0]] = Rook;
        EXPECT_EQ(MainEvaluator.KingSafety(side), c.score);
        EXPECT_EQ(MainEvaluator.KingThreatCount[side], c.threats);
        AggressiveStyle = 0;
    }
}

INSTANTIATE_TEST_SUITE_P(Positions, KingSafetyCaseTest, testing::ValuesIn(KingCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct ZoneCase {
    const char* name;
    std::vector<std::pair<int, uint16_t>> enemyWords;  // squares next to the white king
    std::vector<std::pair<int, uint16_t>> ownWords;
    bool queenLeadsBattery;  // the enemy queen stands in front of a rook on a file
    bool heavyOnSeventh;     // an enemy rook or queen is on its seventh rank
    int score;
    int threats;
};

// A queen-and-bishop battery on g2, held by nothing but the king, is a serious threat.
const uint16_t QueenAndBishop = 2 | AttackQueen | AttackBishop;
const uint16_t RookOnly = 1 | AttackRook;

const ZoneCase ZoneCases[] = {
    {"SeriousSquare", {{G2, QueenAndBishop}}, {}, false, false, -4, 1},
    {"SquareHeldByABishop",
     {{G2, QueenAndBishop}},
     {{G2, 2 | AttackBishop | AttackKing}},
     false,
     false,
     0,
     0},
    // A lone attacker is serious only when backed: the queen by a rook behind her, the rook by
    // a heavy piece on the seventh.
    {"LoneQueen", {{G2, 1 | AttackQueen}}, {}, false, false, 0, 0},
    {"QueenLeadingARook", {{G2, 1 | AttackQueen}}, {}, true, false, -4, 1},
    {"RookBackedFromTheSeventh", {{H1, RookOnly}}, {}, false, true, -4, 1},
    {"RookOnlyDiagonallyNext", {{H2, RookOnly}}, {}, false, true, 0, 0},
    // Three attacked squares next to the king are a threat in themselves.
    {"ThreeSquaresUnderFire",
     {{F1, RookOnly}, {H1, RookOnly}, {H2, RookOnly}},
     {},
     false,
     false,
     0,
     1},
    {"SeriousSquareWithoutEscape",
     {{F1, RookOnly}, {H1, RookOnly}, {G2, QueenAndBishop}},
     {},
     false,
     false,
     -15 - 4,
     2},
};

class KingZoneTest : public KingSafetyTest, public testing::WithParamInterface<ZoneCase> {};

TEST_P(KingZoneTest, CountsAttackedAndSeriousSquares) {
    const ZoneCase& c = GetParam();
    for (int side = White; side <= Black; ++side) {
        SCOPED_TRACE(side == White ? "white king" : "black king of the twin");
        Prepare(FenFor(side, CastledShort));
        for (const auto& [sq, word] : c.enemyWords)
            MainEvaluator.AttackMap[side ^ 1][SquareFor(side, sq)] = word;
        for (const auto& [sq, word] : c.ownWords)
            MainEvaluator.AttackMap[side][SquareFor(side, sq)] = word;
        MainEvaluator.QueenLeadsBattery[side ^ 1] = c.queenLeadsBattery ? 1 : 0;
        MainEvaluator.HeavyOnSeventh[side ^ 1] = c.heavyOnSeventh ? 1 : 0;
        EXPECT_EQ(MainEvaluator.KingSafety(side), c.score);
        EXPECT_EQ(MainEvaluator.KingThreatCount[side], c.threats);
    }
}

INSTANTIATE_TEST_SUITE_P(Squares, KingZoneTest, testing::ValuesIn(ZoneCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(KingSafetyTest, EstimateUsesTheShelterAndTheKingSquare) {
    struct Case {
        const char* fen;
        bool engineAttacksWhite;
        int white;
        int black;
    };
    const Case cases[] = {
        // Seven enemy pieces: weight 6 and index 7 for kings at home behind d- and e-pawns.
        {StartFen, false, -21 - 66, -21 - 66},
        {StartFen, true, -28 - 66, -21 - 66},
        // e2 gone and e3 empty: 8 more for white's index.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", false, -52 - 66, -21 - 66},
        {CastledShort, false, 0, 0},
        // Black's king has no pawns at all: index 5 + 16 + 12, danger 76.
        {"rnbq2k1/8/8/8/8/8/5PPP/RNBQ2K1 w - - 0 1", false, -4, -121},
    };
    for (const Case& c : cases) {
        for (int side = White; side <= Black; ++side) {
            SCOPED_TRACE(std::string(c.fen) + (side == White ? "" : ", flipped"));
            const int engineSide = c.engineAttacksWhite ? Black : White;
            Prepare(FenFor(side, c.fen), side == White ? engineSide : engineSide ^ 1);
            AggressiveStyle = c.engineAttacksWhite ? 1 : 0;
            MainEvaluator.EstimateKingSafety();
            EXPECT_EQ(MainEvaluator.KingSafetyEstimate[side], c.white);
            EXPECT_EQ(MainEvaluator.KingSafetyEstimate[side ^ 1], c.black);
            AggressiveStyle = 0;
        }
    }
}

TEST_F(KingSafetyTest, ThreatToTheKingSurvivesAZeroWeight) {
    // Queen h5 and knight g5 both hit h7, which only the king holds.
    const char* fen = "r1bq1rk1/pp3ppp/2n5/3p2NQ/2PP4/3B4/P4PPP/R4RK1 b - - 0 1";
    for (int side = Black; side >= White; --side) {
        SCOPED_TRACE(side == Black ? "black king" : "white king of the twin");
        KingSafetyWeight = 0;
        Load(side == Black ? std::string(fen) : FlipFen(fen));
        MainEvaluator.ClearScoreTable();
        MainEvaluator.Evaluate(side, ThreatAwareCall, -9999, 9999);
        EXPECT_EQ(MainEvaluator.KingSafetyScore[side], 0);
        EXPECT_GT(MainEvaluator.KingThreatCount[side], 0);
        EXPECT_EQ(MainEvaluator.ThreatCode, ThreatKing);
    }
}

TEST_F(KingSafetyTest, ShelterIndexStaysWithinTheTables) {
    // The bishop guarding the empty b2 takes 2 off the queenside index: from a shelter index
    // below 2 the index reads the first table entries, as from exactly 2.
    const char* fen = "1k1q3r/ppp5/8/8/8/2B5/P1P5/2K1R3 w - - 0 1";
    Prepare(fen);
    MainEvaluator.QueensideShelter[White] = 2;
    const int fromTwo = MainEvaluator.KingSafety(White);
    for (int shelter : {0, 1}) {
        SCOPED_TRACE(shelter);
        Prepare(fen);
        MainEvaluator.QueensideShelter[White] = static_cast<uint8_t>(shelter);
        EXPECT_EQ(MainEvaluator.KingSafety(White), fromTwo);
    }
}

TEST_F(KingSafetyTest, NoEstimateWithoutAnEnemyQueenAndAnotherPiece) {
    Prepare("1rb4k/8/8/8/8/8/8/K2QR3 w - - 0 1");
    MainEvaluator.EstimateKingSafety();
    EXPECT_EQ(MainEvaluator.KingSafetyEstimate[White], 0);
    // Black faces the queen and a rook behind no pawns at all: index 6 + 17 + 14, danger 90,
    // weight 2; h8 itself costs nothing.
    EXPECT_EQ(MainEvaluator.KingSafetyEstimate[Black], -72);
}

}  // namespace
}  // namespace tarvix
