// The late endgame: king activity, pawn races, pawnless endings and recognised draws.
#include "eval/endgame.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "eval/flip.h"
#include "eval/kingsafety.h"
#include "position/position.h"

namespace tarvix {

namespace {

// No unstoppable passed pawn.
constexpr int NoPromotion = 20;
// What an unstoppable passed pawn, or a pawn majority a bare king cannot hold, is worth.
constexpr int RunawayBonus = 600;
constexpr int RaceBonus = 500;

constexpr BoardTable MirrorFiles(const BoardTable& t) {
    BoardTable mirrored{};
    for (int sq = 0; sq < 64; ++sq)
        mirrored[sq] = t[sq ^ 7];
    return mirrored;
}

// clang-format off
// Either king without pawns on the board: the centre is where it fights.
constexpr BoardTable PawnlessKingTable = FlipRanks({
     0,  6, 12, 18, 18, 12,  6,  0,  // rank 8
     6, 12, 18, 24, 24, 18, 12,  6,
    12, 18, 24, 30, 30, 24, 18, 12,
    18, 24, 30, 36, 36, 30, 24, 18,
    18, 24, 30, 36, 36, 30, 24, 18,
    12, 18, 24, 30, 30, 24, 18, 12,
     6, 12, 18, 24, 24, 18, 12,  6,
     0,  6, 12, 18, 18, 12,  6,  0,  // rank 1
});

// The bare king's square, for the side that mates it: the edge and above all the corners.
constexpr BoardTable BareKingTable = FlipRanks({
    75, 70, 65, 60, 60, 65, 70, 75,  // rank 8
    70, 50, 40, 30, 30, 40, 50, 70,
    65, 40, 30, 20, 20, 30, 40, 65,
    60, 30, 20, 10, 10, 20, 30, 60,
    60, 30, 20, 10, 10, 20, 30, 60,
    65, 40, 30, 20, 20, 30, 40, 65,
    70, 50, 40, 30, 30, 40, 50, 70,
    75, 70, 65, 60, 60, 65, 70, 75,  // rank 1
});

// The bare king's square against bishop and knight with the bishop on dark squares: only the
// corners of the bishop's shade (a1, h8) can be mated, so the king is driven towards them.
constexpr BoardTable BishopCornerDark = FlipRanks({
    -5, -4, -3, -2, 10, 20, 40, 90,  // rank 8
    -4, -3, -2, -1,  5, 10, 20, 40,
    -3, -2, -1, -2,  1,  5, 10, 20,
    -2, -1, -2, -3, -3,  1,  5, 10,
    10,  5,  1, -3, -3, -2, -1, -2,
    20, 10,  5,  1, -2, -1, -2, -3,
    40, 20, 10,  5, -1, -2, -3, -4,
    90, 40, 20, 10, -2, -3, -4, -5,  // rank 1
});
// clang-format on

// By the shade of the bishop (SquareShade): a light-squared bishop mates on a8 and h1.
constexpr BoardTable BishopCornerTable[2] = {MirrorFiles(BishopCornerDark), BishopCornerDark};

}  // namespace

// The colour with more material; black when both have the same.
int Evaluator::StrongerColor() const {
    return pos.Material[White] > pos.Material[Black] ? White : Black;
}

int Evaluator::KingSquare(int c) const {
    return pos.PieceList[c][0];
}

int Evaluator::PieceSquareOf(int c, int kind) const {
    for (int i = pos.PieceLast[c]; i >= 1; --i)
        if (pos.Board[pos.PieceList[c][i]] == kind)
            return pos.PieceList[c][i];
    return -1;
}

// Pawnless balances that cannot be won, or only with help; their 0 is not cached.
bool Evaluator::PawnlessDraw() const {
    const int s = StrongerColor();
    const int w = s ^ 1;
    if (pos.PieceLast[s] == 0)
        return true;  // both kings bare
    if (pos.PieceLast[w] == 0) {
        if (pos.PieceLast[s] == 2 && pos.PieceCount[s][Knight] == 2)
            return true;
        if (pos.PieceMaterial[s] < RookValue)
            return true;  // a single minor piece
        return pos.PieceLast[s] == 2 && pos.PieceCount[s][Bishop] == 2
               && SquareShade[pos.PieceList[s][1]] == SquareShade[pos.PieceList[s][2]];
    }
    if (pos.PieceMaterial[s] < RookValue && pos.PieceMaterial[w] < RookValue)
        return true;
    if (pos.PieceMaterial[s] == pos.PieceMaterial[w] && pos.PieceMaterial[s] <= QueenValue)
        return true;
    for (int c = White; c <= Black; ++c)
        if (pos.PieceMaterial[c] == 2 * KnightValue && pos.PieceMaterial[c ^ 1] <= RookValue)
            return true;
    return false;
}

// A position without pawns is the kings' fight: the bare king is driven to the edge, and a
// few balances the plain material count misjudges are corrected.
void Evaluator::EvaluatePawnless(int side) {
    const int s = StrongerColor();
    const int w = s ^ 1;
    const int kS = KingSquare(s);
    const int kW = KingSquare(w);
    if (pos.PieceLast[side] == 0 || pos.PieceLast[side ^ 1] == 0) {
        PositionalTotal[White] = PositionalTotal[Black] = 0;
        if (pos.PieceMaterial[s] == KnightValue + BishopValue)
            PositionalTotal[s] =
                static_cast<int16_t>(BishopKnightMate(kS, kW, PieceSquareOf(s, Bishop)));
        else
            PositionalTotal[s] = static_cast<int16_t>(BareKingDrive(kS, kW));
        return;
    }
    for (int c = White; c <= Black; ++c)
        PositionalTotal[c] = PawnlessKingTable[KingSquare(c)];
    if (pos.PieceMaterial[s] == RookValue
        && (pos.PieceMaterial[w] == KnightValue || pos.PieceMaterial[w] == BishopValue)) {
        // Rook against a minor piece is mostly a draw, unless the knight strays from its king.
        PositionalTotal[w] += 50;
        const int knight = PieceSquareOf(w, Knight);
        if (knight >= 0 && KingDistance[knight][kW] >= 4)
            PositionalTotal[w] -= 15 * KingDistance[knight][kW];
    } else if (pos.PieceMaterial[s] == QueenValue && pos.PieceMaterial[w] == RookValue) {
        PositionalTotal[s] -= 200;  // the rook holds out long
    } else if (pos.PieceMaterial[s] == KnightValue + RookValue
               && pos.PieceMaterial[w] == RookValue) {
        PositionalTotal[w] += 250;
    } else if (pos.PieceMaterial[s] == BishopValue + RookValue
               && pos.PieceMaterial[w] == RookValue) {
        PositionalTotal[w] += 150;
    }
}

int Evaluator::PawnlessEnding(int side) {
    if (PawnlessDraw())
        return 0;
    const int opp = side ^ 1;
    EvaluatePawnless(side);
    const int score =
        pos.Material[side] - pos.Material[opp] + PositionalTotal[side] - PositionalTotal[opp];
    StoreScore(score, ThreatQuiet);
    return score;
}

// Kings on the same wing beyond all pawns: each side is glad of the enemy king's distance to
// its own outermost pawn on that wing.
void Evaluator::KingsOutsidePawns() {
    const int wk = KingSquare(White);
    const int bk = KingSquare(Black);
    if (FileOf(wk) == FileOf(bk))
        return;
    const int lo = std::min(LeftmostPawnFile[White], LeftmostPawnFile[Black]);
    const int hi = std::max(RightmostPawnFile[White], RightmostPawnFile[Black]);
    const int8_t* edge;
    if (FileOf(wk) < lo && FileOf(bk) < lo)
        edge = LeftmostPawnFile;
    else if (FileOf(wk) > hi && FileOf(bk) > hi)
        edge = RightmostPawnFile;
    else
        return;
    PositionalTotal[White] += 15 * TaxiDistance[bk][FrontPawnSquare(White, edge[White])];
    PositionalTotal[Black] += 15 * TaxiDistance[wk][FrontPawnSquare(Black, edge[Black])];
}

// Both sides have a passed pawn that no king catches: who queens first, and whether the first
// queen then stops the other pawn or checks the enemy king.
void Evaluator::PawnRace(int side) {
    int distance[2] = {PromotionDistance[White], PromotionDistance[Black]};
    distance[side] -= 1;
    if (distance[White] + 1 < distance[Black]) {
        PositionalTotal[White] += RaceBonus;
        return;
    }
    if (distance[Black] + 1 < distance[White]) {
        PositionalTotal[Black] += RaceBonus;
        return;
    }
    const int first = PromotionDistance[side] <= PromotionDistance[side ^ 1] ? side : side ^ 1;
    const int second = first ^ 1;

    // The test reads the board with the pawns gone and the first queen in place, on the board
    // and at the end of its side's piece list; the pawn attack counts stay as they are, so the
    // pawns still guard their squares.
    int8_t touched[4] = {PromotionSquare[White], PromotionSquare[Black], LastPassedSquare[White],
                         LastPassedSquare[Black]};
    uint8_t savedKind[4];
    uint8_t savedColor[4];
    for (int i = 0; i < 4; ++i) {
        savedKind[i] = pos.Board[touched[i]];
        savedColor[i] = pos.SquareColor[touched[i]];
    }
    // The square sets follow the board through the trial and are put back with it.
    uint64_t savedColorSquares[2], savedKindSquares[7];
    std::memcpy(savedColorSquares, pos.ColorSquares, sizeof(savedColorSquares));
    std::memcpy(savedKindSquares, pos.KindSquares, sizeof(savedKindSquares));
    auto clear = [this](int sq) {
        if (pos.SquareColor[sq] == NoColor)
            return;
        pos.ColorSquares[pos.SquareColor[sq]] &= ~(uint64_t{1} << sq);
        pos.KindSquares[pos.Board[sq]] &= ~(uint64_t{1} << sq);
    };
    for (int i = 2; i < 4; ++i) {
        clear(touched[i]);
        pos.Board[touched[i]] = NoPiece;
        pos.SquareColor[touched[i]] = NoColor;
    }
    clear(PromotionSquare[first]);
    pos.Board[PromotionSquare[first]] = Queen;
    pos.SquareColor[PromotionSquare[first]] = static_cast<uint8_t>(first);
    pos.ColorSquares[first] |= uint64_t{1} << PromotionSquare[first];
    pos.KindSquares[Queen] |= uint64_t{1} << PromotionSquare[first];
    pos.PieceList[first][++pos.PieceLast[first]] = PromotionSquare[first];

    if (pos.SquareAttacked(KingSquare(second), first)
        || (pos.SquareAttacked(PromotionSquare[second], first)
            && !pos.SquareAttacked(PromotionSquare[second], second)))
        PositionalTotal[first] += RaceBonus;

    pos.PieceLast[first] -= 1;
    for (int i = 3; i >= 0; --i) {
        pos.Board[touched[i]] = savedKind[i];
        pos.SquareColor[touched[i]] = savedColor[i];
    }
    std::memcpy(pos.ColorSquares, savedColorSquares, sizeof(savedColorSquares));
    std::memcpy(pos.KindSquares, savedKindSquares, sizeof(savedKindSquares));
    assert(pos.IsConsistent());
}

// Pawns near their own king and far from the enemy king; a protected passed pawn is worth a
// lot when no passer can run.
template <int Us>
void Evaluator::PawnKingDistances() {
    constexpr int Them = Us ^ 1;
    const int own = KingSquare(Us);
    const int enemy = KingSquare(Them);
    for (int i = 1; i <= pos.PawnCount[Us]; ++i) {
        const int sq = pos.PawnList[Us][i];
        PositionalTotal[Us] += 8 * (KingDistance[enemy][sq] - KingDistance[own][sq]);
        if ((PawnFileFlags[Us][FileOf(sq)] & PawnFlagPassed) != 0
            && pos.PawnAttackCount[Us][sq] > 0)
            PositionalTotal[Us] += 100;
    }
}

// At most one side has an unstoppable passer.
void Evaluator::PawnMajorityTerms() {
    if (PassedPawnFlags == 1 || PassedPawnFlags == 2)
        PositionalTotal[PassedPawnFlags == 1 ? White : Black] += 100;
    if (pos.Material[White] != pos.Material[Black])
        for (int c = White; c <= Black; ++c)
            for (int file = 0; file < 8; ++file)
                if (pos.PawnFileCount[c][file] > 0)
                    PositionalTotal[c] += 70;
    PawnKingDistances<White>();
    PawnKingDistances<Black>();
}

// One pawn each: a side whose king is farther from its own pawn than the enemy king is (a
// tempo counted for the side to move) loses the pawn.
void Evaluator::SinglePawnKingDistances(int side) {
    const int wk = KingSquare(White);
    const int bk = KingSquare(Black);
    const int wp = pos.PawnList[White][1];
    const int bp = pos.PawnList[Black][1];
    int dW = KingDistance[wk][wp];
    int dB = KingDistance[bk][wp];
    int eB = KingDistance[bk][bp];
    int eW = KingDistance[wk][bp];
    if (side == White) {
        dW -= 1;
        eW -= 1;
    } else {
        dB -= 1;
        eB -= 1;
    }
    if (dW > dB)
        PositionalTotal[White] -= 70;
    if (eB > eW)
        PositionalTotal[Black] -= 70;
}

template <int Us>
int Evaluator::KingPawnKing(int pawn) const {
    constexpr int Them = Us ^ 1;
    // Everything is read from Us's side of the board: Us promotes on the eighth rank.
    const int p = Relative<Us>(pawn);
    const int wk = Relative<Us>(KingSquare(Us));
    const int bk = Relative<Us>(KingSquare(Them));
    const bool usToMove = EvalSide == Us;
    const int r = RankOf(p);
    const int f = FileOf(p);
    const int q = MakeSquare(f, 7);

    if (f == 0 || f == 7) {
        // The defender reaching the corner, or shutting the attacker's king in front of its
        // pawn, draws.
        const int corner = q;
        const int inner = f == 0 ? 1 : 6;
        const int shut = f == 0 ? 2 : 5;
        if (KingDistance[bk][p + 8] <= 1 && KingDistance[wk][p] > 1)
            return 0;
        if ((FileOf(bk) == f || FileOf(bk) == inner) && RankOf(bk) > r)
            return 0;
        if (KingDistance[bk][corner] < KingDistance[wk][corner])
            return 0;
        if (FileOf(bk) == shut && RankOf(bk) > r)
            return 0;
        return 5 * (RankOf(wk) + 2 * r);
    }

    int v = 25 * r;
    if (RankOf(wk) == 5 && r == 4 && KingDistance[wk][p] == 1) {
        v += 300;  // king on the sixth beside or in front of its pawn on the fifth: a win
    } else {
        if (bk == wk + 16) {
            // Kings in opposition in front of the pawn: the attacker needs room in front.
            if (!((!usToMove && RankOf(wk) > r) || (usToMove && RankOf(wk) > r + 1)))
                v = 0;
        } else {
            if ((bk == wk + 15 || bk == wk + 17) && std::abs(FileOf(bk) - FileOf(wk)) == 1
                && !usToMove && RankOf(wk) == r + 1)
                v = 0;
            if (RankOf(wk) <= r && RankOf(bk) > r && KingDistance[wk][q] > 1)
                v = 0;  // the defender stands in front and the attacker's king is behind
        }
    }
    if (v > 0)
        v += 18 - TaxiDistance[wk][q];
    return v;
}

// Only one side has pawns.
int Evaluator::SingleSidePawns(int side) {
    const int s = StrongerColor();
    if (PromotionDistance[s] != NoPromotion) {
        PositionalTotal[s] += RunawayBonus;
    } else {
        PositionalTotal[White] = PositionalTotal[Black] = 0;
        const int file = FileOf(pos.PawnList[s][1]);
        if (pos.PawnCount[s] >= 2 && pos.PawnFileCount[s][file] != pos.PawnCount[s])
            PositionalTotal[s] = RunawayBonus;
        else
            PositionalTotal[s] =
                static_cast<int16_t>(EvaluateKingPawnKing(s, FrontPawnSquare(s, file)));
    }
    // The pawns are not counted: what they are worth is in the terms above.
    const int score = PositionalTotal[side] - PositionalTotal[side ^ 1];
    StoreScore(score, ThreatQuiet);
    return score;
}

int Evaluator::PawnEnding(int side) {
    const int opp = side ^ 1;
    if (PassedPawnFlags != 0) {
        EvaluateEndgamePassedPawns();
        for (int c = White; c <= Black; ++c)
            PositionalTotal[c] += PassedPawnScore[c];
    }
    if (pos.PawnCount[White] == 0 || pos.PawnCount[Black] == 0)
        return SingleSidePawns(side);

    for (int c = White; c <= Black; ++c)
        PositionalTotal[c] += EndgameKingTable[c][KingSquare(c)];
    KingsOutsidePawns();
    for (int c = White; c <= Black; ++c)
        if (PromotionDistance[c] != NoPromotion)
            PositionalTotal[c] += RunawayBonus;
    if (PromotionDistance[White] != NoPromotion && PromotionDistance[Black] != NoPromotion)
        PawnRace(side);
    else
        PawnMajorityTerms();
    if (pos.PawnCount[White] == 1 && pos.PawnCount[Black] == 1)
        SinglePawnKingDistances(side);

    const int score =
        pos.Material[side] - pos.Material[opp] + PositionalTotal[side] - PositionalTotal[opp];
    StoreScore(score, ThreatQuiet);
    return score;
}

// The drives below only add to the plain king-distance and corner scores, never take from
// them: a won ending with a pawn left must never score more than the same ending once the
// pawn is taken, or the engine keeps the pawn on the board and never mates.

int BareKingDrive(int kS, int kW) {
    // At 3 a step the queen or rook gave check after check from afar while its king stayed
    // where it was: each step the strong king comes nearer is worth 17 more, 20 in all.
    const int distance = KingDistance[kS][kW];
    return 3 * (70 - distance) + BareKingTable[kW] + 17 * (7 - distance);
}

int BishopKnightMate(int kS, int kW, int bishop) {
    // The corner table alone is nearly flat away from the mating corners, where the bare king
    // then stays for fifty moves. Each step nearer to the nearer mating corner is worth 40 more
    // (at most 7 steps). Steps are counted along files and ranks: counted as king moves, a step
    // off the edge towards the centre would bring the bare king nearer to the corner.
    const int near = SquareShade[bishop] == 1
                         ? std::min(TaxiDistance[kW][A1], TaxiDistance[kW][H8])
                         : std::min(TaxiDistance[kW][A8], TaxiDistance[kW][H1]);
    // A king kept on the edge is driven along it; each step nearer to it is worth 20 (at most 3).
    const int edge =
        std::min(std::min(FileOf(kW), 7 - FileOf(kW)), std::min(RankOf(kW), 7 - RankOf(kW)));
    // The strong king must come near to help: each step within seven and beyond two is worth 8.
    const int distance = KingDistance[kS][kW];
    return BishopCornerTable[SquareShade[bishop]][kW] - distance + 40 * (7 - near) + 20 * (3 - edge)
           + 8 * (5 - std::max(distance - 2, 0));
}

int Evaluator::EvaluateKingPawnKing(int c, int p) const {
    return c == White ? KingPawnKing<White>(p) : KingPawnKing<Black>(p);
}

int Evaluator::EvaluateLateEndgame(int side, int kind, int alpha, int beta) {
    for (int c = White; c <= Black; ++c) {
        PositionalTotal[c] = MaterialAdjust[c];
        HangingPieceCount[c] = 0;
        HangingPawnCount[c] = 0;
        PasserDangerCount[c] = 0;
        KingThreatCount[c] = 0;
        KingZoneSize[c] = 0;
        PieceScore[c] = 0;
        KingSafetyScore[c] = 0;
        TacticsScore[c] = 0;
    }
    // The root side is urged on a little: a draw by shuffling is not what it plays for.
    PositionalTotal[RootSide] -= pos.PieceMaterial[RootSide] == RookValue ? 20 : 15;

    if (pos.PawnCount[White] == 0 && pos.PawnCount[Black] == 0)
        return PawnlessEnding(side);

    PromotionDistance[White] = PromotionDistance[Black] = NoPromotion;
    EvaluatePawnStructure();
    for (int c = White; c <= Black; ++c)
        PositionalTotal[c] += PawnStructureScore[c];
    if (pos.PieceLast[White] == 0 && pos.PieceLast[Black] == 0)
        return PawnEnding(side);
    return EvaluatePieceEnding(side, kind, alpha, beta);
}

}  // namespace tarvix
