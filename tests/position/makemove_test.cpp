// Make and unmake: every array follows each move kind and is restored by the take-back.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "position/hashkeys.h"
#include "position/position.h"
#include "position/test_positions.h"
#include "support/load_fen.h"

namespace tarvix {
namespace {

// The reference positions, each also with the other side to move where that is legal, so that
// black's castling and promotions are made as well.
std::vector<std::string> BothSidesOfReferencePositions() {
    std::vector<std::string> fens;
    for (const PerftPosition& p : PerftPositions()) {
        fens.push_back(p.fen);
        std::string flipped = p.fen;
        // The first space ends the piece placement, so side is the index of the 'w' or 'b'.
        size_t side = flipped.find(' ') + 1;
        flipped[side] = flipped[side] == 'w' ? 'b' : 'w';
        // An en-passant square belongs to the original side to move.
        size_t ep = flipped.find(' ', side + 2) + 1;
        // The castling field starts at side + 2, so the first space found from there ends it and
        // ep is the start of the next field. The length is measured because that field is either
        // "-" or a two-letter square.
        flipped.replace(ep, flipped.find(' ', ep) - ep, "-");
        fens.push_back(flipped);
    }
    return fens;
}

// Returns an empty string when the incrementally kept keys equal a fresh computation, otherwise
// the names of those that differ, so that a failed comparison with "" prints the culprit.
std::string KeyMismatch() {
    PositionKeys keys = MainPosition.ComputeKeys();
    std::string out;
    if (keys.key != MainPosition.PositionKey)
        out += "PositionKey differs from ComputeKeys(); ";
    if (keys.lock != MainPosition.PositionLock)
        out += "PositionLock differs from ComputeKeys(); ";
    if (keys.pawnKey != MainPosition.PawnKey)
        out += "PawnKey differs from ComputeKeys(); ";
    return out;
}

bool IsPawnMove(const PositionSnapshot& before, const MoveEntry& m) {
    // The kind is read from the snapshot because after the move the from square is empty, and
    // after a promotion the to square no longer holds a pawn.
    return before.board[m.from] == Pawn;
}

// Checks what making m for side did to the position that was before.
void CheckMadeMove(const PositionSnapshot& before, int side, const MoveEntry& m) {
    const std::string name = MoveName(m);
    const int opponent = side ^ 1;
    // The kind of a move is its first bit in the order quiet, capture, en passant, castle,
    // promotion. Testing one bit alone is not enough, since marks such as advance or check may be
    // set beside it.
    const bool castle = !(m.flags & (MoveFlagQuiet | MoveFlagCapture | MoveFlagEnPassant))
                        && (m.flags & MoveFlagCastle);
    const bool promotion =
        !(m.flags & (MoveFlagQuiet | MoveFlagCapture | MoveFlagEnPassant | MoveFlagCastle))
        && (m.flags & MoveFlagPromotion);
    const bool enPassant =
        !(m.flags & (MoveFlagQuiet | MoveFlagCapture)) && (m.flags & MoveFlagEnPassant);
    // A target on rank index 5 means White captures, and the pawn taken stands one rank behind it:
    // for d6, square 43, the victim is on d5, square 35. For Black it is one rank above the
    // target.
    const int victimSquare = enPassant ? (RankOf(m.to) == 5 ? m.to - 8 : m.to + 8) : m.to;
    // Decided from the old board, not from the flags, because a promotion that captures carries no
    // capture flag.
    const bool capture = before.squareColor[victimSquare] == opponent;

    EXPECT_TRUE(MainPosition.IsConsistent()) << name;
    EXPECT_EQ(KeyMismatch(), "") << name;
    EXPECT_EQ(DerivedArraysMismatch(), "") << name;

    // The game record holds what the take-back needs.
    ASSERT_EQ(MainPosition.GameMoveCount, before.gameMoveCount + 1) << name;
    // Make advances the count first and then the entry at the new count belongs to this move. It
    // keeps the keys, en-passant square and irreversible mark from before the move.
    const GameRecordEntry& r = MainPosition.GameRecord[MainPosition.GameMoveCount];
    EXPECT_EQ(r.move, Move16(m.from, m.to)) << name;
    EXPECT_EQ(r.flags, static_cast<uint32_t>(m.flags)) << name;
    EXPECT_EQ(r.key, before.positionKey) << name;
    EXPECT_EQ(r.lock, before.positionLock) << name;
    EXPECT_EQ(r.pawnKey, before.pawnKey) << name;
    EXPECT_EQ(r.epSquare, before.epSquare) << name;
    EXPECT_EQ(r.lastIrreversible, before.lastIrreversible) << name;
    if (castle) {
        // Castling differs from other moves without a capture: its entry carries the mover's own
        // color instead of NoColor.
        EXPECT_EQ(r.capturedKind, NoPiece) << name;
        EXPECT_EQ(r.capturedColor, side) << name;
    } else {
        EXPECT_EQ(r.capturedKind, capture ? before.board[victimSquare] : 0) << name;
        EXPECT_EQ(r.capturedColor, capture ? opponent : static_cast<int>(NoColor)) << name;
    }

    // Pieces on the board.
    EXPECT_EQ(MainPosition.Board[m.from], NoPiece) << name;
    EXPECT_EQ(MainPosition.SquareColor[m.from], NoColor) << name;
    // The low three bits of a promotion's flags are the kind of the new piece.
    EXPECT_EQ(MainPosition.Board[m.to], promotion ? (m.flags & 7) : before.board[m.from]) << name;
    EXPECT_EQ(MainPosition.SquareColor[m.to], side) << name;
    if (enPassant) {
        EXPECT_EQ(MainPosition.SquareColor[victimSquare], NoColor) << name;
    }

    // Square counts: a piece leaving a square and a capture on it count; en passant does not.
    int16_t counts[64];
    std::copy(before.squareMoveCount, before.squareMoveCount + 64, counts);
    if (castle) {
        ++counts[m.from];
        // The rook's home counts as left too: from e1, square 4, that is 7 (h1) on the king side
        // and 0 (a1) on the queen side. The squares where king and rook land are not counted.
        ++counts[m.to > m.from ? m.from + 3 : m.from - 4];
        EXPECT_EQ(MainPosition.CastleDone[side], 1) << name;
        int rookTo = m.to > m.from ? m.to - 1 : m.to + 1;
        EXPECT_EQ(MainPosition.Board[rookTo], Rook) << name;
        EXPECT_EQ(MainPosition.SquareColor[rookTo], side) << name;
    } else if (!enPassant) {
        ++counts[m.from];
        if (capture)
            ++counts[m.to];
    }
    for (int sq = 0; sq < 64; ++sq)
        EXPECT_EQ(MainPosition.SquareMoveCount[sq], counts[sq]) << name << " square " << sq;

    // Only pawn moves and captures are irreversible; only a double step leaves a target.
    bool irreversible = IsPawnMove(before, m) || capture;
    // The mark is the index of the last irreversible move in the game record. Castling and other
    // quiet piece moves leave it where it was.
    EXPECT_EQ(MainPosition.LastIrreversible,
              irreversible ? MainPosition.GameMoveCount : before.lastIrreversible)
        << name;
    int expectedEp = -1;
    if (IsPawnMove(before, m) && (m.to == m.from + 16 || m.to == m.from - 16))
        expectedEp = (m.from + m.to) / 2;
    EXPECT_EQ(MainPosition.EpSquare, expectedEp) << name;
}

TEST(MakeUnmake, EveryGeneratedMoveIsMadeAndTakenBack) {
    for (const std::string& fen : BothSidesOfReferencePositions()) {
        if (!LoadFen(fen.c_str()))
            continue;  // the side not to move would be in check
        SCOPED_TRACE(fen);
        const int side = MainPosition.SideToMove;
        // The moves are made without a legality test, so Make and Unmake must also cope with those
        // that leave the mover's king attacked.
        for (const MoveEntry& m : GeneratedMoves(side)) {
            // Taken anew for each move, because an earlier take-back is held only to the same set
            // of list entries and may leave them in another order.
            PositionSnapshot before = SnapshotPosition();
            MainPosition.Make(side, m);
            CheckMadeMove(before, side, m);
            PositionSnapshot made = SnapshotPosition();
            MainPosition.Unmake(side, m);
            EXPECT_EQ(DescribeDifferences(ExpectedAfterTakeBack(before, side, m),
                                          SnapshotPosition(), ListOrder::Exact),
                      "")
                << MoveName(m);

            // The root's check mark is not a move kind: the move plays the same with it.
            MoveEntry marked = m;
            marked.flags |= MoveFlagCheck;
            MainPosition.Make(side, marked);
            // The first take-back may have reordered the lists, yet making the move again has to
            // give exactly the same lists as the first time.
            EXPECT_EQ(DescribeDifferences(made, SnapshotPosition(), ListOrder::Exact), "")
                << MoveName(m) << " with the check mark";
            MainPosition.Unmake(side, marked);
            EXPECT_EQ(DescribeDifferences(before, SnapshotPosition(), ListOrder::AsSet), "")
                << MoveName(m) << " with the check mark";
        }
    }
}

TEST(MakeUnmake, RandomGamesUnwindToTheStartingPosition) {
    constexpr int Games = 200;
    constexpr int Plies = 40;
    // The fixed seed repeats the same games on every run with one standard library; std::shuffle
    // may use the numbers differently in another.
    std::mt19937 random(20240611);
    for (const PerftPosition& p : PerftPositions()) {
        ASSERT_TRUE(LoadFen(p.fen.c_str())) << p.fen;
        SCOPED_TRACE(p.fen);
        for (int game = 0; game < Games; ++game) {
            std::vector<MoveEntry> played;
            // Starts with the root position, so seen is one entry longer than played throughout
            // the game.
            std::vector<PositionSnapshot> seen{SnapshotPosition()};
            int side = MainPosition.SideToMove;
            for (int ply = 0; ply < Plies; ++ply) {
                std::vector<MoveEntry> moves = GeneratedMoves(side);
                std::shuffle(moves.begin(), moves.end(), random);
                bool moved = false;
                for (const MoveEntry& m : moves) {
                    // A refused move has to leave the position as it was, since the next candidate
                    // is tried on it without a reload.
                    if (MakeIfLegal(side, m)) {
                        played.push_back(m);
                        moved = true;
                        break;
                    }
                }
                if (!moved)
                    break;  // mate or stalemate
                ASSERT_EQ(KeyMismatch(), "") << "after " << MoveListText(played);
                ASSERT_TRUE(MainPosition.IsConsistent()) << "after " << MoveListText(played);
                ASSERT_EQ(DerivedArraysMismatch(), "") << "after " << MoveListText(played);
                seen.push_back(SnapshotPosition());
                side ^= 1;
            }
            while (!played.empty()) {
                // After the game side is the one to move next, so it is flipped before the
                // take-back to name the player of the last move.
                side ^= 1;
                MainPosition.Unmake(side, played.back());
                // Drops the position after the last move, which leaves the one before it as the
                // expected result.
                seen.pop_back();
                ASSERT_EQ(DescribeDifferences(seen.back(), SnapshotPosition(), ListOrder::AsSet),
                          "")
                    << "taking back " << MoveName(played.back()) << " of " << MoveListText(played);
                played.pop_back();
            }
        }
    }
}

}  // namespace
}  // namespace tarvix
