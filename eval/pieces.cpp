// Piece placement, mobility and piece safety of knights, bishops, rooks and queens.
#include "eval/pieces.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "eval/eval.h"
#include "eval/flip.h"
#include "eval/reach.h"
#include "position/position.h"

namespace tarvix {

namespace {

// clang-format off
// Worth of a square to move to, for the mobility of knights, bishops and queens.
constexpr BoardTable ActivityWhite = FlipRanks({
    10, 10, 20, 20, 20, 20, 20, 20,  // rank 8
    10, 20, 30, 30, 30, 30, 30, 20,
    10, 30, 50, 55, 55, 50, 30, 15,
    10, 25, 50, 65, 65, 50, 25, 10,
    10, 20, 30, 45, 45, 30, 20, 10,
     0, 10, 15, 20, 20, 15, 10,  0,
     0,  0, 10, 10, 10, 10,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  // rank 1
});

constexpr BoardTable KnightWhite = FlipRanks({
    -35, -25,   0,   0,   0,   0, -25, -35,  // rank 8
    -25,   0,   3,   3,   3,   3,   0, -25,
    -10,   5,  14,  14,  14,  14,   5, -10,
     -5,   6,  14,  14,  14,  14,   6,  -5,
     -9,   2,  10,  14,  14,  10,   2,  -9,
    -11,   2,  10,   4,   4,  10,   2, -11,
    -18, -13, -10,  -6,  -6, -10, -13, -14,
    -35, -26, -14, -14, -14, -14, -26, -35,  // rank 1
});

// A knight no enemy pawn can chase away, by its square.
constexpr BoardTable OutpostWhite = FlipRanks({
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 8
    0, 1, 1, 1, 1, 1, 1, 0,
    0, 1, 3, 3, 3, 3, 1, 0,
    0, 0, 3, 3, 3, 3, 0, 0,
    0, 0, 1, 2, 2, 1, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 1
});

constexpr BoardTable BishopWhite = FlipRanks({
    -15, -15,  -5,  -5,  -5,  -5, -15, -15,  // rank 8
    -15,   3,   3,   3,   3,   3,   3, -15,
      0,   3,   5,   5,   5,   5,   3,   0,
     -4,   8,   8,   8,   8,   8,   8,  -4,
     -4,   3,   8,   8,   8,   8,   3,  -4,
     -6,   2,   3,   3,   3,   3,   2,  -6,
     -6,   3,   0,  -5,  -5,   0,   3,  -6,
    -18, -18, -18, -18, -18, -18, -18, -18,  // rank 1
});

// How much each own pawn on the bishop's colour costs when the centre is locked on it.
constexpr BoardTable BadBishopWhite = FlipRanks({
    0, 0, 0, 0, 0, 0, 0, 0,  // rank 8
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 2, 2, 2, 2, 0, 0,
    0, 2, 1, 2, 2, 1, 2, 0,
    2, 1, 2, 2, 2, 2, 1, 2,
    1, 2, 1, 2, 2, 1, 2, 1,  // rank 1
});

constexpr BoardTable QueenWhite = FlipRanks({
     0,  0,  0,  0,  0,  0,  0,  0,  // rank 8
     0,  1,  4,  4,  4,  4,  1,  0,
     0,  3,  8,  8,  8,  8,  3,  0,
     0,  4,  8, 12, 12,  8,  4,  0,
     0,  4,  8, 12, 12,  8,  4,  0,
    -6,  4,  4,  6,  6,  4,  4, -6,
    -9,  0,  2,  2,  2,  2,  0, -9,
    -9, -8, -3, -3, -3, -3, -8, -9,  // rank 1
});
// clang-format on

// Black's activity table is white's seen from the other side, except at a3.
constexpr BoardTable ActivityBlack = [] {
    BoardTable t = FlipRanks(ActivityWhite);
    t[A3] = 15;
    return t;
}();
constexpr BoardTable ActivityTable[2] = {ActivityWhite, ActivityBlack};

constexpr BoardTable OutpostTable[2] = {OutpostWhite, FlipRanks(OutpostWhite)};
constexpr BoardTable BishopTable[2] = {BishopWhite, FlipRanks(BishopWhite)};
constexpr BoardTable BadBishopFactor[2] = {BadBishopWhite, FlipRanks(BadBishopWhite)};

// Black's queen table is white's seen from the other side, except on b3, g3, b2 and g2.
constexpr BoardTable QueenBlack = [] {
    BoardTable t = FlipRanks(QueenWhite);
    t[B3] = t[G3] = 4;
    t[B2] = t[G2] = 3;
    return t;
}();
constexpr BoardTable QueenTable[2] = {QueenWhite, QueenBlack};

// 1 on the a- and h-files and the first and eighth ranks.
constexpr std::array<uint8_t, 64> EdgeSquare = [] {
    std::array<uint8_t, 64> t{};
    for (int sq = 0; sq < 64; ++sq)
        t[sq] = FileOf(sq) == 0 || FileOf(sq) == 7 || RankOf(sq) == 0 || RankOf(sq) == 7;
    return t;
}();

// By the kind the pinned piece shields, pawn to king: with and without a pawn guarding it.
constexpr int PinTable[7] = {0, 2, 5, 5, 7, 9, 13};
constexpr int PinUndefendedTable[7] = {0, 4, 10, 10, 16, 35, 45};

// A queen far from its own king leaves it short of a defender, by the file distance.
constexpr int QueenKingFileTable[8] = {0, 0, 0, 0, 1, 3, 3, 5};

// Black's knight table is white's seen from the other side, except at h7.
constexpr BoardTable KnightBlack = [] {
    BoardTable t = FlipRanks(KnightWhite);
    t[H7] = -18;
    return t;
}();

}  // namespace

// Minor-piece mobility counts for more as the board empties.
void Evaluator::AddMinorMobility(int side, int activity) {
    const int m = activity / 10;
    MobilityScore[side] += Phase == 0 ? m : Phase == 1 ? 4 * m / 3 : 3 * m / 2;
}

// Units for a piece lined up on the enemy king's file (2) or a neighbouring one (1).
void Evaluator::AddKingFileUnits(int enemy, int file) {
    const int gap = std::abs(FileOf(pos.PieceList[enemy][0]) - file);
    if (gap <= 1)
        KingAttackUnits[enemy] += gap == 0 ? 2 : 1;
}

template <int Us>
int Evaluator::PinPenaltyOf(int sq) {
    constexpr int Them = Us ^ 1;
    const int info = PinInfo[sq];
    if (info == 0)
        return 0;
    if (info < 256) {
        assert(info >= Pawn && info <= King);
        if (pos.PawnAttackCount[Us][sq] > 0)
            return -PinTable[info];
        if (info > Rook)
            ++HangingPieceCount[Us];  // pinned to the queen or king with no pawn to hold it
        return -PinUndefendedTable[info];
    }
    // An x-ray: what matters is whether the piece behind is held.
    const int behind = info / 256;
    if (pos.PawnAttackCount[Us][behind] > 0
        || AttackCount(AttackMap[Us][behind]) > AttackCount(AttackMap[Them][behind]))
        return 0;
    return pos.PawnAttackCount[Us][sq] == 0 ? -PinUndefendedTable[pos.Board[behind]]
                                            : -PinTable[pos.Board[behind]];
}

template <int Us>
int Evaluator::KnightEvalOf(int sq) {
    constexpr int Them = Us ^ 1;
    constexpr int Up = Us == White ? 8 : -8;
    const int enemyKing = pos.PieceList[Them][0];
    const int rank = RelativeRank(Us, sq);
    // A knight pinned to a rook or more (or x-rayed) has no mobility to speak of.
    const bool mobile = PinInfo[sq] < 4;
    int score = PinPenaltyOf<Us>(sq);

    bool outpost = false;
    const int o = OutpostTable[Us][sq];
    if (o != 0 && pos.PawnAttackCount[Them][sq] == 0) {
        bool farSquareSafe;
        // The square two ahead is not looked at for white beyond e4 and for black below d5, so
        // the exempt rank-4 square is f4 for white but c5 (not f5) for black.
        if constexpr (Us == White)
            farSquareSafe = sq > 28 || pos.PawnAttackCount[Them][sq + 16] == 0;
        else
            farSquareSafe = sq < 35 || pos.PawnAttackCount[Them][sq - 16] == 0;
        if (pos.PawnAttackCount[Them][sq + Up] == 0) {
            if (farSquareSafe) {
                if (pos.PawnAttackCount[Us][sq] > 0) {
                    score += 4 * o;
                    outpost = true;
                } else if (AttackMap[Us][sq] > AttackBishop) {
                    score += 2 * o;  // held by a minor piece instead of a pawn
                }
            }
        } else if (pos.PawnAttackCount[Us][sq] > 0) {
            score += 2 * o;
        }
    }

    SafeSquares[sq] = 0;
    int activity = mobile ? ActivityTable[Us][sq] : 0;
    ForEachReach(Knight, sq, [&](int t) {
        if (Classify<Us>(t, Knight) == SafeTarget) {
            ++SafeSquares[sq];
            if (mobile)
                activity += ActivityTable[Us][t];
            if (KingDistance[t][enemyKing] == 2 && TaxiDistance[t][enemyKing] == 3
                && (AttackMap[Them][t] & (AttackKnight | AttackBishop)) == 0)
                SafeKnightCheck[Them] = 1;
        } else if (mobile) {
            activity += ActivityTable[Us][t] / 2;
        }
        if (KingDistance[t][enemyKing] <= 1)
            KingAttackUnits[Them] += 2;
    });

    if (SafeSquares[sq] == 0 && rank >= 3 && !outpost) {
        ++HangingPieceCount[Us];
        TacticsScore[Us] -= CornerSquare[sq] ? 110 : EdgeSquare[sq] ? 15 * rank : 10 * rank;
    }
    AddMinorMobility(Us, activity);
    return KnightTable[Us][sq] + score;
}

template <int Us>
int Evaluator::BishopEvalOf(int sq) {
    constexpr int Them = Us ^ 1;
    auto rel = [](int s) { return Relative<Us>(s); };
    const int enemyKing = pos.PieceList[Them][0];
    const int rank = RelativeRank(Us, sq);
    const bool mobile = PinInfo[sq] < 4;
    int score = PinPenaltyOf<Us>(sq);
    int activity = mobile ? ActivityTable[Us][sq] : 0;
    int reach = 0;

    SafeSquares[sq] = 0;
    ForEachReach(Bishop, sq, [&](int t) {
        const int value = mobile ? ActivityTable[Us][t] : 0;
        const TargetClass target = Classify<Us>(t, Knight);
        if (target == SafeTarget) {
            ++SafeSquares[sq];
            ++reach;
            activity += value;
        } else if (target == OwnTarget || pos.PawnAttackCount[Them][t] == 0) {
            ++reach;
            activity += value / 2;
        } else {
            activity += value / 2;  // an enemy pawn guards it: not counted as reached
        }
        if (KingDistance[t][enemyKing] <= 1)
            KingAttackUnits[Them] += 2;
    });

    // A bishop that took the a- or h-pawn and is being shut in by the pawn next to it.
    const bool caged = (sq == rel(A7) && PieceOn(rel(B6), Them, Pawn))
                       || (sq == rel(H7) && PieceOn(rel(G6), Them, Pawn));
    if (SafeSquares[sq] == 0 && rank >= 3) {
        ++HangingPieceCount[Us];
        TacticsScore[Us] -= caged ? 110 : EdgeSquare[sq] ? 6 * rank : 4 * rank;
    } else if (caged) {
        TacticsScore[Us] -= 110;
    }
    score += BishopReachTable[std::min(reach, 10)];
    AddMinorMobility(Us, activity);

    // Own pawns on the bishop's colour hem it in, the more so with the centre locked on it.
    const int placement = BishopTable[Us][sq] + score;
    const int factor = BadBishopFactor[Us][sq];
    const int darkPawns = DarkSquarePawnCount[Us];
    const int lightPawns = pos.PawnCount[Us] - darkPawns;
    if (SquareShade[sq] != 0) {
        DarkBishop[Us] = 1;
        if (factor != 0 && PieceOn(D4, Us, Pawn) && PieceOn(E5, Us, Pawn))
            return placement - factor * darkPawns;
        return placement - darkPawns;
    }
    LightBishop[Us] = 1;
    if (factor != 0 && PieceOn(E4, Us, Pawn) && PieceOn(D5, Us, Pawn))
        return placement - factor * lightPawns;
    return placement - lightPawns;
}

template <int Us>
int Evaluator::RookEvalOf(int sq) {
    constexpr int Them = Us ^ 1;
    const int enemyKing = pos.PieceList[Them][0];
    const int rank = RelativeRank(Us, sq);
    const int file = FileOf(sq);
    int score = PinPenaltyOf<Us>(sq);
    int mobility = 0;
    int near = 0;

    // Only moves along the file count for mobility.
    SafeSquares[sq] = 0;
    ForEachReach(Rook, sq, [&](int t) {
        const bool onFile = FileOf(t) == file;
        if (Classify<Us>(t, Rook) == SafeTarget) {
            ++SafeSquares[sq];
            mobility += onFile ? 2 : 0;
        } else {
            mobility += onFile ? 1 : 0;
        }
        if (KingDistance[t][enemyKing] <= 1)
            ++near;
    });

    const int safe = SafeSquares[sq];
    if (safe <= 2 && (((file == 0 || file == 7) && Phase >= 1) || rank >= 4))
        score += 4 * safe - 14;
    if (Phase == 2 && safe <= 3)
        score += 4 * safe - 14;
    if (safe == 0 && rank >= 3)
        ++HangingPieceCount[Us];
    MobilityScore[Us] += Phase == 2 ? 3 * mobility / 2 : mobility;
    if ((AttackMap[Us][sq] & AttackRook) != 0)
        score += 2;  // rooks defending each other

    const int kingFileGap = std::abs(FileOf(enemyKing) - file);
    if (pos.PawnFileCount[Us][file] == 0) {
        if (near == 0)
            AddKingFileUnits(Them, file);
        if (pos.PawnFileCount[Them][file] == 0) {
            score += 14;
            if (kingFileGap == 0)
                score += 6;
            if (file == RookFile[Us])
                score += 15;
        } else {
            const int flags = PawnFileFlags[Them][file];
            const int front = FrontPawnSquare(Them, file);
            if ((flags & PawnFlagPassed) != 0) {
                score += rank < RelativeRank(Us, front) ? 4 : 6;
            } else if ((flags & PawnFlagUnprotected) != 0) {
                score += 6;
                if ((AttackMap[Us][front] & AttackRook) != 0)
                    score += 10;
                else if ((flags & PawnFlagsWeakened) != 0)
                    score += 8;
            }
            if (file == RookFile[Us] && ((flags & PawnFlagUnprotected) != 0 || kingFileGap <= 2))
                score += 7;
        }
    } else {
        const int flags = PawnFileFlags[Us][file];
        const int front = FrontPawnSquare(Us, file);
        const int pawnRank = RelativeRank(Us, front);
        if ((flags & PawnFlagPassed) != 0) {
            score += rank < pawnRank ? 14 : 4;
        } else if (rank < pawnRank) {
            // Behind its own pawn the rook is passive, unless the pawn is part of an advanced
            // duo or can trade itself off against an enemy pawn.
            if (!((flags & PawnFlagDuo) != 0 && pawnRank > 2)
                && pos.PawnAttackCount[Them][front] == 0) {
                score -= RookBehindPawnTable[pawnRank];
                if ((flags & PawnFlagFixed) != 0)
                    score -= 6;
            }
        } else if (near == 0) {
            AddKingFileUnits(Them, file);
        }
    }
    if (file == RookFile[Us])
        FileBattery[Us] = 1;
    if (RookFile[Us] < 0)
        RookFile[Us] = static_cast<int8_t>(file);

    if (rank >= 6 && (RelativeRank(Us, enemyKing) >= 6 || pos.PieceCount[Them][Queen] > 0)) {
        score += 35;
        if (HeavyOnSeventh[Us] != 0)
            score += 40;
        ++HeavyOnSeventh[Us];
    }
    KingAttackUnits[Them] += near > 2 ? 5 : 2 * near;
    return score;
}

template <int Us>
int Evaluator::QueenEvalOf(int sq) {
    constexpr int Them = Us ^ 1;
    const int enemyKing = pos.PieceList[Them][0];
    const int rank = RelativeRank(Us, sq);
    const int file = FileOf(sq);
    int score = PinPenaltyOf<Us>(sq);
    // The queen's mobility counts even when she is pinned.
    int activity = ActivityTable[Us][sq] / 3;
    int near = 0;

    SafeSquares[sq] = 0;
    ForEachReach(Queen, sq, [&](int t) {
        if (Classify<Us>(t, Queen) == SafeTarget) {
            ++SafeSquares[sq];
            activity += ActivityTable[Us][t];
        } else {
            activity += ActivityTable[Us][t] / 2;
        }
        if (pos.SquareColor[t] == Us) {
            const bool diagonal = FileOf(t) != file && RankOf(t) != RankOf(sq);
            if (pos.Board[t] == Bishop && diagonal) {
                QueenBishopBattery[Us] = static_cast<int8_t>(t);
            } else if (pos.Board[t] == Rook && FileOf(t) == file && QueenLeadsBattery[Us] == 0) {
                if (RelativeRank(Us, t) > rank)
                    FileBattery[Us] = 1;  // the rook leads
                else
                    QueenLeadsBattery[Us] = 1;
            }
        }
        if (KingDistance[t][enemyKing] <= 1)
            ++near;
    });

    const int safe = SafeSquares[sq];
    if (safe <= 3 && rank >= 2) {
        score += 3 * safe - 10;
        if (safe <= 1)
            score += 3 * safe - 10;
    }
    if (safe == 0 && rank >= 3)
        ++HangingPieceCount[Us];
    int mobility = activity / 20;
    if (Phase == 2)
        mobility = mobility * 3 / 2;
    MobilityScore[Us] += mobility;
    score += QueenTable[Us][sq];

    if (near == 0) {
        if (pos.PawnFileCount[Us][file] == 0 || RelativeRank(Us, FrontPawnSquare(Us, file)) < rank)
            AddKingFileUnits(Them, file);
    } else {
        KingAttackUnits[Them] += near > 2 ? 5 : 2 * near;
    }
    KingAttackUnits[Us] += QueenKingFileTable[std::abs(file - FileOf(pos.PieceList[Us][0]))];

    if (rank >= 6 && RelativeRank(Us, enemyKing) >= 6) {
        if (HeavyOnSeventh[Us] != 0)
            score += 40;
        ++HeavyOnSeventh[Us];
    }
    return score;
}

template <int Us>
int Evaluator::PieceSafetyOf(int sq, int kind) {
    constexpr int Them = Us ^ 1;
    const uint16_t enemyWord = AttackMap[Them][sq];
    const int attackers = AttackCount(enemyWord) + pos.PawnAttackCount[Them][sq];
    int defenders = AttackCount(AttackMap[Us][sq]) + pos.PawnAttackCount[Us][sq];
    int result = 0;
    bool hanging = false;

    if (attackers > 0) {
        result = -2 * attackers;
        const bool pawnHits = pos.PawnAttackCount[Them][sq] > 0;
        if (kind == Queen) {
            // Attacked by a cheaper piece or outnumbered; the enemy queen alone is no threat,
            // she can only be exchanged.
            if ((defenders < attackers || enemyWord > AttackRook || pawnHits)
                && (enemyWord & AttackQueen) == 0) {
                QueenThreatened[Us] = 1;
                hanging = true;
            }
        } else {
            const bool pinnedToKing = PinInfo[sq] == King;
            // A piece attacked by one of its own kind can be exchanged, unless it cannot move.
            const bool tradeable = !pinnedToKing && (enemyWord & AttackBit[kind]) != 0;
            if (defenders == 0 || pawnHits || (kind == Rook && enemyWord > AttackBishop)) {
                if (!tradeable)
                    hanging = true;
                if (kind != Rook && pinnedToKing && pawnHits)
                    ++HangingPieceCount[Us];
            }
            if (XrayDefence[sq] != 0)
                ++defenders;
            if (pos.PawnAttackCount[Us][sq] > 0) {
                if (defenders < attackers && !hanging)
                    result -= 4;
            } else {
                if (defenders < attackers && !hanging && !tradeable)
                    hanging = true;
                if (defenders <= attackers)
                    result -= 9;
            }
        }
    }
    if (DiscoveredThreat[sq] != 0)
        result -= 25;
    if (hanging)
        HangingPieceCount[Us] += SafeSquares[sq] == 0 ? 2 : 1;
    return result;
}

template <int Us>
void Evaluator::EvaluatePiecesOf() {
    for (int i = pos.PieceLast[Us]; i >= 1; --i) {
        const int sq = pos.PieceList[Us][i];
        const int kind = pos.Board[sq];
        switch (kind) {
        case Knight:
            PieceScore[Us] += KnightEvalOf<Us>(sq);
            break;
        case Bishop:
            PieceScore[Us] += BishopEvalOf<Us>(sq);
            break;
        case Rook:
            PieceScore[Us] += RookEvalOf<Us>(sq);
            break;
        case Queen:
            PieceScore[Us] += QueenEvalOf<Us>(sq);
            break;
        default:
            break;
        }
        TacticsScore[Us] += PieceSafetyOf<Us>(sq, kind);
    }
}

constexpr std::array<int8_t, 64> KnightTable[2] = {KnightWhite, KnightBlack};
constexpr int BishopReachTable[11] = {-20, -13, -6, -3, 4, 6, 8, 10, 12, 14, 16};
constexpr int RookBehindPawnTable[8] = {0, 7, 7, 4, 2, 0, 0, 0};
constexpr std::array<uint8_t, 64> CornerSquare = [] {
    std::array<uint8_t, 64> t{};
    t[A1] = t[H1] = t[A8] = t[H8] = 1;
    return t;
}();

void Evaluator::EvaluatePieces(int side) {
    if (side == White)
        EvaluatePiecesOf<White>();
    else
        EvaluatePiecesOf<Black>();
}

int Evaluator::KnightEval(int sq) {
    return pos.SquareColor[sq] == White ? KnightEvalOf<White>(sq) : KnightEvalOf<Black>(sq);
}

int Evaluator::BishopEval(int sq) {
    return pos.SquareColor[sq] == White ? BishopEvalOf<White>(sq) : BishopEvalOf<Black>(sq);
}

int Evaluator::RookEval(int sq) {
    return pos.SquareColor[sq] == White ? RookEvalOf<White>(sq) : RookEvalOf<Black>(sq);
}

int Evaluator::QueenEval(int sq) {
    return pos.SquareColor[sq] == White ? QueenEvalOf<White>(sq) : QueenEvalOf<Black>(sq);
}

int Evaluator::PinPenalty(int sq) {
    return pos.SquareColor[sq] == White ? PinPenaltyOf<White>(sq) : PinPenaltyOf<Black>(sq);
}

int Evaluator::PieceSafety(int sq, int kind) {
    return pos.SquareColor[sq] == White ? PieceSafetyOf<White>(sq, kind)
                                        : PieceSafetyOf<Black>(sq, kind);
}

}  // namespace tarvix
