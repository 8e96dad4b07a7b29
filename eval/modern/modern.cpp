// The modern evaluation's terms: material, piece squares, mobility, pawn structure, passed pawns,
// king safety, piece terms, threats and tempo, each an entry of the parameter table.
#include "eval/modern/modern.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "eval/modern/params.h"

namespace tarvix {

namespace {

// The aggressive style raises the attack on the enemy king by this percentage of itself.
constexpr int AggressiveKingAttackPercent = 110;
constexpr int NoRank = 8;

struct Step {
    int8_t file;
    int8_t rank;
};

constexpr Step KnightSteps[8] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                 {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr Step KingSteps[8] = {{0, 1},  {1, 1},   {1, 0},  {1, -1},
                               {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
// Directions 0 to 3 are the rook's, 4 to 7 the bishop's.
constexpr Step RayDirections[8] = {{0, 1}, {1, 0},  {0, -1},  {-1, 0},
                                   {1, 1}, {1, -1}, {-1, -1}, {-1, 1}};

// The squares one step of each kind reaches from a square, ended by -1.
using StepTable = std::array<std::array<int8_t, 9>, 64>;
constexpr StepTable BuildSteps(const Step (&steps)[8]) {
    StepTable t{};
    for (int sq = 0; sq < 64; ++sq) {
        int n = 0;
        for (const Step& s : steps) {
            const int file = FileOf(sq) + s.file, rank = RankOf(sq) + s.rank;
            if (file >= 0 && file < 8 && rank >= 0 && rank < 8)
                t[sq][n++] = static_cast<int8_t>(MakeSquare(file, rank));
        }
        t[sq][n] = -1;
    }
    return t;
}
constexpr StepTable KnightTargets = BuildSteps(KnightSteps);
constexpr StepTable KingTargets = BuildSteps(KingSteps);

// The squares along each ray from a square, nearest first, ended by -1.
using RayTableOf = std::array<std::array<std::array<int8_t, 8>, 8>, 64>;
constexpr RayTableOf Rays = [] {
    RayTableOf t{};
    for (int sq = 0; sq < 64; ++sq)
        for (int d = 0; d < 8; ++d) {
            int n = 0;
            int file = FileOf(sq) + RayDirections[d].file,
                rank = RankOf(sq) + RayDirections[d].rank;
            for (; file >= 0 && file < 8 && rank >= 0 && rank < 8;
                 file += RayDirections[d].file, rank += RayDirections[d].rank)
                t[sq][d][n++] = static_cast<int8_t>(MakeSquare(file, rank));
            t[sq][d][n] = -1;
        }
    return t;
}();

constexpr std::array<uint8_t, ModernParamCount> ParamGroup = [] {
    std::array<uint8_t, ModernParamCount> t{};
    for (int p = 0; p < ModernParamCount; ++p)
        t[p] = BlockOf(p).group;
    return t;
}();

// A piece-square entry: relative rank and the file folded onto a to d.
constexpr int SquareEntry(int side, int sq) {
    const int file = FileOf(sq);
    return RelativeRank(side, sq) * 4 + std::min(file, 7 - file);
}

constexpr int Distance(int a, int b) {
    return std::max(std::abs(FileOf(a) - FileOf(b)), std::abs(RankOf(a) - RankOf(b)));
}

constexpr int Forward(int side) {
    return side == White ? 8 : -8;
}

// One evaluation: the attacks both colours make and the sums per group, white minus black.
template <bool Tracing>
class ModernScorer {
  public:
    ModernScorer(const Position& position, ModernTrace* traceOut) : pos(position), trace(traceOut) {
        std::memset(attacks, 0, sizeof(attacks));
        std::memset(minorAttacks, 0, sizeof(minorAttacks));
        std::memset(rookAttacks, 0, sizeof(rookAttacks));
        if constexpr (Tracing)
            std::memset(trace->count, 0, sizeof(trace->count));
    }

    int Score(int side);

  private:
    const Position& pos;
    ModernTrace* trace;
    int mg[ModernGroupCount]{};
    int eg[ModernGroupCount]{};
    // Per colour and square: how many of its pieces and king attack it (the pawns' attacks are
    // the position's PawnAttackCount), and whether a knight or bishop, or a rook, does.
    uint8_t attacks[2][64];
    uint8_t minorAttacks[2][64];
    uint8_t rookAttacks[2][64];
    // Per colour and file, the lowest and highest relative rank of its pawns (NoRank and -1
    // when it has none there).
    int8_t rearRank[2][8];
    int8_t frontRank[2][8];

    template <int Us>
    void Add(int param, int times) {
        const ParamPair& v = ModernParams[param];
        const int signedTimes = Us == White ? times : -times;
        const int group = ParamGroup[param];
        mg[group] += signedTimes * v.mg;
        eg[group] += signedTimes * v.eg;
        if constexpr (Tracing)
            trace->count[param] += signedTimes;
    }

    void FindPawnFiles();
    template <int Us>
    void Material();
    template <int Us>
    void Pawns();
    template <int Us>
    void Pieces();
    template <int Us>
    void King();
    template <int Us>
    void Threats();

    int RearRank(int side, int file) const {
        return file < 0 || file > 7 ? NoRank : rearRank[side][file];
    }
    int FrontRank(int side, int file) const {
        return file < 0 || file > 7 ? -1 : frontRank[side][file];
    }
};

template <bool Tracing>
void ModernScorer<Tracing>::FindPawnFiles() {
    for (int c = White; c <= Black; ++c) {
        for (int file = 0; file < 8; ++file) {
            rearRank[c][file] = NoRank;
            frontRank[c][file] = -1;
        }
        for (int i = 1; i <= pos.PawnCount[c]; ++i) {
            const int sq = pos.PawnList[c][i];
            const int file = FileOf(sq), rank = RelativeRank(c, sq);
            rearRank[c][file] = static_cast<int8_t>(std::min<int>(rearRank[c][file], rank));
            frontRank[c][file] = static_cast<int8_t>(std::max<int>(frontRank[c][file], rank));
        }
    }
}

template <bool Tracing>
template <int Us>
void ModernScorer<Tracing>::Material() {
    Add<Us>(ParamMaterial, pos.PawnCount[Us]);
    for (int kind = Knight; kind <= Queen; ++kind)
        Add<Us>(ParamMaterial + kind - 1, pos.PieceCount[Us][kind]);
    if (pos.PieceCount[Us][Bishop] >= 2)
        Add<Us>(ParamBishopPair, 1);
}

template <bool Tracing>
template <int Us>
void ModernScorer<Tracing>::Pawns() {
    constexpr int Them = Us ^ 1;
    const int ownKing = pos.PieceList[Us][0], enemyKing = pos.PieceList[Them][0];
    for (int file = 0; file < 8; ++file) {
        // Every pawn of a file behind its front pawn is doubled.
        int onFile = pos.PawnFileCount[Us][file];
        if (onFile > 1)
            Add<Us>(ParamDoubledPawn, onFile - 1);
    }
    for (int i = 1; i <= pos.PawnCount[Us]; ++i) {
        const int sq = pos.PawnList[Us][i];
        const int file = FileOf(sq), rank = RelativeRank(Us, sq);
        const int stop = sq + Forward(Us);
        Add<Us>(ParamPawnSquare + SquareEntry(Us, sq), 1);

        const bool isolated = RearRank(Us, file - 1) == NoRank && RearRank(Us, file + 1) == NoRank;
        if (isolated)
            Add<Us>(ParamIsolatedPawn, 1);
        if (pos.PawnAttackCount[Us][sq] > 0)
            Add<Us>(ParamSupportedPawn, 1);
        if ((file > 0 && pos.Board[sq - 1] == Pawn && pos.SquareColor[sq - 1] == Us)
            || (file < 7 && pos.Board[sq + 1] == Pawn && pos.SquareColor[sq + 1] == Us))
            Add<Us>(ParamPhalanxPawn, 1);

        // No enemy pawn ahead on this file or the next ones: enemy pawns stand at relative
        // ranks (their own) below 7 - rank when they are ahead of this one.
        const int enemyRear =
            std::min({RearRank(Them, file - 1), RearRank(Them, file), RearRank(Them, file + 1)});
        const bool passed = enemyRear >= 7 - rank && FrontRank(Us, file) == rank;
        if (passed) {
            Add<Us>(ParamPassedRank + rank, 1);
            Add<Us>(ParamPasserOwnKing + rank, Distance(ownKing, stop));
            Add<Us>(ParamPasserEnemyKing + rank, Distance(enemyKing, stop));
            if (pos.SquareColor[stop] != NoColor)
                Add<Us>(ParamPasserBlocked + rank, 1);
        } else if (!isolated && RearRank(Us, file - 1) > rank && RearRank(Us, file + 1) > rank
                   && pos.PawnAttackCount[Them][stop] > 0) {
            // Its neighbours have all gone ahead and an enemy pawn holds the square in front.
            Add<Us>(ParamBackwardPawn, 1);
        }
    }
}

template <bool Tracing>
template <int Us>
void ModernScorer<Tracing>::Pieces() {
    constexpr int Them = Us ^ 1;
    const int enemyKing = pos.PieceList[Them][0];
    int kingAttackers = 0;
    for (int i = pos.PieceLast[Us]; i >= 1; --i) {
        const int sq = pos.PieceList[Us][i];
        const int kind = pos.Board[sq];
        int mobility = 0;
        int zoneHits = 0;
        auto reach = [&](int t) {
            attacks[Us][t] += 1;
            if (kind <= Bishop)
                minorAttacks[Us][t] = 1;
            else if (kind == Rook)
                rookAttacks[Us][t] = 1;
            if (pos.SquareColor[t] != Us && pos.PawnAttackCount[Them][t] == 0)
                ++mobility;
            if (Distance(t, enemyKing) <= 1)
                ++zoneHits;
        };
        if (kind == Knight) {
            for (const int8_t* t = KnightTargets[sq].data(); *t >= 0; ++t)
                reach(*t);
        } else {
            const int firstRay = kind == Bishop ? 4 : 0;
            const int lastRay = kind == Rook ? 4 : 8;
            for (int d = firstRay; d < lastRay; ++d)
                for (const int8_t* t = Rays[sq][d].data(); *t >= 0; ++t) {
                    reach(*t);
                    if (pos.SquareColor[*t] != NoColor)
                        break;
                }
        }
        switch (kind) {
        case Knight:
            Add<Us>(ParamKnightSquare + SquareEntry(Us, sq), 1);
            Add<Us>(ParamKnightMobility + mobility, 1);
            break;
        case Bishop:
            Add<Us>(ParamBishopSquare + SquareEntry(Us, sq), 1);
            Add<Us>(ParamBishopMobility + mobility, 1);
            break;
        case Rook:
            Add<Us>(ParamRookSquare + SquareEntry(Us, sq), 1);
            Add<Us>(ParamRookMobility + mobility, 1);
            if (pos.PawnFileCount[Us][FileOf(sq)] == 0)
                Add<Us>(pos.PawnFileCount[Them][FileOf(sq)] == 0 ? ParamRookOpenFile
                                                                 : ParamRookSemiOpenFile,
                        1);
            break;
        default:
            Add<Us>(ParamQueenSquare + SquareEntry(Us, sq), 1);
            Add<Us>(ParamQueenMobility + mobility, 1);
            break;
        }
        if (zoneHits > 0) {
            Add<Us>(ParamKingZoneAttack + kind - Knight, zoneHits);
            ++kingAttackers;
        }
    }
    Add<Us>(ParamKingAttackers + std::min(kingAttackers, KingAttackerSize - 1), 1);
}

template <bool Tracing>
template <int Us>
void ModernScorer<Tracing>::King() {
    const int king = pos.PieceList[Us][0];
    for (const int8_t* t = KingTargets[king].data(); *t >= 0; ++t)
        attacks[Us][*t] += 1;
    Add<Us>(ParamKingSquare + SquareEntry(Us, king), 1);

    // The pawns in front of the king on its file and the files beside it.
    const int kingFile = FileOf(king);
    for (int file = std::max(kingFile - 1, 0); file <= std::min(kingFile + 1, 7); ++file) {
        const int rank = RearRank(Us, file);
        if (rank == 1)
            Add<Us>(ParamShieldRank2, 1);
        else if (rank == 2)
            Add<Us>(ParamShieldRank3, 1);
        else
            Add<Us>(ParamShieldMissing, 1);
    }
    if (pos.PawnFileCount[Us][kingFile] == 0)
        Add<Us>(ParamKingOpenFile, 1);
}

// The pieces of Us attacked by lesser enemy pieces, and those attacked and not defended.
template <bool Tracing>
template <int Us>
void ModernScorer<Tracing>::Threats() {
    constexpr int Them = Us ^ 1;
    auto hanging = [&](int sq) {
        return (attacks[Them][sq] > 0 || pos.PawnAttackCount[Them][sq] > 0) && attacks[Us][sq] == 0
               && pos.PawnAttackCount[Us][sq] == 0;
    };
    for (int i = pos.PieceLast[Us]; i >= 1; --i) {
        const int sq = pos.PieceList[Us][i];
        const int kind = pos.Board[sq];
        if (pos.PawnAttackCount[Them][sq] > 0)
            Add<Us>(ParamPawnThreat + kind - Knight, 1);
        else if (kind >= Rook && minorAttacks[Them][sq] != 0)
            Add<Us>(ParamMinorThreat + kind - Rook, 1);
        else if (kind == Queen && rookAttacks[Them][sq] != 0)
            Add<Us>(ParamRookThreatQueen, 1);
        if (hanging(sq))
            Add<Us>(ParamHanging + kind - Pawn, 1);
    }
    for (int i = 1; i <= pos.PawnCount[Us]; ++i) {
        const int sq = pos.PawnList[Us][i];
        if (hanging(sq))
            Add<Us>(ParamHanging, 1);
    }
}

template <bool Tracing>
int ModernScorer<Tracing>::Score(int side) {
    FindPawnFiles();
    Material<White>();
    Material<Black>();
    Pawns<White>();
    Pawns<Black>();
    King<White>();
    King<Black>();
    Pieces<White>();
    Pieces<Black>();
    Threats<White>();
    Threats<Black>();
    if (side == White)
        Add<White>(ParamTempo, 1);
    else
        Add<Black>(ParamTempo, 1);

    int phase = 0;
    for (int c = White; c <= Black; ++c)
        for (int kind = Knight; kind <= Queen; ++kind)
            phase += PhaseWeight[kind] * pos.PieceCount[c][kind];
    phase = std::min(phase, FullPhase);

    // Sums in hundredths, so that the weights add no rounding of their own.
    int mgTotal = 0, egTotal = 0;
    for (int g = 0; g < ModernGroupCount; ++g) {
        const int weight = ModernGroupWeight(g);
        mgTotal += mg[g] * weight;
        egTotal += eg[g] * weight;
    }
    if constexpr (Tracing) {
        for (int p = 0; p < ModernParamCount; ++p)
            trace->count[p] *= ModernGroupWeight(ParamGroup[p]);
        trace->phase = phase;
    }
    const int white = (mgTotal * phase + egTotal * (FullPhase - phase)) / (100 * FullPhase);
    return side == White ? white : -white;
}

}  // namespace

int ModernGroupWeight(int group) {
    switch (group) {
    case GroupPawnStructure:
        return PawnStructureWeight;
    case GroupPassedPawns:
        return PassedPawnsWeight;
    case GroupKingSafety:
        return KingSafetyWeight;
    case GroupKingAttack:
        return AggressiveStyle != 0 ? KingSafetyWeight * AggressiveKingAttackPercent / 100
                                    : KingSafetyWeight;
    case GroupMobility:
        return MobilityWeight;
    case GroupPieces:
        return PiecesWeight;
    case GroupTactics:
        return TacticsWeight;
    default:
        return 100;
    }
}

int EvaluateModernPosition(const Position& pos, int side, ModernTrace* trace) {
    if (trace != nullptr)
        return ModernScorer<true>(pos, trace).Score(side);
    return ModernScorer<false>(pos, nullptr).Score(side);
}

double TracedScore(const ModernTrace& trace, const ParamPair* values) {
    double mg = 0, eg = 0;
    for (int p = 0; p < ModernParamCount; ++p) {
        if (trace.count[p] == 0)
            continue;
        mg += static_cast<double>(trace.count[p]) * values[p].mg;
        eg += static_cast<double>(trace.count[p]) * values[p].eg;
    }
    return (mg * trace.phase + eg * (FullPhase - trace.phase)) / (100.0 * FullPhase);
}

int Evaluator::EvaluateModern(int side) {
    ModernCacheEntry& entry = ModernCache[pos.PositionKey & (ModernCacheSize - 1)];
    if (entry.lock == pos.PositionLock && entry.side == side)
        return entry.score;
    const int score = EvaluateModernPosition(pos, side);
    entry =
        ModernCacheEntry{pos.PositionLock, static_cast<int16_t>(score), static_cast<uint8_t>(side)};
    return score;
}

}  // namespace tarvix
