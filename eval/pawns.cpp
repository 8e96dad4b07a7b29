// Pawn structure: doubled, isolated, backward, passed and weak pawns with the pawn cache, and
// the per-pawn terms that depend on the pieces.
#include <algorithm>
#include <cstdint>

#include "eval/eval.h"
#include "eval/flip.h"
#include "position/position.h"

namespace tarvix {

namespace {

// clang-format off
// The front pawn's placement.
constexpr BoardTable FrontWhite = FlipRanks({
     0,  0,  0,  0,  0,  0,  0,  0,  // rank 8
     0,  0,  0,  0,  0,  0,  0,  0,
     1,  2,  3,  4,  4,  3,  2,  1,
     1,  2,  3,  4,  4,  3,  2,  1,
     0,  1,  2,  3,  3,  2,  1,  0,
     0, -2, -3, -5, -5, -2, -2,  0,
    -2, -3, -7, -9, -9, -4, -3, -2,
     0,  0,  0,  0,  0,  0,  0,  0,  // rank 1
});

constexpr BoardTable IsolatedWhite = FlipRanks({
      0,   0,   0,   0,   0,   0,   0,   0,  // rank 8
     -4,  -5,  -7, -10, -10,  -7,  -5,  -4,
     -5,  -6,  -9, -12, -12,  -9,  -6,  -5,
     -6,  -8, -11, -16, -16, -11,  -8,  -6,
    -10, -12, -16, -20, -20, -16, -12, -10,
    -10, -12, -16, -20, -20, -16, -12, -10,
    -10, -12, -16, -20, -20, -16, -12, -10,
      0,   0,   0,   0,   0,   0,   0,   0,  // rank 1
});

// A pawn whose advance the enemy controls, by the pawn's square.
constexpr BoardTable StopWhite = FlipRanks({
     0,  0,  0,  0,  0,  0,  0,  0,  // rank 8
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,
     0,  0,  0, -2, -2,  0,  0,  0,
     0, -1, -2, -3, -3, -2, -1,  0,
    -1, -2, -3, -5, -5, -3, -2, -1,
     0,  0,  0,  0,  0,  0,  0,  0,  // rank 1
});

// Added to the mobility score for each pawn.
constexpr BoardTable AdvanceWhite = FlipRanks({
     0,  0,  0,  0,  0,  0,  0,  0,  // rank 8
     0,  0,  0,  0,  0,  0,  0,  0,
     3,  5,  7,  9,  9,  7,  5,  3,
     3,  5,  7,  9,  9,  7,  5,  3,
     2,  4,  5,  7,  7,  5,  4,  2,
     2,  3,  4,  5,  5,  4,  3,  2,
     0,  0,  1,  1,  1,  1,  0,  0,
     0,  0,  0,  0,  0,  0,  0,  0,  // rank 1
});
// clang-format on

// Black's stop table is white's seen from the other side, except that the central pawns on d6
// and e6 pay one more.
constexpr BoardTable StopBlack = [] {
    BoardTable t = FlipRanks(StopWhite);
    t[D6] = -4;
    t[E6] = -4;
    return t;
}();

constexpr BoardTable PawnFrontTable[2] = {FrontWhite, FlipRanks(FrontWhite)};
constexpr BoardTable IsolatedTable[2] = {IsolatedWhite, FlipRanks(IsolatedWhite)};
constexpr BoardTable StopTable[2] = {StopWhite, StopBlack};
constexpr BoardTable PawnAdvanceTable[2] = {AdvanceWhite, FlipRanks(AdvanceWhite)};

constexpr int FileBonus[8] = {-4, 0, 1, 4, 4, 1, 0, -4};
// By relative rank.
constexpr int CandidateTable[8] = {0, 0, 0, 8, 16, 32, 0, 0};
constexpr int WeakTable[8] = {0, 0, -5, -11, -16, -20, -16, 0};
// Two pawns against one on a wing, by the opponent's number of pieces besides the king.
constexpr int WingMajorityTable[17] = {30, 18, 13, 11, 9, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
// A pinned pawn, by the kind it is pinned to.
constexpr int PinTable[8] = {0, 2, 5, 5, 7, 9, 13, 0};
// A weak pawn near the enemy king in the late endgame, by the mean of the king and Manhattan
// distances between them.
constexpr int EnemyKingTable[11] = {-18, -14, -10, -6, -4, -2, -1, 0, 0, 0, 0};

constexpr uint16_t Doubled = PawnFlagDoubled;
constexpr uint16_t Isolated = PawnFlagIsolated;
constexpr uint16_t Backward = PawnFlagBackward;
constexpr uint16_t Passed = PawnFlagPassed;
constexpr uint16_t Blocked = PawnFlagBlocked;
constexpr uint16_t BackwardTwice = PawnFlagBackwardTwice;
constexpr uint16_t Candidate = PawnFlagCandidate;
constexpr uint16_t Unprotected = PawnFlagUnprotected;
constexpr uint16_t Weak = PawnFlagWeak;
constexpr uint16_t Fixed = PawnFlagFixed;
constexpr uint16_t HalfBackward = PawnFlagHalfBackward;
constexpr uint16_t Duo = PawnFlagDuo;
constexpr uint16_t StopControlled = PawnFlagStopControlled;

// The square of file at rank counted from side's first rank.
constexpr int RelativeSquare(int side, int file, int rank) {
    return MakeSquare(file, side == White ? rank : 7 - rank);
}

inline int CountOf(uint16_t attackWord) {
    return attackWord & 0xFF;
}

}  // namespace

inline bool Evaluator::PawnOf(int side, int sq) const {
    return pos.Board[sq] == Pawn && pos.SquareColor[sq] == side;
}

// Whether an own pawn attacks a square of file between relative ranks 1 and lastRank, so that
// a pawn of the file could be supported on its way up.
template <int Us>
bool Evaluator::FileSupported(int file, int lastRank) const {
    for (int rank = 1; rank <= lastRank; ++rank)
        if (pos.PawnAttackCount[Us][RelativeSquare(Us, file, rank)] > 0)
            return true;
    return false;
}

// A pawn that no neighbour can support: backward when enemy pawns hold the stop square, or the
// square beyond it that it would have to cross. Returns the score change; a backward pawn pays
// penalty, and 12 more when two enemy pawns hold the square.
template <int Us>
int Evaluator::BackwardTest(int stop, int penalty, uint16_t& flags) {
    constexpr int Them = Us ^ 1;
    constexpr int Up = Us == White ? 8 : -8;
    const int onStop = pos.PawnAttackCount[Them][stop];
    if (onStop > 0) {
        flags |= Backward;
        if (onStop < 2)
            return -penalty;
        flags |= BackwardTwice;
        return -penalty - 12;
    }
    const int beyond = stop + Up;
    const int onBeyond = pos.PawnAttackCount[Them][beyond];
    if (pos.PawnAttackCount[Us][beyond] != 0 || onBeyond == 0 || pos.Board[beyond] == Pawn)
        return 0;
    flags |= Backward;
    if (onBeyond < 2)
        return -penalty;
    flags |= BackwardTwice | StopControlled;
    return -penalty - 12;
}

// Whether the front pawn of a neighbouring file can come up beside a pawn of relative rank
// rank without crossing a square the enemy pawns hold.
template <int Us>
bool Evaluator::CanComeUp(int file, int rank) const {
    constexpr int Them = Us ^ 1;
    constexpr int Up = Us == White ? 8 : -8;
    if (pos.PawnFileCount[Us][file] == 0)
        return false;
    const int front = FrontPawnSquare(Us, file);
    if (RelativeRank(Us, front) >= rank)
        return false;
    for (int sq = front; RelativeRank(Us, sq) < rank; sq += Up)
        if (pos.PawnAttackCount[Them][sq] > pos.PawnAttackCount[Us][sq])
            return false;
    return true;
}

template <int Us>
int Evaluator::StructurePass() {
    constexpr int Them = Us ^ 1;
    constexpr int Up = Us == White ? 8 : -8;
    uint16_t* fileFlags = PawnFileFlags[Us];
    for (int file = 0; file < 8; ++file)
        fileFlags[file] = 0;
    PassedPawnFlags &= static_cast<uint8_t>(~(1 << Us));
    LeftmostPawnFile[Us] = RightmostPawnFile[Us] = -1;

    int total = 0;
    int isolatedFiles = 0;
    for (int file = 0; file < 8; ++file) {
        const int count = pos.PawnFileCount[Us][file];
        if (count == 0)
            continue;
        if (LeftmostPawnFile[Us] < 0)
            LeftmostPawnFile[Us] = static_cast<int8_t>(file);
        RightmostPawnFile[Us] = static_cast<int8_t>(file);

        const int front = FrontPawnSquare(Us, file);
        const int rank = RelativeRank(Us, front);
        const int stop = front + Up;
        uint16_t& flags = fileFlags[file];
        const int leftPawns = file > 0 ? pos.PawnFileCount[Us][file - 1] : 0;
        const int rightPawns = file < 7 ? pos.PawnFileCount[Us][file + 1] : 0;
        int s = PawnFrontTable[Us][front] + FileBonus[file];

        if (pos.PawnAttackCount[Us][front] > pos.PawnAttackCount[Them][front])
            s += 3;
        else
            flags |= Unprotected;

        if (rightPawns > 0) {
            const int beside = FrontPawnSquare(Us, file + 1);
            if (RelativeRank(Us, beside) == rank) {
                flags |= Duo;
                fileFlags[file + 1] |= Duo;
                if (rank >= 3) {
                    if (PawnOf(Them, stop) || PawnOf(Them, beside + Up))
                        s += 4;
                    else
                        s += 10 + (file == 3 ? 8 : file == 2 ? 6 : rank > 3 ? 8 : 0);
                }
                if (rank == 2)
                    s += 5;
                if (rank == 1)
                    s += 2;
            }
        }

        const bool isolated = leftPawns == 0 && rightPawns == 0;
        if (count >= 2) {
            // Doubled pawns on g2 and g3 beside an f2 pawn (b2, b3 and c2 on the other wing)
            // still shelter a castled king compactly: that doubling costs nothing.
            const bool chain =
                (front == RelativeSquare(Us, 6, 2) && PawnOf(Us, RelativeSquare(Us, 5, 1)))
                || (front == RelativeSquare(Us, 1, 2) && PawnOf(Us, RelativeSquare(Us, 2, 1)));
            if (!chain)
                s -= pos.PawnAttackCount[Them][front] > 0 ? 8 : 24;
            flags |= Doubled;
            if (isolated) {
                s += 2 * IsolatedTable[Us][front];
                flags |= Isolated;
            }
            if (rank <= 5) {
                if (pos.Board[stop] == Pawn) {
                    s -= isolated ? 7 : 14;
                    flags |= Blocked;
                } else if (!isolated && !FileSupported<Us>(file, rank + 1)) {
                    s += BackwardTest<Us>(stop, 0, flags);
                }
            }
        } else {
            if (isolated) {
                s += IsolatedTable[Us][front];
                flags |= Isolated;
            }
            if (rank <= 5 && !isolated && pos.Board[stop] != Pawn) {
                if (!FileSupported<Us>(file, rank + 1)) {
                    s += BackwardTest<Us>(stop, 14, flags);
                } else if (pos.PawnFileCount[Them][file] == 0 && pos.PawnAttackCount[Them][stop] > 0
                           && !FileSupported<Us>(file, rank)) {
                    // The only support would come on the stop square itself.
                    if (pos.PawnAttackCount[Them][stop] >= 2) {
                        s -= 14;
                        flags |= Backward;
                    } else {
                        flags |= HalfBackward;
                    }
                }
            }
        }

        // Passed: no enemy pawn ahead on the file and none can attack a square of its path.
        bool enemyAhead = false;
        if (pos.PawnFileCount[Them][file] > 0)
            for (int sq = stop; RelativeRank(Us, sq) <= 6 && !enemyAhead; sq += Up)
                enemyAhead = PawnOf(Them, sq);
        if (!enemyAhead) {
            int guards = 0;
            for (int sq = stop; RelativeRank(Us, sq) <= 5 && guards == 0; sq += Up)
                guards = pos.PawnAttackCount[Them][sq];
            if (guards == 0) {
                flags |= Passed;
                PassedPawnFlags |= static_cast<uint8_t>(1 << Us);
            } else if (count == 1 && leftPawns + rightPawns >= guards
                       && (pos.PawnAttackCount[Us][front] > 0 || (flags & Duo) != 0)) {
                s += CandidateTable[rank];
                flags |= Candidate;
            }
        }
        if (count == 1 && PawnOf(Them, stop))
            flags |= Blocked;

        if (rank > 1 && (flags & Unprotected) != 0 && pos.PawnAttackCount[Us][front] == 0
            && (flags & (Isolated | Backward | Passed)) == 0) {
            const bool helped = (file > 0 && CanComeUp<Us>(file - 1, rank))
                                || (file < 7 && CanComeUp<Us>(file + 1, rank));
            if (!helped) {
                flags |= Weak;
                s += (flags & Duo) != 0 ? WeakTable[rank] / 2 : WeakTable[rank];
            }
        }

        if (pos.PawnAttackCount[Them][stop] > pos.PawnAttackCount[Us][stop] + 1)
            flags |= StopControlled;

        if ((flags & Passed) == 0 && pos.PawnAttackCount[Them][front] == 0) {
            // Fixed: the pawn would walk into an enemy pawn or to the end of the board without
            // ever meeting a square where it could trade itself off.
            bool fixed = false;
            for (int sq = stop;; sq += Up) {
                if (PawnOf(Them, sq) || RelativeRank(Us, sq) == 7) {
                    fixed = true;
                    break;
                }
                const int attackers = pos.PawnAttackCount[Them][sq];
                if (attackers > 0 && attackers - pos.PawnAttackCount[Us][sq] <= 1)
                    break;
            }
            if (fixed) {
                flags |= Fixed;
                if ((flags & (Doubled | Isolated | Blocked)) == Doubled)
                    s -= 16;
            }
        }

        if ((flags & (Isolated | Backward)) == 0) {
            const int excess = pos.PawnAttackCount[Them][stop] - pos.PawnAttackCount[Us][stop];
            if (excess > 0)
                s -= excess >= 2 ? 8 : 2;
        }
        if ((flags & (Blocked | StopControlled)) != 0 && (flags & Backward) == 0)
            s += StopTable[Us][front];

        // A passed pawn keeps its flags but is valued with the passed pawns.
        if ((flags & Passed) == 0) {
            total += s;
            if ((flags & Isolated) != 0)
                ++isolatedFiles;
        }
    }

    if (isolatedFiles > 1) {
        const int m = std::min(isolatedFiles, 3);
        total -= 2 * m * m;
    }
    ComputeShelter(Us);
    return total;
}

// Two pawns against one on a wing (the outer and inner file, with the third file beside them)
// where the pair can advance: worth more the fewer pieces the opponent has to stop it.
template <int Us>
int Evaluator::WingMajority(int outer, int inner, int third) const {
    constexpr int Them = Us ^ 1;
    if (pos.PawnFileCount[Us][outer] == 0 || pos.PawnFileCount[Us][inner] == 0
        || pos.PawnFileCount[Them][outer] + pos.PawnFileCount[Them][inner] != 1)
        return 0;
    const int innerFront = FrontPawnSquare(Us, inner);
    if (pos.PawnFileCount[Them][third] > 0
        && RelativeRank(Us, innerFront) < RelativeRank(Us, FrontPawnSquare(Them, third)))
        return 0;
    if (((PawnFileFlags[Us][outer] | PawnFileFlags[Us][inner]) & (Passed | Blocked)) != 0)
        return 0;
    return RelativeRank(Us, FrontPawnSquare(Us, outer)) + RelativeRank(Us, innerFront)
           + WingMajorityTable[pos.PieceLast[Them]];
}

// The extreme pawn files from the pawn counts, for a structure answered from the cache.
void Evaluator::FindExtremePawnFiles() {
    for (int c = White; c <= Black; ++c) {
        LeftmostPawnFile[c] = RightmostPawnFile[c] = -1;
        for (int file = 0; file < 8; ++file) {
            if (pos.PawnFileCount[c][file] == 0)
                continue;
            if (LeftmostPawnFile[c] < 0)
                LeftmostPawnFile[c] = static_cast<int8_t>(file);
            RightmostPawnFile[c] = static_cast<int8_t>(file);
        }
    }
}

template <int Us, bool Endgame>
void Evaluator::PawnTerms() {
    constexpr int Them = Us ^ 1;
    constexpr int Up = Us == White ? 8 : -8;
    const int enemyKing = pos.PieceList[Them][0];
    int structure = PawnStructureScore[Us];
    int tactics = TacticsScore[Us];
    int advancedUnprotected = 0;

    for (int i = pos.PawnCount[Us]; i >= 1; --i) {
        const int sq = pos.PawnList[Us][i];
        const int file = FileOf(sq);
        const int rank = RelativeRank(Us, sq);
        const uint16_t flags = PawnFileFlags[Us][file];

        if (SquareShade[sq] != 0)
            ++DarkSquarePawnCount[Us];
        if constexpr (Endgame)
            structure += rank;
        else
            MobilityScore[Us] += PawnAdvanceTable[Us][sq];

        if ((flags & Unprotected) != 0) {
            if (rank >= 4)
                ++advancedUnprotected;
            const uint16_t theirs = AttackMap[Them][sq];
            const uint16_t ours = AttackMap[Us][sq];
            const int attackers = CountOf(theirs);
            const int defenders = CountOf(ours);
            tactics -= 5 * attackers;
            if constexpr (Endgame) {
                // A weak pawn near the enemy king is soon eaten.
                structure +=
                    EnemyKingTable[(KingDistance[sq][enemyKing] + TaxiDistance[sq][enemyKing]) / 2];
            } else if ((flags & Backward) != 0) {
                int weight = file == 2 || file == 5 ? 1 : file == 3 || file == 4 ? 2 : 0;
                if (Phase <= 1)
                    ++weight;
                structure -= 3 * weight;
            }

            const int pin = PinInfo[sq];
            const bool pinned = pin >= 1 && pin <= 7;
            const bool pawnAttacked = pos.PawnAttackCount[Them][sq] > 0;
            if (attackers > defenders
                && (static_cast<int16_t>(theirs) < static_cast<int16_t>(ours) || ours == 0)) {
                tactics -= 12;
                // A pawn an enemy pawn attacks is one exchange among others, unless it cannot
                // take part because it is pinned; late in the game any attacked pawn counts.
                bool hanging;
                if constexpr (Endgame)
                    hanging = !pawnAttacked;
                else
                    hanging = !pawnAttacked || pinned;
                if (hanging)
                    ++HangingPawnCount[Us];
            } else if (attackers == defenders && attackers > 0) {
                tactics -= 12;
            }
            if (pinned) {
                if constexpr (Endgame) {
                    structure -= PinTable[pin] / 2;
                } else {
                    structure -= PinTable[pin];
                    if (pin == King)
                        ++HangingPieceCount[Us];
                }
            }
        }

        if ((flags & (Passed | Blocked)) == 0) {
            const int ahead = sq + Up;
            if constexpr (Endgame) {
                if (pos.Board[ahead] >= Knight)
                    structure -= 3;
            } else if (pos.Board[ahead] >= Knight && pos.SquareColor[ahead] == Them) {
                structure -= (flags & Isolated) != 0 ? 6 : 3;
            }
            if ((flags & StopControlled) == 0) {
                const int theirControl =
                    CountOf(AttackMap[Them][ahead]) + pos.PawnAttackCount[Them][ahead];
                const int ourControl =
                    CountOf(AttackMap[Us][ahead]) + pos.PawnAttackCount[Us][ahead];
                bool lost = theirControl > ourControl;
                // With pieces to spare, the square counts as lost only when an enemy pawn holds
                // it or no own pawn does.
                if constexpr (!Endgame)
                    lost = lost
                           && (pos.PawnAttackCount[Them][ahead] > 0
                               || pos.PawnAttackCount[Us][ahead] == 0);
                if (lost)
                    structure += StopTable[Us][sq];
            }
        }

        if constexpr (Endgame) {
            if ((flags & (Doubled | Isolated)) != 0)
                structure -= 5;
        } else if (Phase >= 2 && (flags & (Doubled | Isolated | Backward)) != 0) {
            structure -= 7;
        }
    }

    structure -= (advancedUnprotected + 1) * advancedUnprotected;
    PawnStructureScore[Us] = static_cast<int16_t>(structure);
    TacticsScore[Us] = static_cast<int16_t>(tactics);
}

int Evaluator::PawnStructurePass(int side) {
    return side == White ? StructurePass<White>() : StructurePass<Black>();
}

uint32_t Evaluator::PawnPlacementCheck() const {
    uint64_t placement[2] = {0, 0};
    for (int c = White; c <= Black; ++c)
        for (int i = pos.PawnCount[c]; i >= 1; --i)
            placement[c] |= uint64_t{1} << pos.PawnList[c][i];
    // Two rounds of a multiply-xorshift mixer: unlike the keys' exclusive-or sums, no small set
    // of pawn moves cancels out.
    auto mix = [](uint64_t x) {
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9u;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBu;
        return x ^ (x >> 31);
    };
    return static_cast<uint32_t>(mix(placement[White] ^ mix(placement[Black])) >> 32);
}

void Evaluator::EvaluatePawnStructure() {
    PawnEntry& entry = PawnTable[pos.PawnKey & static_cast<uint32_t>(PawnTableMask)];
    const uint32_t check = PawnPlacementCheck();
    int score[2];
    if (entry.key != 0 && entry.key == pos.PawnKey && entry.check == check) {
        score[White] = entry.whiteScore;
        score[Black] = entry.blackScore;
        PassedPawnFlags = 0;
        for (int c = White; c <= Black; ++c)
            for (int file = 0; file < 8; ++file) {
                PawnFileFlags[c][file] = entry.fileFlags[c][file];
                if (entry.fileFlags[c][file] & PawnFlagPassed)
                    PassedPawnFlags |= static_cast<uint8_t>(1 << c);
            }
        KingsideShelter[White] = entry.shelter[0];
        QueensideShelter[White] = entry.shelter[1];
        KingsideShelter[Black] = entry.shelter[2];
        QueensideShelter[Black] = entry.shelter[3];
        FindExtremePawnFiles();
    } else {
        PassedPawnFlags = 0;
        score[White] = PawnStructurePass(White);
        score[Black] = PawnStructurePass(Black);
        // With all pawns on one wing, the extra pawn is hard to turn into a passed pawn.
        if (pos.PawnCount[White] > 2 && pos.PawnCount[Black] > 2
            && pos.PawnCount[White] != pos.PawnCount[Black]) {
            const int more = pos.PawnCount[White] > pos.PawnCount[Black] ? White : Black;
            const bool kingside = LeftmostPawnFile[White] > 4 && LeftmostPawnFile[Black] > 4;
            const bool queenside = RightmostPawnFile[White] < 3 && RightmostPawnFile[Black] < 3;
            if (kingside || queenside)
                score[more] -= 20;
        }
        entry.whiteScore = static_cast<int16_t>(score[White]);
        entry.blackScore = static_cast<int16_t>(score[Black]);
        entry.key = pos.PawnKey;  // a pawnless position has key 0 and is never found
        entry.check = check;
        for (int c = White; c <= Black; ++c)
            for (int file = 0; file < 8; ++file)
                entry.fileFlags[c][file] = PawnFileFlags[c][file];
        entry.shelter[0] = KingsideShelter[White];
        entry.shelter[1] = QueensideShelter[White];
        entry.shelter[2] = KingsideShelter[Black];
        entry.shelter[3] = QueensideShelter[Black];
    }

    // The wing majorities depend on the pieces, so they are added outside the cache.
    score[White] += WingMajority<White>(0, 1, 2) + WingMajority<White>(7, 6, 5);
    score[Black] += WingMajority<Black>(0, 1, 2) + WingMajority<Black>(7, 6, 5);
    PawnStructureScore[White] = static_cast<int16_t>(score[White]);
    PawnStructureScore[Black] = static_cast<int16_t>(score[Black]);
}

void Evaluator::EvaluatePawnTerms(int side) {
    if (side == White)
        PawnTerms<White, false>();
    else
        PawnTerms<Black, false>();
}

void Evaluator::EvaluateEndgamePawnTerms(int side) {
    if (side == White)
        PawnTerms<White, true>();
    else
        PawnTerms<Black, true>();
}

}  // namespace tarvix
