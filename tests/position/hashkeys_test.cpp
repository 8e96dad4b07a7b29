// The fixed key table and the keys of a position.
#include <gtest/gtest.h>

#include <set>

#include "position/hashkeys.h"
#include "position/test_positions.h"
#include "support/load_fen.h"

namespace tarvix {
namespace {

TEST(HashKeys, FollowTheFixedGeneratorInTableOrder) {
    ASSERT_TRUE(LoadFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1"));
    // The generator steps before it yields, so the seed itself is not in the table: 0x41c64e6f >>
    // 11 is 0x838c9, and the two add up to 0x41ce8738.
    EXPECT_EQ(HashKeys[0][0][0][0], 0x41ce8738u);
    EXPECT_EQ(HashKeys[0][0][0][1], 0x41d6c108u);
    EXPECT_EQ(HashKeys[0][0][1][0], 0x41defbe0u);

    // Books and learning files hold these keys, so every value must come out the same.
    uint32_t x = 0x41c64e6f;
    std::set<Key> seen;
    // The nesting is the table order. With part innermost, the two values of one square are
    // neighbours in the sequence, and swapping any loops would compare against the wrong entries.
    for (int color = 0; color < 2; ++color)
        for (int kind = 0; kind < 6; ++kind)
            for (int sq = 0; sq < 64; ++sq)
                for (int part = 0; part < 2; ++part) {
                    x += x >> 11;
                    ASSERT_EQ(HashKeys[color][kind][sq][part], x)
                        << color << " " << kind << " " << sq << " " << part;
                    seen.insert(x);
                }
    // 2 colors x 6 kinds x 64 squares x 2 parts make 1536, so the set reaches this size only if no
    // value repeats.
    EXPECT_EQ(seen.size(), 1536u);
}

TEST(HashKeys, PositionKeysAreSumsOverThePieces) {
    for (const PerftPosition& p : PerftPositions()) {
        ASSERT_TRUE(LoadFen(p.fen.c_str())) << p.fen;
        Key key = 0, lock = 0, pawnKey = 0;
        for (int sq = 0; sq < 64; ++sq) {
            if (MainPosition.SquareColor[sq] == NoColor)
                continue;
            // Board numbers the kinds from 1 and the table from 0, hence the - 1. Empty squares
            // have to be skipped before this lookup.
            const Key* parts =
                HashKeys[MainPosition.SquareColor[sq]][MainPosition.Board[sq] - 1][sq];
            key ^= parts[0];
            lock ^= parts[1];
            // The pawn key is built from the second part, the same numbers as the lock, so with
            // only pawns on the board it would equal the lock.
            if (MainPosition.Board[sq] == Pawn)
                pawnKey ^= parts[1];
        }
        EXPECT_EQ(MainPosition.PositionKey, key) << p.fen;
        EXPECT_EQ(MainPosition.PositionLock, lock) << p.fen;
        EXPECT_EQ(MainPosition.PawnKey, pawnKey) << p.fen;
        PositionKeys computed = MainPosition.ComputeKeys();
        EXPECT_EQ(computed.key, key) << p.fen;
        EXPECT_EQ(computed.lock, lock) << p.fen;
        EXPECT_EQ(computed.pawnKey, pawnKey) << p.fen;
    }
}

TEST(HashKeys, IgnoreSideCastlingAndEnPassant) {
    // The piece placement is identical in all three; only the side to move, the castling rights
    // and the en-passant field differ.
    const char* fens[] = {
        "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 2",
        "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 2",
        "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w - - 0 2",
    };
    ASSERT_TRUE(LoadFen(fens[0]));
    PositionKeys first{MainPosition.PositionKey, MainPosition.PositionLock, MainPosition.PawnKey};
    for (const char* fen : fens) {
        ASSERT_TRUE(LoadFen(fen)) << fen;
        EXPECT_EQ(MainPosition.PositionKey, first.key) << fen;
        EXPECT_EQ(MainPosition.PositionLock, first.lock) << fen;
        EXPECT_EQ(MainPosition.PawnKey, first.pawnKey) << fen;
    }
}

}  // namespace
}  // namespace tarvix
