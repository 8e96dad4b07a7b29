// Attack maps, king zones, the pin, x-ray, discovered-threat and battery records, and the front
// pawn of a file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "eval/eval.h"
#include "eval/eval_fixture.h"
#include "position/position.h"
#include "search/search.h"

namespace tarvix {
namespace {

class AttackMapTest : public EvalTest {
  protected:
    // Loads fen and builds both maps as a full evaluation does, side to move first.
    void Build(const std::string& fen) {
        Load(fen);
        MainEvaluator.BuildKingZones();
        MainEvaluator.BuildAttackMap(MainPosition.SideToMove);
        MainEvaluator.BuildAttackMap(MainPosition.SideToMove ^ 1);
    }
};

struct RecordCase {
    const char* name;
    const char* fen;
    int square;
    int pinInfo;
    int discoveredThreat;
    int xrayDefence;
};

const RecordCase RecordCases[] = {
    {"PinnedToKing", "k7/8/8/n7/8/8/7K/R7 w - - 0 1", A5, King, 0, 0},
    // The knight behind is worth less than the rook: an x-ray onto a7 (square 48) by a rook.
    {"XrayThroughBishop", "7k/n7/8/8/b7/8/7K/R7 w - - 0 1", A4, 48 * 256 + Rook, 0, 0},
    // The rook could take the queen back along the file, so nothing is seen through it.
    {"QueenStopsAtRookOnItsFile", "3k4/8/8/3r4/8/8/7K/3Q4 w - - 0 1", D5, 0, 0, 0},
    // A bishop cannot answer along the file: the queen pins it.
    {"QueenPinsBishopOnItsFile", "3k4/8/8/3b4/8/8/7K/3Q4 w - - 0 1", D5, King, 0, 0},
    // An enemy pawn off the slider's file is seen through, one on its file is not.
    {"BishopPinsPawnToQueen", "7k/6q1/8/4p3/8/8/1B5K/8 w - - 0 1", E5, Queen, 0, 0},
    {"RookStopsAtPawnOnItsFile", "4k3/8/8/4p3/8/8/7K/4R3 w - - 0 1", E5, 0, 0, 0},
    // The rook on h4 records its x-ray first; the bishop's pin to the king then replaces it.
    {"XrayAlone", "6k1/8/8/8/p1n4R/8/8/7K w - - 0 1", C4, A4 * 256 + Rook, 0, 0},
    {"PinReplacesXray", "6k1/8/8/8/p1n4R/8/B7/7K w - - 0 1", C4, King, 0, 0},
    {"DiscoveredAttackOnQueen", "q6k/8/8/8/N7/8/7K/R7 w - - 0 1", A8, 0, Rook, 0},
    {"NoDiscoveryThroughOwnPawn", "q6k/8/8/8/P7/8/7K/R7 w - - 0 1", A8, 0, 0, 0},
    {"RookBattery", "7k/N7/8/8/R7/8/7K/R7 w - - 0 1", A7, 0, 0, 1 | AttackRook},
    {"QueenBehindBishop", "7k/8/8/4N3/8/2B5/8/Q6K w - - 0 1", E5, 0, 0, 1 | AttackQueen},
    {"KnightFormsNoBattery", "7k/8/8/8/8/2R5/1N6/Q6K w - - 0 1", C3, 0, 0, 0},
    // Black's sliders record the same way.
    {"BlackPinsToKing", "r7/8/8/8/N7/8/8/K6k b - - 0 1", A4, King, 0, 0},
    {"BlackBattery", "q6k/1b6/8/8/8/8/6n1/7K b - - 0 1", G2, 0, 0, 1 | AttackQueen},
};

class RecordTest : public AttackMapTest, public testing::WithParamInterface<RecordCase> {};

TEST_P(RecordTest, RecordsWhatTheSliderSeesBehindThePiece) {
    const RecordCase& c = GetParam();
    Build(c.fen);
    EXPECT_EQ(MainEvaluator.PinInfo[c.square], c.pinInfo);
    EXPECT_EQ(MainEvaluator.DiscoveredThreat[c.square], c.discoveredThreat);
    EXPECT_EQ(MainEvaluator.XrayDefence[c.square], c.xrayDefence);
}

INSTANTIATE_TEST_SUITE_P(Slider, RecordTest, testing::ValuesIn(RecordCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AttackMapTest, SquaresBehindTheFirstPieceAreNotMarked) {
    Build("3k4/8/8/3b4/8/8/7K/3Q4 w - - 0 1");
    EXPECT_EQ(MainEvaluator.AttackMap[White][D5], 1 | AttackQueen);
    EXPECT_EQ(MainEvaluator.AttackMap[White][D6], 0);
    EXPECT_EQ(MainEvaluator.AttackMap[White][D7], 0);

    Build("3k4/8/8/3r4/8/8/7K/3Q4 w - - 0 1");
    EXPECT_EQ(MainEvaluator.AttackMap[White][D5], 1 | AttackQueen);
    EXPECT_EQ(MainEvaluator.AttackMap[White][D6], 0);
}

TEST_F(AttackMapTest, OwnPawnEndsTheBishopRay) {
    // The queen on h6 sits on the bishop's diagonal behind the pawn.
    Build("4k3/8/7q/8/8/8/3P4/2B1K3 w - - 0 1");
    EXPECT_EQ(MainEvaluator.AttackMap[White][D2],
              2 | AttackBishop | AttackKing);  // the king guards d2 too
    EXPECT_EQ(MainEvaluator.AttackMap[White][E3], 0);
    EXPECT_EQ(MainEvaluator.AttackMap[White][B2], 1 | AttackBishop);
    EXPECT_EQ(MainEvaluator.DiscoveredThreat[H6], 0);
    // From the other end the queen sees through the pawn onto the bishop.
    EXPECT_EQ(MainEvaluator.PinInfo[D2], C1 * 256 + Queen);
}

TEST_F(AttackMapTest, BatteryDefendsThroughTheFrontRook) {
    Build("7k/N7/8/8/R7/8/7K/R7 w - - 0 1");
    // Only the a4 rook reaches a7 directly; the a1 rook stands behind it.
    EXPECT_EQ(MainEvaluator.AttackMap[White][A7], 1 | AttackRook);
    EXPECT_EQ(MainEvaluator.XrayDefence[A7], 1 | AttackRook);
    EXPECT_EQ(MainEvaluator.AttackMap[White][A3], 2 | AttackRook);
}

TEST_F(AttackMapTest, WordsCountAttackersAndOrKindBits) {
    // e5 is hit by the knight on f3, the bishop on b2, the rook on e1 and the queen on h5.
    Build("k7/8/8/7Q/8/5N2/1B6/4R2K w - - 0 1");
    EXPECT_EQ(MainEvaluator.AttackMap[White][E5],
              4 | AttackKnight | AttackBishop | AttackRook | AttackQueen);
    EXPECT_EQ(MainEvaluator.AttackMap[White][D2], 1 | AttackKnight);
    EXPECT_EQ(MainEvaluator.AttackMap[White][E8], 2 | AttackRook | AttackQueen);
    // Signed comparison puts the cheapest attacker first: a lone knight beats rook and queen.
    EXPECT_GT(static_cast<int16_t>(MainEvaluator.AttackMap[White][D2]),
              static_cast<int16_t>(MainEvaluator.AttackMap[White][E8]));
    // The queen's diagonal ends at the own knight on f3.
    EXPECT_EQ(MainEvaluator.AttackMap[White][E2], 1 | AttackRook);
    EXPECT_EQ(MainEvaluator.AttackMap[Black][E5], 0);
}

TEST_F(AttackMapTest, KingZonesHoldTheNeighbours) {
    struct Case {
        const char* fen;
        int white;
        int black;
    };
    const Case cases[] = {
        {"k7/8/8/8/8/8/8/7K w - - 0 1", 3, 3},
        {"8/8/3k4/8/8/4K3/8/8 w - - 0 1", 8, 8},
        {"4k3/8/8/8/8/8/8/4K3 b - - 0 1", 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Build(c.fen);
        const int expected[2] = {c.white, c.black};
        for (int side = White; side <= Black; ++side) {
            ASSERT_EQ(MainEvaluator.KingZoneSize[side], expected[side]);
            const int king = MainPosition.PieceList[side][0];
            for (int i = 1; i <= MainEvaluator.KingZoneSize[side]; ++i) {
                const int sq = MainEvaluator.KingZone[side][i];
                EXPECT_EQ(KingDistance[king][sq], 1);
                EXPECT_EQ(MainEvaluator.AttackMap[side][sq], 1 | AttackKing);
                for (int j = 1; j < i; ++j)
                    EXPECT_NE(MainEvaluator.KingZone[side][j], sq);
            }
        }
    }
}

TEST_F(AttackMapTest, RebuildStartsFromClearedMapsAndRecords) {
    Build("k7/8/8/n7/8/8/7K/R7 w - - 0 1");
    ASSERT_EQ(MainEvaluator.PinInfo[A5], King);
    // Left over from an earlier position: the next build must not see any of it.
    MainEvaluator.AttackMap[Black][C3] = 0x1234;
    Build("k7/8/8/n7/8/8/7K/7R w - - 0 1");
    EXPECT_EQ(MainEvaluator.PinInfo[A5], 0);
    EXPECT_EQ(MainEvaluator.AttackMap[White][A3], 0);
    EXPECT_EQ(MainEvaluator.AttackMap[Black][C3], 0);
    EXPECT_EQ(MainEvaluator.AttackMap[Black][C4], 1 | AttackKnight);
    EXPECT_EQ(MainEvaluator.KingZoneSize[White], 5);
}

// A colour-flipped position gives black exactly the records white had on the mirrored squares.
TEST_F(AttackMapTest, FlippedPositionMirrorsEveryRecord) {
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
        "6k1/8/8/8/p1n4R/8/B7/7K w - - 0 1",
        "3r2k1/1b3ppp/8/3q4/3N4/1Q3B2/5PPP/3R2K1 b - - 0 1",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        Build(fen);
        uint16_t attack[2][64];
        int16_t pin[64], discovered[64];
        uint16_t xray[64];
        uint64_t zone[2] = {0, 0};
        int zoneSize[2];
        for (int sq = 0; sq < 64; ++sq) {
            attack[White][sq] = MainEvaluator.AttackMap[White][sq];
            attack[Black][sq] = MainEvaluator.AttackMap[Black][sq];
            const bool occupied = MainPosition.SquareColor[sq] != NoColor;
            pin[sq] = occupied ? MainEvaluator.PinInfo[sq] : 0;
            discovered[sq] = occupied ? MainEvaluator.DiscoveredThreat[sq] : 0;
            xray[sq] = occupied ? MainEvaluator.XrayDefence[sq] : 0;
        }
        for (int side = White; side <= Black; ++side) {
            zoneSize[side] = MainEvaluator.KingZoneSize[side];
            for (int i = 1; i <= MainEvaluator.KingZoneSize[side]; ++i)
                zone[side] |= uint64_t{1} << (MainEvaluator.KingZone[side][i] ^ 56);
        }

        Build(FlipFen(fen));
        for (int sq = 0; sq < 64; ++sq) {
            const int m = sq ^ 56;
            EXPECT_EQ(MainEvaluator.AttackMap[Black][m], attack[White][sq]) << "square " << sq;
            EXPECT_EQ(MainEvaluator.AttackMap[White][m], attack[Black][sq]) << "square " << sq;
            if (MainPosition.SquareColor[m] == NoColor)
                continue;
            // An x-ray record names the square behind, which moves with the flip.
            const int expectedPin =
                pin[sq] >= 256 ? ((pin[sq] >> 8) ^ 56) * 256 + (pin[sq] & 0xFF) : pin[sq];
            EXPECT_EQ(MainEvaluator.PinInfo[m], expectedPin) << "square " << sq;
            EXPECT_EQ(MainEvaluator.DiscoveredThreat[m], discovered[sq]) << "square " << sq;
            EXPECT_EQ(MainEvaluator.XrayDefence[m], xray[sq]) << "square " << sq;
        }
        // The same squares, though the rays list them in another order.
        for (int side = White; side <= Black; ++side) {
            EXPECT_EQ(MainEvaluator.KingZoneSize[side ^ 1], zoneSize[side]);
            uint64_t mirrored = 0;
            for (int i = 1; i <= MainEvaluator.KingZoneSize[side ^ 1]; ++i)
                mirrored |= uint64_t{1} << MainEvaluator.KingZone[side ^ 1][i];
            EXPECT_EQ(mirrored, zone[side]);
        }
    }
}

TEST_F(AttackMapTest, FrontPawnIsTheMostAdvancedOnTheFile) {
    struct Case {
        const char* fen;
        int side;
        int file;
        int square;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", White, 4, E2},
        {"4k3/8/8/4P3/8/4P3/4P3/4K3 w - - 0 1", White, 4, E5},
        {"4k3/4P3/8/8/8/8/4P3/4K3 w - - 0 1", White, 4, E7},
        {"4k3/p7/p7/8/8/8/8/4K3 w - - 0 1", Black, 0, A6},
        {"4k3/7p/8/8/8/8/7p/4K3 w - - 0 1", Black, 7, H2},
        {"4k3/8/8/8/8/1p6/8/4K3 w - - 0 1", Black, 1, B3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fen);
        Load(c.fen);
        EXPECT_EQ(MainEvaluator.FrontPawnSquare(c.side, c.file), c.square);
        EXPECT_EQ(MainEvaluator.FrontPawnRank(c.side, c.file), RankOf(c.square));
    }
}

}  // namespace
}  // namespace tarvix
