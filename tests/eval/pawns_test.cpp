// Pawn structure: the static pass and its flags, the wing terms, the pawn cache, and the per-pawn
// terms of the full and the late-endgame evaluation.
#include <gtest/gtest.h>

#include <string>

#include "eval/eval.h"
#include "eval/eval_fixture.h"
#include "eval/evaluate.h"
#include "position/position.h"
#include "search/search.h"

namespace tarvix {
namespace {

using PawnsTest = EvalTest;

constexpr uint16_t Unp = PawnFlagUnprotected;

struct PassCase {
    const char* name;
    const char* fen;
    int whiteScore;     // PawnStructurePass(White)
    uint16_t flags[8];  // white's file flags a..h
};

const PassCase PassCases[] = {
    // g2/g3 beside f2 cost nothing for the doubling; alone they pay 24, or 8 when an enemy pawn
    // attacks g3, on top of twice the isolated value.
    {"DoubledBesideChainIsFree",
     "4k3/5pp1/8/8/8/6P1/5PP1/4K3 w - - 0 1",
     -2,
     {0, 0, 0, 0, 0, Unp, PawnFlagDoubled, 0}},
    {"DoubledAndIsolated",
     "4k3/5pp1/8/8/8/6P1/6P1/4K3 w - - 0 1",
     -50,
     {0, 0, 0, 0, 0, 0, PawnFlagDoubled | PawnFlagIsolated | Unp, 0}},
    {"DoubledUnderEnemyPawn",
     "4k3/5pp1/8/8/5p2/6P1/6P1/4K3 w - - 0 1",
     -34,
     {0, 0, 0, 0, 0, 0, PawnFlagDoubled | PawnFlagIsolated | Unp, 0}},
    // Isolated files: 2 x min(files, 3)^2 on top of the per-file values (-14, -18, -21, -14).
    {"TwoIsolatedFiles",
     "4k3/p1p5/8/8/8/P1P5/8/4K3 w - - 0 1",
     -40,
     {0x282, 0, 0x282, 0, 0, 0, 0, 0}},
    {"ThreeIsolatedFiles",
     "4k3/p1p1p3/8/8/8/P1P1P3/8/4K3 w - - 0 1",
     -71,
     {0x282, 0, 0x282, 0, 0x282, 0, 0, 0}},
    {"FourIsolatedFiles",
     "4k3/p1p1p1p1/8/8/8/P1P1P1P1/8/4K3 w - - 0 1",
     -85,
     {0x282, 0, 0x282, 0, 0x282, 0, 0x282, 0}},
    {"BackwardPawn",
     "7k/4pp2/8/3p4/5P2/4P3/8/4K3 w - - 0 1",
     -9,
     {0, 0, 0, 0, Unp | PawnFlagBackward, 0, 0, 0}},
    {"CandidateBesideWeakPawn",
     "4k3/8/1p6/8/2P5/1P6/8/4K3 w - - 0 1",
     5,
     {0, Unp | PawnFlagWeak | PawnFlagFixed, PawnFlagCandidate, 0, 0, 0, 0, 0}},
    // The passed pawn keeps its flags, but its score and its isolation are left out.
    {"PassedPawnScoreIsDropped",
     "4k3/p7/8/3P4/8/8/8/4K3 w - - 0 1",
     0,
     {0, 0, 0, Unp | PawnFlagIsolated | PawnFlagPassed, 0, 0, 0, 0}},
    {"DoubledBlockedIsolated",
     "4k3/8/8/4p3/4P3/4P3/8/4K3 w - - 0 1",
     -66,
     {0, 0, 0, 0, PawnFlagDoubled | PawnFlagIsolated | PawnFlagBlocked | Unp | PawnFlagFixed, 0, 0,
      0}},
    {"CentralDuo",
     "4k3/3pp3/8/8/3PP3/8/8/4K3 w - - 0 1",
     22,
     {0, 0, 0, Unp | PawnFlagDuo | PawnFlagWeak, Unp | PawnFlagDuo | PawnFlagWeak, 0, 0, 0}},
    // Two enemy pawns on d4: backward twice and stop controlled; the walk up the file passes
    // d4 (enemy excess two) and ends at d7, so the pawn is fixed as well.
    {"BackwardAttackedTwice",
     "4k3/3p4/8/2p1p3/4P3/3P4/8/4K3 w - - 0 1",
     -19,
     {0, 0, 0,
      Unp | PawnFlagBackward | PawnFlagBackwardTwice | PawnFlagStopControlled | PawnFlagFixed,
      PawnFlagBlocked | PawnFlagFixed, 0, 0, 0}},
    {"HalfBackwardDuo",
     "4k3/5p2/8/3p4/8/4PP2/8/4K3 w - - 0 1",
     -1,
     {0, 0, 0, 0, Unp | PawnFlagDuo | PawnFlagHalfBackward | PawnFlagCandidate | PawnFlagWeak,
      Unp | PawnFlagDuo | PawnFlagWeak | PawnFlagFixed, 0, 0}},
};

class PassTest : public PawnsTest, public testing::WithParamInterface<PassCase> {};

TEST_P(PassTest, ScoresAndFlagsTheFrontPawns) {
    const PassCase& c = GetParam();
    Load(c.fen);
    EXPECT_EQ(MainEvaluator.PawnStructurePass(White), c.whiteScore);
    for (int file = 0; file < 8; ++file)
        EXPECT_EQ(MainEvaluator.PawnFileFlags[White][file], c.flags[file]) << "file " << file;
    bool passed = false;
    for (uint16_t f : c.flags)
        passed = passed || (f & PawnFlagPassed) != 0;
    EXPECT_EQ((MainEvaluator.PassedPawnFlags & 1) != 0, passed);
}

// Black's pass in the colour-flipped position gives the same score and flags.
TEST_P(PassTest, BlackAgreesOnTheFlippedPosition) {
    const PassCase& c = GetParam();
    Load(FlipFen(c.fen));
    EXPECT_EQ(MainEvaluator.PawnStructurePass(Black), c.whiteScore);
    for (int file = 0; file < 8; ++file)
        EXPECT_EQ(MainEvaluator.PawnFileFlags[Black][file], c.flags[file]) << "file " << file;
}

INSTANTIATE_TEST_SUITE_P(Structure, PassTest, testing::ValuesIn(PassCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PawnsTest, BlackStopTablePaysMoreOnD6AndE6) {
    // An isolated pawn blocked by the enemy pawn in front pays the stop table of its square:
    // -3 on d3 and e3 for white, -4 on d6 and e6 for black.
    struct Case {
        const char* fen;
        int white;
    };
    const Case cases[] = {
        {"4k3/8/8/8/3p4/3P4/8/4K3 w - - 0 1", -24},
        {"4k3/8/8/8/4p3/4P3/8/4K3 w - - 0 1", -24},
        {"4k3/8/8/8/2p5/2P5/8/4K3 w - - 0 1", -20},  // c3 and c6 pay the same
    };
    const int blackExtra[] = {-1, -1, 0};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].fen);
        Load(cases[i].fen);
        EXPECT_EQ(MainEvaluator.PawnStructurePass(White), cases[i].white);
        Load(FlipFen(cases[i].fen));
        EXPECT_EQ(MainEvaluator.PawnStructurePass(Black), cases[i].white + blackExtra[i]);
    }
}

TEST_F(PawnsTest, ExtremeFilesAndPassedBitsOfEachColour) {
    Load("4k3/2p1p3/8/8/7P/8/1P6/4K3 w - - 0 1");
    MainEvaluator.PawnStructurePass(White);
    MainEvaluator.PawnStructurePass(Black);
    EXPECT_EQ(MainEvaluator.LeftmostPawnFile[White], 1);
    EXPECT_EQ(MainEvaluator.RightmostPawnFile[White], 7);
    EXPECT_EQ(MainEvaluator.LeftmostPawnFile[Black], 2);
    EXPECT_EQ(MainEvaluator.RightmostPawnFile[Black], 4);
    // h4 and e7 run free; b2 and c7 guard each other's path.
    EXPECT_EQ(MainEvaluator.PawnFileFlags[White][7] & PawnFlagPassed, PawnFlagPassed);
    EXPECT_EQ(MainEvaluator.PawnFileFlags[Black][4] & PawnFlagPassed, PawnFlagPassed);
    EXPECT_EQ(MainEvaluator.PawnFileFlags[White][1] & PawnFlagPassed, 0);
    EXPECT_EQ(MainEvaluator.PawnFileFlags[Black][2] & PawnFlagPassed, 0);
    EXPECT_EQ(MainEvaluator.PassedPawnFlags, 1 | 2);
    Load("4k3/2p5/8/8/8/8/1P6/4K3 w - - 0 1");
    MainEvaluator.PawnStructurePass(White);
    MainEvaluator.PawnStructurePass(Black);
    EXPECT_EQ(MainEvaluator.PassedPawnFlags, 0);

    Load("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    MainEvaluator.PawnStructurePass(White);
    EXPECT_EQ(MainEvaluator.LeftmostPawnFile[White], -1);
    EXPECT_EQ(MainEvaluator.RightmostPawnFile[White], -1);
}

// What EvaluatePawnStructure adds to the two passes: the extra pawn on one wing and the wing
// majorities.
TEST_F(PawnsTest, WingTermsOnTopOfThePasses) {
    struct Case {
        const char* name;
        const char* fen;
        int white;
        int black;
    };
    const Case cases[] = {
        // a2 and b2 against a7: both ranks plus 30 without black pieces, 18 against one.
        {"QueensideMajority", "4k3/p7/8/8/8/8/PP6/4K3 w - - 0 1", 1 + 1 + 30, 0},
        {"MajorityAgainstAKnight", "4k2n/p7/8/8/8/8/PP6/4K3 w - - 0 1", 1 + 1 + 18, 0},
        {"KingsideMajority", "4k3/7p/8/8/8/8/6PP/4K3 w - - 0 1", 1 + 1 + 30, 0},
        {"BlackMajority", "4k3/6pp/8/8/8/8/7P/4K3 w - - 0 1", 0, 1 + 1 + 30},
        // An enemy c-pawn ahead of the b-pawn spoils it; one level with it does not.
        {"EnemyCPawnAhead", "4k3/p7/8/8/2p5/8/PP6/4K3 w - - 0 1", 0, 0},
        {"EnemyCPawnLevel", "4k3/p7/8/8/8/1Pp5/P7/4K3 w - - 0 1", 1 + 2 + 30, 0},
        {"BlockedPairGetsNothing", "4k3/8/8/8/8/1p6/PP6/4K3 w - - 0 1", 0, 0},
        // More pawns, all on one wing for both colours: the extra one is worth little.
        {"ExtraPawnAllKingside", "4k3/5ppp/8/8/8/6P1/5PPP/4K3 w - - 0 1", -20, 0},
        {"ExtraPawnAllQueenside", "4k3/ppp5/8/8/8/1P6/PPP5/4K3 w - - 0 1", -20, 0},
        {"BlackExtraPawnKingside", "4k3/5ppp/6p1/8/8/8/5PPP/4K3 w - - 0 1", 0, -20},
        {"EnemyPawnOnTheEFile", "4k3/4p1pp/8/8/8/6P1/5PPP/4K3 w - - 0 1", 0, 0},
        {"EqualCounts", "4k3/5ppp/8/8/8/8/5PPP/4K3 w - - 0 1", 0, 0},
        {"OnlyTwoEnemyPawns", "4k3/6pp/8/8/8/8/5PPP/4K3 w - - 0 1", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.fen);
        MainEvaluator.EvaluatePawnStructure();
        const int white = MainEvaluator.PawnStructureScore[White];
        const int black = MainEvaluator.PawnStructureScore[Black];
        EXPECT_EQ(white - MainEvaluator.PawnStructurePass(White), c.white);
        EXPECT_EQ(black - MainEvaluator.PawnStructurePass(Black), c.black);

        // And the same for the other colour in the flipped position.
        MainEvaluator.ClearPawnTable();
        Load(FlipFen(c.fen));
        MainEvaluator.EvaluatePawnStructure();
        EXPECT_EQ(MainEvaluator.PawnStructureScore[Black], white);
        EXPECT_EQ(MainEvaluator.PawnStructureScore[White], black);
    }
}

struct StaticResult {
    int16_t score[2];
    uint16_t flags[2][8];
    uint8_t passed;
    int8_t leftmost[2], rightmost[2];
    uint8_t kingside[2], queenside[2];

    static StaticResult Read() {
        StaticResult r{};
        for (int c = White; c <= Black; ++c) {
            r.score[c] = MainEvaluator.PawnStructureScore[c];
            for (int file = 0; file < 8; ++file)
                r.flags[c][file] = MainEvaluator.PawnFileFlags[c][file];
            r.leftmost[c] = MainEvaluator.LeftmostPawnFile[c];
            r.rightmost[c] = MainEvaluator.RightmostPawnFile[c];
            r.kingside[c] = MainEvaluator.KingsideShelter[c];
            r.queenside[c] = MainEvaluator.QueensideShelter[c];
        }
        r.passed = MainEvaluator.PassedPawnFlags;
        return r;
    }

    // Overwrites every output, so a run that leaves one out shows.
    static void Scribble() {
        for (int c = White; c <= Black; ++c) {
            MainEvaluator.PawnStructureScore[c] = 1234;
            for (int file = 0; file < 8; ++file)
                MainEvaluator.PawnFileFlags[c][file] = 0xFFFF;
            MainEvaluator.LeftmostPawnFile[c] = MainEvaluator.RightmostPawnFile[c] =
                -1;  // as every evaluation resets them
            MainEvaluator.KingsideShelter[c] = MainEvaluator.QueensideShelter[c] = 99;
        }
        MainEvaluator.PassedPawnFlags = 0xFF;
    }

    void ExpectEq(const StaticResult& o) const {
        for (int c = White; c <= Black; ++c) {
            EXPECT_EQ(score[c], o.score[c]) << "colour " << c;
            for (int file = 0; file < 8; ++file)
                EXPECT_EQ(flags[c][file], o.flags[c][file]) << "colour " << c << " file " << file;
            EXPECT_EQ(leftmost[c], o.leftmost[c]) << "colour " << c;
            EXPECT_EQ(rightmost[c], o.rightmost[c]) << "colour " << c;
            EXPECT_EQ(kingside[c], o.kingside[c]) << "colour " << c;
            EXPECT_EQ(queenside[c], o.queenside[c]) << "colour " << c;
        }
        EXPECT_EQ(passed, o.passed);
    }
};

const char* const CacheFens[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
    "8/5pk1/6p1/3P4/1p3P2/6P1/6K1/8 w - - 0 1",
    "4k3/p7/8/8/8/8/PP6/4K3 w - - 0 1",
    "4k3/2p1p3/8/3P4/8/8/1P3P2/4K3 w - - 0 1",
};

TEST_F(PawnsTest, WarmLookupRestoresWhatTheColdPassFound) {
    for (const char* fen : CacheFens) {
        SCOPED_TRACE(fen);
        MainEvaluator.ClearPawnTable();
        Load(fen);
        MainEvaluator.EvaluatePawnStructure();
        const StaticResult cold = StaticResult::Read();
        const PawnEntry& entry = MainEvaluator.PawnTable[MainPosition.PawnKey & 0xFFFF];
        ASSERT_EQ(entry.key, MainPosition.PawnKey);

        StaticResult::Scribble();
        MainEvaluator.EvaluatePawnStructure();
        StaticResult::Read().ExpectEq(cold);
    }
}

TEST_F(PawnsTest, HitCopiesEveryFieldOutOfTheEntry) {
    Load(CacheFens[0]);
    MainEvaluator.EvaluatePawnStructure();
    const StaticResult cold = StaticResult::Read();

    // Doctor the entry: a hit must report exactly what it holds instead of recomputing.
    PawnEntry& entry = MainEvaluator.PawnTable[MainPosition.PawnKey & 0xFFFF];
    entry.whiteScore = static_cast<int16_t>(entry.whiteScore + 7);
    entry.blackScore = static_cast<int16_t>(entry.blackScore - 3);
    entry.fileFlags[Black][0] ^= PawnFlagPassed;  // the passed-pawn bits follow the file words
    entry.fileFlags[White][2] ^= PawnFlagDuo;
    entry.fileFlags[Black][7] ^= PawnFlagWeak;
    for (int i = 0; i < 4; ++i)
        entry.shelter[i] = static_cast<uint8_t>(entry.shelter[i] + 1 + i);

    StaticResult::Scribble();
    MainEvaluator.EvaluatePawnStructure();
    StaticResult expected = cold;
    expected.score[White] = static_cast<int16_t>(expected.score[White] + 7);
    expected.score[Black] = static_cast<int16_t>(expected.score[Black] - 3);
    expected.flags[Black][0] ^= PawnFlagPassed;
    expected.passed = 0;
    for (int c = White; c <= Black; ++c)
        for (int file = 0; file < 8; ++file)
            if (expected.flags[c][file] & PawnFlagPassed)
                expected.passed |= static_cast<uint8_t>(1 << c);
    expected.flags[White][2] ^= PawnFlagDuo;
    expected.flags[Black][7] ^= PawnFlagWeak;
    expected.kingside[White] = static_cast<uint8_t>(expected.kingside[White] + 1);
    expected.queenside[White] = static_cast<uint8_t>(expected.queenside[White] + 2);
    expected.kingside[Black] = static_cast<uint8_t>(expected.kingside[Black] + 3);
    expected.queenside[Black] = static_cast<uint8_t>(expected.queenside[Black] + 4);
    StaticResult::Read().ExpectEq(expected);
}

TEST_F(PawnsTest, PawnlessPositionIsNeverFoundInTheCache) {
    Load("4k3/8/8/3n4/8/8/8/3QK3 w - - 0 1");
    ASSERT_EQ(MainPosition.PawnKey, 0u);
    // An empty entry carries key 0 too; it must not pass for this position's entry.
    MainEvaluator.PawnTable[0].key = 0;
    MainEvaluator.PawnTable[0].check = MainEvaluator.PawnPlacementCheck();
    MainEvaluator.PawnTable[0].whiteScore = 55;
    MainEvaluator.PawnTable[0].fileFlags[White][3] = PawnFlagPassed;
    MainEvaluator.EvaluatePawnStructure();
    EXPECT_EQ(MainEvaluator.PawnStructureScore[White], 0);
    EXPECT_EQ(MainEvaluator.PawnStructureScore[Black], 0);
    EXPECT_EQ(MainEvaluator.PassedPawnFlags, 0);
    EXPECT_EQ(MainEvaluator.LeftmostPawnFile[White], -1);
    EXPECT_EQ(MainEvaluator.RightmostPawnFile[Black], -1);
}

TEST_F(PawnsTest, StructuresSharingAKeyKeepTheirOwnEntries) {
    // The two structures have one pawn key; the second one's queenside shelter taken from the
    // first one's entry would let the king-safety index fall below 0.
    const char* const fens[2] = {"1n1kr3/ppp5/3q4/4P3/4p1p1/8/PPP5/1KB5 w - - 0 1",
                                 "1n1kr3/ppp3P1/3q4/8/7P/8/P1P1PP2/1KB5 w - - 0 1"};
    Key keys[2];
    StaticResult cold[2];
    int coldScores[2];
    for (int i = 0; i < 2; ++i) {
        MainEvaluator.ClearPawnTable();
        MainEvaluator.ClearScoreTable();
        Load(fens[i]);
        keys[i] = MainPosition.PawnKey;
        coldScores[i] = MainEvaluator.Evaluate(White, ThreatAwareCall, -9999, 9999);
        MainEvaluator.EvaluatePawnStructure();
        cold[i] = StaticResult::Read();
    }
    ASSERT_EQ(keys[0], keys[1]);

    MainEvaluator.ClearPawnTable();
    for (int round = 0; round < 4; ++round) {
        const int i = round % 2;  // each one finds the other's entry in its slot
        SCOPED_TRACE(fens[i]);
        MainEvaluator.ClearScoreTable();
        Load(fens[i]);
        EXPECT_EQ(MainEvaluator.Evaluate(White, ThreatAwareCall, -9999, 9999), coldScores[i]);
        StaticResult::Scribble();
        MainEvaluator.EvaluatePawnStructure();
        StaticResult::Read().ExpectEq(cold[i]);
    }
}

// The per-pawn layer as a full evaluation runs it, for both colours.
struct PawnLayer {
    int structure[2], tactics[2], mobility[2], hangingPawns[2], hangingPieces[2], darkPawns[2];

    static PawnLayer Run(int phase, bool endgame) {
        MainEvaluator.Phase = static_cast<uint8_t>(phase);
        for (int c = White; c <= Black; ++c) {
            MainEvaluator.TacticsScore[c] = MainEvaluator.MobilityScore[c] = 0;
            MainEvaluator.HangingPawnCount[c] = MainEvaluator.HangingPieceCount[c] =
                MainEvaluator.DarkSquarePawnCount[c] = 0;
        }
        MainEvaluator.EvaluatePawnStructure();
        MainEvaluator.BuildKingZones();
        MainEvaluator.BuildAttackMap(MainPosition.SideToMove);
        MainEvaluator.BuildAttackMap(MainPosition.SideToMove ^ 1);
        const int staticScore[2] = {MainEvaluator.PawnStructureScore[White],
                                    MainEvaluator.PawnStructureScore[Black]};
        for (int c = White; c <= Black; ++c) {
            if (endgame)
                MainEvaluator.EvaluateEndgamePawnTerms(c);
            else
                MainEvaluator.EvaluatePawnTerms(c);
        }
        PawnLayer r{};
        for (int c = White; c <= Black; ++c) {
            r.structure[c] = MainEvaluator.PawnStructureScore[c] - staticScore[c];
            r.tactics[c] = MainEvaluator.TacticsScore[c];
            r.mobility[c] = MainEvaluator.MobilityScore[c];
            r.hangingPawns[c] = MainEvaluator.HangingPawnCount[c];
            r.hangingPieces[c] = MainEvaluator.HangingPieceCount[c];
            r.darkPawns[c] = MainEvaluator.DarkSquarePawnCount[c];
        }
        return r;
    }
};

struct TermCase {
    const char* name;
    const char* fen;
    int phase;
    bool endgame;
    // White's results: the change of PawnStructureScore, TacticsScore, MobilityScore and the
    // counters.
    int structure, tactics, mobility, hangingPawns, hangingPieces, darkPawns;
};

const TermCase TermCases[] = {
    // g3 is attacked by the queen and pinned to the king: the pin costs 13 and counts as a
    // hanging piece; late in the game half the pin, and the king distance and isolation count.
    {"PinnedHangingPawn", "4k3/8/8/8/7q/6P1/8/4K3 w - - 0 1", 1, false, -13, -17, 3, 1, 1, 1},
    {"PinnedHangingPawnLate", "4k3/8/8/8/7q/6P1/8/4K3 w - - 0 1", 3, true, 2 - 1 - 6 - 5, -17, 0, 1,
     0, 1},
    // Attacked once and defended once costs 12 but does not hang; an enemy pawn among the
    // attackers keeps it from counting as hanging.
    {"AttackedAndDefended", "4r1k1/8/8/8/4P3/8/8/4RK2 w - - 0 1", 1, false, 0, -17, 7, 0, 0, 0},
    {"AttackedUndefended", "4r1k1/8/8/8/4P3/8/8/5K2 w - - 0 1", 1, false, 0, -17, 7, 1, 0, 0},
    {"AttackedByPawnToo", "4r1k1/8/8/3p4/4P3/8/8/5K2 w - - 0 1", 1, false, 0, -17, 7, 0, 0, 0},
    {"AttackedByPawnTooLate", "4r1k1/8/8/3p4/4P3/8/8/5K2 w - - 0 1", 3, true, 3 - 2 - 5, -17, 0, 0,
     0, 0},
    // An enemy piece in front of an isolated pawn costs 6; late in the game 3, of any colour.
    {"PieceInFront", "4k3/4p3/8/4n3/4P3/8/8/4K3 w - - 0 1", 1, false, -6, 0, 7, 0, 0, 0},
    {"PieceInFrontLate", "4k3/4p3/8/4n3/4P3/8/8/4K3 w - - 0 1", 3, true, 3 - 4 - 3 - 5, 0, 0, 0, 0,
     0},
    // The knight holds e5 and no pawn of either colour does: the stop table of e4 applies.
    {"StopSquareLost", "4k3/3n4/4p3/8/4P3/8/8/4K3 w - - 0 1", 1, false, -2, 0, 7, 0, 0, 0},
    {"StopSquareLostLate", "4k3/3n4/4p3/8/4P3/8/8/4K3 w - - 0 1", 3, true, 3 - 4 - 2 - 5, 0, 0, 0,
     0, 0},
    // Two advanced unprotected pawns cost (2 + 1) x 2.
    {"AdvancedUnprotected", "4k3/p6p/8/P6P/8/8/8/4K3 w - - 0 1", 1, false, -6, 0, 6, 0, 0, 1},
    // The backward e3 pawn weighs 3 x (2 + 1) in the opening and middlegame, 3 x 2 and 7 for
    // its weakness in the endgame; the lost stop square e4 costs 3 in every phase.
    {"BackwardInMiddlegame", "7k/4pp2/8/3p4/5P2/4P3/8/4K3 w - - 0 1", 1, false, -9 - 3, 0, 10, 0, 0,
     2},
    {"BackwardInEndgame", "7k/4pp2/8/3p4/5P2/4P3/8/4K3 w - - 0 1", 2, false, -6 - 3 - 7, 0, 10, 0,
     0, 2},
    {"BackwardLate", "7k/4pp2/8/3p4/5P2/4P3/8/4K3 w - - 0 1", 3, true, 2 + 3 - 1 - 3, 0, 0, 0, 0,
     2},
};

class TermTest : public PawnsTest, public testing::WithParamInterface<TermCase> {};

TEST_P(TermTest, ScoresEachPawnAgainstThePieces) {
    const TermCase& c = GetParam();
    Load(c.fen);
    const PawnLayer r = PawnLayer::Run(c.phase, c.endgame);
    EXPECT_EQ(r.structure[White], c.structure);
    EXPECT_EQ(r.tactics[White], c.tactics);
    EXPECT_EQ(r.mobility[White], c.mobility);
    EXPECT_EQ(r.hangingPawns[White], c.hangingPawns);
    EXPECT_EQ(r.hangingPieces[White], c.hangingPieces);
    EXPECT_EQ(r.darkPawns[White], c.darkPawns);
}

INSTANTIATE_TEST_SUITE_P(Terms, TermTest, testing::ValuesIn(TermCases),
                         [](const auto& param) { return std::string(param.param.name); });

struct TwinCase {
    const char* fen;
    // Black's stop table asks one more on d6 and e6: what the flipped twin's structure differs
    // by for each colour (flipped colour minus original colour).
    int stopTableExtra[2];
};

const TwinCase TwinCases[] = {
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {0, 0}},
    // White's e3 and black's e6 both face a lost stop square.
    {"r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8", {-1, 1}},
    {"r2q1rk1/1b1nbppp/p2ppn2/1p6/3NPP2/1BN1B3/PPP1Q1PP/2KR3R w - - 0 12", {0, 0}},
    {"rnb1kbnr/pppp1ppp/8/4p3/7q/6P1/PPPPP3/RNBQKBNR w KQkq - 0 3", {0, 0}},
    {"8/5pk1/6p1/3P4/1p3P2/6P1/6K1/8 w - - 0 1", {0, 0}},
    {"4r1k1/8/8/3p4/4P3/8/8/4RK2 b - - 0 1", {0, 0}},
    // The white e3 pawn's stop square is lost: -3 for white, -4 for black's e6 in the twin.
    {"7k/4pp2/8/3p4/5P2/4P3/8/4K3 w - - 0 1", {-1, 0}},
};

TEST_F(PawnsTest, FlippedTwinsAgreeOnThePawnTerms) {
    for (const TwinCase& c : TwinCases) {
        for (bool endgame : {false, true}) {
            SCOPED_TRACE(std::string(c.fen) + (endgame ? " late" : ""));
            const int phase = endgame ? 3 : 1;
            MainEvaluator.ClearPawnTable();
            Load(c.fen);
            const PawnLayer original = PawnLayer::Run(phase, endgame);
            const int pawns[2] = {MainPosition.PawnCount[White], MainPosition.PawnCount[Black]};
            const int staticScore[2] = {
                MainEvaluator.PawnStructureScore[White] - original.structure[White],
                MainEvaluator.PawnStructureScore[Black] - original.structure[Black]};

            MainEvaluator.ClearPawnTable();
            Load(FlipFen(c.fen));
            const PawnLayer flipped = PawnLayer::Run(phase, endgame);
            for (int side = White; side <= Black; ++side) {
                const int twin = side ^ 1;
                SCOPED_TRACE(side == White ? "white" : "black");
                EXPECT_EQ(MainEvaluator.PawnStructureScore[twin] - flipped.structure[twin],
                          staticScore[side]);
                EXPECT_EQ(flipped.structure[twin],
                          original.structure[side] + c.stopTableExtra[side]);
                EXPECT_EQ(flipped.tactics[twin], original.tactics[side]);
                EXPECT_EQ(flipped.mobility[twin], original.mobility[side]);
                EXPECT_EQ(flipped.hangingPawns[twin], original.hangingPawns[side]);
                EXPECT_EQ(flipped.hangingPieces[twin], original.hangingPieces[side]);
                // Mirroring the ranks turns dark squares into light ones.
                EXPECT_EQ(flipped.darkPawns[twin], pawns[side] - original.darkPawns[side]);
            }
        }
    }
}

}  // namespace
}  // namespace tarvix
