// Passed pawns: their advance, support, blockers, the king race and outside passers.
#include <array>
#include <cstdint>
#include <cstdlib>

#include "eval/eval.h"
#include "position/position.h"

namespace tarvix {

namespace {

// By relative rank.
constexpr int PassedBase[8] = {0, 25, 25, 40, 62, 106, 138, 0};
constexpr int PathBlockedTable[8] = {0, 0, 0, -10, -10, -15, -20, 0};  // or the stop square lost
constexpr int KingEscortTable[8] = {0, 0, 0, 10, 15, 35, 55, 0};
constexpr int PawnProtectedTable[8] = {0, 0, 0, 10, 35, 45, 45, 0};
// A passer the enemy king catches loses a third of its base value.
constexpr std::array<int, 8> CaughtPenalty = [] {
    std::array<int, 8> t{};
    for (int rank = 0; rank < 8; ++rank)
        t[rank] = -(PassedBase[rank] / 3);
    return t;
}();
static_assert(CaughtPenalty[1] == -8 && CaughtPenalty[3] == -13 && CaughtPenalty[6] == -46);

// Tenths of the base value, by the number of pieces supporting the passer.
constexpr int SupportTable[14] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 19, 19, 19, 19};
// By the enemy king's distance to the stop square.
constexpr int EnemyKingTable[8] = {-40, -40, -24, -12, -6, -3, 0, 0};
// By the own king's distance to the stop square, counted as in OwnKingDistance.
constexpr int OwnKingTable[17] = {0, 30, 20, 12, 6, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// By the opponent's number of pieces besides the king.
constexpr int FreePathTable[17] = {300, 50, 30, 20, 10, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
constexpr int OutsidePasserTable[18] = {64, 32, 16, 8, 6, 3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// An attacked passer counts as hanging from this relative rank on: white's from its fourth
// rank, black's only from its fifth.
constexpr int HangingRank[2] = {3, 4};

inline int CountOf(uint16_t attackWord) {
    return attackWord & 0xFF;
}

// The square where a pawn of side on file promotes.
template <int Us>
constexpr int PromotionSquareOf(int file) {
    return MakeSquare(file, Us == White ? 7 : 0);
}

}  // namespace

inline bool Evaluator::HasPasser(int side) const {
    return (PassedPawnFlags & (1 << side)) != 0;
}

inline bool Evaluator::FilePassed(int side, int file) const {
    return (PawnFileFlags[side][file] & PawnFlagPassed) != 0;
}

// Keeps the colour's extreme pawn files true for a file holding its pawns.
template <int Us>
void Evaluator::NoteExtremeFile(int file) {
    if (LeftmostPawnFile[Us] < 0 || file < LeftmostPawnFile[Us])
        LeftmostPawnFile[Us] = static_cast<int8_t>(file);
    if (file > RightmostPawnFile[Us])
        RightmostPawnFile[Us] = static_cast<int8_t>(file);
}

// Calls visit(file, front square, relative rank) for each passed file of the colour from the
// a-file on, keeping its extreme pawn files true on the way.
template <int Us, typename Visit>
void Evaluator::ForEachPasser(Visit&& visit) {
    for (int file = 0; file < 8; ++file) {
        if (pos.PawnFileCount[Us][file] == 0)
            continue;
        NoteExtremeFile<Us>(file);
        if (!FilePassed(Us, file))
            continue;
        const int ps = FrontPawnSquare(Us, file);
        visit(file, ps, RelativeRank(Us, ps));
    }
}

// A passed pawn on the next file towards h: the pair is connected.
inline bool Evaluator::PassedBeside(int side, int file) const {
    return file < 7 && FilePassed(side, file + 1);
}

// A piece of kind and colour side on the passer's file behind ps.
template <int Us>
bool Evaluator::BehindOnFile(int side, int kind, int ps) const {
    constexpr int Down = Us == White ? -8 : 8;
    for (int sq = ps + Down; sq >= 0 && sq < 64; sq += Down)
        if (PieceOn(sq, side, kind))
            return true;
    return false;
}

template <int Us>
int Evaluator::Caught(int sq) const {
    constexpr int Them = Us ^ 1;
    const int ownKing = pos.PieceList[Us][0];
    const int enemyKing = pos.PieceList[Them][0];
    const int file = FileOf(sq);
    const int promotion = PromotionSquareOf<Us>(file);
    int rank = RelativeRank(Us, sq);
    if (rank == 1)
        rank = 2;  // the double step
    // With the defender to move its king has one move more, and may stand one rank higher.
    const bool ownMove = EvalSide == Us;
    const int kingRank = RelativeRank(Us, enemyKing);
    if (ownMove ? kingRank < rank : kingRank + 1 < rank)
        return 0;
    const int moves = ownMove ? 7 - rank : 8 - rank;
    const int reach = KingDistance[enemyKing][promotion];
    if (moves < reach)
        return 0;
    // The own king can shoulder the defender away from the promotion square.
    const int ownReach = KingDistance[ownKing][promotion];
    const int ownFile = FileOf(ownKing);
    if (file == 0 || file == 7) {
        if (ownFile == (file == 0 ? 1 : 6) && ownReach < reach)
            return 0;
    } else if (std::abs(ownFile - file) == 1 && ownReach <= reach && rank >= (ownMove ? 3 : 4)) {
        return 0;
    }
    return 1;
}

// The own king's distance to the stop square: 3 right behind the pawn; otherwise the Manhattan
// distance, one more on the pawn's file and one more on the stop square itself.
template <int Us>
int Evaluator::OwnKingDistance(int ps, int stop) const {
    constexpr int Down = Us == White ? -8 : 8;
    const int king = pos.PieceList[Us][0];
    if (king == ps + Down)
        return 3;
    return TaxiDistance[king][stop] + (FileOf(king) == FileOf(ps)) + (king == stop);
}

// Whether the passer's way from the stop square to the promotion square is held by its own
// side: a rook behind it is worth one more defender on every square.
template <int Us>
bool Evaluator::PathFree(int stop, int promotion, int rookBehind) const {
    constexpr int Them = Us ^ 1;
    constexpr int Up = Us == White ? 8 : -8;
    for (int sq = stop;; sq += Up) {
        if (CountOf(AttackMap[Them][sq]) > CountOf(AttackMap[Us][sq]) + rookBehind)
            return false;
        if (sq == promotion)
            return true;
    }
}

// The pieces and the king around a passer, from the middlegame on (not in the opening).
template <int Us>
int Evaluator::PasserSurroundings(int ps, int rank, int base) {
    constexpr int Them = Us ^ 1;
    constexpr int Up = Us == White ? 8 : -8;
    const int stop = ps + Up;
    const int file = FileOf(ps);
    const int promotion = PromotionSquareOf<Us>(file);
    const int ownKing = pos.PieceList[Us][0];
    const int enemyKing = pos.PieceList[Them][0];
    const uint16_t onPawn = AttackMap[Us][ps];
    const uint16_t onStop = AttackMap[Us][stop];
    int total = 0;

    const bool rookBehind = BehindOnFile<Us>(Us, Rook, ps);
    const bool queenBehind = BehindOnFile<Us>(Us, Queen, ps);
    const bool enemyRookBehind =
        !rookBehind && (AttackMap[Them][ps] & AttackRook) != 0 && BehindOnFile<Us>(Them, Rook, ps);

    int blockers = 0;
    if (pos.SquareColor[stop] == Them) {
        blockers = 10;
    } else {
        for (int sq = stop + Up; sq >= 0 && sq < 64; sq += Up)
            blockers += pos.SquareColor[sq] == Them;
    }

    int support = 0;
    if (rookBehind || ((onPawn | onStop) & AttackRook) != 0)
        support += 1;
    if (queenBehind || ((onPawn | onStop) & AttackQueen) != 0)
        support += 2;
    support += ((onPawn & AttackKnight) != 0) + ((onStop & AttackKnight) != 0);
    support += ((onPawn & AttackBishop) != 0) + ((onStop & AttackBishop) != 0);

    const int enemyKingDistance = KingDistance[enemyKing][stop];
    total += SupportTable[support] * base / 10 + EnemyKingTable[enemyKingDistance] - base;

    // Rook against rook: a far-advanced passer the enemy king is away from.
    if (pos.PieceMaterial[Us] == RookValue && pos.PieceMaterial[Them] == RookValue && rank >= 5
        && enemyKingDistance > 2)
        total += rookBehind ? 3 * rank : rank;

    const int rookExtra = rookBehind ? 1 : 0;
    if (blockers != 0) {
        total += PathBlockedTable[rank];
    } else if (CountOf(AttackMap[Them][stop]) > CountOf(onStop) + rookExtra) {
        total += PathBlockedTable[rank];
    } else if (pos.PieceLast[Us] > 0 || pos.PieceLast[Them] == 0) {
        const uint16_t oursThere = AttackMap[Us][promotion];
        const uint16_t theirsThere = AttackMap[Them][promotion];
        if (CountOf(oursThere) + rookExtra >= CountOf(theirsThere)
            || static_cast<int16_t>(oursThere) > static_cast<int16_t>(theirsThere))
            total += 2 * rank;
        const int caught = Caught<Us>(ps);
        if (!enemyRookBehind && caught == 0) {
            if (PathFree<Us>(stop, promotion, rookExtra)) {
                PasserDangerCount[Them] += 2;
                total += FreePathTable[pos.PieceLast[Them]];
            }
        } else if (caught != 0) {
            total += CaughtPenalty[rank];
        }
    }

    if (rank >= 4)
        total += OwnKingTable[OwnKingDistance<Us>(ps, stop)];

    if (blockers != 10 && KingDistance[ownKing][stop] <= 1) {
        total += 3 * KingEscortTable[rank] / 2;
        if (KingDistance[ownKing][promotion] == 1) {
            total += 35;
            if (pos.PieceLast[Them] < 3)
                total += 90 - 40 * pos.PieceLast[Them];
        }
    }
    return total;
}

template <int Us>
int Evaluator::Passers() {
    constexpr int Them = Us ^ 1;
    constexpr int Up = Us == White ? 8 : -8;
    int total = 0;
    ForEachPasser<Us>([&](int file, int ps, int rank) {
        const int base = PassedBase[rank];
        total += base;

        const uint16_t theirs = AttackMap[Them][ps];
        const uint16_t ours = AttackMap[Us][ps];
        if (rank >= HangingRank[Us] && CountOf(theirs) > CountOf(ours)
            && (static_cast<int16_t>(theirs) < static_cast<int16_t>(ours) || ours == 0))
            HangingPieceCount[Us] += rank >= 5 ? 2 : 1;

        if ((PawnFileFlags[Us][file] & PawnFlagDoubled) != 0)
            total -= 24;
        PasserDangerCount[Them] += (rank >= 5) + (rank >= 6);
        if (AggressiveStyle != 0 && RootSide == Us)
            total += 7 * rank;
        LastPassedSquare[Us] = static_cast<int8_t>(ps);

        if (Phase == 0) {
            for (int sq = ps + Up; sq >= 0 && sq < 64; sq += Up) {
                if (pos.SquareColor[sq] == Them) {
                    total += PathBlockedTable[rank];
                    break;
                }
            }
        } else {
            total += PasserSurroundings<Us>(ps, rank, base);
        }

        if (pos.PawnAttackCount[Us][ps] > 0)
            total += PawnProtectedTable[rank];
        if (PassedBeside(Us, file))
            total += 25;
    });
    return total;
}

// Pure pawn endings: the kings' race to the stop square, and the fewest moves an unstoppable
// passer needs.
template <int Us>
int Evaluator::EndgamePassers() {
    constexpr int Them = Us ^ 1;
    constexpr int Up = Us == White ? 8 : -8;
    const int ownKing = pos.PieceList[Us][0];
    const int enemyKing = pos.PieceList[Them][0];
    int total = 0;
    ForEachPasser<Us>([&](int file, int ps, int rank) {
        const int stop = ps + Up;
        const int promotion = PromotionSquareOf<Us>(file);

        total += 2
                 * (4 * (TaxiDistance[enemyKing][stop] - TaxiDistance[ownKing][stop])
                    + PassedBase[rank]);
        if (KingDistance[ownKing][promotion] <= 1 && KingDistance[ownKing][stop] <= 1)
            total += 100;
        if (PassedBeside(Us, file))
            total += 50;
        LastPassedSquare[Us] = static_cast<int8_t>(ps);

        if (pos.PieceMaterial[White] == 0 && pos.PieceMaterial[Black] == 0 && Caught<Us>(ps) == 0) {
            int moves = 7 - (rank == 1 ? 2 : rank);
            // Its own king in front costs the pawn a move.
            if (FileOf(ownKing) == file && RelativeRank(Us, ownKing) >= rank)
                moves += 1;
            if (moves < PromotionDistance[Us]) {
                PromotionDistance[Us] = static_cast<int8_t>(moves);
                PromotionSquare[Us] = static_cast<int8_t>(promotion);
            }
        }
    });
    return total;
}

// A passer on the colour's outermost pawn file, beyond all enemy pawns on that wing.
template <int Us>
bool Evaluator::OutsidePasser() const {
    constexpr int Them = Us ^ 1;
    const int left = LeftmostPawnFile[Us];
    const int right = RightmostPawnFile[Us];
    if (left >= 0 && FilePassed(Us, left) && left <= 3 && left < LeftmostPawnFile[Them])
        return true;
    return right >= 0 && FilePassed(Us, right) && right >= 4 && right > RightmostPawnFile[Them];
}

bool Evaluator::BothHaveTwoPawns() const {
    return pos.PawnCount[White] >= 2 && pos.PawnCount[Black] >= 2;
}

template <int Us>
int Evaluator::OutsideBonus() const {
    constexpr int Them = Us ^ 1;
    if (!HasPasser(Us) || !OutsidePasser<Us>())
        return 0;
    return OutsidePasserTable[pos.PieceLast[Them]];
}

// The pawn ending's outside-passer bonus, and 50 for the only side with a passer. Black gets
// the 50 whether or not its passer is an outside one; white only with an outside passer.
template <int Us>
int Evaluator::EndgameOutsideBonus() const {
    constexpr int Them = Us ^ 1;
    if (!HasPasser(Us))
        return 0;
    const bool outside = OutsidePasser<Us>();
    int bonus = outside ? OutsidePasserTable[pos.PieceLast[Them]] : 0;
    bool alone = !HasPasser(Them);
    if constexpr (Us == White)
        alone = alone && outside;
    if (alone)
        bonus += 50;
    return bonus;
}

// Both colours' passers, with the outside-passer terms once both have two pawns or more.
template <bool PawnEndgame>
void Evaluator::ScorePassers() {
    int total[2] = {0, 0};
    if (HasPasser(White))
        total[White] = PawnEndgame ? EndgamePassers<White>() : Passers<White>();
    if (HasPasser(Black))
        total[Black] = PawnEndgame ? EndgamePassers<Black>() : Passers<Black>();
    if (BothHaveTwoPawns()) {
        total[White] += PawnEndgame ? EndgameOutsideBonus<White>() : OutsideBonus<White>();
        total[Black] += PawnEndgame ? EndgameOutsideBonus<Black>() : OutsideBonus<Black>();
    }
    PassedPawnScore[White] = static_cast<int16_t>(total[White]);
    PassedPawnScore[Black] = static_cast<int16_t>(total[Black]);
}

void Evaluator::EvaluatePassedPawns() {
    ScorePassers<false>();
    if (PassedPawnsWeight != 100)
        for (int c = White; c <= Black; ++c)
            PassedPawnScore[c] = static_cast<int16_t>(static_cast<int32_t>(PassedPawnScore[c])
                                                      * PassedPawnsWeight / 100);
}

void Evaluator::EvaluateEndgamePassedPawns() {
    ScorePassers<true>();
}

int Evaluator::PasserCaught(int sq, int colour) const {
    return colour == White ? Caught<White>(sq) : Caught<Black>(sq);
}

}  // namespace tarvix
