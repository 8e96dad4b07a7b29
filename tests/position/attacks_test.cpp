// Attack tests: attacked squares, attacker counts, queen lines, threats and winnable pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "position/position.h"
#include "position/test_positions.h"
#include "support/load_fen.h"

namespace tarvix {
namespace {

// Shared by the SquareAttacked and QueenOnLine tests. The latter keeps its expected result in the
// attacked field and doesn't read count.
struct AttackCase {
    const char* name;
    const char* fen;
    int sq;
    int by;
    int attacked;
    // Pieces that attack the square directly. Pawns are left out, so a square that only a pawn
    // attacks has attacked 1 and count 0.
    int count;
};

TEST(SquareAttacked, SmallCases) {
    // A piece hidden behind another on the same line doesn't count: with rooks on d1 and d2, d5
    // has one attacker. A square held by the attacker's own piece does count as attacked: d2
    // itself has two, the rook on d1 and the king on e1. In the last case d4 is hit by the bishop
    // b6, rook d3, king e3, knight f3 and queen a1, which makes five.
    const AttackCase cases[] = {
        {"RookBehindRookNotCounted", "4k3/8/8/8/8/8/3R4/3RK3 w - - 0 1", D5, White, 1, 1},
        {"SquareOfTheFrontRook", "4k3/8/8/8/8/8/3R4/3RK3 w - - 0 1", D2, White, 1, 2},
        {"NextToOwnKing", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", D2, White, 1, 1},
        {"TwoFromTheKing", "4k3/8/8/8/8/8/8/4K3 w - - 0 1", E3, White, 0, 0},
        {"PawnAttacksButIsNotCounted", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", D3, White, 1, 0},
        {"PawnPushSquare", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", E3, White, 0, 0},
        {"BlackPawn", "4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", E4, Black, 1, 0},
        {"BlockedRook", "4k3/8/8/8/3p4/8/8/3RK3 w - - 0 1", D5, White, 0, 0},
        {"BlockingPiece", "4k3/8/8/8/3p4/8/8/3RK3 w - - 0 1", D4, White, 1, 1},
        {"Knight", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", C3, White, 1, 1},
        {"NotAKnightSquare", "4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", B3, White, 0, 0},
        {"KnightDoesNotWrap", "4k3/8/8/8/8/8/8/N3K3 w - - 0 1", H2, White, 0, 0},
        {"RookDoesNotWrap", "4k3/8/8/8/8/8/8/4K2R w - - 0 1", A2, White, 0, 0},
        {"QueenBehindBishopNotCounted", "4k3/8/8/8/8/2B5/1Q6/4K3 w - - 0 1", E5, White, 1, 1},
        {"BlackRookDownTheFile", "4k3/4r3/8/8/8/8/8/4K3 w - - 0 1", E2, Black, 1, 1},
        {"QueenKnightAndKingOnTheirRook", "4k3/8/8/8/1B6/2N5/3P4/Q2RK3 w - - 0 1", D1, White, 1, 3},
        {"FiveAttackersOfFiveKinds", "4k3/8/1B6/8/8/3RKN2/8/Q7 w - - 0 1", D4, White, 1, 5},
    };
    for (const AttackCase& c : cases) {
        ASSERT_TRUE(LoadFen(c.fen)) << c.name;
        EXPECT_EQ(MainPosition.SquareAttacked(c.sq, c.by), c.attacked) << c.name;
        EXPECT_EQ(MainPosition.AttackerCount(c.sq, c.by), c.count) << c.name;
    }
}

// Attacks worked out by stepping over the board, for comparison with the ray-table walks.
struct BoardAttacks {
    // Queens, rooks, bishops, knights and the king, to match AttackerCount.
    int count = 0;
    // Kept apart from count because SquareAttacked takes pawns into account and AttackerCount does
    // not.
    bool pawn = false;
    bool queenOnLine = false;
};

BoardAttacks AttacksByStepping(int sq, int by) {
    BoardAttacks a;
    // File and rank are checked separately before they become a square number, so a step over the
    // edge gives -1 and cannot wrap to the other side of the board.
    auto at = [](int file, int rank) {
        return file >= 0 && file < 8 && rank >= 0 && rank < 8 ? MakeSquare(file, rank) : -1;
    };
    const int f = FileOf(sq), r = RankOf(sq);
    // The nine pairs of steps are the eight line directions and the null step, which is skipped
    // because it would never leave the square.
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            if (df == 0 && dr == 0)
                continue;
            bool diagonal = df != 0 && dr != 0;
            // The first square is one step away, so n starts at 2 for the next one. The walk ends
            // at the edge or at the first piece of either colour, which blocks all that stand
            // behind it.
            for (int s = at(f + df, r + dr), n = 2; s >= 0; s = at(f + n * df, r + n * dr), ++n) {
                if (MainPosition.SquareColor[s] == NoColor)
                    continue;
                if (MainPosition.SquareColor[s] == by) {
                    int kind = MainPosition.Board[s];
                    // A queen counts in every direction, a bishop only on diagonals and a rook
                    // only on files and ranks.
                    if (kind == Queen || kind == (diagonal ? Bishop : Rook))
                        ++a.count;
                    if (kind == Queen)
                        a.queenOnLine = true;
                }
                break;
            }
            // The king is looked for apart from the walk, which knows only the sliding pieces and
            // goes further than the one step a king reaches.
            int k = at(f + df, r + dr);
            if (k >= 0 && MainPosition.SquareColor[k] == by && MainPosition.Board[k] == King)
                ++a.count;
        }
    const int jumps[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                             {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (const auto& j : jumps) {
        int s = at(f + j[0], r + j[1]);
        if (s >= 0 && MainPosition.SquareColor[s] == by && MainPosition.Board[s] == Knight)
            ++a.count;
    }
    // The pawn is searched for from the attacked square backwards: White pawns capture up the
    // board, so they stand one rank below. For d3 these are c2 and e2; for a Black pawn that
    // attacks e4 they are d5 and f5.
    int pawnRank = by == White ? r - 1 : r + 1;
    for (int df : {-1, 1}) {
        int s = at(f + df, pawnRank);
        if (s >= 0 && MainPosition.SquareColor[s] == by && MainPosition.Board[s] == Pawn)
            a.pawn = true;
    }
    return a;
}

TEST(SquareAttacked, AgreesWithBoardSteppingEverywhere) {
    for (const PerftPosition& p : PerftPositions()) {
        ASSERT_TRUE(LoadFen(p.fen.c_str())) << p.fen;
        for (int by = 0; by < 2; ++by)
            for (int sq = 0; sq < 64; ++sq) {
                BoardAttacks a = AttacksByStepping(sq, by);
                SCOPED_TRACE(p.fen + " square " + std::to_string(sq) + " by " + std::to_string(by));
                // A pawn alone makes the square attacked, while the count compared on the next
                // line stays 0.
                EXPECT_EQ(MainPosition.SquareAttacked(sq, by), a.count > 0 || a.pawn ? 1 : 0);
                EXPECT_EQ(MainPosition.AttackerCount(sq, by), a.count);
                EXPECT_EQ(MainPosition.QueenOnLine(sq, by), a.queenOnLine ? 1 : 0);
            }
    }
}

// Sides with few pieces are asked piece by piece: lines blocked by either side, pieces on the
// edges and in the corners, a queen, both bishops, knights next to each other.
TEST(SquareAttacked, AgreesWithBoardSteppingInSparsePositions) {
    // Each board is checked for both sides and all 64 squares, so the side without a piece near
    // the square is tested as well.
    const char* fens[] = {
        "8/7B/8/7N/7K/8/8/k7 w - - 0 1",        "Q6k/8/8/8/8/8/1K6/7q b - - 0 1",
        "7k/8/8/4b3/8/2P5/8/K2R4 w - - 0 1",    "k7/8/1n6/8/3Q4/2p5/5N2/6K1 b - - 0 1",
        "4k3/8/8/r2P3R/8/8/8/4K3 w - - 0 1",    "2r5/8/8/2p5/8/2B5/8/1K1k4 w - - 0 1",
        "b6r/8/3NN3/8/8/3B4/P7/K3k3 w - - 0 1", "8/8/3k4/8/8/4K3/8/8 w - - 0 1",
    };
    for (const char* fen : fens) {
        ASSERT_TRUE(LoadFen(fen)) << fen;
        for (int by = 0; by < 2; ++by)
            for (int sq = 0; sq < 64; ++sq) {
                BoardAttacks a = AttacksByStepping(sq, by);
                EXPECT_EQ(MainPosition.SquareAttacked(sq, by), a.count > 0 || a.pawn ? 1 : 0)
                    << fen << " square " << sq << " by " << by;
            }
    }
}

// The shortcuts of the legality and check tests (after the move, and for quiet moves before
// it) against the full tests, on every move of
// positions reached by random play from the reference positions (pins, discovered checks,
// en passant, castling and promotions among them).
TEST(GivesCheck, ShortcutsAgreeWithTheFullTestsOnEveryMove) {
    // The fixed seed, and a plain remainder in place of a library distribution when a move is
    // chosen, keep the walk the same from run to run as long as the moves come in the same order.
    std::mt19937 random(20270104);
    int checks = 0, outOfCheckMoves = 0, settled = 0, settledChecks = 0;
    for (const PerftPosition& p : PerftPositions()) {
        ASSERT_TRUE(LoadFen(p.fen.c_str())) << p.fen;
        int side = MainPosition.SideToMove;
        for (int ply = 0; ply < 60; ++ply) {
            // Taken before any move is tried, because the shortcuts in the second half of the loop
            // are asked only when the side to move is not in check.
            const bool inCheck = MainPosition.InCheck(side);
            std::vector<MoveEntry> legal;
            for (const MoveEntry& m : GeneratedMoves(side)) {
                // When this returns true the move stands on the board, so the tests inside the
                // block see the position after it, and it must be unmade before the next use of
                // the position.
                const bool isLegal = MakeIfLegal(side, m);
                if (isLegal) {
                    legal.push_back(m);
                    // The full test looks at the king of the side that did not move. GivesCheck
                    // has to reach the same answer from the move that was just made.
                    const bool full = MainPosition.InCheck(side ^ 1);
                    EXPECT_EQ(MainPosition.GivesCheck(side, m), full)
                        << p.fen << " " << MoveName(m);
                    checks += full;
                    MainPosition.Unmake(side, m);
                }
                if (!inCheck) {
                    ++outOfCheckMoves;
                    // Means something only when QuietMoveSettled returns true.
                    bool settledCheck = false;
                    // Asked with the move not yet on the board. True claims that the move is legal
                    // and that settledCheck tells whether it gives check. False claims nothing, so
                    // an illegal move may get it, and so may a legal one.
                    if (MainPosition.QuietMoveSettled(side, m, settledCheck)) {
                        ++settled;
                        ASSERT_TRUE(isLegal) << p.fen << " " << MoveName(m);
                        // The move is now made, so that the forecast can be compared with the full
                        // check test on the real position.
                        ASSERT_TRUE(MainPosition.MakeLegal(side, m));
                        EXPECT_EQ(settledCheck, MainPosition.InCheck(side ^ 1))
                            << p.fen << " " << MoveName(m);
                        settledChecks += settledCheck;
                        MainPosition.Unmake(side, m);
                    }
                    // Compared for legal and illegal moves alike. It makes the move only when it
                    // returns true, so only then is there something to unmake.
                    const bool fast = MainPosition.MakeLegalOutOfCheck(side, m);
                    EXPECT_EQ(fast, isLegal) << p.fen << " " << MoveName(m);
                    if (fast)
                        MainPosition.Unmake(side, m);
                }
            }
            // Checkmate or stalemate ends this walk early. It also keeps the remainder below from
            // dividing by zero.
            if (legal.empty())
                break;
            const MoveEntry next = legal[random() % legal.size()];
            // This move is not unmade: it carries the walk on to the next ply, with the side
            // flipped to match.
            ASSERT_TRUE(MakeIfLegal(side, next));
            side ^= 1;
        }
    }
    // The walk must have met enough of both for the comparison to mean something.
    EXPECT_GT(checks, 100);
    // If the walk met few checks or settled few moves, the comparisons above would pass without
    // testing much, so each counter needs a minimum.
    EXPECT_GT(outOfCheckMoves, 1000);
    EXPECT_GT(settled, 1000);
    EXPECT_GT(settledChecks, 20);
}

TEST(QueenOnLine, OnlyTheFirstPieceOfALineCounts) {
    // On an open board the queen on a1 reaches d4 along the diagonal. A pawn of her own side on c3
    // is the first piece seen from d4 and hides her. From e3 to d5 is a knight's jump, so no line
    // joins the two squares.
    const AttackCase cases[] = {
        {"OpenDiagonal", "4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", D4, White, 1, 0},
        {"BlockedDiagonal", "4k3/8/8/8/8/2P5/8/Q3K3 w - - 0 1", D4, White, 0, 0},
        {"OtherSidesQueen", "4k3/8/8/8/8/8/8/q3K3 w - - 0 1", D4, White, 0, 0},
        {"BlackQueen", "4k3/8/8/8/8/8/8/q3K3 w - - 0 1", D4, Black, 1, 0},
        {"KnightJumpIsNoLine", "7k/8/8/8/8/4Q3/8/4K3 w - - 0 1", D5, White, 0, 0},
    };
    for (const AttackCase& c : cases) {
        ASSERT_TRUE(LoadFen(c.fen)) << c.name;
        EXPECT_EQ(MainPosition.QueenOnLine(c.sq, c.by), c.attacked) << c.name;
    }
}

// One call of MoveThreat after a move: in these boards the mover's piece already stands on sq and
// the target side is to move.
struct ThreatCase {
    const char* name;
    const char* fen;
    int sq;      // where the mover stands
    int target;  // the threatened side
    // The table shows that a more negative balance can cancel a threat to win a piece.
    int balance;
    // Turns on the threats against the king. The queen on d3 bears on h7 next to the king on g8:
    // with the test on the result is 1, with it off 0, as the pawn on h7 is no threat by itself.
    bool mateTest;
    int expected;
};

TEST(MoveThreat, Cases) {
    // The boards named here are used in several cases that differ only in balance or mateTest, so
    // a different result must come from that argument.
    const char* pawnForksKnight = "4k3/8/3n4/4P3/8/8/8/4K3 b - - 0 1";
    const char* knightOnBishop = "4k3/8/8/2b5/8/3N4/8/4K3 b - - 0 1";
    const char* queenNearKing = "6k1/5ppp/8/8/8/3Q4/8/4K3 b - - 0 1";
    // The threatened knight still counts at a balance of -400 and no longer at -401. A threatened
    // rook still counts at -500 and not at -601. A defender turns the knight's attack on the
    // bishop off, but a second attacker, the rook on c1 against the one defender on c8, turns it
    // on again. In the king cases a bishop that bears on h7 is enough when its side has a queen,
    // while a rook that bears on h7 is not: it must reach a square straight beside the king, such
    // as f8.
    const ThreatCase cases[] = {
        {"PawnOnKnightEven", pawnForksKnight, E5, Black, 0, false, 1},
        {"PawnOnKnightDown205", pawnForksKnight, E5, Black, -205, false, 1},
        {"PawnOnKnightDown206", pawnForksKnight, E5, Black, -206, false, 1},
        {"PawnOnKnightDown400", pawnForksKnight, E5, Black, -400, false, 1},
        {"PawnOnKnightDown401", pawnForksKnight, E5, Black, -401, false, 0},
        {"PawnOnKnightDown601", pawnForksKnight, E5, Black, -601, false, 0},
        {"PawnOnRookDown500", "4k3/8/3r4/4P3/8/8/8/4K3 b - - 0 1", E5, Black, -500, false, 1},
        {"PawnOnRookDown601", "4k3/8/3r4/4P3/8/8/8/4K3 b - - 0 1", E5, Black, -601, false, 0},
        {"PawnOnPawn", "4k3/8/3p4/4P3/8/8/8/4K3 b - - 0 1", E5, Black, 0, false, 0},
        {"BlackPawnOnKnight", "4k3/8/8/4p3/3N4/8/8/4K3 w - - 0 1", E5, White, 0, false, 1},
        {"KnightOnRook", "4k3/8/8/2r5/8/3N4/8/4K3 b - - 0 1", D3, Black, 0, false, 1},
        {"KnightOnLooseBishop", knightOnBishop, D3, Black, 0, false, 1},
        {"KnightOnLooseBishopAtTheThreshold", knightOnBishop, D3, Black, -300, false, 1},
        {"KnightOnLooseBishopWhenFarBehind", knightOnBishop, D3, Black, -401, false, 0},
        {"BishopOnRookAtTheThreshold", "4k3/8/8/2r5/8/4B3/8/4K3 b - - 0 1", E3, Black, -500, false,
         1},
        {"KnightOnPawnDefendedBishop", "4k3/8/1p6/2b5/8/3N4/8/4K3 b - - 0 1", D3, Black, 0, false,
         0},
        {"KnightOnDefendedBishop", "2r1k3/8/8/2b5/8/3N4/8/4K3 b - - 0 1", D3, Black, 0, false, 0},
        {"KnightAndRookOnOnceDefendedBishop", "2r1k3/8/8/2b5/8/3N4/8/2R1K3 b - - 0 1", D3, Black, 0,
         false, 1},
        {"KnightOnKnight", "4k3/8/8/2n5/8/3N4/8/4K3 b - - 0 1", D3, Black, 0, false, 0},
        {"RookSeesOnlyTheFirstPiece", "3qk3/8/8/8/3p4/8/8/3RK3 b - - 0 1", D1, Black, 0, false, 0},
        {"QueenNextToKingZoneWithMateTest", queenNearKing, D3, Black, 0, true, 1},
        {"QueenNextToKingZoneWithoutMateTest", queenNearKing, D3, Black, 0, false, 0},
        {"MateTestNeedsAQueen", "6k1/5ppp/8/8/8/3B4/8/4K3 b - - 0 1", D3, Black, 0, true, 0},
        {"BishopOnTheKingsShade", "6k1/5ppp/8/8/8/3B4/8/Q3K3 b - - 0 1", D3, Black, 0, true, 1},
        // A knight bears on the king zone only with a queen behind it on a line to the square.
        {"KnightWithQueenOnTheLine", "6k1/5ppp/8/6N1/8/3Q4/8/4K3 b - - 0 1", G5, Black, 0, true, 1},
        {"RookBesideTheKing", "R5k1/5ppp/8/8/8/8/8/Q3K3 b - - 0 1", A8, Black, 0, true, 1},
        {"RookOnlyDiagonallyNextToTheKing", "6k1/5ppp/8/8/8/8/8/Q3K2R b - - 0 1", H1, Black, 0,
         true, 0},
        {"KnightWithoutQueenOnTheLine", "6k1/5ppp/8/6N1/8/8/8/Q3K3 b - - 0 1", G5, Black, 0, true,
         0},
    };
    for (const ThreatCase& c : cases) {
        ASSERT_TRUE(LoadFen(c.fen)) << c.name;
        EXPECT_EQ(MainPosition.MoveThreat(c.sq, c.target, c.balance, c.mateTest), c.expected)
            << c.name;
    }
}

// Expected values are what White can win on the square, and 0 when the table's rule sees no gain.
TEST(WinnableValue, Cases) {
    struct WinCase {
        const char* name;
        const char* fen;
        int sq;
        int expected;
    };
    // A target worth more than its attacker gives its full value even when defended: a knight that
    // attacks a defended rook yields 525, not the difference. A loose bishop attacked by a knight
    // gives 315, but the same bishop gives 0 once defended. Like against like gives 0 even when
    // loose, and so does a loose bishop attacked only by the queen. The king wins a loose piece
    // beside it and not a defended one.
    const WinCase cases[] = {
        {"DefendedRookAttackedByKnight", "4k3/8/1p6/2r5/8/3N4/8/4K3 w - - 0 1", C5, 525},
        {"DefendedBishopAttackedByKnight", "4k3/8/1p6/2b5/8/3N4/8/4K3 w - - 0 1", C5, 0},
        {"LooseBishopAttackedByKnight", "4k3/8/8/2b5/8/3N4/8/4K3 w - - 0 1", C5, 315},
        {"BishopDefendedByRook", "2r1k3/8/8/2b5/8/3N4/8/4K3 w - - 0 1", C5, 0},
        {"KnightAttackedByPawn", "4k3/8/8/2n5/3P4/8/8/4K3 w - - 0 1", C5, 315},
        {"DefendedRookAttackedByBishop", "4k3/8/1p6/2r5/8/4B3/8/4K3 w - - 0 1", C5, 525},
        {"DefendedQueenAttackedByRook", "2r1k3/8/8/2q5/8/8/8/2R1K3 w - - 0 1", C5, 1000},
        {"DefendedRookAttackedByRook", "2r1k3/8/8/2r5/8/8/8/2R1K3 w - - 0 1", C5, 0},
        {"LooseRookAttackedByRook", "4k3/8/8/2r5/8/8/8/2R1K3 w - - 0 1", C5, 0},
        {"LooseQueenAttackedByQueen", "4k3/8/8/2q5/8/8/8/2Q1K3 w - - 0 1", C5, 0},
        {"LooseBishopAttackedByQueen", "4k3/8/8/2b5/8/Q7/8/4K3 w - - 0 1", C5, 0},
        {"LooseKnightAttackedByKnight", "4k3/8/8/2n5/8/3N4/8/4K3 w - - 0 1", C5, 0},
        {"LooseBishopNextToKing", "4k3/8/8/8/3b4/4K3/8/8 w - - 0 1", D4, 315},
        {"DefendedBishopNextToKing", "3rk3/8/8/8/3b4/4K3/8/8 w - - 0 1", D4, 0},
    };
    for (const WinCase& c : cases) {
        ASSERT_TRUE(LoadFen(c.fen)) << c.name;
        // White is the side that would capture in every case, so the pieces on the tested squares
        // are Black's.
        EXPECT_EQ(MainPosition.WinnableValue(c.sq, White), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tarvix
