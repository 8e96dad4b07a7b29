// Playing and taking back moves. Every array of the position and the three keys are updated
// incrementally; the game record keeps what unmaking cannot recompute cheaply.
#include <cassert>

#include "position/position.h"

namespace tarvix {

namespace {

// Kinds start at 1 and the table at 0, hence kind - 1; passing NoPiece would read outside the
// table, so callers test for an empty square first. A part XORed in twice cancels, so the same
// expression adds and removes a piece.
inline Key KeyPart(int colour, int kind, int sq) {
    return HashKeys[colour][kind - 1][sq][0];
}
// The second half of the same table entry. PawnKey is built from these parts too, as ComputeKeys
// does, so its updates must use LockPart and not KeyPart.
inline Key LockPart(int colour, int kind, int sq) {
    return HashKeys[colour][kind - 1][sq][1];
}

// The direction of the king's step picks the corner: a king going 4 to 6 gives the rook on 7,
// going 4 to 2 the rook on 0.
int RookSquare(int kingFrom, int kingTo) {
    return kingTo > kingFrom ? kingFrom + 3 : kingFrom - 4;
}
// The rook lands on the square the king crossed: 5 for a king going 4 to 6, 3 for one going 4 to
// 2.
int RookDestination(int kingFrom, int kingTo) {
    return kingTo > kingFrom ? kingTo - 1 : kingTo + 1;
}

}  // namespace

// List maintenance. Removal keeps the order of the remaining entries; a piece put back by
// unmake goes to the end of its list.
void Position::RemovePawn(int colour, int sq) {
    ColorSquares[colour] &= ~(uint64_t{1} << sq);
    KindSquares[Pawn] &= ~(uint64_t{1} << sq);
    // Pawn lists run from 1 to PawnCount, so the lowered count is the last slot still in use after
    // the gap closes. With three pawns, removing slot 2 copies slot 3 into slot 2; removing slot 3
    // copies nothing. Each moved pawn's PieceIndex must follow it, or a later removal would start
    // at the wrong slot.
    int count = --PawnCount[colour];
    for (int j = PieceIndex[sq]; j <= count; ++j) {
        int moved = PawnList[colour][j + 1];
        PawnList[colour][j] = static_cast<int8_t>(moved);
        PieceIndex[moved] = static_cast<int8_t>(j);
    }
}

// Taking back a capture can therefore reorder the list: A, B, C becomes A, C, B once B is captured
// and restored. Code that plays and takes back moves while walking a list can't rely on fixed
// slots.
void Position::AppendPawn(int colour, int sq) {
    ColorSquares[colour] |= uint64_t{1} << sq;
    KindSquares[Pawn] |= uint64_t{1} << sq;
    int count = ++PawnCount[colour];
    PawnList[colour][count] = static_cast<int8_t>(sq);
    PieceIndex[sq] = static_cast<int8_t>(count);
}

// The piece's kind is still on the board when it is removed, and already there when it is
// appended.
void Position::RemovePiece(int colour, int sq) {
    ColorSquares[colour] &= ~(uint64_t{1} << sq);
    KindSquares[Board[sq]] &= ~(uint64_t{1} << sq);
    // PieceLast is the index of the last entry, not a count: slot 0 holds the king, which stays
    // there because captures never remove it and ShiftPiece keeps a piece's slot.
    int last = --PieceLast[colour];
    for (int j = PieceIndex[sq]; j <= last; ++j) {
        int moved = PieceList[colour][j + 1];
        PieceList[colour][j] = static_cast<int8_t>(moved);
        PieceIndex[moved] = static_cast<int8_t>(j);
    }
}

void Position::AppendPiece(int colour, int sq) {
    ColorSquares[colour] |= uint64_t{1} << sq;
    // Board[sq] selects the set here, so the caller must write the new kind to the board before
    // appending.
    KindSquares[Board[sq]] |= uint64_t{1} << sq;
    int last = ++PieceLast[colour];
    PieceList[colour][last] = static_cast<int8_t>(sq);
    PieceIndex[sq] = static_cast<int8_t>(last);
}

// Keeps, per square, the number of pawns of the colour that attack it. Each call with +1 needs a
// matching -1 for the same square, since the attack tests read these counts instead of looking for
// pawns.
void Position::AddPawnAttacks(int colour, int sq, int delta) {
    PawnAttackCount[colour][PawnAttackRight[colour][sq]] += static_cast<int8_t>(delta);
    PawnAttackCount[colour][PawnAttackLeft[colour][sq]] += static_cast<int8_t>(delta);
}

// Pawn counters of a pawn leaving or entering a square.
void Position::PawnLeaves(int colour, int sq) {
    // Only the file counters and attack counts change here; the pawn list, square sets, board and
    // keys are left to the caller.
    PawnFileCount[colour][FileOf(sq)] -= 1;
    PawnFileRankSum[colour][FileOf(sq)] -= static_cast<int8_t>(RankOf(sq));
    AddPawnAttacks(colour, sq, -1);
}

void Position::PawnEnters(int colour, int sq) {
    PawnFileCount[colour][FileOf(sq)] += 1;
    PawnFileRankSum[colour][FileOf(sq)] += static_cast<int8_t>(RankOf(sq));
    AddPawnAttacks(colour, sq, 1);
}

// Moves the side's piece from one square to another in board, colours and lists; pawn
// counters are the caller's.
void Position::ShiftPiece(int side, int from, int to) {
    int kind = Board[from];
    int index = PieceIndex[from];
    // Toggling both bits moves the piece only if `from` is set and `to` is clear. A captured piece
    // must be removed first: with a victim of the mover's own kind, the toggle would clear the
    // kind's bit on `to` instead of setting it.
    const uint64_t moved = (uint64_t{1} << from) | (uint64_t{1} << to);
    ColorSquares[side] ^= moved;
    KindSquares[kind] ^= moved;
    PieceIndex[to] = static_cast<int8_t>(index);
    if (kind == Pawn)
        PawnList[side][index] = static_cast<int8_t>(to);
    else
        PieceList[side][index] = static_cast<int8_t>(to);
    Board[to] = static_cast<uint8_t>(kind);
    SquareColor[to] = static_cast<uint8_t>(side);
    Board[from] = NoPiece;
    SquareColor[from] = NoColor;
}

// CastleCheck only tests and changes nothing; the other two modes trust the caller and always
// return true.
bool Position::Castle(int side, int kingFrom, int kingTo, CastleMode mode) {
    const int rookFrom = RookSquare(kingFrom, kingTo);
    const int rookTo = RookDestination(kingFrom, kingTo);
    if (mode == CastleCheck) {
        const int opponent = side ^ 1;
        if (kingFrom != KingHome[side])
            return false;
        if (Board[kingFrom] != King || SquareColor[kingFrom] != side || Board[rookFrom] != Rook
            || SquareColor[rookFrom] != side)
            return false;
        // Captures also raise the count of the square they land on, so a rook captured at home
        // rules out castling even if another rook later stands there.
        if (SquareMoveCount[kingFrom] != 0 || SquareMoveCount[rookFrom] != 0)
            return false;
        // On the long side kingTo - 1 is the square only the rook crosses: for 4 to 2 it is 1. On
        // the short side it is rookTo again, so the test is harmless there.
        if (SquareColor[kingTo] != NoColor || SquareColor[rookTo] != NoColor
            || SquareColor[kingTo - 1] != NoColor)
            return false;
        // The king may not start on, cross or reach an attacked square; rookTo is the one it
        // crosses. The extra long-side square may be attacked.
        return !SquareAttacked(kingFrom, opponent) && !SquareAttacked(kingTo, opponent)
               && !SquareAttacked(rookTo, opponent);
    }
    if (mode == CastlePlay) {
        SquareMoveCount[kingFrom] += 1;
        SquareMoveCount[rookFrom] += 1;
        CastleDone[side] = 1;
        ShiftPiece(side, kingFrom, kingTo);
        ShiftPiece(side, rookFrom, rookTo);
        // Make leaves the keys of a castling move to this branch. The take-back branch skips them
        // because Unmake restores all three from the game record.
        PositionLock ^= LockPart(side, King, kingTo) ^ LockPart(side, King, kingFrom)
                        ^ LockPart(side, Rook, rookFrom) ^ LockPart(side, Rook, rookTo);
        PositionKey ^= KeyPart(side, King, kingTo) ^ KeyPart(side, King, kingFrom)
                       ^ KeyPart(side, Rook, rookFrom) ^ KeyPart(side, Rook, rookTo);
    } else {
        SquareMoveCount[kingFrom] -= 1;
        SquareMoveCount[rookFrom] -= 1;
        CastleDone[side] = 0;
        ShiftPiece(side, kingTo, kingFrom);
        ShiftPiece(side, rookTo, rookFrom);
    }
    return true;
}

// Plays the move without asking whether it is legal. The branches are tested in order, so a
// capturing promotion must carry the promotion flag without the capture flag; otherwise the
// capture branch would leave a pawn on the last rank.
void Position::Make(int side, const MoveEntry& entry) {
    const int from = entry.from, to = entry.to, flags = entry.flags;
    const int opponent = side ^ 1;

    // The record at the new count holds the state from before the move, so it must be filled
    // before anything below changes the keys, EpSquare or LastIrreversible.
    GameRecordEntry& r = GameRecord[++GameMoveCount];
    r.key = PositionKey;
    r.lock = PositionLock;
    r.pawnKey = PawnKey;
    r.epSquare = EpSquare;
    r.lastIrreversible = LastIrreversible;
    r.move = Move16(from, to);
    r.flags = static_cast<uint32_t>(flags);
    // The right to capture en passant lasts for one reply; only a double pawn step below sets the
    // square again.
    EpSquare = -1;

    if (flags & MoveFlagQuiet) {
        const int mover = Board[from];
        if (mover == Pawn) {
            LastIrreversible = GameMoveCount;
            // A quiet pawn move stays on its file, so the file count holds and only the rank sum
            // changes: from rank 1 to rank 3 adds 2.
            PawnFileRankSum[side][FileOf(to)] += static_cast<int8_t>(RankOf(to) - RankOf(from));
            AddPawnAttacks(side, from, -1);
            AddPawnAttacks(side, to, 1);
            // A step from 12 to 28 records 20, the square passed over, whether or not an enemy
            // pawn can capture there. The square enters none of the keys.
            if (to == from + 16)
                EpSquare = static_cast<int8_t>(from + 8);
            else if (to == from - 16)
                EpSquare = static_cast<int8_t>(from - 8);
            PawnKey ^= LockPart(side, Pawn, to) ^ LockPart(side, Pawn, from);
        }
        r.capturedColor = NoColor;
        r.capturedKind = NoPiece;
        ShiftPiece(side, from, to);
        PositionLock ^= LockPart(side, mover, from) ^ LockPart(side, mover, to);
        PositionKey ^= KeyPart(side, mover, from) ^ KeyPart(side, mover, to);
        SquareMoveCount[from] += 1;
    } else if (flags & MoveFlagCapture) {
        const int victim = Board[to];
        const int mover = Board[from];
        LastIrreversible = GameMoveCount;
        r.capturedKind = static_cast<uint8_t>(victim);
        r.capturedColor = SquareColor[to];
        // The victim has to go before ShiftPiece runs, because removal still needs its kind and
        // list index on `to`, which the mover then overwrites.
        if (victim == Pawn) {
            PawnLeaves(opponent, to);
            PawnKey ^= LockPart(opponent, Pawn, to);
            RemovePawn(opponent, to);
        } else {
            RemovePiece(opponent, to);
            // PieceMaterial leaves pawns out, while Material below counts every victim.
            PieceMaterial[opponent] -= PieceValue[victim];
        }
        if (mover == Pawn) {
            PawnLeaves(side, from);
            PawnEnters(side, to);
            PawnKey ^= LockPart(side, Pawn, to) ^ LockPart(side, Pawn, from);
        }
        PieceCount[opponent][victim] -= 1;
        Material[opponent] -= PieceValue[victim];
        ShiftPiece(side, from, to);
        PositionLock ^= LockPart(opponent, victim, to) ^ LockPart(side, mover, from)
                        ^ LockPart(side, mover, to);
        PositionKey ^=
            KeyPart(opponent, victim, to) ^ KeyPart(side, mover, from) ^ KeyPart(side, mover, to);
        SquareMoveCount[to] += 1;
        SquareMoveCount[from] += 1;
    } else if (flags & MoveFlagEnPassant) {
        // Rank 5 counts from 0, so a capture landing on 44 takes the pawn on 36, and one landing
        // on 20 takes the pawn on 28.
        const int victimSquare = RankOf(to) == 5 ? to - 8 : to + 8;
        LastIrreversible = GameMoveCount;
        r.capturedKind = Pawn;
        r.capturedColor = static_cast<uint8_t>(opponent);
        PawnLeaves(opponent, victimSquare);
        RemovePawn(opponent, victimSquare);
        PositionKey ^= KeyPart(opponent, Pawn, victimSquare);
        PositionLock ^= LockPart(opponent, Pawn, victimSquare);
        PawnKey ^= LockPart(opponent, Pawn, victimSquare);
        // ShiftPiece clears only `from`, so the captured pawn's square, which is neither end of
        // the move, must be emptied by hand.
        SquareColor[victimSquare] = NoColor;
        Board[victimSquare] = NoPiece;
        PawnLeaves(side, from);
        PawnEnters(side, to);
        PawnKey ^= LockPart(side, Pawn, to) ^ LockPart(side, Pawn, from);
        Material[opponent] -= PieceValue[Pawn];
        PieceCount[opponent][Pawn] -= 1;
        ShiftPiece(side, from, to);
        PositionLock ^= LockPart(side, Pawn, from) ^ LockPart(side, Pawn, to);
        PositionKey ^= KeyPart(side, Pawn, from) ^ KeyPart(side, Pawn, to);
    } else if (flags & MoveFlagCastle) {
        r.capturedKind = NoPiece;
        r.capturedColor = static_cast<uint8_t>(side);
        Castle(side, from, to, CastlePlay);
    } else if (flags & MoveFlagPromotion) {
        // The low three bits of the flags hold the new piece's kind, which also indexes
        // PieceValue.
        const int promoted = flags & 7;
        const int victim = Board[to];
        LastIrreversible = GameMoveCount;
        r.capturedKind = static_cast<uint8_t>(victim);
        r.capturedColor = SquareColor[to];
        if (victim != NoPiece) {
            // A victim on the last rank can't be a pawn, so the piece list is the right one and
            // PawnKey needs no change for it.
            RemovePiece(opponent, to);
            Material[opponent] -= PieceValue[victim];
            PieceMaterial[opponent] -= PieceValue[victim];
            PieceCount[opponent][victim] -= 1;
            PositionLock ^= LockPart(opponent, victim, to);
            PositionKey ^= KeyPart(opponent, victim, to);
            SquareMoveCount[to] += 1;
        }
        SquareColor[to] = static_cast<uint8_t>(side);
        // Must come before AppendPiece, which reads the kind from the board. ShiftPiece can't
        // serve here, as the man passes from the pawn list to the piece list.
        Board[to] = static_cast<uint8_t>(promoted);
        PawnLeaves(side, from);
        RemovePawn(side, from);
        AppendPiece(side, to);
        PieceCount[side][Pawn] -= 1;
        Board[from] = NoPiece;
        SquareColor[from] = NoColor;
        PieceCount[side][promoted] += 1;
        // A new queen adds 1000 - 100 = 900 to Material but the full 1000 to PieceMaterial, which
        // never counted the pawn.
        Material[side] += PieceValue[promoted] - PawnValue;
        PieceMaterial[side] += PieceValue[promoted];
        PawnKey ^= LockPart(side, Pawn, from);
        PositionKey ^= KeyPart(side, Pawn, from) ^ KeyPart(side, promoted, to);
        PositionLock ^= LockPart(side, promoted, to) ^ LockPart(side, Pawn, from);
        SquareMoveCount[from] += 1;
    }
    assert(IsConsistent());
}

// Needs the same side and entry as the latest Make still standing. The board, lists and counters
// are reversed step by step, while the keys and en-passant state are copied back from the record.
void Position::Unmake(int side, const MoveEntry& entry) {
    const int from = entry.from, to = entry.to, flags = entry.flags;
    const int opponent = side ^ 1;
    const GameRecordEntry& r = GameRecord[GameMoveCount];
    LastIrreversible = r.lastIrreversible;

    if (flags & MoveFlagQuiet) {
        if (Board[to] == Pawn) {
            PawnFileRankSum[side][FileOf(to)] -= static_cast<int8_t>(RankOf(to) - RankOf(from));
            AddPawnAttacks(side, to, -1);
            AddPawnAttacks(side, from, 1);
        }
        ShiftPiece(side, to, from);
        SquareMoveCount[from] -= 1;
    } else if (flags & MoveFlagCapture) {
        const int victim = r.capturedKind;
        if (Board[to] == Pawn) {
            PawnLeaves(side, to);
            PawnEnters(side, from);
        }
        // The mover has to leave `to` before the victim is put back, and the victim's kind must be
        // on the board before AppendPiece reads it.
        ShiftPiece(side, to, from);
        Board[to] = static_cast<uint8_t>(victim);
        SquareColor[to] = r.capturedColor;
        if (victim == Pawn) {
            AppendPawn(opponent, to);
            PawnEnters(opponent, to);
        } else {
            AppendPiece(opponent, to);
            PieceMaterial[opponent] += PieceValue[victim];
        }
        PieceCount[opponent][victim] += 1;
        Material[opponent] += PieceValue[victim];
        SquareMoveCount[to] -= 1;
        SquareMoveCount[from] -= 1;
    } else if (flags & MoveFlagEnPassant) {
        const int victimSquare = RankOf(to) == 5 ? to - 8 : to + 8;
        PawnLeaves(side, to);
        PawnEnters(side, from);
        ShiftPiece(side, to, from);
        Board[victimSquare] = Pawn;
        SquareColor[victimSquare] = static_cast<uint8_t>(opponent);
        AppendPawn(opponent, victimSquare);
        PawnEnters(opponent, victimSquare);
        Material[opponent] += PieceValue[Pawn];
        PieceCount[opponent][Pawn] += 1;
    } else if (flags & MoveFlagCastle) {
        Castle(side, from, to, CastleTakeBack);
    } else if (flags & MoveFlagPromotion) {
        const int promoted = flags & 7;
        const int victim = r.capturedKind;
        // Runs while the promoted kind is still on `to`, since RemovePiece uses it to find the
        // square set to clear.
        RemovePiece(side, to);
        PieceCount[side][promoted] -= 1;
        Material[side] += PawnValue - PieceValue[promoted];
        PieceMaterial[side] -= PieceValue[promoted];
        Board[from] = Pawn;
        SquareColor[from] = static_cast<uint8_t>(side);
        AppendPawn(side, from);
        PawnEnters(side, from);
        PieceCount[side][Pawn] += 1;
        // For a promotion without capture the record holds NoPiece and the empty square's colour,
        // so these two lines also clear the square.
        Board[to] = static_cast<uint8_t>(victim);
        SquareColor[to] = r.capturedColor;
        if (victim != NoPiece) {
            AppendPiece(opponent, to);
            Material[opponent] += PieceValue[victim];
            PieceMaterial[opponent] += PieceValue[victim];
            PieceCount[opponent][victim] += 1;
            SquareMoveCount[to] -= 1;
        }
        SquareMoveCount[from] -= 1;
    }

    GameMoveCount -= 1;
    PositionKey = r.key;
    PositionLock = r.lock;
    PawnKey = r.pawnKey;
    EpSquare = r.epSquare;
    assert(IsConsistent());
}

// On true the move stays played and the caller must unmake it; on false it has already been taken
// back.
bool Position::MakeLegal(int side, const MoveEntry& move) {
    Make(side, move);
    if (!InCheck(side))
        return true;
    Unmake(side, move);
    return false;
}

bool Position::MakeLegalOutOfCheck(int side, const MoveEntry& move) {
    // Other moves can't open a line to their own king, so the check test is skipped. En passant is
    // excepted because it empties two squares, and the captured pawn's may lie on such a line.
    // Nothing here verifies that the move answers the check; the caller must pass only moves that
    // do.
    if (Board[move.from] == King || (move.flags & MoveFlagEnPassant)
        || OnOneLine(move.from, PieceList[side][0]))
        return MakeLegal(side, move);
    Make(side, move);
    return true;
}

// Passes the turn. The keys stay as they were, because they cover only the men on their squares
// and not the side to move.
void Position::MakeNullMove() {
    GameRecordEntry& r = GameRecord[GameMoveCount + 1];
    r.key = PositionKey;
    r.lock = PositionLock;
    r.pawnKey = PawnKey;
    r.epSquare = EpSquare;
    r.lastIrreversible = LastIrreversible;
    r.move = 0;
    r.flags = 0;
    r.capturedKind = NoPiece;
    r.capturedColor = NoColor;
    GameMoveCount += 1;
    LastIrreversible = GameMoveCount;
    EpSquare = -1;
}

// Pairs with MakeNullMove only; no man moved, so the record alone restores everything.
void Position::UnmakeNullMove() {
    const GameRecordEntry& r = GameRecord[GameMoveCount];
    EpSquare = r.epSquare;
    LastIrreversible = r.lastIrreversible;
    PositionKey = r.key;
    PositionLock = r.lock;
    PawnKey = r.pawnKey;
    GameMoveCount -= 1;
}

}  // namespace tarvix
