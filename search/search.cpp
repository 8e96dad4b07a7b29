// The alpha-beta search below the root: fail-soft principal-variation search with quarter-ply
// extensions, null move, multi-cut, reductions of quiet moves in zero-window nodes with
// threat-driven re-searches, and the threat and singular extensions.
#include <cstdlib>

#include "eval/eval.h"
#include "position/position.h"
#include "search/draw.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/tbprobe.h"
#include "search/timectl.h"
#include "search/transtable.h"
#include "shell/input.h"
#include "shell/shell.h"

namespace tarvix {

namespace {

constexpr int IllegalMoveScore = -32767;

}  // namespace

bool SearchThread::BareKing(int c) {
    return pos.PieceLast[c] == 0 && pos.PawnCount[c] == 0;
}

// Raises the node's extension to target, growing depth by the difference.
void SearchThread::RaiseExtension(int p, int& depth, int target) {
    if (PlyExtension[p] < target) {
        depth += target - PlyExtension[p];
        PlyExtension[p] = static_cast<int16_t>(target);
    }
}

bool SearchThread::MateThreatExtensionAllowed(int p) {
    return CombinationsLevel == 1 && MaterialAtPly[p] > -150 && p < NominalDepth
           && PlyExtension[p] < OnePly;
}

// Sets up the child node of move at ply p after Make: capture target, ply and check flag.
// Returns whether the move gives check.
bool SearchThread::EnterChild(int side, int p, const MoveEntry& move) {
    CaptureTarget[p] = (move.flags & MoveFlagCapture) ? static_cast<uint8_t>(move.to + 1) : 0;
    pos.Ply = static_cast<int8_t>(p + 1);
    bool check = pos.InCheck(side ^ 1);
    PlyFlags[p + 1] = check ? PlyInCheck : 0;
    return check;
}

void SearchThread::QuietMoveSucceeded(int side, const MoveEntry& move, int p, int depth) {
    if (move.flags & MoveFlagCapture)
        return;
    int16_t m = Move16(move.from, move.to);
    UpdateKillers(m, p);
    UpdateSearchHistory(side, m, depth);
}

void SearchThread::Extend(int side, int p, int& depth) {
    const int o = side ^ 1;
    const GameRecordEntry& last = pos.GameRecord[pos.GameMoveCount];

    if (PlyFlags[p] & PlyInCheck) {
        // A bare king is checked at almost every move of a mating line; extending each check
        // spends the depth the mate needs on spite checks, so those checks are only counted.
        if (!BareKing(side)) {
            depth += OnePly + PreferTactics;
            PlyExtension[p] = static_cast<int16_t>(PlyExtension[p] + OnePly + PreferTactics);
        }
        CheckExtensions[p] += 1;
    }

    if (CaptureTarget[p - 1] != 0) {
        const int captured = last.capturedKind;
        const int capturedBefore = pos.GameRecord[pos.GameMoveCount - 1].capturedKind;
        if (!(PlyFlags[p] & PlyInCheck) && !(PlyFlags[p - 1] & PlyInCheck) && p < NominalDepth
            && MaterialAtPly[p] <= 150 && CaptureTarget[p - 1] == CaptureTarget[p - 2]
            && std::abs(PieceValue[captured] - PieceValue[capturedBefore]) < 20) {
            // Two recaptures in a row on one square extend only once.
            bool extendedBefore = p >= 4 && CaptureTarget[p - 2] == CaptureTarget[p - 3]
                                  && PlyExtension[p - 1] >= RecaptureExtension;
            if (!extendedBefore) {
                depth += RecaptureExtension;
                PlyExtension[p] = static_cast<int16_t>(PlyExtension[p] + RecaptureExtension);
            }
        }
        if (PreferTactics && PlyExtension[p] == 0 && p < NominalDepth)
            depth += captured != Pawn ? 2 : 1;  // not counted as an extension
        if (pos.PieceMaterial[side] <= RookValue && pos.PieceMaterial[o] <= RookValue
            && PieceValue[captured] > PawnValue && MaterialAtPly[p] <= 150) {
            bool bare = pos.PieceMaterial[side] == 0 && pos.PieceMaterial[o] == 0;
            RaiseExtension(p, depth, bare ? 3 * OnePly : OnePly);
        }
    }

    if (last.flags & MoveFlagAdvance) {
        if (PreferTactics)
            depth += 1;
        const int t = last.move & 63;
        const int rank = RankOf(t);
        bool dangerous = rank == 6 || rank == 1;
        if (rank == 5)
            dangerous = pos.Board[t + 8] != Pawn
                        && pos.PawnAttackCount[Black][t] <= pos.PawnAttackCount[White][t];
        else if (rank == 2)
            dangerous = pos.Board[t - 8] != Pawn
                        && pos.PawnAttackCount[White][t] <= pos.PawnAttackCount[Black][t];
        if (dangerous)
            PlyFlags[p] |= PlyDangerousPush;
        if ((PlyFlags[p] & PlyDangerousPush) && MaterialAtPly[p] > -150 && p < NominalDepth)
            RaiseExtension(p, depth, pos.PieceMaterial[o] < 1900 ? OnePly : 2);
    }
}

// The null move: side passes and the opponent searches with a reduced depth. Returns the
// negated result.
int SearchThread::NullMoveSearch(int side, int p, int depth, int beta) {
    const int o = side ^ 1;
    int reduction = NullMoveReduction * OnePly;
    if (pos.PieceMaterial[side] > QueenValue)
        reduction += OnePly;
    const int nd = depth - reduction;

    pos.PlyMoveStart[p + 1] = pos.PlyMoveStart[p];
    CaptureTarget[p] = 0;
    NodeCount += 1;
    pos.MakeNullMove();
    pos.Ply = static_cast<int8_t>(p + 1);
    PlyFlags[p + 1] = 0;
    const int16_t savedHashMove = HashMove;

    int v = nd >= OnePly ? -Search(o, nd, -beta, 1 - beta)
                         : -Quiescence(o, nd / 4 - 1, -beta, 1 - beta, 0);
    pos.GameRecord[pos.GameMoveCount].score = v;

    pos.UnmakeNullMove();
    pos.Ply = static_cast<int8_t>(p);
    HashMove = savedHashMove;
    return v;
}

int SearchThread::Search(int side, int depth, int alpha, int beta) {
    const int o = side ^ 1;
    const int p = pos.Ply;

    if (NodeCount > NextPollNodes && Checkpoint(false))
        return 0;
    PlyExtension[p] = 0;
    MultiCutTried[p] = 0;
    if (DrawByRule())
        return DrawScore(side);
    // The ply limit holds on every path, whatever the selective depth says.
    if (p >= MaxPly)
        return beta;
    if (p > SelDepth)
        SelDepth = static_cast<int8_t>(p);

    if (TablebasesOn && pos.Material[side] <= 1100
        && (CaptureTarget[p - 1] != 0
            || (pos.GameRecord[pos.GameMoveCount].flags & MoveFlagPromotion) || p == 2)
        && pos.PieceLast[White] + pos.PieceLast[Black] + pos.PawnCount[White] + pos.PawnCount[Black]
               <= 3) {
        int score = 0;
        if (TbProbe(side == White, &score)) {
            TbHits += 1;
            return score != 0 ? score : DrawScore(side);
        }
    }

    MaterialAtPly[p] = static_cast<int16_t>(pos.Material[side] - pos.Material[o]);
    if (alpha + p > MateScore - 2)
        return MaterialAtPly[p];  // no score inside the window can be reached
    CheckExtensions[p] = CheckExtensions[p - 2];
    DoubleReduced[p] = DoubleReduced[p - 2];

    Extend(side, p, depth);
    if (depth < OnePly)
        return Quiescence(side, -1, alpha, beta, EnterFromSearch);

    HashMove = 0;
    int ttScore = -11000;
    {
        const TransEntry e = LoadTrans(TransSlot(side));
        if (e.lock == pos.PositionLock) {
            if (e.flags & TransMultiCutFailed)
                MultiCutTried[p] = 1;
            if (e.flags & TransMateThreat) {
                PlyFlags[p] |= PlyMateThreat;
                if (MateThreatExtensionAllowed(p)) {
                    depth += OnePly;
                    PlyExtension[p] = static_cast<int16_t>(PlyExtension[p] + OnePly);
                }
            } else if (e.flags & TransThreat) {
                PlyFlags[p] |= PlyThreat;
            }
            if (MateWithinFiftyMoves(e.score)) {
                ttScore = ScoreFromTrans(e.score, p);
                if (e.depth >= depth && alpha + 1 == beta
                    && (ttScore >= beta || e.age == LearnedAge))
                    return ttScore;
            }
            HashMove = e.move;
        }
    }

    const bool inCheck = (PlyFlags[p] & PlyInCheck) != 0;
    const bool zeroWindow = alpha + 1 == beta;
    // Against a bare king nearly every move is quiet and the mate is a long plan of them.
    // Reduced, the plan stays out of sight at any depth: the score is flat, and the pieces
    // shuffle until the fifty-move rule.
    const bool bareKing = BareKing(side) || BareKing(o);
    pos.PlyMoveStart[p + 1] = pos.PlyMoveStart[p];
    if (inCheck) {
        pos.GenerateMoves(side, OrderHints(side));
        if (pos.PlyMoveStart[p + 1] == pos.PlyMoveStart[p])
            return p - MateScore;
    } else {
        if (zeroWindow && !(PlyFlags[p] & PlyMateThreat) && depth > OnePly
            && pos.PieceMaterial[side] > RookValue
            && !((PlyFlags[p] & PlyDangerousPush) && MaterialAtPly[p] >= -150
                 && pos.PieceMaterial[o] < 1900)
            && eval.Evaluate(side, -1, alpha, beta) >= beta) {
            int v = NullMoveSearch(side, p, depth, beta);
            if (v >= beta) {
                if (Stopped())
                    return 0;
                NullMoveStore(side, depth, v);
                return v;
            }
            if (v < -MateBound) {
                PlyFlags[p] |= PlyMateThreat;  // passing would get us mated
                if (MateThreatExtensionAllowed(p)) {
                    depth += OnePly;
                    PlyExtension[p] = static_cast<int16_t>(PlyExtension[p] + OnePly);
                }
            } else if (MaterialAtPly[p] > -50 && v < -200) {
                PlyFlags[p] |= PlyThreat;
            }
        }
        if (zeroWindow && !(PlyFlags[p] & PlyMateThreat) && depth == OnePly) {
            int e = eval.Evaluate(side, -64, alpha, beta);
            if (e - 5 >= beta && eval.ThreatCode < 31)
                return e;
        }
        pos.PlyMoveStart[p + 1] = pos.PlyMoveStart[p];
        pos.GenerateMoves(side, OrderHints(side));
        if (pos.PlyMoveStart[p + 1] == pos.PlyMoveStart[p])
            return DrawScore(side);

        if (MultiCutTried[p] == 0 && PlyFlags[p] == 0 && pos.PieceMaterial[side] > RookValue
            && ttScore >= beta && zeroWindow && MaterialAtPly[p] > -50 && depth >= 3 * OnePly
            && beta < MateBound) {
            const int first = pos.PlyMoveStart[p], end = pos.PlyMoveStart[p + 1];
            int cuts = 0;
            for (int i = first; i < end; ++i) {
                PickBest(i, end - 1);
                const MoveEntry move = pos.MoveStack[i];
                if (i == first && move.score >= 5000) {
                    cuts += 1;  // the hash move counts without a search
                    continue;
                }
                NodeCount += 1;
                if (!MakeLegal(side, i, IllegalMoveScore))
                    continue;
                EnterChild(side, p, move);
                DoubleReduced[p] = static_cast<int16_t>(DoubleReduced[p] + 2 * OnePly);
                int v = -Search(o, depth - 3 * OnePly, -beta, 1 - beta);
                pos.Ply = static_cast<int8_t>(p);
                DoubleReduced[p] = static_cast<int16_t>(DoubleReduced[p] - 2 * OnePly);
                pos.Unmake(side, move);
                if (Stopped())
                    return 0;
                if (v >= beta) {
                    if (cuts > 0)
                        return ttScore;
                    cuts += 1;
                }
            }
            MultiCutTried[p] = 1;
        }
    }

    const int first = pos.PlyMoveStart[p], end = pos.PlyMoveStart[p + 1];
    const int alpha0 = alpha;
    int best = NoScore, bestIndex = first;
    enum { Undecided, ExtendThreat, SkipThreat } threatExtension = Undecided;

    for (int i = first; i < end; ++i) {
        PickBest(i, end - 1);
        const MoveEntry move = pos.MoveStack[i];
        NodeCount += 1;
        if (!MakeLegal(side, i, IllegalMoveScore))
            continue;
        const bool givesCheck = EnterChild(side, p, move);
        const int flags = move.flags;
        int v;
        if (givesCheck) {
            if (zeroWindow || i == bestIndex) {
                v = -Search(o, depth - OnePly, -beta, -alpha);
            } else {
                v = -Search(o, depth - OnePly, -alpha - 1, -alpha);
                if (v > alpha)
                    v = -Search(o, depth - OnePly, -beta, -alpha);
            }
        } else if (zeroWindow && !(flags & MoveFlagCapture) && move.score < 5000
                   && !(PlyFlags[p] & PlyInCheck) && !(PlyFlags[p - 1] & PlyInCheck)
                   && !(PlyFlags[p - 1] & PlyMateThreat) && flags != PromotionFlag(Queen)
                   && flags != PromotionFlag(Rook) && flags != PromotionFlag(Bishop)
                   && !(flags & MoveFlagAdvance) && !bareKing) {
            if (PruningEnhanced == 1 || DoubleReduced[p] == 0) {
                DoubleReduced[p] = static_cast<int16_t>(DoubleReduced[p] + 2 * OnePly);
                v = -Search(o, depth - 3 * OnePly, -alpha - 1, -alpha);
            } else {
                v = -Search(o, depth - 2 * OnePly, -alpha - 1, -alpha);
            }
            DoubleReduced[p] = DoubleReduced[p - 2];
            bool research = v > alpha;
            if (!research && !(flags & MoveFlagPromotion)) {
                bool threat =
                    (PlyFlags[p + 1] & PlyMateThreat)
                    || pos.MoveThreat(move.to, o, pos.Material[side] - pos.Material[o], true);
                research = threat && pos.WinnableValue(move.to, o) == 0;
            }
            if (research) {
                PlyFlags[p + 1] = 0;
                v = -Search(o, depth - OnePly, -beta, -alpha);
            }
        } else if (i == bestIndex || zeroWindow) {
            v = -Search(o, depth - OnePly, -beta, -alpha);
        } else {
            v = -Search(o, depth - OnePly, -alpha - 1, -alpha);
            if (v > alpha) {
                PlyFlags[p + 1] = 0;
                v = -Search(o, depth - OnePly, -beta, -alpha);
            }
        }
        pos.MoveStack[i].score = v;
        pos.Ply = static_cast<int8_t>(p);
        pos.Unmake(side, move);

        if (CombinationsLevel == 2 && v > alpha && threatExtension != SkipThreat && v > -MateBound
            && v < MateBound) {
            if (threatExtension == Undecided) {
                const GameRecordEntry& last = pos.GameRecord[pos.GameMoveCount];
                bool mateThreat = (PlyFlags[p] & PlyMateThreat) && PlyExtension[p] < OnePly
                                  && p < NominalDepth && !(RootLosing && (p & 1));
                bool moveThreat = last.move != 0
                                  && pos.MoveThreat(last.move & 63, side, -MaterialAtPly[p], false);
                threatExtension = mateThreat || moveThreat ? ExtendThreat : SkipThreat;
            }
            if (threatExtension == ExtendThreat) {
                pos.Make(side, move);
                NodeCount += 1;
                PlyExtension[p] += 1;
                EnterChild(side, p, move);
                v = -Search(o, depth, -beta, -alpha);
                pos.MoveStack[i].score = v;
                pos.Ply = static_cast<int8_t>(p);
                PlyExtension[p] -= 1;
                pos.Unmake(side, move);
                if (Stopped())
                    return 0;
            }
        }

        if (SingularExtensions && v > alpha && depth > 3 * OnePly
            && PlyExtension[p + 1] < RecaptureExtension && p <= Iteration && v > -MateBound
            && v < MateBound && (v >= beta || v > -75)) {
            int t = (p & 1) ? SingularBoundOdd : SingularBoundEven;
            if (t > beta)
                t = beta;
            if (t < -MateBound)
                t = -MateBound;
            bool singular = true;
            for (int j = first; j < end && singular; ++j) {
                if (j == i)
                    continue;
                if (j > i)
                    PickBest(j, end - 1);
                else if (pos.MoveStack[j].score < t)
                    continue;
                const MoveEntry other = pos.MoveStack[j];
                NodeCount += 1;
                if (!MakeLegal(side, j, p - MateScore))
                    continue;
                EnterChild(side, p, other);
                int w = -Search(o, depth - 4 * OnePly, -t - 1, -t);
                pos.Ply = static_cast<int8_t>(p);
                pos.Unmake(side, other);
                if (Stopped())
                    return 0;
                if (w >= t + 1)
                    singular = false;
            }
            if (singular) {
                pos.Make(side, move);
                EnterChild(side, p, move);
                v = -Search(o, depth - 1, -beta, -alpha);  // three quarters of a ply deeper
                pos.MoveStack[i].score = v;
                pos.Ply = static_cast<int8_t>(p);
                pos.Unmake(side, move);
            }
        }

        if (Stopped())
            return 0;
        if (v > best) {
            if (v > alpha) {
                if (v >= beta) {
                    QuietMoveSucceeded(side, move, p, depth);
                    TransStore(side, move.from, move.to, depth, v);
                    return v;
                }
                alpha = v;
            }
            best = v;
            bestIndex = i;
        }
    }

    if (best == NoScore)
        return (PlyFlags[p] & PlyInCheck) ? p - MateScore : DrawScore(side);
    if (alpha == alpha0)
        return best;
    const MoveEntry& bestMove = pos.MoveStack[bestIndex];
    QuietMoveSucceeded(side, bestMove, p, depth);
    TransStore(side, bestMove.from, bestMove.to, depth, best);
    return best;
}

}  // namespace tarvix
