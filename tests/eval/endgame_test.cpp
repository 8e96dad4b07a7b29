// The late endgame without pieces: the pawnless draws and mating rules, and the pawn endings with
// their runaway passers, races and king and pawn against king.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "eval/eval.h"
#include "eval/eval_fixture.h"
#include "eval/evaluate.h"
#include "position/position.h"
#include "search/search.h"

namespace tarvix {
namespace {

using EndgameTest = EvalTest;

struct EndgameCase {
    const char* name;
    const char* fen;
    int score;  // for the side to move
};

std::string CaseName(const testing::TestParamInfo<EndgameCase>& info) {
    return info.param.name;
}

// Scored the same from both sides: the colour-flipped position gives the same score for the
// other side to move.
class EndgameScoreTest : public EvalTest, public testing::WithParamInterface<EndgameCase> {};

class ExactScoreTest : public EndgameScoreTest {};

TEST_P(ExactScoreTest, ScoresAsExpectedFromEitherSide) {
    const EndgameCase& c = GetParam();
    for (const std::string& fen : {std::string(c.fen), FlipFen(c.fen)}) {
        SCOPED_TRACE(fen);
        Load(fen);
        EXPECT_EQ(MainEvaluator.Evaluate(MainPosition.SideToMove, ThreatAwareCall, -9999, 9999),
                  c.score);
        EXPECT_EQ(MainEvaluator.Phase, 3);
        EXPECT_EQ(MainEvaluator.EvalExit, ExitLateEndgame);
        EXPECT_EQ(Slot().lock, MainPosition.PositionLock);
        EXPECT_EQ(Slot().score, c.score);
    }
}

// The bare king, mated or not; all scores are material plus the pawnless terms.
const EndgameCase PawnlessCases[] = {
    // 3 x (70 - king distance 4) + 10 for the bare king on e5, and the drive's 17 x (7 - 4);
    // the bishop pair counts nothing.
    {"TwoBishopsOfBothShades", "8/8/8/4k3/8/8/8/2B1KB2 w - - 0 1", 640 + 198 + 10 + 51},
    {"RookAgainstBareKing", "8/8/8/4k3/8/8/8/R3K3 b - - 0 1", -(525 + 198 + 10 + 51)},
    // The king two steps nearer: 40 more.
    {"RookAgainstBareKingNearerKing", "8/8/8/4k3/8/4K3/8/R7 b - - 0 1", -(525 + 259 + 40)},
    // Bishop and knight mate in the corners of the bishop's shade: 90 there, less the king
    // distance, and the drive's most, 380, with the kings two steps apart or nearer. The drive
    // gives 8 less for each king step beyond two, 40 less for each file or rank step away from
    // the nearer mating corner and 20 less for each step away from the edge.
    {"BishopKnightDarkCornerA1", "8/8/8/8/8/2K5/8/k1BN4 w - - 0 1", 635 + 90 - 2 + 380},
    {"BishopKnightDarkCornerH8", "7k/8/5K2/4B3/8/8/8/N7 b - - 0 1", -(635 + 90 - 2 + 380)},
    {"BishopKnightLightCornerA8", "k7/8/2K5/8/8/8/8/3B3N w - - 0 1", 635 + 90 - 2 + 380},
    {"BishopKnightFarKing", "8/8/5K2/8/8/8/8/k1BN4 w - - 0 1", 635 + 90 - 5 - 24 + 380},
    {"BishopKnightWrongCorner", "k7/8/2K5/8/8/8/8/2B4N w - - 0 1", 635 - 5 - 280 - 2 + 380},
    {"BishopKnightCentre", "8/8/8/3k4/8/3K4/8/2BN4 w - - 0 1", 635 - 3 - 280 - 60 - 2 + 380},
    // Four file and rank steps from h8 both on h4 and on g5, though g5 is three king moves away.
    {"BishopKnightOnTheEdge", "8/8/8/8/7k/5K2/8/2BN4 w - - 0 1", 635 - 2 - 160 - 2 + 380},
    {"BishopKnightOffTheEdge", "8/8/8/6k1/8/B4K2/8/3N4 w - - 0 1", 635 + 5 - 160 - 20 - 2 + 380},
    // Kings on a1 and h8 score nothing on the king table, so only the corrections show.
    {"QueenAgainstRook", "7k/8/8/4r3/8/8/8/K2Q4 w - - 0 1", 475 - 200},
    {"RookAgainstNearKnight", "7k/1R6/8/4n3/8/8/8/K7 w - - 0 1", 210 - 50},
    {"RookAgainstStrayKnight", "7k/1R6/8/8/3n4/8/8/K7 w - - 0 1", 210 - 50 + 60},
    {"RookAgainstBishop", "7k/1R6/8/8/4b3/8/8/K7 w - - 0 1", 205 - 50},
    {"RookKnightAgainstRook", "7k/8/8/4r3/8/8/8/K2R2N1 w - - 0 1", 315 - 250},
    {"RookBishopAgainstRook", "7k/8/8/4r3/8/8/8/K2R2B1 w - - 0 1", 320 - 150},
    // No correction: material and the king table alone (d4 36, h8 0).
    {"RookAgainstTwoMinors", "7k/8/8/8/3K4/8/6R1/nb6 w - - 0 1", 525 - 635 + 36},
};
INSTANTIATE_TEST_SUITE_P(Pawnless, ExactScoreTest, testing::ValuesIn(PawnlessCases), CaseName);

// King and pawns against king, the pawns caught by the enemy king: the king and pawn rules
// alone, no material and no other term.
const EndgameCase KingPawnKingCases[] = {
    // King on the sixth beside its pawn on the fifth: 25 x 4 + 300 + 18 - 2.
    {"KingInFrontOnTheSixth", "3k4/8/3K4/3P4/8/8/8/8 w - - 0 1", 416},
    {"KingInFrontOnTheSixthBlackToMove", "3k4/8/3K4/3P4/8/8/8/8 b - - 0 1", -416},
    {"DoubledPawnTakesTheFrontOne", "3k4/8/3K4/3P4/3P4/8/8/8 w - - 0 1", 416},
    // Opposition in front of the pawn: won with black to move (75 + 18 - 3), drawn otherwise.
    {"OppositionBlackToMove", "8/4k3/8/4K3/4P3/8/8/8 b - - 0 1", -90},
    {"OppositionWhiteToMove", "8/4k3/8/4K3/4P3/8/8/8 w - - 0 1", 0},
    // Diagonal opposition: drawn with black to move, 75 + 18 - 3 otherwise.
    {"DiagonalOppositionBlackToMove", "8/4k3/8/3K4/3P4/8/8/8 b - - 0 1", 0},
    {"DiagonalOppositionWhiteToMove", "8/4k3/8/3K4/3P4/8/8/8 w - - 0 1", 90},
    {"AttackerBehindThePawn", "3k4/8/8/8/3P4/3K4/8/8 w - - 0 1", 0},
    // Rook pawns: the defender in the corner draws; otherwise 5 x (king rank + 2 x pawn rank).
    {"RookPawnDefenderInTheCorner", "7k/8/8/8/8/7P/8/K7 w - - 0 1", 0},
    {"HPawnKingInFront", "8/7K/4k3/8/7P/8/8/8 w - - 0 1", 60},
    {"APawnKingInFront", "8/K7/3k4/8/P7/8/8/8 w - - 0 1", 60},
    {"HPawnDefenderOnTheFFile", "5k2/8/6K1/7P/8/8/8/8 w - - 0 1", 0},
    // Pawns on two files that the bare king cannot both hold.
    {"PawnsOnTwoFiles", "8/8/4k3/8/8/8/PP6/K7 w - - 0 1", 600},
};
INSTANTIATE_TEST_SUITE_P(KingPawnKing, ExactScoreTest, testing::ValuesIn(KingPawnKingCases),
                         CaseName);

// Pawn endings counted term by term. The root side (to move) has -25 from the tempo, lacking a
// queen and the late-endgame urge; the rest comes from the passed pawns (PS), the king table
// (KT), +600 per unstoppable passer and the races.
const EndgameCase PawnEndingCases[] = {
    // Only white has a pawn, and it outruns the king: 600 + PS 120, no pawn material; black
    // (to move, behind) has -40.
    {"RunawayPawnWithoutMaterial", "8/8/8/8/P7/8/6k1/K7 b - - 0 1", -(720 + 40)},
    // Three moves against four, white to move: +500. PS 140 and 112, KT -55 each.
    {"RaceWonByATempo", "7k/8/8/1P4p1/8/8/8/K7 w - - 0 1", -25 + 140 - 112 + 500},
    // Both queen next move; black's queen on h1 checks the king on a1: +500. PS 316 and 416
    // (black's king escorts its pawn), KT -55 and -20, and white's king is a tempo farther
    // from its pawn than black's: -70.
    {"RaceQueeningWithCheck", "8/P7/8/8/8/8/6kp/K7 b - - 0 1",
     (-25 + 416 - 20 + 600 + 500) - (316 - 55 + 600 - 70)},
    // Black queens first on g1 but neither checks nor stops b8: no bonus. PS 124 and 196, KT -20
    // and -55, both kings too far from their own pawn: -70 each.
    {"RaceWithoutTheQueenDeciding", "8/8/7K/1P6/8/6p1/8/k7 w - - 0 1",
     (-25 + 124 - 20 + 600 - 70) - (196 - 55 + 600 - 70)},
};
INSTANTIATE_TEST_SUITE_P(PawnEndings, ExactScoreTest, testing::ValuesIn(PawnEndingCases), CaseName);

// Taking the last pawn of the bare king's side must always raise the winner's score, however far
// the kings stand from where the drive wants them; else the pawn stays and the game is drawn.
TEST_F(EndgameTest, TakingTheLastPawnGains) {
    const struct {
        const char* before;  // white to move, before the capture
        const char* after;   // black to move, after it
    } cases[] = {
        {"8/8/8/3k4/6N1/1K2p3/8/2B5 w - - 0 1", "8/8/8/3k4/6N1/1K2B3/8/8 b - - 0 1"},
        {"K7/8/8/4k3/8/3p4/8/2B1N3 w - - 0 1", "K7/8/8/4k3/8/3N4/8/2B5 b - - 0 1"},
        {"K7/8/8/4k3/8/8/3p4/3R4 w - - 0 1", "K7/8/8/4k3/8/8/3R4/8 b - - 0 1"},
        {"K7/8/8/4k3/8/8/3p4/3Q4 w - - 0 1", "K7/8/8/4k3/8/8/3Q4/8 b - - 0 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        Load(c.before);
        const int before = MainEvaluator.Evaluate(White, ThreatAwareCall, -9999, 9999);
        Load(c.after);
        const int after = -MainEvaluator.Evaluate(Black, ThreatAwareCall, -9999, 9999);
        EXPECT_GT(after, before);
    }
}

// Drawn balances are 0 and are not cached.
TEST_F(EndgameTest, RecognisedDrawsAreZeroAndNotCached) {
    const char* const fens[] = {
        "8/8/4k3/8/8/4K3/8/8 w - - 0 1",        // bare kings
        "8/8/4k3/8/8/4K3/8/5N2 w - - 0 1",      // a knight
        "8/8/4k3/8/8/4K3/8/5B2 b - - 0 1",      // a bishop
        "8/8/4k3/8/8/4K3/8/3N1N2 w - - 0 1",    // two knights
        "8/8/4k3/8/5B2/4K3/8/2B5 w - - 0 1",    // two bishops on dark squares
        "8/8/4k3/2b5/8/4K3/8/5N2 w - - 0 1",    // minor against minor
        "8/8/4k3/2r5/8/4K3/8/5R2 b - - 0 1",    // rook against rook
        "8/8/4k3/2rn4/8/4K3/8/4NR2 w - - 0 1",  // rook and knight each
        "8/8/4k3/2r5/8/4K3/8/3N1N2 w - - 0 1",  // two knights against a rook
    };
    for (const char* base : fens) {
        for (const std::string& fen : {std::string(base), FlipFen(base)}) {
            SCOPED_TRACE(fen);
            Load(fen);
            const ScoreEntry before = Slot();
            EXPECT_EQ(MainEvaluator.Evaluate(MainPosition.SideToMove, ThreatAwareCall, -9999, 9999),
                      0);
            EXPECT_EQ(MainEvaluator.EvalExit, ExitLateEndgame);
            EXPECT_EQ(std::memcmp(&before, &Slot(), sizeof before), 0);
        }
    }
}

// Positions of every kind of pawn ending; the colour-flipped twin must score the same.
class MirroredScoreTest : public EndgameScoreTest {};

TEST_P(MirroredScoreTest, FlippedPositionScoresTheSame) {
    const EndgameCase& c = GetParam();
    Load(c.fen);
    const int score = MainEvaluator.Evaluate(MainPosition.SideToMove, ThreatAwareCall, -9999, 9999);
    EXPECT_EQ(MainEvaluator.Phase, 3);
    EXPECT_TRUE(MainPosition.IsConsistent());  // the race test puts the board back
    MainEvaluator.ClearScoreTable();
    Load(FlipFen(c.fen));
    EXPECT_EQ(MainEvaluator.Evaluate(MainPosition.SideToMove, ThreatAwareCall, -9999, 9999), score)
        << FlipFen(c.fen);
}

const EndgameCase MirroredCases[] = {
    {"RunawayPawnTwoFiles", "8/8/8/8/PP6/8/6k1/K7 w - - 0 1", 0},
    {"RaceWithTheQueenStoppingThePawn", "8/8/K7/P7/8/8/7p/5k2 w - - 0 1", 0},
    {"KingsOutsideOnTheQueenside", "8/5ppp/k7/8/8/1K6/5PPP/8 w - - 0 1", 0},
    {"KingsOutsideOnTheKingside", "8/ppp5/7k/8/8/6K1/PPP5/8 b - - 0 1", 0},
    {"OnePawnEach", "8/2k5/8/2p5/8/5P2/4K3/8 w - - 0 1", 0},
    {"OnePawnEachKingsNear", "8/8/3k4/3p4/3P4/3K4/8/8 b - - 0 1", 0},
    {"ProtectedPasser", "8/8/1k6/8/2PP4/5p2/3K4/8 w - - 0 1", 0},
    {"PawnMajority", "8/5pp1/5k2/8/8/4K3/PPP2PP1/8 w - - 0 1", 0},
    {"BlockedPawns", "8/8/3k4/3p1p2/3P1P2/4K3/8/8 w - - 0 1", 0},
};
INSTANTIATE_TEST_SUITE_P(PawnEndings, MirroredScoreTest, testing::ValuesIn(MirroredCases),
                         CaseName);

}  // namespace
}  // namespace tarvix
