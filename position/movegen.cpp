// Move generators: every pseudo-legal move with its ordering score, and the two quiescence sets.
// Ties in the search's selection step keep the earlier entry, so generation order is behaviour.
#include "position/position.h"

namespace tarvix {

namespace {

// Well above the killer scores of 90 and 50, so the hash move leads them. A hash move that
// promotes gains a further bonus on top of this.
constexpr int32_t HashMoveScore = 5000;
// Base for moves onto a square guarded by an enemy pawn. It lies far below ordinary scores, and
// small differences added to it still rank such moves among themselves.
constexpr int32_t LosingScore = -99999999;
constexpr int32_t RecaptureBonus = 50;
// Gives NoOrderHints a real table, so AddMove can read history[m] without a null test. The zero
// moves beside it match nothing, because move 0 would run from a1 to a1.
constexpr int32_t ZeroHistory[HistorySize] = {};

// Tests geometry alone: pieces standing between t and k are ignored, so a move accepted here need
// not give check. The knight case is a distance threshold, not a test for an exact jump.
bool OnCheckingLine(int kind, int t, int k) {
    int ft = FileOf(t), rt = RankOf(t), fk = FileOf(k), rk = RankOf(k);
    bool straight = ft == fk || rt == rk;
    bool diagonal = ft - rt == fk - rk || ft + rt == fk + rk;
    switch (kind) {
    case Knight:
        return KingDistance[k][t] < 3;
    case Bishop:
        return diagonal;
    case Rook:
        return straight;
    case Queen:
        return straight || diagonal;
    default:
        return false;
    }
}

}  // namespace

const MoveOrderHints NoOrderHints = {0, 0, 0, ZeroHistory};

// The low six bits of a move16 hold the destination: e2e4 is 12 << 6 | 28 = 796, and 796 & 63 =
// 28. After a null move the result is 0, which is a1.
int Position::LastMoveTo() const {
    return GameRecord[GameMoveCount].move & 63;
}

// True once top passes 16384 - 64 = 16320. One queen has at most 27 moves and one pawn at most 12
// entries, so the reserve also covers the castling and en passant entries, which are pushed
// without this test. When it is true, the remaining pieces or pawns are left out.
bool NoRoomForPiece(int top) {
    return top > MoveStackSize - MoveStackReserve;
}

void Position::Push(int& top, int from, int to, int32_t score, int32_t flags) {
    MoveEntry& e = MoveStack[top++];
    e.from = static_cast<uint8_t>(from);
    e.to = static_cast<uint8_t>(to);
    e.score = score;
    e.flags = flags;
}

void Position::AddMove(int& top, int from, int to, int32_t flags, int opponent, int lastTo,
                       const MoveOrderHints& hints) {
    int16_t m = Move16(from, to);
    int mover = Board[from];
    int32_t score;
    // A move16 does not name the promoted kind, so all four promotions of a hash move match here.
    // They end up at 6000 for the queen, 5450 for the rook and 5250 for knight and bishop.
    if (m == hints.hashMove) {
        score = HashMoveScore;
    } else if (SquareColor[to] != NoColor) {
        int victim = Board[to];
        // A piece taking something cheaper on a pawn-guarded square counts as losing, and the
        // smaller the loss, the higher it ranks. Pawns are exempt, as are captures of equal or
        // dearer pieces.
        if (PawnAttackCount[opponent][to] > 0 && mover != Pawn
            && OrderValue[victim] < OrderValue[mover]) {
            score = OrderValue[victim] - OrderValue[mover] + LosingScore;
        } else {
            score = OrderValue[victim] - mover;  // the cheaper attacker first
            if (to == lastTo)
                score += RecaptureBonus;
        }
    } else if (PawnAttackCount[opponent][to] > 0 && mover != Pawn) {
        // This comes before the killer tests, so a killer that steps onto a pawn-guarded square is
        // also put at the back, the dearest pieces last.
        score = LosingScore - OrderValue[mover];
    } else if (m == hints.killer1) {
        score = 90;
    } else if (m == hints.killer2) {
        score = 50;
    } else {
        score = hints.history[m];
    }

    if (mover == Pawn) {
        int rank = RankOf(to);
        if (rank == 0 || rank == 7) {
            // Scores below 1 are raised to a fixed floor: a quiet promotion with history 0 gets
            // 1000 for the queen, 450 for the rook and 250 for knight and bishop. The flags passed
            // in are dropped, so a capturing promotion carries only its promotion flag.
            int32_t s = score < 1 ? 1000 : score + 1000;
            Push(top, from, to, s, PromotionFlag(Queen));
            Push(top, from, to, s - 750, PromotionFlag(Knight));
            Push(top, from, to, s - 750, PromotionFlag(Bishop));
            Push(top, from, to, s - 550, PromotionFlag(Rook));
            return;
        }
        if (rank == 1 || rank == 6) {
            flags |= MoveFlagAdvance;
            score = score < 1 ? 750 : score + 750;
        } else if (rank == (SquareColor[from] == White ? 5 : 2)) {
            flags |= MoveFlagAdvance;
        }
    }
    Push(top, from, to, score, flags);
}

// Walks the rays of the side's pieces, from the last list entry down to the king, calling
// onEmpty(from, to, kind) for every empty square reached and onEnemy(from, to, kind) for every
// opponent piece that blocks a ray.
template <typename OnEmpty, typename OnEnemy>
void Position::WalkPieces(int side, int& top, OnEmpty onEmpty, OnEnemy onEnemy) const {
    const int opponent = side ^ 1;
    for (int i = PieceLast[side]; i >= 0; --i) {
        // The callbacks advance the caller's top through the reference, so each piece is tested
        // against the entries already pushed.
        if (NoRoomForPiece(top))
            break;
        const int s = PieceList[side][i];
        const int kind = Board[s];
        const uint8_t* next = (*RayNextSquare)[kind][s];
        const uint8_t* nextDir = (*RayNextDirection)[kind][s];
        int t = next[s];
        // The tables chain all squares of a piece into one walk that ends back at s. From an empty
        // square next goes on along the ray; from an occupied one, of either colour, nextDir jumps
        // to the next direction, so nothing behind a blocker is visited.
        while (t != s) {
            int colour = SquareColor[t];
            if (colour == NoColor) {
                onEmpty(s, t, kind);
                t = next[t];
            } else {
                if (colour == opponent)
                    onEnemy(s, t, kind);
                t = nextDir[t];
            }
        }
    }
}

template <bool QuietChecks>
void Position::GenerateQuiescenceMoves(int side, const MoveOrderHints& hints) {
    const int opponent = side ^ 1;
    const int lastTo = LastMoveTo();
    const int enemyKing = PieceList[opponent][0];
    int top = PlyMoveStart[Ply];

    WalkPieces(
        side, top,
        [&](int s, int t, int mover) {
            // Only the destination is tested for a line to the king, so a check discovered by
            // moving away is not looked for. Squares guarded by an enemy pawn are skipped.
            if (QuietChecks && mover != King && PawnAttackCount[opponent][t] == 0
                && OnCheckingLine(mover, t, enemyKing)) {
                int32_t score = Move16(s, t) == hints.hashMove ? HashMoveScore : mover;
                Push(top, s, t, score, MoveFlagQuiet);
            }
        },
        [&](int s, int t, int mover) {
            int32_t score;
            if (Move16(s, t) == hints.hashMove) {
                score = HashMoveScore;
            } else {
                // Unlike AddMove, this puts no penalty on captures of pawn-guarded pieces; they
                // keep the plain victim-minus-attacker score.
                score = OrderValue[Board[t]] - mover;
                if (t == lastTo)
                    score += RecaptureBonus;
            }
            Push(top, s, t, score, MoveFlagCapture);
        });

    // Pawns move in different directions, so White uses table row 1 and Black row 7.
    const int row = RayRow[side][Pawn];
    for (int i = PawnCount[side]; i >= 1; --i) {
        if (NoRoomForPiece(top))
            break;
        const int s = PawnList[side][i];
        const uint8_t* next = (*RayNextSquare)[row][s];
        const uint8_t* nextDir = (*RayNextDirection)[row][s];
        int t = next[s];
        // Only the single step is considered, and a promotion here makes a queen only. These
        // pushes have fixed scores and are not compared with the hash move.
        if (SquareColor[t] == NoColor) {
            int rank = RankOf(t);
            if (rank == 0 || rank == 7)
                Push(top, s, t, 860, PromotionFlag(Queen));
            else if (rank == 1 || rank == 6)
                Push(top, s, t, 160, MoveFlagQuiet | MoveFlagAdvance);
        }
        // The capture squares form their own chain through nextDir, which also closes at the
        // pawn's square.
        for (int c = nextDir[s]; c != s; c = nextDir[c]) {
            if (SquareColor[c] != opponent)
                continue;
            int32_t score;
            if (Move16(s, c) == hints.hashMove) {
                score = HashMoveScore;
            } else {
                score = OrderValue[Board[c]] - 1;
                if (c == lastTo)
                    score += RecaptureBonus;
            }
            int rank = RankOf(c);
            if (rank == 0 || rank == 7)
                Push(top, s, c, score + 860, PromotionFlag(Queen));
            else if (rank == 1 || rank == 6)
                Push(top, s, c, score + 160, MoveFlagCapture | MoveFlagAdvance);
            else
                Push(top, s, c, score, MoveFlagCapture);
        }
    }

    if (EpSquare > 0) {
        for (int c : {EpCapturerFileMinus[EpSquare], EpCapturerFilePlus[EpSquare]})
            if (SquareColor[c] == side && Board[c] == Pawn)
                Push(top, c, EpSquare, 100, MoveFlagEnPassant);
    }
    // The end of this ply's moves is also the start of the next ply's, so generating at Ply + 1
    // appends directly behind them. Ply + 1 must stay below PlyArraySize.
    PlyMoveStart[Ply + 1] = static_cast<int16_t>(top);
    MoveStackTop = top;
}

// The moves may leave the side's own king attacked, so callers must test that after making one, as
// Perft and ApplyMoveText do.
void Position::GenerateMoves(int side, const MoveOrderHints& hints) {
    const int opponent = side ^ 1;
    const int lastTo = LastMoveTo();
    int top = PlyMoveStart[Ply];

    WalkPieces(
        side, top,
        [&](int s, int t, int) { AddMove(top, s, t, MoveFlagQuiet, opponent, lastTo, hints); },
        [&](int s, int t, int) { AddMove(top, s, t, MoveFlagCapture, opponent, lastTo, hints); });

    const int row = RayRow[side][Pawn];
    for (int i = PawnCount[side]; i >= 1; --i) {
        if (NoRoomForPiece(top))
            break;
        const int s = PawnList[side][i];
        const uint8_t* next = (*RayNextSquare)[row][s];
        const uint8_t* nextDir = (*RayNextDirection)[row][s];
        int t1 = next[s];
        if (SquareColor[t1] == NoColor) {
            AddMove(top, s, t1, MoveFlagQuiet, opponent, lastTo, hints);
            // Off the start rank the next push square is the pawn's own, occupied square.
            int t2 = next[t1];
            if (SquareColor[t2] == NoColor)
                AddMove(top, s, t2, MoveFlagQuiet, opponent, lastTo, hints);
        }
        int c1 = nextDir[s];
        if (SquareColor[c1] == opponent)
            AddMove(top, s, c1, MoveFlagCapture, opponent, lastTo, hints);
        // With a single capture square, as on the a or h file, the chain is already back at the
        // pawn itself, whose own colour fails the test.
        int c2 = nextDir[c1];
        if (SquareColor[c2] == opponent)
            AddMove(top, s, c2, MoveFlagCapture, opponent, lastTo, hints);
    }

    // Each wing is added only if Castle accepts it in check mode. The target square is empty, so
    // AddMove scores castling like a quiet move.
    if (CastleDone[side] == 0) {
        int k = PieceList[side][0];
        if (CastleTest(side, k, k + 2))
            AddMove(top, k, k + 2, MoveFlagCastle, opponent, lastTo, hints);
        if (CastleTest(side, k, k - 2))
            AddMove(top, k, k - 2, MoveFlagCastle, opponent, lastTo, hints);
    }

    if (EpSquare > 0) {
        for (int c : {EpCapturerFileMinus[EpSquare], EpCapturerFilePlus[EpSquare]})
            if (SquareColor[c] == side && Board[c] == Pawn)
                AddMove(top, c, EpSquare, MoveFlagEnPassant, opponent, lastTo, hints);
    }
    PlyMoveStart[Ply + 1] = static_cast<int16_t>(top);
    MoveStackTop = top;
}

void Position::GenerateTactical(int side, const MoveOrderHints& hints) {
    GenerateQuiescenceMoves<true>(side, hints);
}

void Position::GenerateCaptures(int side, const MoveOrderHints& hints) {
    GenerateQuiescenceMoves<false>(side, hints);
}

bool Position::CastleTest(int side, int kingFrom, int kingTo) {
    return Castle(side, kingFrom, kingTo, CastleCheck);
}

}  // namespace tarvix
