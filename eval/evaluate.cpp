// The static evaluation: material and phase, the material and development adjustments, the
// score cache, the lazy exits, the order of the term groups, their weights and the threat code.
#include "eval/evaluate.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "eval/eval.h"
#include "position/position.h"

namespace tarvix {

namespace {

constexpr int TempoBonus = 5;
constexpr int LazyMargin = 250;

// What a passed pawn may still be worth, by the relative rank of the front pawn on its file:
// the lazy exits widen their margin by it.
constexpr int LazyPasserValue[8] = {0, 30, 30, 60, 120, 200, 300, 0};

constexpr int RelativeSquare(int side, int sq) {
    return side == White ? sq : sq ^ 56;
}

int PhaseOf(int totalPieceMaterial) {
    if (totalPieceMaterial >= 5301)
        return 0;
    if (totalPieceMaterial >= 4200)
        return 1;
    if (totalPieceMaterial >= 1770)
        return 2;
    return 3;
}

}  // namespace

void Evaluator::ResetWorkspace(int side) {
    for (int c = White; c <= Black; ++c) {
        MaterialAdjust[c] = c == side ? TempoBonus : 0;
        PositionalTotal[c] = 0;
        PawnStructureScore[c] = 0;
        PassedPawnScore[c] = 0;
        MobilityScore[c] = 0;
        PieceScore[c] = 0;
        TacticsScore[c] = 0;
        KingSafetyScore[c] = 0;
        KingSafetyEstimate[c] = 0;
        HangingPieceCount[c] = 0;
        HangingPawnCount[c] = 0;
        QueenThreatened[c] = 0;
        KingThreatCount[c] = 0;
        PasserDangerCount[c] = 0;
        DarkSquarePawnCount[c] = 0;
        LeftmostPawnFile[c] = -1;
        RightmostPawnFile[c] = -1;
        KingZoneSize[c] = 0;
        KingAttackUnits[c] = 0;
        SafeKnightCheck[c] = 0;
        LightBishop[c] = 0;
        DarkBishop[c] = 0;
        QueenBishopBattery[c] = -1;
        FileBattery[c] = 0;
        QueenLeadsBattery[c] = 0;
        HeavyOnSeventh[c] = 0;
        RookFile[c] = -1;
    }
    PassedPawnFlags = 0;
}

bool Evaluator::HasQueenNow(int side) const {
    return pos.PieceCount[side][Queen] > 0;
}

// Terms for the side ahead in material: it wants pawns left and pieces to trade; a root side
// that is behind is told so more strongly the less it has to fight with.
void Evaluator::MaterialAdvantageTerms() {
    const int strong = pos.Material[White] >= pos.Material[Black] ? White : Black;
    const int weak = strong ^ 1;
    const int gap = pos.Material[strong] - pos.Material[weak];
    if (gap <= 60)
        return;
    if (pos.PawnCount[strong] < 5)
        MaterialAdjust[weak] += 7 * (6 - pos.PawnCount[strong]);
    else if (pos.PawnCount[strong] > pos.PawnCount[weak])
        MaterialAdjust[strong] += 25;
    if (gap > 170)
        MaterialAdjust[strong] += std::min(20, (3320 - pos.PieceMaterial[weak]) / 40);
    if (weak == RootSide) {
        MaterialAdjust[weak] -= 30;
        if (!HasQueenNow(weak))
            MaterialAdjust[weak] -= gap > 260 ? 65 : gap > 160 ? 40 : 20;
    }
}

// The root side pays for piece material given away since the root, and for lacking a queen.
void Evaluator::RootSideTerms() {
    const int root = RootSide;
    const int lost = RootPieceMaterial[root] - pos.PieceMaterial[root];
    if (lost > 0)
        MaterialAdjust[root] -= lost / (RootLosing ? 40 : 80);
    if (!HasQueenNow(root))
        MaterialAdjust[root] -= 15;
}

// Unequal piece material, and the bishops' worth before the late endgame.
void Evaluator::ImbalanceTerms() {
    const int root = RootSide;
    const int d = std::abs(pos.PieceMaterial[White] - pos.PieceMaterial[Black]);
    if (d != 0) {
        const int more = pos.PieceMaterial[White] > pos.PieceMaterial[Black] ? White : Black;
        if (d > 300)
            MaterialAdjust[more] += 90;
        else if (d >= 101 && d <= 139)
            MaterialAdjust[more ^ 1] -= 95;  // two minor pieces against a rook
        if (pos.PieceMaterial[root] + 51 < pos.PieceMaterial[root ^ 1])
            MaterialAdjust[root] -= d > 300 ? 80 : d > 200 ? 60 : 30;
    }
    const int perBishop = Phase < 2 ? 25 : 15;
    for (int c = White; c <= Black; ++c)
        MaterialAdjust[c] += perBishop * pos.PieceCount[c][Bishop];
}

// A hole in front of the castled king: nothing when the second-rank square holds a pawn of
// either colour, a little when the third-rank square does, more when neither does.
int Evaluator::PawnHolePenalty(int second, int third) const {
    if (pos.Board[second] == Pawn)
        return 0;
    return pos.Board[third] == Pawn ? -2 : -8;
}

// A side that could still castle at the root is urged to do it, and to keep the squares it
// castles to and the pawns in front of them ready.
template <int Us>
void Evaluator::CastlingReadiness() {
    constexpr int Them = Us ^ 1;
    if (pos.CastleDone[Us] != 0 || CastleReadyAtRoot[Us] == 0 || !HasQueenNow(Them))
        return;
    auto rel = [](int sq) { return RelativeSquare(Us, sq); };
    int adjust;
    if (pos.SquareMoveCount[rel(E1)] != 0) {
        adjust = -60;
    } else if (pos.SquareMoveCount[rel(H1)] == 0) {
        adjust = -5;
        if (pos.Board[rel(F1)] != NoPiece)
            adjust -= 4;
        if (pos.Board[rel(G1)] != NoPiece)
            adjust -= 4;
        adjust += PawnHolePenalty(rel(H2), rel(H3)) + PawnHolePenalty(rel(G2), rel(G3));
    } else if (pos.SquareMoveCount[rel(A1)] != 0) {
        adjust = -60;
    } else {
        adjust = -30;
        for (int file = 0; file < 3; ++file)
            adjust += PawnHolePenalty(rel(A2) + file, rel(A3) + file);
    }
    MaterialAdjust[Us] += adjust;
}

// Minor pieces still at home, an early queen and blocked centre pawns, in the opening.
template <int Us>
void Evaluator::Development() {
    auto rel = [](int sq) { return RelativeSquare(Us, sq); };
    const int n = 1 + (pos.Board[rel(B1)] == Knight) + (pos.Board[rel(C1)] == Bishop)
                  + (pos.Board[rel(F1)] == Bishop) + (pos.Board[rel(G1)] == Knight);
    int adjust = -(n + 3) * n;
    if (pos.SquareMoveCount[rel(D1)] != 0 || pos.Board[rel(D1)] != Queen)
        adjust -= 5 * n;
    const bool e2Pawn = pos.Board[rel(E2)] == Pawn;
    const bool d2Pawn = pos.Board[rel(D2)] == Pawn;
    if ((e2Pawn && pos.Board[rel(E3)] != NoPiece) || (d2Pawn && pos.Board[rel(D3)] != NoPiece))
        adjust -= 25;
    if (e2Pawn)
        adjust -= 8;
    if (pos.Board[rel(E3)] == Pawn)
        adjust -= 4;
    if (d2Pawn)
        adjust -= 7;
    if (pos.Board[rel(D3)] == Pawn)
        adjust -= 3;
    MaterialAdjust[Us] += adjust;
}

void Evaluator::ComputeMaterialAdjust() {
    MaterialAdvantageTerms();
    RootSideTerms();
    if (Phase < 3)
        ImbalanceTerms();
    for (int c = White; c <= Black; ++c)
        if (pos.PieceCount[c][Bishop] >= 2)
            MaterialAdjust[c] += 30;
    CastlingReadiness<White>();
    CastlingReadiness<Black>();
    if (Phase == 0) {
        Development<White>();
        Development<Black>();
    }
}

// Side to move in bit 0; bits 2 and 3 white's kingside and queenside readiness (king and that
// rook unmoved), bits 4 and 5 black's. At most 61, so never the empty mark 255.
uint8_t Evaluator::BuildKeyByte(int side) const {
    int key = side;
    for (int c = White; c <= Black; ++c) {
        if (pos.SquareMoveCount[KingHome[c]] != 0)
            continue;
        const int shift = c == White ? 2 : 4;
        if (pos.SquareMoveCount[RelativeSquare(c, H1)] == 0)
            key |= 1 << shift;
        if (pos.SquareMoveCount[RelativeSquare(c, A1)] == 0)
            key |= 2 << shift;
    }
    return static_cast<uint8_t>(key);
}

bool Evaluator::FileHasPasser(int owner, int file) const {
    return (PawnFileFlags[owner][file] & PawnFlagPassed) != 0;
}

// The threat code of a full evaluation, with the penalty for own hanging pieces.
int Evaluator::ThreatCodeAndPenalty(int side, int kind) {
    const int opp = side ^ 1;
    const int hanging = HangingPieceCount[side];
    int code;
    if (hanging == 0 && KingThreatCount[side] == 0) {
        if (PasserDangerCount[side] > 1) {
            code = ThreatSeveral;
        } else if (HangingPawnCount[side] > 0 && HangingPawnCount[side] > HangingPawnCount[opp]
                   && HangingPieceCount[opp] == 0) {
            PositionalTotal[side] -= 5;
            code = ThreatHangingPawns;
        } else {
            code = ThreatQuiet;
        }
    } else {
        if (QueenThreatened[side] != 0)
            code = ThreatQueen;
        else if (QueenThreatened[opp] == 0 && HangingPieceCount[opp] == 0)
            code = ThreatEnPrise;
        else
            code = ThreatQuiet;
        if (KingThreatCount[side] != 0)
            code = ThreatKing;
        else if (hanging > 1 || PasserDangerCount[side] != 0)
            code = ThreatSeveral;
    }
    if (hanging > 0) {
        PositionalTotal[side] -= 10;
        // Quiescence cannot answer the threats, so it pays for them in full.
        if (kind != ThreatAwareCall)
            PositionalTotal[side] -= hanging == 1 ? 8 : hanging == 2 ? 64 : 128;
    }
    if (code < ThreatHangingPawns && (HangingPieceCount[opp] != 0 || KingThreatCount[opp] != 0))
        code = ThreatOpponentOnly;
    return code;
}

// Phases 0 to 2 after a cache miss: pawn structure, the lazy exits, then every term group.
int Evaluator::EvaluateMiddlegame(int side, int kind, int alpha, int beta, int balance) {
    const int opp = side ^ 1;
    EvaluatePawnStructure();

    // Before the second iteration the window means nothing yet.
    if (Iteration >= 2) {
        int lazy = balance + (PawnStructureScore[side] - PawnStructureScore[opp])
                   + (MaterialAdjust[side] - MaterialAdjust[opp]);
        if (lazy - LazyMargin > beta || lazy + LazyMargin < alpha) {
            EstimateKingSafety();
            lazy += KingSafetyEstimate[side] - KingSafetyEstimate[opp];
            int margin = LazyMargin;
            if (lazy - margin > beta) {
                // The opponent's passed pawns may yet pull the score back under beta.
                for (int file = 0; file < 8 && lazy - margin > beta; ++file)
                    if (FileHasPasser(opp, file))
                        margin += PasserLazyValue(opp, file);
                if (lazy - margin > beta) {
                    if (kind != ThreatAwareCall) {
                        EvalExit = ExitLazy;
                        return lazy;
                    }
                    ThreatCode = static_cast<uint8_t>(ThreatCheck(side, lazy - margin - beta));
                    if (ThreatCode == ThreatQuiet) {
                        EvalExit = ExitLazy;
                        return lazy;
                    }
                }
            } else if (lazy + margin < alpha) {
                for (int file = 0; file < 8 && lazy + margin < alpha; ++file)
                    if (FileHasPasser(side, file))
                        margin += PasserLazyValue(side, file);
                if (lazy + margin < alpha) {
                    EvalExit = ExitLazy;
                    return lazy;
                }
            }
        }
    }

    EvalExit = ExitFull;
    BuildKingZones();
    BuildAttackMap(side);
    BuildAttackMap(opp);
    if (PassedPawnFlags != 0)
        EvaluatePassedPawns();
    EvaluatePawnTerms(White);
    EvaluatePawnTerms(Black);
    EvaluatePieces(White);
    EvaluatePieces(Black);
    KingSafetyScore[White] = static_cast<int16_t>(std::min(KingSafety(White), 0));
    KingSafetyScore[Black] = static_cast<int16_t>(std::min(KingSafety(Black), 0));

    // The passed-pawn weight is applied where the passed pawns are scored.
    ApplyWeight(PawnStructureScore, PawnStructureWeight);
    ApplyWeight(KingSafetyScore, KingSafetyWeight);
    ApplyWeight(PieceScore, PiecesWeight);
    ApplyWeight(MobilityScore, MobilityWeight);
    ApplyWeight(TacticsScore, TacticsWeight);

    for (int c = White; c <= Black; ++c)
        PositionalTotal[c] += KingSafetyScore[c] + TacticsScore[c] + PieceScore[c]
                              + MobilityScore[c] + PawnStructureScore[c] + PassedPawnScore[c];

    ThreatCode = static_cast<uint8_t>(ThreatCodeAndPenalty(side, kind));

    // The cache keeps the score without MaterialAdjust, which depends on the root context and
    // is added afresh on every hit.
    StoreScore(balance + PositionalTotal[side] - PositionalTotal[opp], ThreatCode);
    return balance + (MaterialAdjust[side] - MaterialAdjust[opp])
           + (PositionalTotal[side] - PositionalTotal[opp]);
}

int Evaluator::Evaluate(int side, int kind, int alpha, int beta) {
    const int opp = side ^ 1;
    const int balance = pos.Material[side] - pos.Material[opp];
    MaterialAtPly[pos.Ply] = static_cast<int16_t>(balance);
    TotalPieceMaterial = static_cast<int16_t>(pos.PieceMaterial[White] + pos.PieceMaterial[Black]);
    Phase = static_cast<uint8_t>(PhaseOf(TotalPieceMaterial));
    ThreatCode = ThreatQuiet;
    EvalSide = static_cast<uint8_t>(side);
    EvalExit = ExitKnowledgeOff;

    if ((KnowledgeOff & 1) != 0)
        return balance;
    if (ModernProfile != 0)
        return EvaluateModern(side);

    ResetWorkspace(side);
    ComputeMaterialAdjust();

    assert(ScoreTable != nullptr && ScoreTableSize > 0);
    ScoreSlot = pos.PositionKey % ScoreTableSize;
    ScoreKeyByte = BuildKeyByte(side);
    const ScoreEntry& entry = ScoreTable[ScoreSlot];
    if (entry.keyByte == ScoreKeyByte && entry.lock == pos.PositionLock) {
        // A late-endgame entry is complete; elsewhere the root-dependent adjustments are not
        // stored and are added afresh.
        int result = entry.score;
        if (Phase != 3)
            result += MaterialAdjust[side] - MaterialAdjust[opp];
        ThreatCode = entry.threat;
        // A pawn-level threat does not matter when the score clears beta by a pawn anyway.
        // No evaluation produces code 40; the rule lets it lapse like the hanging-pawn code.
        if ((ThreatCode == ThreatHangingPawns || ThreatCode == 40) && result - 100 >= beta)
            ThreatCode = ThreatQuiet;
        EvalExit = ExitCache;
        return result;
    }

    if (Phase == 3) {
        EvalExit = ExitLateEndgame;
        return EvaluateLateEndgame(side, kind, alpha, beta);
    }
    return EvaluateMiddlegame(side, kind, alpha, beta, balance);
}

int Evaluator::PasserLazyValue(int owner, int file) const {
    const int rank = FrontPawnRank(owner, file);
    return LazyPasserValue[owner == White ? rank : 7 - rank];
}

int Evaluator::ThreatCheck(int side, int gap) const {
    const int opp = side ^ 1;
    if (gap > 300)
        gap = gap <= 500 ? 500 : 900;

    for (int i = pos.PieceLast[side]; i >= 1; --i) {
        const int sq = pos.PieceList[side][i];
        if (OrderValue[pos.Board[sq]] > gap && pos.WinnableValue(sq, opp) > 0)
            return ThreatEnPrise;
    }

    if (pos.PieceCount[opp][Queen] == 0 || pos.PieceLast[opp] <= 1)
        return ThreatQuiet;
    const int king = pos.PieceList[side][0];
    for (int i = pos.PieceLast[opp]; i >= 1; --i) {
        const int queen = pos.PieceList[opp][i];
        if (pos.Board[queen] != Queen)
            continue;
        const uint8_t* next = (*RayNextSquare)[Queen][queen];
        const uint8_t* nextDir = (*RayNextDirection)[Queen][queen];
        for (int s = next[queen]; s != queen;) {
            if (KingDistance[s][king] == 1 && pos.PawnAttackCount[side][s] == 0
                && pos.AttackerCount(s, side) < 2)
                return ThreatEnPrise;
            s = pos.SquareColor[s] == NoColor ? next[s] : nextDir[s];
        }
    }
    return ThreatQuiet;
}

void Evaluator::StoreScore(int score, int threat) {
    ScoreEntry& entry = ScoreTable[ScoreSlot];
    entry.lock = pos.PositionLock;
    entry.score = static_cast<int16_t>(score);
    entry.keyByte = ScoreKeyByte;
    entry.threat = static_cast<uint8_t>(threat);
}

}  // namespace tarvix
