// Move generation: the order of the moves and their ordering scores, castling and en passant.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "position/position.h"
#include "position/test_positions.h"
#include "search/search.h"
#include "support/load_fen.h"

namespace tarvix {
namespace {

// Added to the score of moves that lose material, it puts them below all others while the
// remaining terms still order them among themselves. It is far enough from the int32_t limit for
// such sums not to overflow.
constexpr int32_t Losing = -99999999;

// The parts of a MoveEntry that the tests compare, held as plain ints so that table rows need no
// casts.
struct Expected {
    int from;
    int to;
    int32_t flags;
    int32_t score;
};

std::vector<Expected> Strip(const std::vector<MoveEntry>& moves) {
    std::vector<Expected> out;
    for (const MoveEntry& m : moves)
        out.push_back({m.from, m.to, m.flags, m.score});
    return out;
}

std::string Describe(const std::vector<Expected>& moves) {
    std::string text;
    // One move prints as its name, its flags in hex and its score, for example "g1f3/0x40:0".
    for (const Expected& m : moves)
        text += MoveName({static_cast<uint8_t>(m.from), static_cast<uint8_t>(m.to), 0, m.flags})
                + ":" + std::to_string(m.score) + " ";
    return text;
}

// Needed by the comparison of vectors of Expected, which also makes the order of the moves part of
// every such check.
bool operator==(const Expected& a, const Expected& b) {
    return a.from == b.from && a.to == b.to && a.flags == b.flags && a.score == b.score;
}

// Ordering memories the scores read, all neutral.
void ClearOrderingState() {
    // MainThread is shared by all tests, so hints left by an earlier one would shift the scores.
    // Every test that compares scores calls this before it generates and sets its own hints
    // afterwards.
    MainThread.HashMove = 0;
    std::fill(std::begin(MainThread.Killer1), std::end(MainThread.Killer1), 0);
    std::fill(std::begin(MainThread.Killer2), std::end(MainThread.Killer2), 0);
    std::fill(MainThread.HistoryWhite, MainThread.HistoryWhite + HistorySize, 0);
    std::fill(MainThread.HistoryBlack, MainThread.HistoryBlack + HistorySize, 0);
}

// Returns the first match or nullptr. The four promotions of a pawn share from and to, so for them
// this finds the queen's entry. The pointer goes into the caller's vector and dies with it or when
// it is reassigned.
const MoveEntry* Find(const std::vector<MoveEntry>& moves, int from, int to) {
    for (const MoveEntry& m : moves)
        if (m.from == from && m.to == to)
            return &m;
    return nullptr;
}

MoveEntry Quiet(int from, int to) {
    return {static_cast<uint8_t>(from), static_cast<uint8_t>(to), 0, MoveFlagQuiet};
}
MoveEntry Capture(int from, int to) {
    return {static_cast<uint8_t>(from), static_cast<uint8_t>(to), 0, MoveFlagCapture};
}

TEST(GenerateMoves, StartPositionPiecesFromTheListEndThenPawnsFromH) {
    // The king sits first in the piece list and the list is walked from its end, so the g-knight's
    // moves precede the b-knight's. For each pawn the single step comes before the double step.
    const int Q = MoveFlagQuiet;
    struct SideCase {
        const char* fen;
        int side;
        std::vector<Expected> moves;
    };
    const SideCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
         White,
         {{G1, F3, Q, 0}, {G1, H3, Q, 0}, {B1, A3, Q, 0}, {B1, C3, Q, 0}, {H2, H3, Q, 0},
          {H2, H4, Q, 0}, {G2, G3, Q, 0}, {G2, G4, Q, 0}, {F2, F3, Q, 0}, {F2, F4, Q, 0},
          {E2, E3, Q, 0}, {E2, E4, Q, 0}, {D2, D3, Q, 0}, {D2, D4, Q, 0}, {C2, C3, Q, 0},
          {C2, C4, Q, 0}, {B2, B3, Q, 0}, {B2, B4, Q, 0}, {A2, A3, Q, 0}, {A2, A4, Q, 0}}},
        // Black's knights meet their directions in another order.
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1",
         Black,
         {{G8, H6, Q, 0}, {G8, F6, Q, 0}, {B8, C6, Q, 0}, {B8, A6, Q, 0}, {H7, H6, Q, 0},
          {H7, H5, Q, 0}, {G7, G6, Q, 0}, {G7, G5, Q, 0}, {F7, F6, Q, 0}, {F7, F5, Q, 0},
          {E7, E6, Q, 0}, {E7, E5, Q, 0}, {D7, D6, Q, 0}, {D7, D5, Q, 0}, {C7, C6, Q, 0},
          {C7, C5, Q, 0}, {B7, B6, Q, 0}, {B7, B5, Q, 0}, {A7, A6, Q, 0}, {A7, A5, Q, 0}}},
    };
    for (const SideCase& c : cases) {
        ASSERT_TRUE(LoadFen(c.fen));
        ClearOrderingState();
        // The generator takes the side as an argument, and the scores are compared along with the
        // order: without hints every quiet move here gets 0.
        std::vector<Expected> actual = Strip(GeneratedMoves(c.side));
        EXPECT_EQ(actual, c.moves) << "side " << c.side << "\nexpected " << Describe(c.moves)
                                   << "\nactual   " << Describe(actual);
    }
}

TEST(GenerateMoves, DeeperPlyAppendsAboveTheShallowerOne) {
    ASSERT_TRUE(LoadFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"));
    ClearOrderingState();
    std::vector<MoveEntry> first = GeneratedMoves(White);
    // The moves of ply p occupy MoveStack from PlyMoveStart[p] up to but not including
    // PlyMoveStart[p + 1]. The start position has 16 pawn and 4 knight moves.
    ASSERT_EQ(MainPosition.PlyMoveStart[2] - MainPosition.PlyMoveStart[1], 20);
    MainPosition.Ply = 2;
    // White has made no move; Black's list is generated only to see where it is stored.
    MainPosition.GenerateMoves(Black, MainThread.OrderHints(Black));
    EXPECT_EQ(MainPosition.PlyMoveStart[2], MainPosition.PlyMoveStart[1] + 20);
    EXPECT_EQ(MainPosition.PlyMoveStart[3] - MainPosition.PlyMoveStart[2], 20);
    // The position is shared, so the ply is put back to the 1 that the other tests start from.
    MainPosition.Ply = 1;
    // White's 20 entries have to survive the deeper generation, because a search returning to ply
    // 1 goes on reading them.
    EXPECT_EQ(Strip(std::vector<MoveEntry>(MainPosition.MoveStack + MainPosition.PlyMoveStart[1],
                                           MainPosition.MoveStack + MainPosition.PlyMoveStart[2])),
              Strip(first));
}

// One move's score and flags, with the ordering memories given.
struct ScoreCase {
    // Becomes the test's name, so it may hold only letters, digits and underscores and must be
    // unique in the table.
    const char* name;
    const char* fen;
    int from;
    int to;
    int32_t flags;
    int32_t score;
    int historyOwn = 0;    // the mover's history entry
    int historyOther = 0;  // the other side's entry of the same move, which must not be read
    bool killer1 = false;
    bool killer2 = false;
    bool hashMove = false;
    int lastTo = -1;  // destination of the previous move, or none
};

// A capture scores the victim's value less the mover's kind number: queen, kind 5, takes a pawn,
// 100 - 5 = 95, or 145 when it recaptures on the last move's square. If a pawn defends the victim
// and the mover is worth more, it is 100 - 1000 + Losing instead. Quiet moves take a killer's 90
// or 50, otherwise their history. A piece stepping onto a pawn-attacked square gets Losing less
// its own value, killer or not, with the king's value counting as 0. The hash move's 5000 replaces
// all of this. Reaching the seventh rank adds 750, while the sixth only gets the advance flag.
const ScoreCase ScoreCases[] = {
    {"History", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", G1, F3, MoveFlagQuiet,
     77, 77, 11},
    {"HistoryOfBlack", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", G8, F6,
     MoveFlagQuiet, 33, 33, 11},
    {"FirstKillerOverHistory", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", G1, F3,
     MoveFlagQuiet, 90, 77, 0, true},
    {"SecondKiller", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", G1, F3,
     MoveFlagQuiet, 50, 77, 0, false, true},
    {"HashMove", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", G1, F3, MoveFlagQuiet,
     5000, 77, 0, true, false, true},
    {"KnightToPawnAttackedSquareEvenAsKiller", "4k3/8/8/3p4/8/4P1N1/8/4K3 w - - 0 1", G3, E4,
     MoveFlagQuiet, Losing - 315, 0, 0, true},
    {"PawnPushToTheSameSquare", "4k3/8/8/3p4/8/4P1N1/8/4K3 w - - 0 1", E3, E4, MoveFlagQuiet, 40,
     40},
    {"BishopToPawnAttackedSquare", "4k3/8/8/3p4/8/8/8/4KB2 w - - 0 1", F1, C4, MoveFlagQuiet,
     Losing - 315},
    {"KingToPawnAttackedSquare", "4k3/8/8/8/3p4/8/4K3/8 w - - 0 1", E2, E3, MoveFlagQuiet, Losing},
    {"HashMoveBeatsPawnAttack", "4k3/8/8/3p4/8/4P1N1/8/4K3 w - - 0 1", G3, E4, MoveFlagQuiet, 5000,
     0, 0, false, false, true},
    {"QueenTakesDefendedPawn", "4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", D1, D5, MoveFlagCapture,
     100 - 1000 + Losing},
    {"QueenTakesUndefendedPawn", "4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", D1, D5, MoveFlagCapture, 95},
    {"Recapture", "4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", D1, D5, MoveFlagCapture, 145, 0, 0, false,
     false, false, D5},
    {"CaptureElsewhereThanLastMove", "4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1", D1, D5, MoveFlagCapture,
     95, 0, 0, false, false, false, D4},
    {"HashMoveCapture", "4k3/8/2p5/3p4/8/8/8/3QK3 w - - 0 1", D1, D5, MoveFlagCapture, 5000, 0, 0,
     false, false, true},
    {"PawnTakesDefendedPawn", "4k3/8/2p5/3p4/4P3/8/8/4K3 w - - 0 1", E4, D5, MoveFlagCapture, 99},
    {"KnightTakesDefendedBishop", "4k3/8/2p5/3b4/8/4N3/8/4K3 w - - 0 1", E3, D5, MoveFlagCapture,
     313},
    {"RookTakesDefendedKnight", "4k3/8/2p5/3n4/8/8/8/3RK3 w - - 0 1", D1, D5, MoveFlagCapture,
     315 - 525 + Losing},
    {"BlackQueenTakesDefendedPawn", "3qk3/8/8/8/3P4/4P3/8/4K3 b - - 0 1", D8, D4, MoveFlagCapture,
     100 - 1000 + Losing},
    {"PushToSeventh", "4k3/8/1P6/8/8/8/8/4K3 w - - 0 1", B6, B7, MoveFlagQuiet | MoveFlagAdvance,
     750},
    {"PushToSeventhWithHistory", "4k3/8/1P6/8/8/8/8/4K3 w - - 0 1", B6, B7,
     MoveFlagQuiet | MoveFlagAdvance, 760, 10},
    {"CaptureToSeventh", "4k3/2n5/1P6/8/8/8/8/4K3 w - - 0 1", B6, C7,
     MoveFlagCapture | MoveFlagAdvance, 314 + 750},
    {"PushToSixth", "4k3/8/8/P7/8/8/8/4K3 w - - 0 1", A5, A6, MoveFlagQuiet | MoveFlagAdvance, 10,
     10},
    {"BlackPushToItsSeventh", "4k3/8/8/8/8/p7/8/4K3 b - - 0 1", A3, A2,
     MoveFlagQuiet | MoveFlagAdvance, 750},
    {"BlackPushToItsSixth", "4k3/8/8/8/p7/8/8/4K3 b - - 0 1", A4, A3,
     MoveFlagQuiet | MoveFlagAdvance, 0},
    {"BlackPushToItsFifth", "4k3/8/8/p7/8/8/8/4K3 b - - 0 1", A5, A4, MoveFlagQuiet, 0},
    {"WhitePushToFifth", "4k3/8/8/8/P7/8/8/4K3 w - - 0 1", A4, A5, MoveFlagQuiet, 0},
};

class ScoreTest : public testing::TestWithParam<ScoreCase> {};

TEST_P(ScoreTest, FollowsTheOrderingRules) {
    const ScoreCase& c = GetParam();
    ASSERT_TRUE(LoadFen(c.fen));
    ClearOrderingState();
    int side = MainPosition.SideToMove;
    // History, killers and the hash move all identify a move by this 16-bit form.
    int16_t m = Move16(c.from, c.to);
    (side == White ? MainThread.HistoryWhite : MainThread.HistoryBlack)[m] = c.historyOwn;
    (side == White ? MainThread.HistoryBlack : MainThread.HistoryWhite)[m] = c.historyOther;
    // Killers are kept per ply, so they are stored at the ply where the list is about to be
    // generated.
    if (c.killer1)
        MainThread.Killer1[MainPosition.Ply] = m;
    if (c.killer2)
        MainThread.Killer2[MainPosition.Ply] = m;
    if (c.hashMove)
        MainThread.HashMove = m;
    // Fakes a previous move, since the recapture bonus reads the destination of the record's
    // latest entry. The XOR with 8 gives a from square one rank away on the same file: for d5, 35
    // becomes 43, which is d6.
    if (c.lastTo >= 0) {
        MainPosition.GameMoveCount = 1;
        MainPosition.GameRecord[1].move = Move16(c.lastTo ^ 8, c.lastTo);
    }
    std::vector<MoveEntry> moves = GeneratedMoves(side);
    const MoveEntry* found = Find(moves, c.from, c.to);
    // Has to stop the test here, as found is dereferenced next.
    ASSERT_NE(found, nullptr) << MoveListText(moves);
    EXPECT_EQ(found->score, c.score);
    EXPECT_EQ(found->flags, c.flags);
}

INSTANTIATE_TEST_SUITE_P(Moves, ScoreTest, testing::ValuesIn(ScoreCases),
                         [](const testing::TestParamInfo<ScoreCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(GenerateMoves, PromotionsComeAsFourEntriesQueenFirst) {
    ASSERT_TRUE(LoadFen("r1r1k3/1P4P1/8/8/8/8/8/4K3 w - - 0 1"));
    ClearOrderingState();
    // The history index holds no promotion kind, so the 20 raises all four entries of b7b8, but
    // not the captures from b7.
    MainThread.HistoryWhite[Move16(B7, B8)] = 20;
    std::vector<Expected> pawnMoves;
    for (const Expected& m : Strip(GeneratedMoves(White)))
        if (m.from == B7 || m.from == G7)
            pawnMoves.push_back(m);
    // A push scores 1000 for the queen, 250 for knight and bishop and 450 for the rook. Taking a
    // rook with a pawn adds 525 - 1 = 524, hence 1524, 774 and 974. Each pawn's push comes before
    // its captures, and the capture towards the a-file before the other.
    const int32_t N = PromotionFlag(Knight), B = PromotionFlag(Bishop), R = PromotionFlag(Rook),
                  Q = PromotionFlag(Queen);
    // Captures score from the rook's value and keep only the promotion flags.
    const std::vector<Expected> expected{
        {G7, G8, Q, 1000}, {G7, G8, N, 250}, {G7, G8, B, 250}, {G7, G8, R, 450},
        {B7, B8, Q, 1020}, {B7, B8, N, 270}, {B7, B8, B, 270}, {B7, B8, R, 470},
        {B7, A8, Q, 1524}, {B7, A8, N, 774}, {B7, A8, B, 774}, {B7, A8, R, 974},
        {B7, C8, Q, 1524}, {B7, C8, N, 774}, {B7, C8, B, 774}, {B7, C8, R, 974},
    };
    EXPECT_EQ(pawnMoves, expected)
        << "expected " << Describe(expected) << "\nactual   " << Describe(pawnMoves);
}

bool HasCastle(const std::vector<MoveEntry>& moves, int from, int to) {
    const MoveEntry* m = Find(moves, from, to);
    // The flags must be exactly the castling flag, so an ordinary king move never passes for it.
    return m != nullptr && m->flags == MoveFlagCastle;
}

TEST(GenerateMoves, CastlingNeedsUnmovedPiecesEmptyAndSafeSquares) {
    struct CastleCase {
        const char* name;
        const char* fen;
        // Both expectations are for the side to move in the FEN.
        bool kingSide;
        bool queenSide;
    };
    // Only the squares the king stands on, crosses and lands on must be free from attack. The
    // bishop on a6 hits f1 and the rook on g8 hits g1, so either stops king-side castling, while a
    // rook hitting b1 changes nothing. A piece on b1 does block, because the rook has to pass over
    // it. A right given in the FEN is no use without the rook, as RookMissing shows.
    const CastleCase cases[] = {
        // The rooks' own squares are attacked along the files, which does not matter.
        {"BothWays", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
        {"NoRights", "r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", false, false},
        {"KingSideRightOnly", "r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", true, false},
        {"BlackQueenSideRightOnly", "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1", false, true},
        {"PassedSquareAttacked", "r3k2r/8/b7/8/8/8/8/R3K2R w KQkq - 0 1", false, true},
        {"DestinationAttacked", "r3k1r1/8/8/8/8/8/8/R3K2R w KQq - 0 1", false, true},
        {"InCheck", "r3k2r/8/8/4q3/8/8/8/R3K2R w KQkq - 0 1", false, false},
        {"KnightSquareAttackedOnly", "1r2k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", true, true},
        {"KnightSquareOccupied", "r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", true, false},
        {"BishopSquareOccupiedByEnemy", "r3k2r/8/8/8/8/8/8/R3Kb1R w KQkq - 0 1", false, true},
        {"RookMissing", "r3k2r/8/8/8/8/8/8/4K2R w KQkq - 0 1", true, false},
        {"BlackPassedSquareAttacked", "r3k2r/8/8/B7/8/8/8/R3K2R b KQkq - 0 1", true, false},
        {"BlackBothWays", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", true, true},
    };
    for (const CastleCase& c : cases) {
        ASSERT_TRUE(LoadFen(c.fen)) << c.name;
        ClearOrderingState();
        int side = MainPosition.SideToMove;
        int king = KingHome[side];
        // Both results are looked up in this one list, by the king's two-square step to either
        // side.
        std::vector<MoveEntry> moves = GeneratedMoves(side);
        EXPECT_EQ(HasCastle(moves, king, king + 2), c.kingSide) << c.name;
        EXPECT_EQ(HasCastle(moves, king, king - 2), c.queenSide) << c.name;
        // The generator, CastleTest and Castle with CastleCheck have to give the same answer for
        // each wing.
        EXPECT_EQ(MainPosition.CastleTest(side, king, king + 2), c.kingSide) << c.name;
        EXPECT_EQ(MainPosition.CastleTest(side, king, king - 2), c.queenSide) << c.name;
        EXPECT_EQ(MainPosition.Castle(side, king, king + 2, CastleCheck), c.kingSide) << c.name;
        // This call reads the board right after the king-side one, so CastleCheck must only answer
        // and not move king or rook; otherwise the BothWays rows would fail here.
        EXPECT_EQ(MainPosition.Castle(side, king, king - 2, CastleCheck), c.queenSide) << c.name;
    }
}

TEST(GenerateMoves, CastlingComesAfterThePawnsKingSideFirst) {
    ASSERT_TRUE(LoadFen("r3k2r/8/8/8/8/8/7P/R3K2R w KQkq - 0 1"));
    ClearOrderingState();
    std::vector<MoveEntry> moves = GeneratedMoves(White);
    // Guards the indices below: with fewer than four moves n - 4 would wrap around to a huge
    // unsigned value.
    ASSERT_GE(moves.size(), 4u);
    size_t n = moves.size();
    EXPECT_EQ(MoveName(moves[n - 4]), "h2h3/0x40");
    EXPECT_EQ(MoveName(moves[n - 3]), "h2h4/0x40");
    // The flag 0x10 is castling and 0x40 a quiet move, so the two king moves are told apart from
    // ordinary ones.
    EXPECT_EQ(MoveName(moves[n - 2]), "e1g1/0x10");
    EXPECT_EQ(MoveName(moves[n - 1]), "e1c1/0x10");
}

TEST(GenerateMoves, CastlingRightIsLostForGoodOnceAPieceHasLeft) {
    ASSERT_TRUE(LoadFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
    ClearOrderingState();
    // Both king-side rooks step out and come back.
    MainPosition.Make(White, Quiet(H1, H2));
    MainPosition.Make(Black, Quiet(H8, H7));
    MainPosition.Make(White, Quiet(H2, H1));
    MainPosition.Make(Black, Quiet(H7, H8));
    // Leaving h1 counts once; coming back counts on h2, the square left then. A nonzero count on a
    // home square is what ends the right, even though the rook stands there again.
    EXPECT_EQ(MainPosition.SquareMoveCount[H1], 1);
    std::vector<MoveEntry> white = GeneratedMoves(White);
    EXPECT_FALSE(HasCastle(white, E1, G1));
    EXPECT_TRUE(HasCastle(white, E1, C1));
    std::vector<MoveEntry> black = GeneratedMoves(Black);
    EXPECT_FALSE(HasCastle(black, E8, G8));
    EXPECT_TRUE(HasCastle(black, E8, C8));

    // The king walking out and back ends both.
    MainPosition.Make(White, Quiet(E1, E2));
    // Only passes the turn for Black, so that the white king can walk back.
    MainPosition.Make(Black, Quiet(A8, B8));
    MainPosition.Make(White, Quiet(E2, E1));
    white = GeneratedMoves(White);
    EXPECT_FALSE(HasCastle(white, E1, G1));
    // The a1 rook has never moved, so it is the count on e1 that rules out this side as well.
    EXPECT_FALSE(HasCastle(white, E1, C1));

    // A rook taken on its home square leaves a count there, so a rook arriving later cannot castle.
    ASSERT_TRUE(LoadFen("rr2k3/8/8/8/8/8/8/R3K3 w Qq - 0 1"));
    EXPECT_FALSE(HasCastle(GeneratedMoves(Black), E8, C8));  // b8 is occupied
    MainPosition.Make(White, Capture(A1, A8));
    EXPECT_EQ(MainPosition.SquareMoveCount[A8], 1);
    // One capture leaves a count on both squares: a1 was left and a8 was captured on.
    EXPECT_EQ(MainPosition.SquareMoveCount[A1], 1);
    MainPosition.Make(Black, Capture(B8, A8));
    EXPECT_EQ(MainPosition.SquareMoveCount[A8], 2);
    // Now b8, c8 and d8 are empty and a black rook stands on a8 beside an unmoved king. Only the
    // count of 2 on a8 tells that this is not the original rook.
    EXPECT_FALSE(HasCastle(GeneratedMoves(Black), E8, C8));

    // After castling, CastleDone stops any further attempt even with the squares restored.
    ASSERT_TRUE(LoadFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1"));
    white = GeneratedMoves(White);
    const MoveEntry* castle = Find(white, E1, G1);
    ASSERT_NE(castle, nullptr);
    // Copied because castle points into white, which is assigned again further down.
    MoveEntry played = *castle;
    MainPosition.Make(White, played);
    EXPECT_EQ(MainPosition.CastleDone[White], 1);
    MainPosition.Unmake(White, played);
    // Taking castling back also has to clear the mark, or the side could not castle in any other
    // line of the search.
    EXPECT_EQ(MainPosition.CastleDone[White], 0);
    // Set by hand while king, rook and square counts are back in their starting state, so that
    // nothing but this mark can stop castling.
    MainPosition.CastleDone[White] = 1;
    white = GeneratedMoves(White);
    EXPECT_FALSE(HasCastle(white, E1, G1));
    EXPECT_FALSE(HasCastle(white, E1, C1));
}

TEST(GenerateMoves, EnPassantOnlyFromAnAdjacentPawn) {
    struct EpCase {
        const char* name;
        const char* fen;
        std::vector<std::string> moves;  // coordinates of the en-passant captures, in order
    };
    // The two wrap cases place a pawn where plain index arithmetic would find it. For h3, square
    // 23, a black capturer may stand on 23 + 7 = 30, g4, but 23 + 9 = 32 is a5. For a3, square 16,
    // 16 + 9 = 25 is b4 and 16 + 7 = 23 is h3. The generator has to look at the file as well.
    const EpCase cases[] = {
        {"NoCapturer", "4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", {}},
        {"KnightBesideIsNoCapturer", "4k3/8/8/8/3nP3/8/8/4K3 b - e3 0 1", {}},
        {"LowerFile", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", {"d4e3"}},
        {"BothFilesLowerFirst", "4k3/8/8/8/3pPp2/8/8/4K3 b - e3 0 1", {"d4e3", "f4e3"}},
        {"HFileTargetDoesNotWrap", "4k3/8/8/p7/6pP/8/8/4K3 b - h3 0 1", {"g4h3"}},
        {"AFileTargetDoesNotWrap", "4k3/8/8/8/Pp6/7p/8/4K3 b - a3 0 1", {"b4a3"}},
        {"White", "4k3/8/8/2PpP3/8/8/8/4K3 w - d6 0 1", {"c5d6", "e5d6"}},
    };
    for (const EpCase& c : cases) {
        ASSERT_TRUE(LoadFen(c.fen)) << c.name;
        ClearOrderingState();
        std::vector<std::string> found;
        for (const MoveEntry& m : GeneratedMoves(MainPosition.SideToMove)) {
            // The target lies on the capturer's sixth rank, so the advance flag may be set as well
            // and is masked out.
            if ((m.flags & ~MoveFlagAdvance) == MoveFlagEnPassant) {
                found.push_back(MoveName(m).substr(0, 4));
                // The full list gives en passant no material score, whereas the quiescence
                // generators give it 100.
                EXPECT_EQ(m.score, 0) << c.name;
            }
        }
        EXPECT_EQ(found, c.moves) << c.name;
    }
}

// The quiescence generators yield a subset of the full list, in the same order, scored by their
// own constants; the full list (tested by the perft counts) is the reference here.
std::vector<Expected> TacticalFromFullList(int side, bool quietChecks) {
    const int opponent = side ^ 1;
    // The first entry of each piece list is the king.
    const int king = MainPosition.PieceList[opponent][0];
    // The low six bits of a packed move are its destination square.
    const int lastTo = MainPosition.GameRecord[MainPosition.GameMoveCount].move & 63;
    std::vector<Expected> out;
    for (const MoveEntry& m : GeneratedMoves(side)) {
        const int mover = MainPosition.Board[m.from];
        const int victim = MainPosition.Board[m.to];
        const int bonus = m.to == lastTo ? 50 : 0;
        // Read from the board because promotions that capture carry only promotion flags.
        const bool capture = MainPosition.SquareColor[m.to] == opponent;
        const bool lastRanks = RankOf(m.to) == 0 || RankOf(m.to) == 7;
        // Both ranks can be tested without looking at the side: a pawn moves only forward, so a
        // pawn arriving on either one is a step from promoting.
        const bool nextToLast = RankOf(m.to) == 1 || RankOf(m.to) == 6;
        if (m.flags == MoveFlagCastle)
            continue;
        if (mover != Pawn) {
            if (capture) {
                // Unlike the full list, this score has no penalty for a defended victim: a queen
                // taking a pawn-guarded pawn gets 100 - 5 = 95.
                out.push_back({m.from, m.to, MoveFlagCapture, OrderValue[victim] - mover + bonus});
            } else if (quietChecks && mover != King
                       && MainPosition.PawnAttackCount[opponent][m.to] == 0) {
                // Checks are judged by geometry alone. A rook move onto the king's file counts
                // even with pieces in between, and squares attacked by enemy pawns have been ruled
                // out before.
                bool file = FileOf(m.to) == FileOf(king), rank = RankOf(m.to) == RankOf(king);
                bool diagonal = FileOf(m.to) - RankOf(m.to) == FileOf(king) - RankOf(king)
                                || FileOf(m.to) + RankOf(m.to) == FileOf(king) + RankOf(king);
                // For a knight a distance below 3 is enough, not an exact jump to the king, so
                // some of these moves give no check. The reference has to keep this width, since
                // the generator's list is compared entry by entry.
                bool checks = (mover == Knight && KingDistance[king][m.to] < 3)
                              || (mover == Bishop && diagonal) || (mover == Rook && (file || rank))
                              || (mover == Queen && (file || rank || diagonal));
                if (checks)
                    out.push_back({m.from, m.to, MoveFlagQuiet, mover});
            }
        } else if ((m.flags & ~MoveFlagAdvance) == MoveFlagEnPassant) {
            // The flags are rewritten rather than copied, which drops a possible advance flag.
            out.push_back({m.from, m.to, MoveFlagEnPassant, 100});
        } else if (capture) {
            // One entry for the four promotions: the queen's.
            if (lastRanks && m.flags != PromotionFlag(Queen))
                continue;
            // The 1 is the pawn's kind number. A pawn taking a rook and promoting gets 525 - 1 +
            // 860 = 1384; one taking a knight on the seventh rank gets 315 - 1 + 160 = 474.
            int score = OrderValue[victim] - 1 + bonus;
            if (lastRanks)
                out.push_back({m.from, m.to, PromotionFlag(Queen), score + 860});
            else if (nextToLast)
                out.push_back({m.from, m.to, MoveFlagCapture | MoveFlagAdvance, score + 160});
            else
                out.push_back({m.from, m.to, MoveFlagCapture, score});
        } else if (m.to == m.from + 8 || m.to == m.from - 8) {
            // The other three promotions match neither branch and fall out, as do pushes to any
            // other rank, including the sixth with its advance flag.
            if (lastRanks && m.flags == PromotionFlag(Queen))
                out.push_back({m.from, m.to, PromotionFlag(Queen), 860});
            else if (nextToLast)
                out.push_back({m.from, m.to, MoveFlagQuiet | MoveFlagAdvance, 160});
        }
    }
    return out;
}

TEST(GenerateTactical, CapturesPromotionsAdvancesAndQuietChecksInGenerationOrder) {
    std::vector<std::string> fens;
    for (const PerftPosition& p : PerftPositions())
        fens.push_back(p.fen);
    // Brings together promotions by push and by capture for both sides and an en-passant target.
    fens.push_back("r1r1k3/1P4P1/8/8/3pP3/8/1p6/R3K3 b - e3 0 1");
    // Gives White a knight, queen, rook and bishop against a bare king, so that each kind can give
    // quiet checks.
    fens.push_back("4k3/8/2N5/8/1Q6/8/3R4/2B1K3 w - - 0 1");
    for (const std::string& fen : fens) {
        // Both sides are generated from every position, whichever is to move in the FEN.
        for (int side = 0; side < 2; ++side) {
            ASSERT_TRUE(LoadFen(fen.c_str())) << fen;
            ClearOrderingState();
            SCOPED_TRACE(fen + (side == White ? " white" : " black"));
            std::vector<Expected> expected = TacticalFromFullList(side, false);
            // GenerateCaptures must match the reference without quiet checks, and GenerateTactical
            // the same list with the checks in their places among the captures.
            std::vector<Expected> captures = Strip(Generated(&Position::GenerateCaptures, side));
            EXPECT_EQ(captures, expected) << "GenerateCaptures\nexpected " << Describe(expected)
                                          << "\nactual   " << Describe(captures);
            expected = TacticalFromFullList(side, true);
            std::vector<Expected> tactical = Strip(Generated(&Position::GenerateTactical, side));
            EXPECT_EQ(tactical, expected) << "GenerateTactical\nexpected " << Describe(expected)
                                          << "\nactual   " << Describe(tactical);
        }
    }
}

TEST(GenerateTactical, HashMoveScoresHighest) {
    ASSERT_TRUE(LoadFen("4k3/8/8/3p4/8/8/8/3QK3 w - - 0 1"));
    ClearOrderingState();
    MainThread.HashMove = Move16(D1, D5);
    const MoveEntry* capture = nullptr;
    std::vector<MoveEntry> moves = Generated(&Position::GenerateCaptures, White);
    capture = Find(moves, D1, D5);
    ASSERT_NE(capture, nullptr);
    // The hash score replaces the usual 95 for this capture. It is checked before moves is
    // assigned again, which ends the life of what capture points to.
    EXPECT_EQ(capture->score, 5000);
    // A quiet move, so GenerateTactical is needed to list it. The king on e8 has file plus rank 4
    // + 7 = 11 and h5 has 7 + 4 = 11, which puts both on one diagonal.
    MainThread.HashMove = Move16(D1, H5);
    moves = Generated(&Position::GenerateTactical, White);
    const MoveEntry* check = Find(moves, D1, H5);
    ASSERT_NE(check, nullptr) << "h5 lies on the king's diagonal";
    EXPECT_EQ(check->score, 5000);
}

}  // namespace
}  // namespace tarvix
