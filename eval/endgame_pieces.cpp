// Late endgames with pieces: king placement, the material deficit, a lazy exit, simplified
// piece terms, king freedom, the threat code and the special endings.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "eval/eval.h"
#include "eval/evaluate.h"
#include "eval/kingsafety.h"
#include "eval/pieces.h"
#include "eval/reach.h"
#include "position/position.h"

namespace tarvix {

namespace {

constexpr int LazyMargin = 150;

// By the number of squares next to the king that it may step to: a king with no room is in
// danger of a mating net; 9 cannot occur.
constexpr int KingFreedomTable[10] = {-35, -15, -5, 2, 5, 10, 10, 10, 10, 0};

// How far a king stands from the centre: 30 on the edge, 15 and 5 on the next rings, 0 on the
// four centre squares.
constexpr std::array<int8_t, 64> KingEdgeTable = [] {
    std::array<int8_t, 64> t{};
    constexpr int8_t ByRing[4] = {30, 15, 5, 0};
    for (int sq = 0; sq < 64; ++sq) {
        const int file = FileOf(sq);
        const int rank = RankOf(sq);
        const int ring = std::min(std::min(file, 7 - file), std::min(rank, 7 - rank));
        t[sq] = ByRing[ring];
    }
    return t;
}();

bool IsRookFile(int sq) {
    return FileOf(sq) == 0 || FileOf(sq) == 7;
}

// The square where a pawn of colour on sq promotes.
int PromotionSquareOf(int colour, int sq) {
    return colour == White ? MakeSquare(FileOf(sq), 7) : MakeSquare(FileOf(sq), 0);
}

// The next square on the pawn's way forward.
int Ahead(int colour, int sq) {
    return colour == White ? sq + 8 : sq - 8;
}

}  // namespace

// Widens margin by the passed pawns of owner, file by file, until done says the score may reach
// the window; a pawn that the enemy king catches, or that faces three or more pieces, counts
// half as much. Returns the margin.
template <typename Done>
int Evaluator::WidenByPassers(int owner, int margin, Done done) const {
    const int defender = owner ^ 1;
    for (int file = 0; file < 8 && !done(margin); ++file) {
        if ((PawnFileFlags[owner][file] & PawnFlagPassed) == 0)
            continue;
        const int value = PasserLazyValue(owner, file);
        const bool held =
            pos.PieceLast[defender] >= 3 || PasserCaught(FrontPawnSquare(owner, file), owner) != 0;
        margin += (held ? 2 : 4) * value;
    }
    return margin;
}

// Returns true when the lazy exit answers; the score is then in lazyScore.
bool Evaluator::LazyExit(int side, int kind, int alpha, int beta, int& lazyScore) {
    const int opp = side ^ 1;
    if (!((pos.PieceMaterial[White] > RookValue || pos.PieceMaterial[Black] > RookValue)
          && pos.PieceMaterial[White] + pos.PieceMaterial[Black] > QueenValue))
        return false;
    const int lazy = pos.Material[side] - pos.Material[opp]
                     + (PawnStructureScore[side] - PawnStructureScore[opp])
                     + (PositionalTotal[side] - PositionalTotal[opp]);
    lazyScore = lazy;
    if (lazy - LazyMargin > beta) {
        int margin = LazyMargin;
        if (PassedPawnFlags != 0)
            margin = WidenByPassers(opp, margin, [&](int m) { return lazy - m <= beta; });
        if (lazy - margin <= beta)
            return false;
        if (kind != ThreatAwareCall)
            return true;
        ThreatCode = static_cast<uint8_t>(ThreatCheck(side, lazy - margin - beta));
        return ThreatCode == ThreatQuiet;
    }
    if (lazy + LazyMargin < alpha) {
        int margin = LazyMargin;
        if (PassedPawnFlags != 0)
            margin = WidenByPassers(side, margin, [&](int m) { return lazy + m >= alpha; });
        return lazy + margin < alpha;
    }
    return false;
}

// The side with less piece material is penalised for it, the more so when the other side has
// pawns left to win with.
void Evaluator::DeficitPenalty() {
    const int deficit = std::abs(pos.PieceMaterial[White] - pos.PieceMaterial[Black]);
    if (deficit <= 90)
        return;
    const int less = pos.PieceMaterial[White] < pos.PieceMaterial[Black] ? White : Black;
    const int more = less ^ 1;
    // A deficit from 130 to 150 costs nothing here; only the pawn share below applies.
    if (deficit < 130)
        PositionalTotal[less] -= 75;
    else if (deficit > 150 && deficit <= 250)
        PositionalTotal[less] -= 70;
    else if (deficit > 250)
        PositionalTotal[less] -= 120;
    if (pos.PawnCount[more] >= 2 || (pos.PawnCount[more] == 1 && pos.PawnCount[less] == 0))
        PositionalTotal[less] -= deficit / 6;
}

template <int Us>
void Evaluator::PieceTerms() {
    for (int i = pos.PieceLast[Us]; i >= 1; --i) {
        const int sq = pos.PieceList[Us][i];
        const int kind = pos.Board[sq];
        int score;
        if (kind == Knight)
            score = EndgameKnightEval<Us>(sq);
        else if (kind == Bishop)
            score = EndgameBishopEval<Us>(sq);
        else if (kind == Rook)
            score = EndgameRookEval<Us>(sq);
        else
            continue;  // queens have no late-endgame terms
        PositionalTotal[Us] += score + PieceSafety(sq, kind);
    }
}

// Squares next to the king that no enemy piece or pawn attacks and no own man occupies.
template <int Us>
void Evaluator::KingFreedom() {
    constexpr int Them = Us ^ 1;
    int free = 0;
    for (int i = 1; i <= KingZoneSize[Us]; ++i) {
        const int z = KingZone[Us][i];
        if (AttackMap[Them][z] == 0 && pos.PawnAttackCount[Them][z] == 0
            && pos.SquareColor[z] != Us)
            ++free;
    }
    PositionalTotal[Us] += KingFreedomTable[free];
    KingSafetyScore[Us] =
        static_cast<int16_t>(EndgameKingTable[Us][pos.PieceList[Us][0]] + KingFreedomTable[free]);
}

// The threat code, with the hanging penalties of a quiescence call, which cannot answer them.
int Evaluator::EndgameThreatCode(int side, int kind, int balance) {
    const int hanging = HangingPieceCount[side];
    if (hanging > 0) {
        if (kind != ThreatAwareCall)
            PositionalTotal[side] -= 5 + (hanging == 1 ? 16 : hanging == 2 ? 64 : 128);
        return hanging > 1 || PasserDangerCount[side] != 0 ? ThreatSeveral : ThreatEnPrise;
    }
    if (PasserDangerCount[side] > 1)
        return ThreatSeveral;
    if (HangingPawnCount[side] > 0 && balance > -50 && balance < 150) {
        PositionalTotal[side] -= 5;
        return ThreatHangingPawns;
    }
    return ThreatQuiet;
}

// A special ending as PieceEndingScore sees it, with the score for side that its rules adjust.
struct Evaluator::Ending {
    Evaluator& ev;
    int side;
    int strong;  // S: more material, black when equal
    int weak;
    int strongKing;
    int weakKing;
    int score;

    void Recompute() {
        score = ev.pos.Material[side] - ev.pos.Material[side ^ 1] + ev.PositionalTotal[side]
                - ev.PositionalTotal[side ^ 1];
    }
    void Draw() {
        ev.PositionalTotal[White] = ev.PositionalTotal[Black] = 0;
        score = 0;
    }
    // The score as the strong side sees it.
    int StrongView() const { return side == strong ? score : -score; }
};

// The only piece of colour (entry 1 of its list).
int Evaluator::OnlyPiece(int colour) const {
    return pos.PieceList[colour][1];
}

// The most advanced pawn of colour on the file of the first pawn in its list.
int Evaluator::LeadPawn(int colour) const {
    return FrontPawnSquare(colour, FileOf(pos.PawnList[colour][1]));
}

bool Evaluator::PawnsOnOneFile(int colour) const {
    return pos.PawnFileCount[colour][FileOf(pos.PawnList[colour][1])] == pos.PawnCount[colour];
}

// Bishop and pawns against pawns alone.
void Evaluator::BishopAgainstPawns(Ending& e) {
    const int s = e.strong;
    e.Recompute();
    if (pos.PawnCount[s] >= 2 && pos.PawnCount[e.weak] <= pos.PawnCount[s] + 2
        && !PawnsOnOneFile(s)) {
        PositionalTotal[s] += 200;
        e.Recompute();
        return;
    }
    const int pawn = LeadPawn(s);
    if (!IsRookFile(pawn))
        return;
    const int queening = PromotionSquareOf(s, pawn);
    if (SquareShade[queening] == SquareShade[OnlyPiece(s)]) {
        if (pos.PawnCount[e.weak] == 0) {
            PositionalTotal[s] += 200;
            e.Recompute();
        }
        return;
    }
    // The wrong bishop: the defending king only has to reach the pawn's path.
    for (int sq = Ahead(s, pawn);; sq = Ahead(s, sq)) {
        const int toWeak = KingDistance[sq][e.weakKing];
        bool held = toWeak <= 1;
        // With black the stronger side, a white king next to the path holds it only where the
        // black king does not guard the square as well.
        if (s == Black)
            held = toWeak == 0 || (toWeak == 1 && KingDistance[sq][e.strongKing] != 1);
        if (held) {
            e.Draw();
            return;
        }
        if (sq == queening)
            break;
    }
    e.score >>= 1;
}

// Rook against a minor piece without pawns: only the defending king's distance from the centre
// and from the attacking king count.
void Evaluator::RookAgainstMinor(Ending& e) {
    PositionalTotal[e.strong] = static_cast<int16_t>(KingEdgeTable[e.weakKing] + 10
                                                     - KingDistance[e.strongKing][e.weakKing]);
    PositionalTotal[e.weak] = 0;
    e.Recompute();
}

// Bishops of opposite colours: drawish, and a blockade on the defender's colour holds.
void Evaluator::OppositeBishops(Ending& e) {
    const int s = e.strong;
    const int w = e.weak;
    e.Recompute();
    if (std::abs(pos.Material[e.side] - pos.Material[e.side ^ 1]) < 150)
        e.score >>= 1;
    else
        e.score = e.score * 75 / 100;

    const int defender = OnlyPiece(w);
    if (pos.PawnCount[s] == 1 && pos.PawnCount[w] == 0) {
        const int pawn = pos.PawnList[s][1];
        const bool rookPawn = IsRookFile(pawn);
        const int queening = PromotionSquareOf(s, pawn);
        for (int sq = Ahead(s, pawn);; sq = Ahead(s, sq)) {
            const bool bishopHolds = SquareShade[sq] == SquareShade[defender]
                                     && (AttackMap[w][sq] & AttackBishop) != 0
                                     && (KingDistance[defender][sq] > 1 || !rookPawn);
            const int toKing = KingDistance[sq][e.weakKing];
            if (bishopHolds || toKing == 0 || (rookPawn && toKing == 1)) {
                e.Draw();
                return;
            }
            if (sq == queening)
                return;
        }
    }

    if (pos.PawnCount[s] == 2 && pos.PawnCount[w] <= 1) {
        const int first = pos.PawnList[s][1];
        const int second = pos.PawnList[s][2];
        const int rookPawn = IsRookFile(first) ? first : IsRookFile(second) ? second : -1;
        if (rookPawn < 0)
            return;
        if (SquareShade[PromotionSquareOf(s, rookPawn)] == SquareShade[OnlyPiece(s)])
            return;
        auto blocked = [&](int pawn) {
            const int queening = PromotionSquareOf(s, pawn);
            for (int sq = Ahead(s, pawn);; sq = Ahead(s, sq)) {
                if (IsRookFile(pawn)) {
                    const int toKing = KingDistance[sq][e.weakKing];
                    if (toKing == 0 || (toKing == 1 && (AttackMap[s][sq] & AttackKing) == 0))
                        return true;
                } else if ((AttackMap[w][sq] & AttackBishop) != 0 || sq == defender) {
                    return true;
                }
                if (sq == queening)
                    return false;
            }
        };
        if (blocked(first) && blocked(second))
            e.Draw();
    }
}

// The safe squares the piece of kind on sq reaches, kept in SafeSquares for the piece-safety
// test; safeKind is the least enemy piece always worth going to.
template <int Us>
int Evaluator::SafeMoves(int kind, int sq, int safeKind) {
    int safe = 0;
    ForEachReach(kind, sq, [&](int t) {
        if (Classify<Us>(t, safeKind) == SafeTarget)
            ++safe;
    });
    SafeSquares[sq] = static_cast<uint8_t>(safe);
    return safe;
}

int Evaluator::PieceEndingScore(int side) {
    const int strong = pos.Material[White] > pos.Material[Black] ? White : Black;
    Ending e{
        *this, side, strong, strong ^ 1, pos.PieceList[strong][0], pos.PieceList[strong ^ 1][0], 0};
    const int s = e.strong;
    const int w = e.weak;

    if (pos.PieceMaterial[s] > 0 && pos.PieceMaterial[s] <= BishopValue && pos.PawnCount[s] == 0
        && pos.PawnCount[w] > 0) {
        // A lone minor piece cannot win against pawns.
        e.Recompute();
        if (e.StrongView() > 0)
            e.score = 0;
        return e.score;
    }
    if (pos.PieceMaterial[s] == BishopValue && pos.PieceCount[s][Bishop] == 1
        && pos.PieceMaterial[w] == 0 && pos.PawnCount[s] > 0) {
        BishopAgainstPawns(e);
        return e.score;
    }
    if (pos.PieceMaterial[s] == RookValue && pos.PieceMaterial[w] == RookValue) {
        EvaluateRookEnding(s, w, e.strongKing, e.weakKing);
        e.Recompute();
        return e.score;
    }
    for (int rookSide = White; rookSide <= Black; ++rookSide) {
        const int minorSide = rookSide ^ 1;
        if (pos.PieceMaterial[rookSide] == RookValue
            && (pos.PieceMaterial[minorSide] == KnightValue
                || pos.PieceMaterial[minorSide] == BishopValue)
            && pos.PawnCount[minorSide] == 0) {
            e.strong = rookSide;
            e.weak = minorSide;
            e.strongKing = pos.PieceList[rookSide][0];
            e.weakKing = pos.PieceList[minorSide][0];
            RookAgainstMinor(e);
            return e.score;
        }
    }
    if (pos.PieceMaterial[s] == BishopValue && pos.PieceMaterial[w] == BishopValue
        && pos.PieceCount[s][Bishop] == 1 && pos.PieceCount[w][Bishop] == 1
        && SquareShade[OnlyPiece(s)] != SquareShade[OnlyPiece(w)]) {
        OppositeBishops(e);
        return e.score;
    }
    e.Recompute();
    return e.score;
}

template <int Us>
int Evaluator::EndgameKnightEval(int sq) {
    int score = PinPenalty(sq);
    const int safe = SafeMoves<Us>(Knight, sq, Knight);
    if (safe == 0)
        score -= CornerSquare[sq] ? 15 + 110 : 15;
    else
        score += 4 * safe;
    return score + 3 * KnightTable[Us][sq] / 2;
}

template <int Us>
int Evaluator::EndgameBishopEval(int sq) {
    constexpr int Them = Us ^ 1;
    int score = PinPenalty(sq);
    const int safe = SafeMoves<Us>(Bishop, sq, Knight);
    score += 3 * BishopReachTable[std::min(safe, 10)] / 2 + 4 * safe;
    // Enemy pawns on the bishop's colour are targets, own ones are in its way.
    const bool dark = SquareShade[sq] != 0;
    const int own = dark ? DarkSquarePawnCount[Us] : pos.PawnCount[Us] - DarkSquarePawnCount[Us];
    const int enemy =
        dark ? DarkSquarePawnCount[Them] : pos.PawnCount[Them] - DarkSquarePawnCount[Them];
    return score + 3 * (2 * enemy - own);
}

template <int Us>
int Evaluator::EndgameRookEval(int sq) {
    constexpr int Them = Us ^ 1;
    const int rank = RelativeRank(Us, sq);
    const int file = FileOf(sq);
    int score = PinPenalty(sq);
    const int safe = SafeMoves<Us>(Rook, sq, Rook);
    score += safe == 0 ? -5 : 2 * safe;
    if (safe < 4)
        score += 4 * safe - 25;

    if (pos.PawnFileCount[Us][file] == 0) {
        if (pos.PawnFileCount[Them][file] == 0) {
            score += 6;
        } else {
            const int flags = PawnFileFlags[Them][file];
            const int front = FrontPawnSquare(Them, file);
            if ((flags & PawnFlagPassed) != 0) {
                score += rank < RelativeRank(Us, front) ? 4 : 6;
            } else if ((flags & PawnFlagUnprotected) != 0) {
                if ((AttackMap[Us][front] & AttackRook) != 0)
                    score += 10;
                if ((flags & PawnFlagsWeakened) != 0) {
                    score += 8;
                    if ((flags & PawnFlagBackwardTwice) != 0)
                        score += 7;
                }
            }
        }
    } else {
        const int flags = PawnFileFlags[Us][file];
        const int pawnRank = RelativeRank(Us, FrontPawnSquare(Us, file));
        if ((flags & PawnFlagPassed) != 0) {
            score += rank < pawnRank ? 14 : 4;
        } else if (rank < pawnRank) {
            if ((flags & PawnFlagFixed) != 0)
                score -= 6;
            score -= RookBehindPawnTable[pawnRank];
            if (pos.PawnCount[Us] > 5)
                score -= 4 * (pos.PawnCount[Us] - 5);
        }
    }

    if (rank == 6 && RelativeRank(Us, pos.PieceList[Them][0]) >= 6)
        score += 35;
    return score;
}

template int Evaluator::EndgameKnightEval<White>(int);
template int Evaluator::EndgameKnightEval<Black>(int);
template int Evaluator::EndgameBishopEval<White>(int);
template int Evaluator::EndgameBishopEval<Black>(int);
template int Evaluator::EndgameRookEval<White>(int);
template int Evaluator::EndgameRookEval<Black>(int);

void Evaluator::EvaluateRookEnding(int strong, int weak, int strongKing, int weakKing) {
    const int strongRook = OnlyPiece(strong);
    const int weakRook = OnlyPiece(weak);
    if (pos.PawnCount[strong] == pos.PawnCount[weak] + 1)
        PositionalTotal[weak] += 20;  // one pawn up with rooks is often not enough

    if (pos.PawnCount[weak] == 0) {
        if (pos.PawnCount[strong] == 1) {
            const int pawn = pos.PawnList[strong][1];
            const int rank = RelativeRank(strong, pawn);
            const int queening = PromotionSquareOf(strong, pawn);
            // The king positions decide this ending; what came before counts for little.
            PositionalTotal[White] = static_cast<int16_t>(PositionalTotal[White] >> 3);
            PositionalTotal[Black] = static_cast<int16_t>(PositionalTotal[Black] >> 3);
            PositionalTotal[strong] += 2 * (10 - TaxiDistance[strongKing][queening]);
            const int guard = KingDistance[weakKing][queening];
            if (guard > 1)
                PositionalTotal[weak] += 2 * guard - 20;
            if (RelativeRank(strong, weakKing) < rank)
                PositionalTotal[weak] -= 40;  // cut off behind the pawn
            PositionalTotal[weak] += KingDistance[strongKing][weakRook];
            const int rookRank = RelativeRank(strong, weakRook);
            if (guard <= 1) {
                // The defending rook on the third rank in front, or checking from behind.
                if ((rookRank == 5 && rank <= 4) || (rookRank <= 1 && rank >= 5))
                    PositionalTotal[weak] += 10;
            } else if (FileOf(weakRook) == FileOf(strongKing)) {
                PositionalTotal[weak] += 10;
            }
        }
        // A rook between the defending king and the pawns cuts the king off.
        const int kingFile = FileOf(weakKing);
        const int pawnFile = FileOf(pos.PawnList[strong][1]);
        const int gap = std::abs(kingFile - pawnFile);
        if (gap >= 2) {
            const int rookFile = FileOf(strongRook);
            if (rookFile > std::min(kingFile, pawnFile) && rookFile < std::max(kingFile, pawnFile))
                PositionalTotal[strong] += gap >= 3 ? 20 + 50 : 20;
            PositionalTotal[strong] += 5 * gap;
        }
        return;
    }

    if (PassedPawnFlags != 1 && PassedPawnFlags != 2)
        return;
    const int owner = PassedPawnFlags == 1 ? White : Black;
    int passerFile = 0;
    while (passerFile < 7 && (PawnFileFlags[owner][passerFile] & PawnFlagPassed) == 0)
        ++passerFile;
    const int enemyKing = pos.PieceList[owner ^ 1][0];
    const int kingFile = FileOf(enemyKing);
    const int rookFile = FileOf(OnlyPiece(owner));
    if (rookFile > std::min(kingFile, passerFile) && rookFile < std::max(kingFile, passerFile))
        PositionalTotal[owner] += 15 * std::abs(kingFile - passerFile);
    if (RelativeRank(owner, enemyKing) < RelativeRank(owner, FrontPawnSquare(owner, passerFile)))
        PositionalTotal[owner ^ 1] -= 20;  // the king stands behind the passer
}

int Evaluator::EvaluatePieceEnding(int side, int kind, int alpha, int beta) {
    const int opp = side ^ 1;
    const int balance = pos.Material[side] - pos.Material[opp];
    for (int c = White; c <= Black; ++c)
        PositionalTotal[c] += EndgameKingTable[c][pos.PieceList[c][0]];
    DeficitPenalty();

    int lazy = 0;
    if (LazyExit(side, kind, alpha, beta, lazy)) {
        EvalExit = ExitLazy;
        return lazy;
    }

    BuildKingZones();
    BuildAttackMap(side);
    BuildAttackMap(opp);
    if (PassedPawnFlags != 0)
        EvaluatePassedPawns();
    for (int c = White; c <= Black; ++c)
        PositionalTotal[c] += PassedPawnScore[c];

    EvaluateEndgamePawnTerms(White);
    EvaluateEndgamePawnTerms(Black);
    // The static structure is already in the total once; the dynamic terms come with it here.
    ApplyWeight(PawnStructureScore, PawnStructureWeight);
    for (int c = White; c <= Black; ++c)
        PositionalTotal[c] += PawnStructureScore[c];

    PieceTerms<White>();
    PieceTerms<Black>();
    KingFreedom<White>();
    KingFreedom<Black>();

    ApplyWeight(TacticsScore, TacticsWeight);
    for (int c = White; c <= Black; ++c)
        PositionalTotal[c] += TacticsScore[c];

    ThreatCode = static_cast<uint8_t>(EndgameThreatCode(side, kind, balance));
    const int score = PieceEndingScore(side);
    StoreScore(score, ThreatCode);
    return score;
}

}  // namespace tarvix
