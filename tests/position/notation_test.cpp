// Move texts: formatting into the four spellings and playing a move named by any of them.
#include <gtest/gtest.h>

#include <string>

#include "position/position.h"
#include "support/load_fen.h"

namespace tarvix {
namespace {

// Checks move text in both directions on the global MainPosition. FormatMove writes four strings
// into MoveText at fixed offsets, and the first test compares each with a table row. ApplyMoveText
// goes the other way and must either play the named move or leave the position untouched. Each row
// loads its own position first, because a move played for one row would otherwise carry over into
// the next. The last test sets the game move counter by hand to reach the limit at which moves are
// refused.
constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* CastleFen = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
constexpr const char* PromotionFen = "k2r4/4P3/8/8/8/8/8/4K3 w - - 0 1";

// FormatMove takes squares and flags as given, without asking whether the move is possible: e7e5
// with White to move, or the bishop going from c1 to f4 through its own pawn on d2, is spelled out
// all the same.
struct FormatCase {
    const char* fen;
    int from;
    int to;
    int flags;
    const char* texts[4];  // coordinate, short, with from-rank, with from-file
};

// The flags, not the squares, decide the special forms. A king going from e1 to g1 with
// MoveFlagCastle gets the three castling spellings; with flags 0 it gets Kg1. Likewise the q of
// e7e8q comes from PromotionFlag(Queen), and the short texts of the promotion rows do not show the
// new piece.
TEST(FormatMove, WritesTheFourSpellings) {
    const FormatCase cases[] = {
        {StartFen, E2, E4, MoveFlagQuiet, {"e2e4", "e4", "e4", ""}},
        {StartFen, E7, E5, MoveFlagQuiet, {"e7e5", "e5", "e5", ""}},
        {StartFen, G1, F3, MoveFlagQuiet, {"g1f3", "Sf3", "S1f3", "Sgf3"}},
        {StartFen, C1, F4, MoveFlagQuiet, {"c1f4", "Lf4", "L1f4", "Lcf4"}},
        {StartFen, A1, A3, MoveFlagQuiet, {"a1a3", "Ta3", "T1a3", "Taa3"}},
        {StartFen, D1, H5, MoveFlagQuiet, {"d1h5", "Dh5", "D1h5", "Ddh5"}},
        {StartFen, E1, E2, MoveFlagQuiet, {"e1e2", "Ke2", "K1e2", "Kee2"}},
        {StartFen, B8, C6, MoveFlagQuiet, {"b8c6", "Sc6", "S8c6", "Sbc6"}},
        {"4k3/8/8/4p3/3P4/8/8/4K3 w - - 0 1", D4, E5, MoveFlagCapture, {"d4e5", "de", "de5", ""}},
        {"4k3/8/4P3/8/8/8/8/4K3 w - - 0 1",
         E6,
         E7,
         MoveFlagQuiet | MoveFlagAdvance,
         {"e6e7", "e7", "e7", ""}},
        {PromotionFen, E7, E8, PromotionFlag(Queen), {"e7e8q", "e8", "e8", ""}},
        {PromotionFen, E7, E8, 0, {"e7e8", "e8", "e8", ""}},
        {PromotionFen, E7, D8, PromotionFlag(Knight), {"e7d8n", "ed", "ed8", ""}},
        {PromotionFen, E7, E8, PromotionFlag(Rook) | MoveFlagCheck, {"e7e8r", "e8", "e8", ""}},
        {CastleFen, E1, G1, MoveFlagCastle, {"e1g1", "o-o", "0-0", "O-O"}},
        {CastleFen, E1, C1, MoveFlagCastle, {"e1c1", "o-o-o", "0-0-0", "O-O-O"}},
        {CastleFen, E8, G8, MoveFlagCastle, {"e8g8", "o-o", "0-0", "O-O"}},
        {CastleFen, E1, G1, 0, {"e1g1", "Kg1", "K1g1", "Keg1"}},
    };
    // Same order as FormatCase::texts. An empty expected text, as in the last slot of the pawn
    // rows, means the move has no such spelling.
    const int offsets[4] = {MoveTextCoordinate, MoveTextShort, MoveTextShortRank,
                            MoveTextShortFile};
    for (const FormatCase& c : cases) {
        ASSERT_TRUE(LoadFen(c.fen));
        MainPosition.FormatMove(c.from, c.to, c.flags);
        for (int i = 0; i < 4; ++i)
            EXPECT_STREQ(MainPosition.MoveText + offsets[i], c.texts[i])
                << "text " << i << " of " << c.texts[0] << " flags " << c.flags;
    }
}

TEST(FormatMove, SameSquaresClearTheShortTextsOnly) {
    ASSERT_TRUE(LoadFen(StartFen));
    // Fills the texts first, so that the second call has something to clear or to keep.
    MainPosition.FormatMove(G1, F3, MoveFlagQuiet);
    MainPosition.FormatMove(E1, E1, 0);
    EXPECT_STREQ(MainPosition.MoveText + MoveTextCoordinate, "g1f3");
    EXPECT_STREQ(MainPosition.MoveText + MoveTextShort, "");
    EXPECT_STREQ(MainPosition.MoveText + MoveTextShortRank, "");
    EXPECT_STREQ(MainPosition.MoveText + MoveTextShortFile, "");
}

// Rejected rows stop after from = -1; to and kind are not read for them.
struct ApplyCase {
    const char* fen;
    const char* text;
    int from;  // -1 when the text must be rejected
    int to = 0;
    int kind = 0;  // what stands on to afterwards
};

// Texts must match exactly, in case and length: G1F3 is refused, and so is e4 with a trailing
// blank. Where several moves share a text the first generated one counts, so e8, common to all
// four promotions, yields the queen, while e7e8 matches nothing because each promotion's
// coordinate text ends in a piece letter.
TEST(ApplyMoveText, PlaysTheFirstMoveWithAMatchingText) {
    // The bishop on d5, the knight on f3 and the king on g2 share a diagonal, so f3d2 would expose
    // the king while b1d2 is legal.
    const char* pinned = "4k3/8/8/3b4/8/5N2/6K1/1N6 w - - 0 1";
    const ApplyCase cases[] = {
        {StartFen, "g1f3", G1, F3, Knight},
        {StartFen, "Sf3", G1, F3, Knight},
        {StartFen, "S1f3", G1, F3, Knight},
        {StartFen, "Sgf3", G1, F3, Knight},
        {StartFen, "e2e4", E2, E4, Pawn},
        {StartFen, "e4", E2, E4, Pawn},
        {StartFen, "e3", E2, E3, Pawn},
        {StartFen, "Nf3", -1},
        {StartFen, "G1F3", -1},
        {StartFen, "e2-e4", -1},
        {StartFen, "e2e5", -1},
        {StartFen, "e7e5", -1},  // not the side to move
        {StartFen, "e4 ", -1},
        {StartFen, "g1f3q", -1},
        {PromotionFen, "e7e8", -1},  // names no promotion
        {PromotionFen, "e7e8q", E7, E8, Queen},
        {PromotionFen, "e8", E7, E8, Queen},
        {PromotionFen, "e7e8n", E7, E8, Knight},
        {PromotionFen, "e7e8b", E7, E8, Bishop},
        {PromotionFen, "e7e8r", E7, E8, Rook},
        {PromotionFen, "ed", E7, D8, Queen},
        {PromotionFen, "e7d8r", E7, D8, Rook},
        {CastleFen, "O-O", E1, G1, King},
        {CastleFen, "0-0", E1, G1, King},
        {CastleFen, "o-o-o", E1, C1, King},
        {CastleFen, "e1c1", E1, C1, King},
        // The knight on f3 is generated first and is pinned; the other one is not tried.
        {pinned, "Sd2", -1},
        {pinned, "Sfd2", -1},
        {pinned, "Sbd2", B1, D2, Knight},
        {pinned, "S1d2", B1, D2, Knight},
        {pinned, "b1d2", B1, D2, Knight},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(std::string(c.fen) + " \"" + c.text + "\"");
        ASSERT_TRUE(LoadFen(c.fen));
        PositionSnapshot before = SnapshotPosition();
        int result = MainPosition.ApplyMoveText(c.text);
        EXPECT_EQ(MainPosition.Ply, 1);
        if (c.from < 0) {
            EXPECT_EQ(result, 0);
            // A refused text must not even reorder the piece lists, hence the exact comparison.
            EXPECT_EQ(DescribeDifferences(before, SnapshotPosition(), ListOrder::Exact), "");
            continue;
        }
        ASSERT_EQ(result, 1);
        EXPECT_EQ(MainPosition.Board[c.from], NoPiece);
        // For a promotion this is the new piece: after e7e8n a knight stands on e8.
        EXPECT_EQ(MainPosition.Board[c.to], c.kind);
        EXPECT_EQ(MainPosition.SquareColor[c.to], before.sideToMove);
        EXPECT_EQ(MainPosition.GameMoveCount, 1);
        // Record entries count from 1, so GameMoveCount is also the index of the latest one.
        EXPECT_EQ(MainPosition.GameRecord[1].move, Move16(c.from, c.to));
        EXPECT_EQ(MainPosition.SideToMove, before.sideToMove);  // the caller switches sides
    }
    // Castling through the text moves the rook too.
    ASSERT_TRUE(LoadFen(CastleFen));
    ASSERT_EQ(MainPosition.ApplyMoveText("O-O-O"), 1);
    EXPECT_EQ(MainPosition.Board[D1], Rook);
    EXPECT_EQ(MainPosition.Board[A1], NoPiece);
    EXPECT_EQ(MainPosition.CastleDone[White], 1);
}

TEST(ApplyMoveText, StopsShortOfTheEndOfTheGameRecord) {
    // The search from the position reached needs record entries for its own moves.
    ASSERT_TRUE(LoadFen(StartFen));
    // The highest count at which a move is still accepted; one more, as set below, is refused.
    // Just the counter is changed, no moves are played to get there.
    MainPosition.GameMoveCount = GameRecordSize - GameRecordSearchRoom - 1;
    EXPECT_EQ(MainPosition.ApplyMoveText("e2e4"), 1);
    ASSERT_TRUE(LoadFen(StartFen));
    MainPosition.GameMoveCount = GameRecordSize - GameRecordSearchRoom;
    PositionSnapshot before = SnapshotPosition();
    EXPECT_EQ(MainPosition.ApplyMoveText("e2e4"), 0);
    EXPECT_EQ(DescribeDifferences(before, SnapshotPosition(), ListOrder::Exact), "");
}

}  // namespace
}  // namespace tarvix
