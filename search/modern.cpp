// The search of the "modern" profile: a principal-variation search with a table of exact and
// bounded results, reverse futility, null-move pruning and razoring, internal iterative reduction,
// late move reductions that grow with depth and move number, late-move and futility pruning of
// quiet moves near the horizon, and a capture-only quiescence search that uses the table too. It
// shares the root loop, the clock, the reports and the tables with the classic search below
// which it is plugged in.
#include <cmath>

#include "eval/eval.h"
#include "eval/evaluate.h"
#include "position/position.h"
#include "position/square_sets.h"
#include "search/draw.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tbprobe.h"
#include "search/timectl.h"
#include "search/transtable.h"

namespace tarvix {

namespace {

constexpr int IllegalMove = -32767;
constexpr uint8_t LowerBound = 0;

// Ordering classes, above any history value.
constexpr int32_t TableMoveOrder = 40000000;
constexpr int32_t GoodCaptureOrder = 30000000;
constexpr int32_t Killer1Order = 20000003;
constexpr int32_t Killer2Order = 20000002;
constexpr int32_t CounterOrder = 20000001;
constexpr int32_t BadCaptureOrder = -30000000;

constexpr int HistoryLimit = 16384;

// Reductions in plies by depth and move number: slow growth in both, as the logarithms give.
struct ReductionTable {
    uint8_t plies[64][64];
    ReductionTable() {
        for (int d = 0; d < 64; ++d)
            for (int m = 0; m < 64; ++m)
                plies[d][m] = d == 0 || m == 0
                                  ? 0
                                  : static_cast<uint8_t>(0.75 + std::log(d) * std::log(m) / 2.25);
    }
};
const ReductionTable Reductions;

enum Gain { NoGain, RaisedAlpha, Cutoff };

// Takes a move's score into the node's best score and window.
Gain Improve(int v, int& best, int& alpha, int beta) {
    if (v > best)
        best = v;
    if (v <= alpha)
        return NoGain;
    if (v >= beta)
        return Cutoff;
    alpha = v;
    return RaisedAlpha;
}

int Plies(int depth) {
    return depth / 4;  // depth is counted in quarter plies
}

void AddHistory(int16_t& entry, int bonus) {
    // Gravity: the nearer the entry is to its limit, the less a bonus moves it.
    const int magnitude = bonus < 0 ? -bonus : bonus;
    entry = static_cast<int16_t>(entry + bonus - entry * magnitude / HistoryLimit);
}

constexpr int SeeKingValue = 20000;

int ExchangeValue(int kind) {
    return kind == King ? SeeKingValue : PieceValue[kind];
}

constexpr int CorrectionLimit = 200;  // centipawns, either way

// The static evaluation with what the searches found it to be off by in this pawn structure.
int CorrectedEval(int rawEval, int32_t correction) {
    const int v = rawEval + correction / SearchThread::CorrectionGrain;
    return v < -MateBound + 1 ? -MateBound + 1 : v > MateBound - 1 ? MateBound - 1 : v;
}

// Moves the correction toward the gap between a search result and the raw evaluation, the more
// so the deeper the search.
void LearnCorrection(int32_t& correction, int rawEval, int score, int plies) {
    if (score >= MateBound || score <= -MateBound)
        return;
    int gap = score - rawEval;
    gap = gap < -CorrectionLimit ? -CorrectionLimit : gap > CorrectionLimit ? CorrectionLimit : gap;
    const int weight = plies + 1 < 16 ? plies + 1 : 16;
    correction += (gap * SearchThread::CorrectionGrain - correction) * weight / 256;
}

// A depth no table entry reaches: the entry gives its move but no cutoff.
constexpr int NoTableCut = 32767;

// The squares along each line from a square, in the order the exchange takes sliders of one
// kind in: the diagonals first, then the files and ranks.
constexpr std::array<std::array<uint64_t, 8>, 64> ExchangeLines = [] {
    constexpr int Steps[8][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1},
                                 {1, 0}, {-1, 0}, {0, 1},  {0, -1}};
    std::array<std::array<uint64_t, 8>, 64> t{};
    for (int sq = 0; sq < 64; ++sq)
        for (int k = 0; k < 8; ++k)
            for (int f = FileOf(sq) + Steps[k][0], r = RankOf(sq) + Steps[k][1];
                 f >= 0 && f < 8 && r >= 0 && r < 8; f += Steps[k][0], r += Steps[k][1])
                t[sq][k] |= uint64_t{1} << (r * 8 + f);
    return t;
}();

// Of several sliders on the lines of sq (one per line at most), the one on the first line in
// the exchange's order.
int FirstByLine(int sq, uint64_t sliders) {
    if ((sliders & (sliders - 1)) != 0)
        for (int k = 0; k < 8; ++k)
            if (sliders & ExchangeLines[sq][k])
                return __builtin_ctzll(sliders & ExchangeLines[sq][k]);
    return __builtin_ctzll(sliders);
}

// The least valuable piece of colour c that attacks sq on the board of occupied squares, with
// the reaches of a rook and a bishop from sq on that board; its square, or -1.
int LeastAttacker(const Position& pos, int c, int sq, uint64_t occupied, uint64_t lines,
                  uint64_t diagonals) {
    const uint64_t own = pos.ColorSquares[c] & occupied;
    // Pawns of c attack sq from the squares a pawn of the other colour on sq would attack; of
    // two, the one on the lower file.
    const uint64_t pawns = (c == White ? PawnAttackSet<Black>(uint64_t{1} << sq)
                                       : PawnAttackSet<White>(uint64_t{1} << sq))
                           & own & pos.KindSquares[Pawn];
    if (pawns != 0)
        return __builtin_ctzll(pawns);
    // A knight is on no line through sq, so which one goes first uncovers nothing.
    const uint64_t knights = KnightSet[sq] & own & pos.KindSquares[Knight];
    if (knights != 0)
        return __builtin_ctzll(knights);
    const uint64_t bishops = diagonals & own & pos.KindSquares[Bishop];
    if (bishops != 0)
        return FirstByLine(sq, bishops);
    const uint64_t rooks = lines & own & pos.KindSquares[Rook];
    if (rooks != 0)
        return FirstByLine(sq, rooks);
    const uint64_t queens = (diagonals | lines) & own & pos.KindSquares[Queen];
    if (queens != 0)
        return FirstByLine(sq, queens);
    const uint64_t king = KingSet[sq] & own & pos.KindSquares[King];
    return king != 0 ? __builtin_ctzll(king) : -1;
}

}  // namespace

// Static exchange: whether the capture sequence on the move's square, each side taking with
// its least valuable piece and free to stop, leaves the mover at least threshold ahead.
bool SearchThread::SeeAtLeast(const MoveEntry& move, int threshold) const {
    const int quick = QuickExchange(move, threshold);
    return quick >= 0 ? quick == 1 : ExchangeAtLeast(move, threshold);
}

// What the values of the captured piece and the mover alone decide: 1 when the move reaches
// the threshold whatever follows, 0 when it cannot, -1 when the exchange must be played out.
int SearchThread::QuickExchange(const MoveEntry& move, int threshold) const {
    if (move.flags & (MoveFlagPromotion | MoveFlagCastle))
        return threshold <= 0 ? 1 : 0;
    const int swap = ExchangeValue(CapturedKind(move)) - threshold;
    if (swap < 0)
        return 0;
    return ExchangeValue(pos.Board[move.from]) - swap <= 0 ? 1 : -1;
}

// The exchange played out on the position's square sets, for a move QuickExchange leaves
// undecided.
bool SearchThread::ExchangeAtLeast(const MoveEntry& move, int threshold) const {
    const int to = move.to;
    const int swapStart = ExchangeValue(CapturedKind(move)) - threshold;
    int swap = ExchangeValue(pos.Board[move.from]) - swapStart;
    uint64_t occupied =
        (pos.ColorSquares[White] | pos.ColorSquares[Black]) & ~(uint64_t{1} << move.from);
    if (move.flags & MoveFlagEnPassant)
        occupied &= ~(uint64_t{1} << (RankOf(move.from) * 8 + FileOf(to)));
    uint64_t lines = RookReach(to, occupied), diagonals = BishopReach(to, occupied);
    int c = pos.SquareColor[move.from] ^ 1;
    bool moverAhead = true;
    for (;;) {
        const int from = LeastAttacker(pos, c, to, occupied, lines, diagonals);
        if (from < 0)
            break;
        const int kind = pos.Board[from];
        occupied &= ~(uint64_t{1} << from);
        // Taking a piece off a line through the square uncovers what stands behind it: a pawn
        // or bishop stood on a diagonal, a rook on a file or rank, a knight on neither.
        if (kind != Knight && kind != Rook)
            diagonals = BishopReach(to, occupied);
        if (kind != Knight && kind != Bishop && kind != Pawn)
            lines = RookReach(to, occupied);
        // The king may take only when nothing takes it back.
        if (kind == King && LeastAttacker(pos, c ^ 1, to, occupied, lines, diagonals) >= 0)
            break;
        moverAhead = !moverAhead;
        swap = ExchangeValue(kind) - swap;
        if (swap < (moverAhead ? 1 : 0))
            break;
        c ^= 1;
    }
    return moverAhead;
}

int SearchThread::CapturedKind(const MoveEntry& move) const {
    if (move.flags & MoveFlagEnPassant)
        return Pawn;
    return pos.SquareColor[move.to] == NoColor ? static_cast<int>(NoPiece) : pos.Board[move.to];
}

// Gives every generated move its modern ordering score: the table move, good captures and
// queen promotions by victim and attacker, killers, the counter move, quiet moves by their
// history, and captures that lose material in the exchange last.
void SearchThread::OrderModernMoves(int side, int first, int end, int16_t tableMove) {
    const int p = pos.Ply;
    const int16_t previous = pos.GameRecord[pos.GameMoveCount].move;
    const int16_t counter = previous != 0 ? ModernCounter[side][previous & 4095] : 0;
    for (int i = first; i < end; ++i) {
        MoveEntry& move = pos.MoveStack[i];
        const int16_t m = Move16(move.from, move.to);
        if (m == tableMove) {
            move.score = TableMoveOrder;
        } else if (move.flags & (MoveFlagCapture | MoveFlagPromotion)) {
            const int victim = CapturedKind(move);
            int32_t value = OrderValue[victim] * 16 - OrderValue[pos.Board[move.from]] / 16;
            if (move.flags & MoveFlagPromotion)
                value += (move.flags & 7) == Queen ? OrderValue[Queen] * 16 : -OrderValue[Queen];
            move.score = (SeeAtLeast(move, 0) ? GoodCaptureOrder : BadCaptureOrder) + value;
        } else if (m == Killer1[p]) {
            move.score = Killer1Order;
        } else if (m == Killer2[p]) {
            move.score = Killer2Order;
        } else if (m == counter) {
            move.score = CounterOrder;
        } else {
            move.score = ModernHistory[side][m];
        }
    }
}

// Between searches the history keeps half of what it learned: the next position is related.
void SearchThread::AgeModernHistory() {
    for (auto& table : ModernHistory)
        for (int16_t& entry : table)
            entry = static_cast<int16_t>(entry / 2);
}

void SearchThread::ModernQuietCutoff(int side, int16_t move, int depth, const int16_t* tried,
                                     int triedCount) {
    const int d = Plies(depth);
    const int bonus = d * d * 16 < 1600 ? d * d * 16 : 1600;
    AddHistory(ModernHistory[side][move], bonus);
    for (int k = 0; k < triedCount; ++k)
        if (tried[k] != move)
            AddHistory(ModernHistory[side][tried[k]], -bonus);
    UpdateKillers(move, pos.Ply);
    const int16_t previous = pos.GameRecord[pos.GameMoveCount].move;
    if (previous != 0)
        ModernCounter[side][previous & 4095] = move;
}

// Results are stored with their bound; an entry of this search for another position is kept
// when it is much deeper, and learned entries only give way to a deeper search of themselves.
void SearchThread::ModernStore(int side, int16_t move, int depth, int score, uint8_t bound) {
    TransCell& cell = TransSlot(side);
    TransEntry e = LoadTrans(cell);
    const bool same = e.lock == pos.PositionLock;
    if (e.age == LearnedAge && !(same && depth > e.depth))
        return;
    if (!same && e.age == TransAge && e.depth > depth + 2 * OnePly)
        return;
    if (e.depth == EmptyDepth)
        CountFill();
    if (move != 0 || !same)
        e.move = move;
    e.lock = pos.PositionLock;
    e.depth = static_cast<int16_t>(depth);
    e.age = TransAge;
    e.score = ScoreToTrans(score, pos.Ply);
    e.flags = bound;
    StoreTrans(cell, e);
}

// The table entry of this position: its move into tableMove, and true with its score when an
// entry of at least cutDepth bounds the score outside the window (NoTableCut: never).
bool SearchThread::ModernTableCut(int side, int cutDepth, int alpha, int beta, int16_t& tableMove,
                                  int& score) {
    const TransEntry e = LoadTrans(TransSlot(side));
    if (e.lock != pos.PositionLock || e.depth == EmptyDepth)
        return false;
    tableMove = e.move;
    if (cutDepth == NoTableCut || e.depth < cutDepth || !MateWithinFiftyMoves(e.score))
        return false;
    score = ScoreFromTrans(e.score, pos.Ply);
    const bool lower = !(e.flags & TransUpper);
    const bool upper = (e.flags & (TransUpper | TransExact)) != 0;
    return (lower && score >= beta) || (upper && score <= alpha);
}

int SearchThread::ModernNullMove(int side, int depth, int beta) {
    const int p = pos.Ply;
    EnterNullMove(p);
    const int v = -ModernSearch(side ^ 1, depth, -beta, 1 - beta);
    pos.UnmakeNullMove();
    pos.Ply = static_cast<int8_t>(p);
    return v;
}

// What every modern node does first: the input poll, the per-ply resets, the draw rules and
// the ply limit. Returns true with the node's score when that decides it.
bool SearchThread::ModernNodeStart(int side, bool quiescence, int alpha, int beta, int& score) {
    const int p = pos.Ply;
    if (NodeCount > NextPollNodes && Checkpoint(quiescence)) {
        score = 0;
        return true;
    }
    PlyExtension[p] = 0;
    MultiCutTried[p] = 0;
    if (DrawByRule()) {
        score = DrawScore(side);
        return true;
    }
    if (p >= MaxPly) {
        score = eval.Evaluate(side, quiescence ? -1 : ThreatAwareCall, alpha, beta);
        return true;
    }
    if (p > SelDepth)
        SelDepth = static_cast<int8_t>(p);
    return false;
}

int SearchThread::ModernSearch(int side, int depth, int alpha, int beta) {
    const int p = pos.Ply;
    const int opp = side ^ 1;
    const bool pvNode = beta - alpha > 1;
    int startScore;
    if (ModernNodeStart(side, false, alpha, beta, startScore))
        return startScore;
    // No line from here can be better than a mate next move or worse than being mated now.
    if (alpha < p - MateScore)
        alpha = p - MateScore;
    if (beta > MateScore - p - 1)
        beta = MateScore - p - 1;
    if (alpha >= beta)
        return alpha;

    SearchNode n{side, opp, p, depth, alpha, beta, !pvNode, -11000, 0, 0};
    int tbScore;
    if (ProbeTablebases(n, tbScore))
        return tbScore;

    const bool inCheck = (PlyFlags[p] & PlyInCheck) != 0;
    // Checks are extended, but only within twice the nominal depth, so that a line of checks
    // cannot grow the tree without bound.
    if (inCheck && p <= 2 * Iteration)
        depth += OnePly;
    if (depth < OnePly)
        return ModernQuiescence(side, alpha, beta);

    int16_t tableMove = 0;
    int tableScore;
    if (ModernTableCut(side, pvNode ? NoTableCut : depth, alpha, beta, tableMove, tableScore))
        return tableScore;

    const int rawEval = inCheck ? NoScore : eval.Evaluate(side, ThreatAwareCall, alpha, beta);
    int32_t& correction = ModernCorrection[side][pos.PawnKey & (CorrectionSize - 1)];
    const int staticEval = inCheck ? NoScore : CorrectedEval(rawEval, correction);
    ModernEval[p] = static_cast<int16_t>(staticEval);
    const bool improving =
        !inCheck && p >= 4 && ModernEval[p - 2] != NoScore && staticEval > ModernEval[p - 2];
    const int plies = Plies(depth);

    if (!pvNode && !inCheck && beta > -MateBound && beta < MateBound) {
        // Reverse futility: far enough above beta near the horizon, the node is taken as cut.
        if (plies <= 7 && staticEval - 75 * (plies - (improving ? 1 : 0)) >= beta)
            return staticEval;
        // The null move, with a reduction that grows with depth and the margin over beta.
        if (plies >= 2 && staticEval >= beta && pos.PieceMaterial[side] > 0
            && pos.GameRecord[pos.GameMoveCount].move != 0) {
            int r = 3 + plies / 3 + ((staticEval - beta) / 200 < 3 ? (staticEval - beta) / 200 : 3);
            const int v = ModernNullMove(side, depth - OnePly - r * OnePly, beta);
            if (Stopped())
                return 0;
            if (v >= beta)
                return v >= MateBound ? beta : v;
        }
    }

    // Razoring: far below alpha near the horizon, only the captures could bring the score
    // back; when they do not, the node fails low.
    if (!pvNode && !inCheck && plies <= 2 && staticEval + 250 * plies <= alpha
        && alpha > -MateBound) {
        const int v = ModernQuiescence(side, alpha, alpha + 1);
        if (Stopped())
            return 0;
        if (v <= alpha)
            return v;
    }

    // Without a table move the node is searched a ply shallower: the order is a guess anyway.
    if (tableMove == 0 && plies >= 4)
        depth -= OnePly;

    pos.PlyMoveStart[p + 1] = pos.PlyMoveStart[p];
    pos.GenerateMoves(side, NoOrderHints);
    const int first = pos.PlyMoveStart[p], end = pos.PlyMoveStart[p + 1];
    OrderModernMoves(side, first, end, tableMove);

    int16_t quiets[64];
    int quietCount = 0;
    int best = NoScore, legal = 0;
    int16_t bestMove = 0;
    bool bestQuiet = true;
    const int newPlies = Plies(depth) - 1;
    for (int i = first; i < end; ++i) {
        PickBest(i, end - 1);
        const MoveEntry move = pos.MoveStack[i];
        const bool quiet = !(move.flags & (MoveFlagCapture | MoveFlagPromotion));
        // Late-move pruning and futility pruning of quiet moves near the horizon, and pruning of
        // moves that lose too much in the exchange on their square (judged on the board before
        // the move, and only for moves the first two rules keep). Moves that give check stay.
        const bool mayPrune = !pvNode && !inCheck && best > -MateBound;
        const int limit = (3 + plies * plies) / (improving ? 1 : 2);
        const bool late = mayPrune && quiet && plies <= 8 && quietCount >= limit;
        const bool futile =
            mayPrune && quiet && plies <= 6 && staticEval + 80 + 80 * plies <= alpha;
        const bool losing = mayPrune && !late && !futile && plies <= 6
                            && move.score < TableMoveOrder
                            && !SeeAtLeast(move, quiet ? -40 * plies * plies : -100 * plies);
        // A pruned quiet move is only played to see whether it checks; where the geometry tells
        // that and its legality, it is counted without being made.
        bool settledCheck = false;
        if ((late || futile || losing) && quiet && pos.QuietMoveSettled(side, move, settledCheck)
            && !settledCheck) {
            legal += 1;
            NodeCount += 1;
            continue;
        }
        if (!MakeLegal(side, i, IllegalMove, !inCheck))
            continue;
        if (!late && !futile && !losing)
            PrefetchTrans(opp);
        legal += 1;
        NodeCount += 1;
        const bool givesCheck = EnterChild(side, p, move);
        const int16_t m = Move16(move.from, move.to);
        if (!givesCheck && (late || futile || losing)) {
            TakeBack(side, p, move);
            continue;
        }

        int v;
        if (legal == 1) {
            v = -ModernSearch(opp, depth - OnePly, -beta, -alpha);
        } else {
            int r = 0;
            if (quiet && plies >= 3) {
                r = Reductions.plies[plies < 63 ? plies : 63][legal < 63 ? legal : 63];
                if (pvNode)
                    r -= 1;
                if (!improving)
                    r += 1;
                if (m == Killer1[p] || m == Killer2[p])
                    r -= 1;
                if (givesCheck)
                    r -= 1;
                r -= ModernHistory[side][m] / 6000;
                if (r > newPlies - 1)
                    r = newPlies - 1;
                if (r < 0)
                    r = 0;
            }
            v = -ModernSearch(opp, depth - OnePly - r * OnePly, -alpha - 1, -alpha);
            if (v > alpha && r > 0)
                v = -ModernSearch(opp, depth - OnePly, -alpha - 1, -alpha);
            if (v > alpha && v < beta)
                v = -ModernSearch(opp, depth - OnePly, -beta, -alpha);
        }
        TakeBack(side, p, move);
        if (Stopped())
            return 0;
        const Gain gain = Improve(v, best, alpha, beta);
        if (gain != NoGain)
            bestMove = m;
        if (gain == Cutoff) {
            if (quiet) {
                ModernQuietCutoff(side, m, depth, quiets, quietCount);
                if (!inCheck && v > staticEval)
                    LearnCorrection(correction, rawEval, v, plies);
            }
            ModernStore(side, m, depth, v, LowerBound);
            return v;
        }
        if (gain != NoGain)
            bestQuiet = quiet;
        if (quiet && quietCount < 64)
            quiets[quietCount++] = m;
    }

    if (legal == 0)
        return inCheck ? p - MateScore : DrawScore(side);
    if (best == NoScore)
        return alpha;  // every move was pruned
    // A fail low only says the evaluation was too high, an exact score says where it is.
    if (!inCheck && bestQuiet && (bestMove != 0 || best < staticEval))
        LearnCorrection(correction, rawEval, best, plies);
    ModernStore(side, bestMove, depth, best, bestMove != 0 ? TransExact : TransUpper);
    return best;
}

// Captures and promotions until the position is quiet; every move when in check.
int SearchThread::ModernQuiescence(int side, int alpha, int beta) {
    const int p = pos.Ply;
    const int opp = side ^ 1;
    int startScore;
    if (ModernNodeStart(side, true, alpha, beta, startScore))
        return startScore;
    const bool inCheck = (PlyFlags[p] & PlyInCheck) != 0;

    // The table: a result of any depth decides a null-window node, and a stored move is tried
    // first.
    int16_t tableMove = 0;
    int tableScore;
    if (ModernTableCut(side, beta - alpha == 1 ? EmptyDepth + 1 : NoTableCut, alpha, beta,
                       tableMove, tableScore))
        return tableScore;
    const int startAlpha = alpha;
    int16_t bestMove = 0;
    int best = NoScore;
    int standPat = NoScore;
    pos.PlyMoveStart[p + 1] = pos.PlyMoveStart[p];
    if (inCheck) {
        pos.GenerateMoves(side, NoOrderHints);
    } else {
        standPat = eval.Evaluate(side, -1, alpha, beta);
        if (standPat >= beta)
            return standPat;
        if (standPat > alpha)
            alpha = standPat;
        best = standPat;
        pos.GenerateCaptures(side, NoOrderHints);
    }
    const int first = pos.PlyMoveStart[p], end = pos.PlyMoveStart[p + 1];
    OrderModernMoves(side, first, end, tableMove);

    int legal = 0;
    for (int i = first; i < end; ++i) {
        PickBest(i, end - 1);
        const MoveEntry move = pos.MoveStack[i];
        if (!inCheck) {
            if (move.score < 0)
                break;  // the rest lose material in the exchange
            const int victim = CapturedKind(move);
            // Delta pruning: even winning the piece leaves the score below alpha.
            if (!(move.flags & MoveFlagPromotion) && standPat + PieceValue[victim] + 200 <= alpha)
                continue;
        }
        if (!MakeLegal(side, i, IllegalMove, !inCheck))
            continue;
        PrefetchTrans(opp);
        legal += 1;
        NodeCount += 1;
        EnterChild(side, p, move);
        const int v = -ModernQuiescence(opp, -beta, -alpha);
        TakeBack(side, p, move);
        if (Stopped())
            return 0;
        const Gain gain = Improve(v, best, alpha, beta);
        if (gain != NoGain)
            bestMove = Move16(move.from, move.to);
        if (gain == Cutoff) {
            ModernStore(side, bestMove, 0, v, LowerBound);
            return v;
        }
    }
    if (inCheck && legal == 0)
        return p - MateScore;
    ModernStore(side, bestMove, 0, best, alpha > startAlpha ? TransExact : TransUpper);
    return best;
}

}  // namespace tarvix
