// King safety: pawn shelter, pawn storms, attack units and the squares around the king.
#include "eval/kingsafety.h"

#include <algorithm>
#include <cstdlib>

#include "eval/eval.h"
#include "eval/flip.h"
#include "position/position.h"

namespace tarvix {

namespace {

// clang-format off
constexpr BoardTable EndgameKingWhite = FlipRanks({
    -55, -30, -30, -30, -30, -30, -30, -55,  // rank 8
    -30, -20,   0,   0,   0,   0, -20, -30,
    -20,  -5,  22,  26,  26,  22,  -5, -20,
    -15,  -5,  22,  26,  26,  22,  -5, -15,
    -20,  -5,  12,  22,  22,  12,  -5, -20,
    -30, -11,   1,  12,  12,   1, -11, -30,
    -35, -20, -11,   0,   0, -11, -20, -35,
    -55, -45, -25, -20, -20, -25, -45, -55,  // rank 1
});

// How exposed the king's square is; multiplied by the attacker weight.
constexpr BoardTable KingSquareWhite = FlipRanks({
    28, 28, 28, 28, 28, 28, 28, 28,  // rank 8
    28, 28, 28, 28, 28, 28, 28, 28,
    28, 28, 28, 28, 28, 28, 28, 28,
    19, 19, 19, 19, 19, 19, 19, 19,
    17, 17, 17, 17, 17, 17, 17, 17,
    14, 14, 14, 14, 14, 14, 14, 14,
     3,  3, 10, 12, 12, 10,  0,  0,
     3,  3,  8, 11, 11,  8,  0,  0,  // rank 1
});
// clang-format on
constexpr BoardTable KingSquareTable[2] = {KingSquareWhite, FlipRanks(KingSquareWhite)};

// By the number of enemy knights, bishops, rooks and queens.
constexpr int AttackerWeight[17] = {0, 1, 2, 3, 4, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6};

// The shelter tables stay flat from here on, so larger indexes read the last entry.
constexpr int MaxShelterIndex = 59;

// Danger by shelter index.
constexpr std::array<int, MaxShelterIndex + 1> DangerTable = [] {
    constexpr int rising[37] = {0,  0,  0,  1,  3,  4,  7,  9,  10, 11, 12, 14, 16,
                                18, 20, 22, 25, 28, 31, 34, 37, 40, 43, 46, 49, 52,
                                55, 58, 61, 64, 67, 70, 73, 76, 79, 82, 85};
    std::array<int, MaxShelterIndex + 1> t{};
    for (int i = 0; i <= MaxShelterIndex; ++i)
        t[i] = i < 37 ? rising[i] : 90;
    return t;
}();

// How much a weak shelter magnifies the attack, in sixteenths.
constexpr std::array<int, MaxShelterIndex + 1> ShelterFactor = [] {
    std::array<int, MaxShelterIndex + 1> t{};
    for (int i = 0; i <= MaxShelterIndex; ++i)
        t[i] = std::min(33, 16 + std::max(0, i - 4) / 2);
    return t;
}();

// Attack units never exceed 95.
constexpr int MaxAttackUnits = 95;

// Danger by the attack units collected against the king.
constexpr std::array<int, MaxAttackUnits + 1> AttackTable = [] {
    constexpr int first[17] = {0, 1, 2, 5, 9, 13, 17, 21, 26, 31, 36, 41, 46, 51, 56, 62, 68};
    std::array<int, MaxAttackUnits + 1> t{};
    for (int units = 0; units <= MaxAttackUnits; ++units)
        t[units] = units < 17 ? first[units] : std::min(220, 68 + 8 * (units - 16));
    return t;
}();

// An enemy pawn storming a wing, by its rank counted from the defending king's side. Pawns at
// home or one step out are no storm yet.
constexpr int StormTable[8] = {2, 3, 3, 3, 1, 0, 0, 0};

// Own pawn part of the shelter, per file: a pawn on the second, third or fourth rank, no pawn
// on the file, a pawn further up. The centre files have no wing shelter.
constexpr int OwnShelterTable[8][5] = {
    {0, 6, 8, 14, 10}, {0, 6, 8, 14, 10}, {0, 5, 6, 8, 7},  {}, {},
    {0, 3, 5, 5, 5},   {0, 4, 8, 16, 10}, {0, 2, 7, 12, 8},
};

enum : int { FileA, FileB, FileC, FileD, FileE, FileF, FileG, FileH };

}  // namespace

inline bool Evaluator::PawnOn(int sq) const {
    return pos.Board[sq] == Pawn;
}

template <int Us>
int Evaluator::ShelterOfFile(int file) const {
    constexpr int Them = Us ^ 1;
    const int* own = OwnShelterTable[file];
    int index;
    if (PieceOn(Relative<Us>(MakeSquare(file, 1)), Us, Pawn))
        index = own[0];
    else if (PieceOn(Relative<Us>(MakeSquare(file, 2)), Us, Pawn))
        index = own[1];
    else if (PieceOn(Relative<Us>(MakeSquare(file, 3)), Us, Pawn))
        index = own[2];
    else
        index = pos.PawnFileCount[Us][file] == 0 ? own[3] : own[4];

    if (pos.PawnFileCount[Us][file] > 0 && pos.PawnAttackCount[Them][FrontPawnSquare(Us, file)] > 0)
        index += file == FileF ? 1 : 3;  // the shelter pawn can be forced open

    if (pos.PawnFileCount[Them][file] == 0) {
        index += file == FileH ? 2 : 1;
    } else {
        const int distance = RelativeRank(Us, FrontPawnSquare(Them, file));
        if (distance <= 3)
            index += 4 - distance;
    }
    return index;
}

template <int Us>
void Evaluator::ComputeShelterOf() {
    KingsideShelter[Us] = static_cast<uint8_t>(ShelterOfFile<Us>(FileF) + ShelterOfFile<Us>(FileG)
                                               + ShelterOfFile<Us>(FileH));
    QueensideShelter[Us] = static_cast<uint8_t>(ShelterOfFile<Us>(FileA) + ShelterOfFile<Us>(FileB)
                                                + ShelterOfFile<Us>(FileC));
}

// The enemy bishop that can use a hole on sq is the one running on sq's colour.
template <int Us>
bool Evaluator::EnemyBishopOnShadeOf(int sq) const {
    constexpr int Them = Us ^ 1;
    return (SquareShade[sq] != 0 ? DarkBishop[Them] : LightBishop[Them]) != 0;
}

template <int Us>
bool Evaluator::OwnBishopCovers(int sq) const {
    return (AttackMap[Us][sq] & AttackBishop) != 0 || PieceOn(sq, Us, Bishop);
}

// The storm on a file of the king's wing: an open file is worth the enemy rooks that can use
// it, an enemy pawn its advance unless the file is locked.
template <int Us>
int Evaluator::StormOnFile(int file, int openFileValue) const {
    constexpr int Them = Us ^ 1;
    if (pos.PawnFileCount[Them][file] == 0)
        return openFileValue;
    if ((PawnFileFlags[Them][file] & PawnFlagFixed) != 0)
        return 0;
    return StormTable[RelativeRank(Us, FrontPawnSquare(Them, file))];
}

template <int Us>
int Evaluator::KingsideShelterIndex(int king, int& score) const {
    constexpr int Them = Us ^ 1;
    auto rel = [](int sq) { return Relative<Us>(sq); };
    const int enemyRooks = pos.PieceCount[Them][Rook];
    int index = KingsideShelter[Us];

    // A rook shut in behind its own king.
    if ((king == rel(F1) || king == rel(G1))
        && (pos.Board[rel(G1)] == Rook || pos.Board[rel(H1)] == Rook || pos.Board[rel(H2)] == Rook))
        score -= 20;
    if (king == rel(G1) && !PawnOn(rel(F2)))
        index += 1;
    if ((PieceOn(rel(F3), Them, Pawn) || PieceOn(rel(F3), Them, Bishop)) && PawnOn(rel(F2))
        && !PawnOn(rel(G2)))
        index += 5;
    if (!PawnOn(rel(G2))) {
        if (EnemyBishopOnShadeOf<Us>(rel(G2)))
            index += 1;
        if (!OwnBishopCovers<Us>(rel(G2)))
            index += 1;
    }
    if (enemyRooks > 1)
        for (int file = FileG; file <= FileH; ++file)
            if (pos.PawnFileCount[Them][file] == 0)
                index += 1;
    // Kings on opposite wings: the enemy pawns are free to storm.
    if (FileOf(pos.PieceList[Them][0]) <= FileD && pos.PieceLast[Them] > 2) {
        index += KingsideShelter[Us] / 2;
        index += StormOnFile<Us>(FileG, 2 * enemyRooks + 5);
        index += StormOnFile<Us>(FileH, 2 * (enemyRooks + 2));
    }
    if (pos.PawnFileCount[White][FileH] == 0 && pos.PawnFileCount[Black][FileH] == 0
        && enemyRooks > 0 && (PawnOn(rel(F2)) || PieceOn(rel(G3), Us, Pawn))
        && (pos.Board[rel(H8)] == Rook || pos.Board[rel(H7)] == Rook || pos.Board[rel(H6)] == Rook))
        index += 5;
    return index;
}

template <int Us>
int Evaluator::QueensideShelterIndex(int king, int& score) const {
    constexpr int Them = Us ^ 1;
    auto rel = [](int sq) { return Relative<Us>(sq); };
    const int enemyRooks = pos.PieceCount[Them][Rook];
    int index = QueensideShelter[Us];

    if ((king == rel(B1) || king == rel(C1))
        && (pos.Board[rel(A1)] == Rook || pos.Board[rel(A2)] == Rook || pos.Board[rel(B1)] == Rook))
        score -= 5;
    if (!PawnOn(rel(B2))) {
        if (EnemyBishopOnShadeOf<Us>(rel(B2)))
            index += 1;
        if (OwnBishopCovers<Us>(rel(B2)))
            index -= 2;
    }
    if (FileOf(pos.PieceList[Them][0]) >= FileE && pos.PieceLast[Them] > 2) {
        index += QueensideShelter[Us] / 2;
        index += StormOnFile<Us>(FileB, 2 * enemyRooks + 5);
        index += StormOnFile<Us>(FileA, 2 * (enemyRooks + 2));
    }
    return index;
}

// A king in the centre is sheltered by its d- and e-pawns at home.
template <int Us>
int Evaluator::CentreShelterIndex() const {
    constexpr int Them = Us ^ 1;
    int index = 0;
    for (int file = FileD; file <= FileE; ++file) {
        if (!PawnOn(Relative<Us>(MakeSquare(file, 1)))) {
            if (PieceOn(Relative<Us>(MakeSquare(file, 2)), Us, Pawn))
                index += 2;
            else
                index += pos.PawnFileCount[Us][file] == 0 ? 8 : 6;
        }
        if (pos.PawnFileCount[Them][file] == 0)
            index += 2 * pos.PieceCount[Them][Rook];
    }
    return index;
}

template <int Us>
int Evaluator::KingSafetyOf() {
    constexpr int Them = Us ^ 1;
    const int king = pos.PieceList[Us][0];
    const int weight = AttackerWeight[pos.PieceLast[Them]];
    const bool enemyQueen = pos.PieceCount[Them][Queen] > 0;
    // With the aggressive style the engine presses harder on the king it attacks.
    const bool engineAttacks = AggressiveStyle != 0 && RootSide == Them;

    int score;
    int index;
    if (enemyQueen && pos.PieceLast[Them] > 1) {
        score = -KingSquareTable[Us][king] * weight;
        const int file = FileOf(king);
        if (file >= FileF)
            index = KingsideShelterIndex<Us>(king, score);
        else if (file <= FileC)
            index = QueensideShelterIndex<Us>(king, score);
        else
            index = CentreShelterIndex<Us>();
        // The queenside bishop correction subtracts, so the index is kept within the tables at
        // both ends.
        index = std::clamp(index, 0, MaxShelterIndex);
        score += -2 * weight * DangerTable[index] / (engineAttacks ? 3 : 5);
    } else {
        score = EndgameKingTable[Us][king];
        if (pos.PieceMaterial[Us] >= 2 * (BishopValue + RookValue))
            score = score * 3 / 4;
        index = 0;
    }

    int attacked = 0;
    if (Phase == 2 && RelativeRank(Us, king) == 0) {
        const int file = FileOf(king);
        const int first = file == FileA ? FileA : file == FileH ? FileG : file - 1;
        const int last = file == FileA ? FileB : file == FileH ? FileH : file + 1;
        bool escape = false;
        for (int f = first; f <= last; ++f) {
            const int sq = Relative<Us>(MakeSquare(f, 1));
            if (!PawnOn(sq) && AttackMap[Them][sq] == 0 && pos.PawnAttackCount[Them][sq] == 0)
                escape = true;
        }
        if (!escape) {
            score -= 3 * (pos.PieceCount[Them][Rook] + pos.PieceCount[Them][Queen]);
            attacked = 1;  // the back rank itself counts as an attacked square
        }
    }

    int escapes = 0;
    int serious = 0;
    const int battery = QueenBishopBattery[Them];
    const bool heavyOnSeventh = HeavyOnSeventh[Them] != 0;
    for (int n = 1; n <= KingZoneSize[Us]; ++n) {
        const int z = KingZone[Us][n];
        const int enemyWord = AttackMap[Them][z];
        const int enemyPawns = pos.PawnAttackCount[Them][z];
        if (enemyWord == 0 && enemyPawns == 0) {
            if (pos.SquareColor[z] != Us)
                ++escapes;
            continue;
        }
        ++attacked;
        if (SafeKnightCheck[Us] != 0)
            ++serious;
        const int enemyPieces = enemyWord & 0xFF;
        const bool queenHits = (enemyWord & AttackQueen) != 0;
        const bool rookHits = (enemyWord & AttackRook) != 0;
        const bool bishopHits = (enemyWord & AttackBishop) != 0;
        const bool onBatteryDiagonal =
            battery >= 0
            && std::abs(FileOf(z) - FileOf(battery)) == std::abs(RankOf(z) - RankOf(battery));
        const bool pressed =
            enemyPieces + enemyPawns >= 2
            || (queenHits && (QueenLeadsBattery[Them] != 0 || heavyOnSeventh || onBatteryDiagonal))
            || (rookHits && (FileBattery[Them] != 0 || heavyOnSeventh));
        const int ownWord = AttackMap[Us][z];
        const bool weak =
            (ownWord < AttackQueen || (ownWord < AttackRook && (!queenHits || enemyPieces > 2)))
            && pos.PawnAttackCount[Us][z] == 0;
        const int taxi = TaxiDistance[z][king];
        const bool reaches = queenHits || (rookHits && taxi == 1) || (bishopHits && taxi == 2);
        if (pressed && weak && reaches)
            ++serious;
    }

    if (HeavyOnSeventh[Them] > 1 && RelativeRank(Us, king) <= 2)
        KingAttackUnits[Us] += 1;
    if (DiscoveredThreat[king] != 0) {
        ++serious;
        score -= 25;
    }
    if (serious > 0) {
        if (escapes == 0)
            score -= 15;
        if (enemyQueen)
            ++KingThreatCount[Us];
        score -= 4;
    }
    if (engineAttacks && KingAttackUnits[Us] < 30)
        KingAttackUnits[Us] = static_cast<uint8_t>(3 * KingAttackUnits[Us] / 2);
    const int units = std::min<int>(KingAttackUnits[Us], MaxAttackUnits);
    // An arithmetic shift: the product is never negative, so this is the division by 16.
    score -= (ShelterFactor[index] * AttackTable[units]) >> 4;

    const int openKingFile = pos.PawnFileCount[Us][FileOf(king)] == 0 ? 1 : 0;
    if (enemyQueen && (score < -130 || attacked + openKingFile > 2))
        ++KingThreatCount[Us];
    return score;
}

template <int Us>
void Evaluator::EstimateKingSafetyOf() {
    constexpr int Them = Us ^ 1;
    if (pos.PieceCount[Them][Queen] == 0 || pos.PieceLast[Them] <= 1)
        return;
    const int king = pos.PieceList[Us][0];
    const int file = FileOf(king);
    int index;
    if (file >= FileF) {
        index = KingsideShelter[Us];
    } else if (file <= FileC) {
        index = QueensideShelter[Us];
    } else {
        index = pos.PieceLast[Them];
        for (int f = FileD; f <= FileE; ++f) {
            const int second = Relative<Us>(MakeSquare(f, 1));
            const int third = Relative<Us>(MakeSquare(f, 2));
            if (!PawnOn(second)) {
                if (!PieceOn(third, Us, Pawn))
                    index += pos.PawnFileCount[Us][f] == 0 ? 12 : 8;
                else
                    index += 3;
            }
            if (pos.PawnFileCount[Them][f] == 0)
                index += 2 * pos.PieceCount[Them][Rook];
        }
    }
    if (AggressiveStyle != 0 && RootSide == Them)
        index = 3 * index / 2;
    index = std::clamp(index, 0, MaxShelterIndex);
    const int weight = AttackerWeight[pos.PieceLast[Them]];
    KingSafetyEstimate[Us] =
        static_cast<int16_t>(KingSafetyEstimate[Us] - 2 * weight * DangerTable[index] / 5
                             - KingSquareTable[Us][king] * weight);
}

constexpr std::array<int8_t, 64> EndgameKingTable[2] = {EndgameKingWhite,
                                                        FlipRanks(EndgameKingWhite)};

void Evaluator::ComputeShelter(int side) {
    if (side == White)
        ComputeShelterOf<White>();
    else
        ComputeShelterOf<Black>();
}

int Evaluator::KingSafety(int side) {
    return side == White ? KingSafetyOf<White>() : KingSafetyOf<Black>();
}

void Evaluator::EstimateKingSafety() {
    EstimateKingSafetyOf<White>();
    EstimateKingSafetyOf<Black>();
}

}  // namespace tarvix
