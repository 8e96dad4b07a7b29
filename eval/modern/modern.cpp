// The modern evaluation's terms: material, piece squares, mobility, pawn structure, passed pawns,
// king safety and the attack on the king, piece terms, threats and tempo, each an entry of the
// parameter table; endings the side ahead can rarely win are scaled down.
#include "eval/modern/modern.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "eval/modern/params.h"
#include "position/square_sets.h"

namespace tarvix {

namespace {

// The aggressive style raises the attack on the enemy king by this percentage of itself.
constexpr int AggressiveKingAttackPercent = 110;
constexpr int NoRank = 8;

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

constexpr int Magnitude(int x) {
    return x < 0 ? -x : x;
}

// King steps between two squares.
constexpr std::array<std::array<uint8_t, 64>, 64> Distances = [] {
    std::array<std::array<uint8_t, 64>, 64> t{};
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b)
            t[a][b] = static_cast<uint8_t>(
                std::max(Magnitude(FileOf(a) - FileOf(b)), Magnitude(RankOf(a) - RankOf(b))));
    return t;
}();

constexpr int Distance(int a, int b) {
    return Distances[a][b];
}

constexpr int Forward(int side) {
    return side == White ? 8 : -8;
}

constexpr uint64_t Bit(int sq) {
    return uint64_t{1} << sq;
}

// The number of squares in a set, without a library call on processors the build does not
// assume to count bits in one instruction.
constexpr int Count(uint64_t b) {
    if (b == 0)
        return 0;  // most sets counted here are empty: the king zone hits, checks, weak squares
    b = b - ((b >> 1) & 0x5555555555555555ULL);
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((b * 0x0101010101010101ULL) >> 56);
}

// The squares at each number of king steps from a square.
constexpr std::array<std::array<uint64_t, 8>, 64> DistanceRings = [] {
    std::array<std::array<uint64_t, 8>, 64> t{};
    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b)
            t[a][Distance(a, b)] |= Bit(b);
    return t;
}();

// The squares of each shade, by SquareShade.
constexpr std::array<uint64_t, 2> ShadeSet = [] {
    std::array<uint64_t, 2> t{};
    for (int sq = 0; sq < 64; ++sq)
        t[SquareShade[sq]] |= Bit(sq);
    return t;
}();

// Attack units of a piece that reaches the enemy king's zone, by kind, and of a safe check.
constexpr int ZoneUnits[7] = {0, 0, 2, 2, 3, 5, 0};
constexpr int SafeCheckUnits = 3;

// One evaluation: the attacks both colours make and the sums per group, white minus black.
template <bool Tracing>
class ModernScorer {
  public:
    ModernScorer(const Position& position, ModernTrace* traceOut, ModernPawnEntry* pawnEntry)
        : pos(position), trace(traceOut), pawnEntry_(pawnEntry) {
        std::memset(reach, 0, sizeof(reach));
        if constexpr (Tracing)
            std::memset(trace->count, 0, sizeof(trace->count));
    }

    int Score(int side);

  private:
    const Position& pos;
    ModernTrace* trace;
    ModernPawnEntry* pawnEntry_;  // the pawn cache's entry for this position, or none
    int32_t mg[ModernGroupCount]{};
    int32_t eg[ModernGroupCount]{};
    // Per colour and file, the lowest and highest relative rank of its pawns (NoRank and -1
    // when it has none there).
    int8_t rearRank[2][8];
    int8_t frontRank[2][8];
    // Per colour and piece kind (knight to queen), the squares its pieces reach.
    uint64_t reach[2][4];
    // Per colour, the attack units of its pieces on the enemy king's zone, and its passed pawns.
    int zoneUnits[2]{};
    uint64_t passers[2]{};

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
    void PawnStructure();
    template <int Us>
    void Material();
    template <int Us>
    void Pawns();
    template <int Us>
    void Passers();
    template <int Us>
    void Pieces();
    template <int Us>
    void King();
    template <int Us>
    void Threats();
    template <int Us>
    void KingDanger();
    template <int Us>
    void PassedPaths();
    int EndgameScale(int strong) const;

    // Per colour, the squares it occupies, its pawns and the squares they attack, found first;
    // and the squares it attacks with anything, once the attacks of all pieces are known.
    uint64_t occupied[2]{};
    uint64_t pawns[2]{};
    uint64_t pawnAttacks[2]{};
    uint64_t attacked[2]{};
    void FindAttackedSquares() {
        for (int c = White; c <= Black; ++c)
            attacked[c] = reach[c][0] | reach[c][1] | reach[c][2] | reach[c][3]
                          | KingSet[pos.PieceList[c][0]] | pawnAttacks[c];
    }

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

// The pawns, their files and the terms of the pawns alone, from the pawn cache when it holds
// this structure; the squares each side occupies.
template <bool Tracing>
void ModernScorer<Tracing>::PawnStructure() {
    for (int c = White; c <= Black; ++c) {
        occupied[c] = pos.ColorSquares[c];
        pawns[c] = occupied[c] & pos.KindSquares[Pawn];
    }
    pawnAttacks[White] = PawnAttackSet<White>(pawns[White]);
    pawnAttacks[Black] = PawnAttackSet<Black>(pawns[Black]);
    ModernPawnEntry* entry = pawnEntry_;
    if (entry != nullptr && entry->filled && entry->pawns[White] == pawns[White]
        && entry->pawns[Black] == pawns[Black]) {
        std::memcpy(rearRank, entry->rearRank, sizeof(rearRank));
        std::memcpy(frontRank, entry->frontRank, sizeof(frontRank));
        std::memcpy(passers, entry->passers, sizeof(passers));
        std::memcpy(mg, entry->mg, sizeof(mg));
        std::memcpy(eg, entry->eg, sizeof(eg));
        return;
    }
    // The sums are still empty here, so what the pawns add is what they hold afterwards.
    FindPawnFiles();
    Pawns<White>();
    Pawns<Black>();
    if (entry != nullptr) {
        entry->filled = true;
        std::memcpy(entry->pawns, pawns, sizeof(pawns));
        std::memcpy(entry->rearRank, rearRank, sizeof(rearRank));
        std::memcpy(entry->frontRank, frontRank, sizeof(frontRank));
        std::memcpy(entry->passers, passers, sizeof(passers));
        std::memcpy(entry->mg, mg, sizeof(mg));
        std::memcpy(entry->eg, eg, sizeof(eg));
    }
}

// The passed pawns' terms that depend on more than the pawns: the kings' distances to the
// square in front and whether a piece stands there.
template <bool Tracing>
template <int Us>
void ModernScorer<Tracing>::Passers() {
    constexpr int Them = Us ^ 1;
    const int ownKing = pos.PieceList[Us][0], enemyKing = pos.PieceList[Them][0];
    for (uint64_t b = passers[Us]; b != 0; b &= b - 1) {
        const int sq = __builtin_ctzll(b);
        const int rank = RelativeRank(Us, sq);
        const int stop = sq + Forward(Us);
        Add<Us>(ParamPasserOwnKing + rank, Distance(ownKing, stop));
        Add<Us>(ParamPasserEnemyKing + rank, Distance(enemyKing, stop));
        if (pos.SquareColor[stop] != NoColor)
            Add<Us>(ParamPasserBlocked + rank, 1);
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
    // What a knight and a rook are worth changes with the number of own pawns.
    Add<Us>(ParamKnightPawns, pos.PieceCount[Us][Knight] * pos.PawnCount[Us]);
    Add<Us>(ParamRookPawns, pos.PieceCount[Us][Rook] * pos.PawnCount[Us]);
}

template <bool Tracing>
template <int Us>
void ModernScorer<Tracing>::Pawns() {
    constexpr int Them = Us ^ 1;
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
            passers[Us] |= Bit(sq);
            Add<Us>(ParamPassedRank + rank, 1);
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
    const int ownKing = pos.PieceList[Us][0];
    int kingAttackers = 0;
    // An enemy pawn still on its own second rank.
    const bool enemyOnSecond = (pawns[Them] & (Them == White ? 0xff00ULL : 0xff00ULL << 40)) != 0;
    const uint64_t enemyZone = KingSet[enemyKing] | Bit(enemyKing);
    const uint64_t mobilityArea = ~occupied[Us] & ~pawnAttacks[Them];
    const uint64_t occupancy = occupied[White] | occupied[Black];
    for (int i = pos.PieceLast[Us]; i >= 1; --i) {
        const int sq = pos.PieceList[Us][i];
        const int kind = pos.Board[sq];
        const uint64_t reached = kind == Knight   ? KnightSet[sq]
                                 : kind == Bishop ? BishopReach(sq, occupancy)
                                 : kind == Rook   ? RookReach(sq, occupancy)
                                                  : QueenReach(sq, occupancy);
        reach[Us][kind - Knight] |= reached;
        const int mobility = Count(reached & mobilityArea);
        const int zoneHits = Count(reached & enemyZone);
        const int rank = RelativeRank(Us, sq);
        if (kind <= Bishop && rank >= 3 && rank <= 5
            && std::min(RearRank(Them, FileOf(sq) - 1), RearRank(Them, FileOf(sq) + 1)) >= 7 - rank)
            // No enemy pawn can ever drive it away.
            Add<Us>(ParamOutpost + kind - Knight + (pos.PawnAttackCount[Us][sq] > 0 ? 0 : 2), 1);
        if (kind <= Bishop)
            Add<Us>(ParamKingProtector + kind - Knight, Distance(sq, ownKing));
        if (kind == Bishop) {
            Add<Us>(ParamBishopPawns, Count(pawns[Us] & ShadeSet[SquareShade[sq]]));
        }
        if (rank == 6 && kind >= Rook && (RelativeRank(Us, enemyKing) == 7 || enemyOnSecond))
            Add<Us>(kind == Rook ? ParamRookSeventh : ParamQueenSeventh, 1);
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
            zoneUnits[Us] += ZoneUnits[kind];
        }
    }
    Add<Us>(ParamKingAttackers + std::min(kingAttackers, KingAttackerSize - 1), 1);
}

template <bool Tracing>
template <int Us>
void ModernScorer<Tracing>::King() {
    const int king = pos.PieceList[Us][0];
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

    // How near the king is to the pawns, for the ending.
    const uint64_t allPawns = pawns[White] | pawns[Black];
    if (allPawns != 0) {
        int nearest = 1;
        while ((DistanceRings[king][nearest] & allPawns) == 0)
            ++nearest;
        Add<Us>(ParamKingPawnDistance + nearest, 1);
    }

    // Enemy pawns advancing on those files, by how far the front one has come.
    constexpr int Them = Us ^ 1;
    for (int file = std::max(kingFile - 1, 0); file <= std::min(kingFile + 1, 7); ++file) {
        const int rank = FrontRank(Them, file);
        if (rank >= 1)
            Add<Us>(ParamPawnStorm + rank, 1);
    }
}

// Checks Us can give on squares the enemy does not guard, by kind, and the danger to the enemy
// king they add to the pieces on its zone.
template <bool Tracing>
template <int Us>
void ModernScorer<Tracing>::KingDanger() {
    constexpr int Them = Us ^ 1;
    const int king = pos.PieceList[Them][0];
    const uint64_t knightChecks = KnightSet[king];
    const uint64_t occupancy = occupied[White] | occupied[Black];
    const uint64_t lineChecks = RookReach(king, occupancy);
    const uint64_t diagonalChecks = BishopReach(king, occupancy);
    const uint64_t safe = ~attacked[Them] & ~occupied[Us];
    const uint64_t checks[4] = {knightChecks, diagonalChecks, lineChecks,
                                diagonalChecks | lineChecks};
    // Squares next to the king that Us attacks and only the king defends.
    const uint64_t enemyPieces = reach[Them][0] | reach[Them][1] | reach[Them][2] | reach[Them][3];
    const int weak = Count(KingSet[king] & attacked[Us] & ~pawnAttacks[Them] & ~enemyPieces);
    if (weak > 0)
        Add<Us>(ParamWeakZoneSquare, weak);
    int units = zoneUnits[Us] + weak;
    for (int k = 0; k < 4; ++k) {
        const int count = Count(reach[Us][k] & checks[k] & safe);
        if (count > 0) {
            Add<Us>(ParamSafeCheck + k, count);
            units += SafeCheckUnits * count;
        }
    }
    Add<Us>(ParamKingDanger + std::min(units, KingDangerSize - 1), 1);
}

// Passed pawns whose way to the last rank is empty, and those whose way the enemy does not
// guard either.
template <bool Tracing>
template <int Us>
void ModernScorer<Tracing>::PassedPaths() {
    constexpr int Them = Us ^ 1;
    if (passers[Us] == 0)
        return;
    const uint64_t guarded = attacked[Them];
    for (uint64_t b = passers[Us]; b != 0; b &= b - 1) {
        const int sq = __builtin_ctzll(b);
        const int rank = RelativeRank(Us, sq);
        bool empty = true, unguarded = true;
        for (int t = sq + Forward(Us); t >= 0 && t < 64; t += Forward(Us)) {
            empty = empty && pos.SquareColor[t] == NoColor;
            unguarded = unguarded && !(guarded & Bit(t));
        }
        if (empty) {
            Add<Us>(ParamPasserFreePath + rank, 1);
            if (unguarded)
                Add<Us>(ParamPasserSafePath + rank, 1);
        }
    }
}

// The pieces of Us attacked by lesser enemy pieces, and those attacked and not defended.
template <bool Tracing>
template <int Us>
void ModernScorer<Tracing>::Threats() {
    constexpr int Them = Us ^ 1;
    auto hanging = [&](int sq) { return (attacked[Them] & ~attacked[Us] & Bit(sq)) != 0; };
    for (int i = pos.PieceLast[Us]; i >= 1; --i) {
        const int sq = pos.PieceList[Us][i];
        const int kind = pos.Board[sq];
        if (pawnAttacks[Them] & Bit(sq))
            Add<Us>(ParamPawnThreat + kind - Knight, 1);
        else if (kind >= Rook && ((reach[Them][0] | reach[Them][1]) & Bit(sq)))
            Add<Us>(ParamMinorThreat + kind - Rook, 1);
        else if (kind == Queen && (reach[Them][2] & Bit(sq)))
            Add<Us>(ParamRookThreatQueen, 1);
        if (hanging(sq))
            Add<Us>(ParamHanging + kind - Pawn, 1);
    }
    const int hangingPawns = Count(pawns[Us] & attacked[Them] & ~attacked[Us]);
    if (hangingPawns > 0)
        Add<Us>(ParamHanging, hangingPawns);
}

template <bool Tracing>
int ModernScorer<Tracing>::Score(int side) {
    PawnStructure();
    Material<White>();
    Material<Black>();
    Passers<White>();
    Passers<Black>();
    King<White>();
    King<Black>();
    Pieces<White>();
    Pieces<Black>();
    FindAttackedSquares();
    Threats<White>();
    Threats<Black>();
    KingDanger<White>();
    KingDanger<Black>();
    PassedPaths<White>();
    PassedPaths<Black>();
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
    const int scale = EndgameScale(egTotal > 0 ? White : Black);
    if constexpr (Tracing) {
        for (int p = 0; p < ModernParamCount; ++p)
            trace->count[p] *= ModernGroupWeight(ParamGroup[p]);
        trace->phase = phase;
        trace->scale = scale;
    }
    const int64_t blend =
        int64_t{mgTotal} * phase * FullScale + int64_t{egTotal} * (FullPhase - phase) * scale;
    const int white = static_cast<int>(blend / (100 * FullPhase * FullScale));
    return side == White ? white : -white;
}

// How much of the endgame values count when strong is ahead: half with only bishops of
// opposite shades and pawns left, none when strong has no pawns and only a minor piece, and a
// quarter when strong has no pawns and at most a minor piece more than the other side.
template <bool Tracing>
int ModernScorer<Tracing>::EndgameScale(int strong) const {
    const int weak = strong ^ 1;
    auto pieces = [&](int c) {
        return 3 * (pos.PieceCount[c][Knight] + pos.PieceCount[c][Bishop])
               + 5 * pos.PieceCount[c][Rook] + 9 * pos.PieceCount[c][Queen];
    };
    if (pos.PawnCount[strong] == 0) {
        if (pieces(strong) <= 3)
            return 0;
        if (pieces(strong) - pieces(weak) <= 3)
            return FullScale / 4;
    }
    auto onlyBishop = [&](int c) {
        return pos.PieceCount[c][Bishop] == 1 && pos.PieceCount[c][Knight] == 0
               && pos.PieceCount[c][Rook] == 0 && pos.PieceCount[c][Queen] == 0;
    };
    if (onlyBishop(White) && onlyBishop(Black)) {
        int shade[2] = {0, 0};
        for (int c = White; c <= Black; ++c)
            for (int i = pos.PieceLast[c]; i >= 1; --i)
                if (pos.Board[pos.PieceList[c][i]] == Bishop)
                    shade[c] = SquareShade[pos.PieceList[c][i]];
        if (shade[White] != shade[Black])
            return FullScale / 2;
    }
    return FullScale;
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

int EvaluateModernPosition(const Position& pos, int side, ModernTrace* trace,
                           ModernPawnEntry* pawnCache) {
    if (trace != nullptr)
        return ModernScorer<true>(pos, trace, nullptr).Score(side);
    ModernPawnEntry* entry =
        pawnCache != nullptr ? &pawnCache[pos.PawnKey & (ModernPawnCacheSize - 1)] : nullptr;
    return ModernScorer<false>(pos, nullptr, entry).Score(side);
}

double TracedScore(const ModernTrace& trace, const ParamPair* values) {
    double mg = 0, eg = 0;
    for (int p = 0; p < ModernParamCount; ++p) {
        if (trace.count[p] == 0)
            continue;
        mg += static_cast<double>(trace.count[p]) * values[p].mg;
        eg += static_cast<double>(trace.count[p]) * values[p].eg;
    }
    return (mg * trace.phase + eg * (FullPhase - trace.phase) * trace.scale / FullScale)
           / (100.0 * FullPhase);
}

int Evaluator::EvaluateModern(int side) {
    ModernCacheEntry& entry = ModernCache[pos.PositionKey & (ModernCacheSize - 1)];
    if (entry.lock == pos.PositionLock && entry.side == side)
        return entry.score;
    const int score = EvaluateModernPosition(pos, side, nullptr, ModernPawnCache);
    entry =
        ModernCacheEntry{pos.PositionLock, static_cast<int16_t>(score), static_cast<uint8_t>(side)};
    return score;
}

}  // namespace tarvix
