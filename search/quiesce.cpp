// The quiescence search: captures, queen promotions and seventh-rank pushes, quiet checks in the
// first four plies, and full-width principal-variation nodes close to the horizon.
#include "eval/eval.h"
#include "position/position.h"
#include "search/draw.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/timectl.h"
#include "search/transtable.h"

namespace tarvix {

namespace {

// A move with none of these flags is searched in a checks-only node only when it gives check.
constexpr int PlainQuietMask =
    MoveFlagCapture | MoveFlagPromotion | MoveFlagEnPassant | MoveFlagAdvance;

}  // namespace

int SearchThread::Succeeded(int side, const MoveEntry& move, int p, int qdepth, int score) {
    // Captures skip the killers and the history, which order quiet moves, but still reach the
    // table.
    if (!(move.flags & MoveFlagCapture)) {
        int16_t m = Move16(move.from, move.to);
        UpdateKillers(m, p);
        UpdateQuiescenceHistory(side, m, qdepth);
    }
    TransStore(side, move.from, move.to, qdepth, score);
    return score;
}

// Negamax on captures and checks: qdepth starts below zero and falls by one per ply. The caller
// must have set Ply and its PlyFlags, because the check test below reads them instead of the
// board.
int SearchThread::Quiescence(int side, int qdepth, int alpha, int beta, int mode) {
    const int o = side ^ 1;
    const int p = pos.Ply;

    if (mode != EnterFromSearch) {
        if (NodeCount > NextPollNodes && Checkpoint(true))
            return 0;
        // Two plies up is the same side's previous node, so each side carries its own running
        // counts. After EnterFromSearch, EnterNode has already done this block's work.
        CheckExtensions[p] = CheckExtensions[p - 2];
        DoubleReduced[p] = DoubleReduced[p - 2];
        MultiCutTried[p] = 0;
        PlyExtension[p] = 0;
        if (p >= MaxPly)
            return beta;
        if (p > SelDepth)
            SelDepth = static_cast<int8_t>(p);
        if (DrawByRule())
            return DrawScore(side);
    }

    HashMove = 0;
    {
        const TransEntry e = LoadTrans(TransSlot(side));
        if (e.lock == pos.PositionLock) {
            int s = ScoreFromTrans(e.score, p);
            const bool upper = (e.flags & TransUpper) != 0;
            // An entry from the main search is deep enough for any qdepth; a quiescence entry must
            // come from no further down. One stored at -2 serves a node at -3 but not one at -1.
            if ((e.depth >= 0 || qdepth <= e.depth) && alpha + 1 == beta
                && (upper ? s <= alpha : s >= beta || e.age == LearnedAge)
                && MateWithinFiftyMoves(e.score))
                return s;
            HashMove = e.move;
        }
    }

    const bool inCheck = (PlyFlags[p] & PlyInCheck) != 0;
    bool searched = false, fullWidth = false, checksOnly = false;
    int best = NoScore;
    pos.PlyMoveStart[p + 1] = pos.PlyMoveStart[p];
    if (inCheck) {
        CheckExtensions[p] += 1;
        pos.GenerateMoves(side, OrderHints(side));
        // Mated at ply 5 scores -9995 and at ply 7 -9993, so the side being mated prefers the
        // longer line.
        if (pos.PlyMoveStart[p + 1] == pos.PlyMoveStart[p])
            return p - MateScore;
    } else {
        NodeCount += 1;
        const int standPat = eval.Evaluate(side, qdepth, alpha, beta);
        if (PerpetualCheck(side))
            return 0;
        if (alpha + 1 != beta && MaterialAtPly[p] > -150 && qdepth >= -4 && Iteration > 1) {
            pos.GenerateMoves(side, OrderHints(side));
            if (pos.PlyMoveStart[p + 1] == pos.PlyMoveStart[p])
                return DrawScore(side);
            // No stand-pat score is taken here: best stays at NoScore and searched stays false
            // until a legal move has been tried.
            fullWidth = true;
        } else {
            if (standPat > alpha) {
                if (standPat >= beta)
                    return standPat;
                alpha = standPat;
            }
            if (qdepth >= -4 && pos.PieceMaterial[side] > 0) {
                checksOnly = true;
                pos.GenerateTactical(side, OrderHints(side));
            } else {
                pos.GenerateCaptures(side, OrderHints(side));
            }
            // Only selected moves were generated, so an empty list does not mean stalemate and the
            // evaluation stands.
            if (pos.PlyMoveStart[p + 1] == pos.PlyMoveStart[p])
                return standPat;
            searched = true;
            best = standPat;
        }
    }

    const int first = pos.PlyMoveStart[p], end = pos.PlyMoveStart[p + 1];
    // Taken after stand pat may have raised alpha, so that only a move can make the two differ at
    // the end.
    const int alpha1 = alpha;
    int bestIndex = first;
    for (int i = first; i < end; ++i) {
        PickBest(i, end - 1);
        const MoveEntry move = pos.MoveStack[i];
        NodeCount += 1;
        if (!MakeLegal(side, i, p - MateScore))
            continue;
        pos.Ply = static_cast<int8_t>(p + 1);
        const bool givesCheck = pos.InCheck(o);
        PlyFlags[p + 1] = givesCheck ? PlyInCheck : 0;
        if (!givesCheck && checksOnly && !fullWidth && !(move.flags & PlainQuietMask)) {
            pos.Ply = static_cast<int8_t>(p);
            pos.Unmake(side, move);
            searched = true;  // quiet moves count only when they check
            continue;
        }
        int v;
        // Later updates of bestIndex name moves already passed, so in an open window this matches
        // the first entry alone.
        if (alpha + 1 == beta || i == bestIndex) {
            v = -Quiescence(o, qdepth - 1, -beta, -alpha, 0);
        } else {
            // With alpha 20 and beta 80 the child gets -21 to -20; a result above 20 is searched
            // again with -80 to -20.
            v = -Quiescence(o, qdepth - 1, -alpha - 1, -alpha, 0);
            if (v > alpha)
                v = -Quiescence(o, qdepth - 1, -beta, -alpha, 0);
        }
        pos.MoveStack[i].score = v;
        pos.Ply = static_cast<int8_t>(p);
        pos.Unmake(side, move);
        // The move is already taken back, and the meaningless 0 must not reach the comparison or
        // the table.
        if (Stopped())
            return 0;
        searched = true;
        if (v > best) {
            if (v > alpha) {
                if (v >= beta)
                    return Succeeded(side, move, p, qdepth, v);
                alpha = v;
            }
            best = v;
            bestIndex = i;
        }
    }

    // Stand pat sets searched, so the draw score arises only in a full-width node whose moves all
    // proved illegal.
    if (!searched)
        return inCheck ? p - MateScore : DrawScore(side);
    // No move beat alpha, so best is returned without a table entry.
    if (alpha == alpha1)
        return best;
    return Succeeded(side, pos.MoveStack[bestIndex], p, qdepth, best);
}

}  // namespace tarvix
