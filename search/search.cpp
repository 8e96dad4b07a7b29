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

namespace tarvix {

namespace {

// Puts an illegal move behind the legal ones when multi-cut leaves its list to the main loop,
// which selects from the same entries again.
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
    bool check = pos.GivesCheck(side, move);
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

// Passes at ply p: the child node has no moves yet, no capture target and no check.
void SearchThread::EnterNullMove(int p) {
    pos.PlyMoveStart[p + 1] = pos.PlyMoveStart[p];
    CaptureTarget[p] = 0;
    NodeCount += 1;
    pos.MakeNullMove();
    pos.Ply = static_cast<int8_t>(p + 1);
    PlyFlags[p + 1] = 0;
}

void SearchThread::TakeBack(int side, int p, const MoveEntry& move) {
    pos.Ply = static_cast<int8_t>(p);
    pos.Unmake(side, move);
}

// The null move: side passes and the opponent searches with a reduced depth. Returns the
// negated result.
int SearchThread::NullMoveSearch(int side, int p, int depth, int beta) {
    const int o = side ^ 1;
    int reduction = NullMoveReduction * OnePly;
    if (pos.PieceMaterial[side] > QueenValue)
        reduction += OnePly;
    const int nd = depth - reduction;

    EnterNullMove(p);
    const int16_t savedHashMove = HashMove;

    int v = nd >= OnePly ? -Search(o, nd, -beta, 1 - beta)
                         : -Quiescence(o, nd / 4 - 1, -beta, 1 - beta, 0);
    pos.GameRecord[pos.GameMoveCount].score = v;

    pos.UnmakeNullMove();
    pos.Ply = static_cast<int8_t>(p);
    HashMove = savedHashMove;
    return v;
}

// What every node does first: the input poll, draws, the ply limit, the tablebases and the
// window test. Returns true with the node's score when that decides it.
bool SearchThread::EnterNode(SearchNode& n, int& score) {
    const int p = n.ply;
    if (NodeCount > NextPollNodes && Checkpoint(false)) {
        score = 0;
        return true;
    }
    PlyExtension[p] = 0;
    MultiCutTried[p] = 0;
    if (DrawByRule()) {
        score = DrawScore(n.side);
        return true;
    }
    // The ply limit holds on every path, whatever the selective depth says.
    if (p >= MaxPly) {
        score = n.beta;
        return true;
    }
    if (p > SelDepth)
        SelDepth = static_cast<int8_t>(p);
    if (ProbeTablebases(n, score))
        return true;

    MaterialAtPly[p] = static_cast<int16_t>(pos.Material[n.side] - pos.Material[n.opp]);
    if (n.alpha + p > MateScore - 2) {
        score = MaterialAtPly[p];  // no score inside the window can be reached
        return true;
    }
    CheckExtensions[p] = CheckExtensions[p - 2];
    DoubleReduced[p] = DoubleReduced[p - 2];
    return false;
}

// With three men or fewer, after a capture, a promotion or at the root's children.
bool SearchThread::ProbeTablebases(const SearchNode& n, int& score) {
    const int p = n.ply;
    if (!(TablebasesOn && pos.Material[n.side] <= 1100
          && (CaptureTarget[p - 1] != 0
              || (pos.GameRecord[pos.GameMoveCount].flags & MoveFlagPromotion) || p == 2)
          && pos.PieceLast[White] + pos.PieceLast[Black] + pos.PawnCount[White]
                     + pos.PawnCount[Black]
                 <= 3))
        return false;
    int value = 0;
    if (!TbProbe(n.side == White, &value))
        return false;
    TbHits += 1;
    score = value != 0 ? value : DrawScore(n.side);
    return true;
}

// The table entry of the position: threat flags, a mate-threat extension, a cutoff in a null
// window, and the hash move to try first.
bool SearchThread::ProbeTable(SearchNode& n, int& score) {
    const int p = n.ply;
    HashMove = 0;
    n.ttScore = -11000;
    const TransEntry e = LoadTrans(TransSlot(n.side));
    if (e.lock != pos.PositionLock)
        return false;
    if (e.flags & TransMultiCutFailed)
        MultiCutTried[p] = 1;
    if (e.flags & TransMateThreat) {
        PlyFlags[p] |= PlyMateThreat;
        if (MateThreatExtensionAllowed(p)) {
            n.depth += OnePly;
            PlyExtension[p] = static_cast<int16_t>(PlyExtension[p] + OnePly);
        }
    } else if (e.flags & TransThreat) {
        PlyFlags[p] |= PlyThreat;
    }
    if (e.flags & TransUpper) {
        const int upper = ScoreFromTrans(e.score, p);
        if (e.depth >= n.depth && n.zeroWindow && upper <= n.alpha
            && MateWithinFiftyMoves(e.score)) {
            score = upper;
            return true;
        }
    } else if (MateWithinFiftyMoves(e.score)) {
        n.ttScore = ScoreFromTrans(e.score, p);
        if (e.depth >= n.depth && n.zeroWindow && (n.ttScore >= n.beta || e.age == LearnedAge)) {
            score = n.ttScore;
            return true;
        }
    }
    HashMove = e.move;
    return false;
}

// The null move, in a null window when the evaluation is above beta: a fail-high cuts the
// node; a mate or a heavy loss after passing marks a threat.
bool SearchThread::TryNullMove(SearchNode& n, int& score) {
    const int p = n.ply;
    if (!(n.zeroWindow && !(PlyFlags[p] & PlyMateThreat) && n.depth > OnePly
          && pos.PieceMaterial[n.side] > RookValue
          && !((PlyFlags[p] & PlyDangerousPush) && MaterialAtPly[p] >= -150
               && pos.PieceMaterial[n.opp] < 1900)
          && eval.Evaluate(n.side, -1, n.alpha, n.beta) >= n.beta))
        return false;
    const int v = NullMoveSearch(n.side, p, n.depth, n.beta);
    if (v >= n.beta) {
        score = 0;
        if (Stopped())
            return true;
        NullMoveStore(n.side, n.depth, v);
        score = v;
        return true;
    }
    if (v < -MateBound) {
        PlyFlags[p] |= PlyMateThreat;  // passing would get us mated
        if (MateThreatExtensionAllowed(p)) {
            n.depth += OnePly;
            PlyExtension[p] = static_cast<int16_t>(PlyExtension[p] + OnePly);
        }
    } else if (MaterialAtPly[p] > -50 && v < -200) {
        PlyFlags[p] |= PlyThreat;
    }
    return false;
}

// One ply from the horizon, a quiet evaluation well above beta is taken as the score.
bool SearchThread::TryStaticCut(const SearchNode& n, int& score) {
    if (!(n.zeroWindow && !(PlyFlags[n.ply] & PlyMateThreat) && n.depth == OnePly))
        return false;
    const int e = eval.Evaluate(n.side, -64, n.alpha, n.beta);
    if (e - 5 >= n.beta && eval.ThreatCode < 31) {
        score = e;
        return true;
    }
    return false;
}

// Multi-cut: when the table promises a cutoff, two moves failing high in a search three plies
// shallower cut the node (the hash move counts without a search).
bool SearchThread::TryMultiCut(SearchNode& n, int& score) {
    const int p = n.ply;
    if (!(MultiCutTried[p] == 0 && PlyFlags[p] == 0 && pos.PieceMaterial[n.side] > RookValue
          && n.ttScore >= n.beta && n.zeroWindow && MaterialAtPly[p] > -50 && n.depth >= 3 * OnePly
          && n.beta < MateBound))
        return false;
    int cuts = 0;
    for (int i = n.first; i < n.end; ++i) {
        PickBest(i, n.end - 1);
        const MoveEntry move = pos.MoveStack[i];
        if (i == n.first && move.score >= 5000) {
            cuts += 1;
            continue;
        }
        NodeCount += 1;
        if (!MakeLegal(n.side, i, IllegalMoveScore))
            continue;
        EnterChild(n.side, p, move);
        DoubleReduced[p] = static_cast<int16_t>(DoubleReduced[p] + 2 * OnePly);
        const int v = -Search(n.opp, n.depth - 3 * OnePly, -n.beta, 1 - n.beta);
        pos.Ply = static_cast<int8_t>(p);
        DoubleReduced[p] = static_cast<int16_t>(DoubleReduced[p] - 2 * OnePly);
        pos.Unmake(n.side, move);
        if (Stopped()) {
            score = 0;
            return true;
        }
        if (v >= n.beta) {
            if (cuts > 0) {
                score = n.ttScore;
                return true;
            }
            cuts += 1;
        }
    }
    MultiCutTried[p] = 1;
    return false;
}

// Generates the node's moves after the pruning steps; returns true with the score when a step
// decided the node or there is no move.
bool SearchThread::PrepareMoves(SearchNode& n, int& score) {
    const int p = n.ply;
    pos.PlyMoveStart[p + 1] = pos.PlyMoveStart[p];
    if (PlyFlags[p] & PlyInCheck) {
        pos.GenerateMoves(n.side, OrderHints(n.side));
        n.first = pos.PlyMoveStart[p];
        n.end = pos.PlyMoveStart[p + 1];
        if (n.end == n.first) {
            score = p - MateScore;
            return true;
        }
        return false;
    }
    if (TryNullMove(n, score) || TryStaticCut(n, score))
        return true;
    pos.PlyMoveStart[p + 1] = pos.PlyMoveStart[p];
    pos.GenerateMoves(n.side, OrderHints(n.side));
    n.first = pos.PlyMoveStart[p];
    n.end = pos.PlyMoveStart[p + 1];
    if (n.end == n.first) {
        score = DrawScore(n.side);
        return true;
    }
    return TryMultiCut(n, score);
}

// Searches the move just made: checks at full depth, quiet moves in a null window reduced by
// two plies (once along a line unless pruning is enhanced) with a re-search when they beat
// alpha or threaten something, the rest in the principal-variation scheme.
int SearchThread::SearchMove(SearchNode& n, const MoveEntry& move, bool givesCheck, bool first,
                             bool bareKing) {
    const int p = n.ply, o = n.opp, depth = n.depth, alpha = n.alpha, beta = n.beta;
    const int flags = move.flags;
    int v;
    if (givesCheck) {
        if (n.zeroWindow || first) {
            v = -Search(o, depth - OnePly, -beta, -alpha);
        } else {
            v = -Search(o, depth - OnePly, -alpha - 1, -alpha);
            if (v > alpha)
                v = -Search(o, depth - OnePly, -beta, -alpha);
        }
    } else if (n.zeroWindow && !(flags & MoveFlagCapture) && move.score < 5000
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
                || pos.MoveThreat(move.to, o, pos.Material[n.side] - pos.Material[o], true);
            research = threat && pos.WinnableValue(move.to, o) == 0;
        }
        if (research) {
            PlyFlags[p + 1] = 0;
            v = -Search(o, depth - OnePly, -beta, -alpha);
        }
    } else if (first || n.zeroWindow) {
        v = -Search(o, depth - OnePly, -beta, -alpha);
    } else {
        v = -Search(o, depth - OnePly, -alpha - 1, -alpha);
        if (v > alpha) {
            PlyFlags[p + 1] = 0;
            v = -Search(o, depth - OnePly, -beta, -alpha);
        }
    }
    return v;
}

// With "Combinations" at max, a move that beats alpha under a mate threat, or after an
// opponent's move that threatens something, is searched again a ply deeper. Decided once per
// node; returns false when a stop came in between.
bool SearchThread::ThreatExtension(SearchNode& n, int index, ThreatDecision& decision, int& v) {
    const int p = n.ply;
    if (!(CombinationsLevel == 2 && v > n.alpha && decision != SkipThreat && v > -MateBound
          && v < MateBound))
        return true;
    if (decision == Undecided) {
        const GameRecordEntry& last = pos.GameRecord[pos.GameMoveCount];
        bool mateThreat = (PlyFlags[p] & PlyMateThreat) && PlyExtension[p] < OnePly
                          && p < NominalDepth && !(RootLosing && (p & 1));
        bool moveThreat =
            last.move != 0 && pos.MoveThreat(last.move & 63, n.side, -MaterialAtPly[p], false);
        decision = mateThreat || moveThreat ? ExtendThreat : SkipThreat;
    }
    if (decision != ExtendThreat)
        return true;
    const MoveEntry move = pos.MoveStack[index];
    pos.Make(n.side, move);
    NodeCount += 1;
    PlyExtension[p] += 1;
    EnterChild(n.side, p, move);
    v = -Search(n.opp, n.depth, -n.beta, -n.alpha);
    pos.MoveStack[index].score = v;
    pos.Ply = static_cast<int8_t>(p);
    PlyExtension[p] -= 1;
    pos.Unmake(n.side, move);
    return !Stopped();
}

// The singular test: when no other move reaches a bound below the best score in a search four
// plies shallower, the move is searched three quarters of a ply deeper. Returns false when a
// stop came in between.
bool SearchThread::SingularTest(SearchNode& n, int index, int& v) {
    const int p = n.ply;
    if (!(SingularExtensions && v > n.alpha && n.depth > 3 * OnePly
          && PlyExtension[p + 1] < RecaptureExtension && p <= Iteration && v > -MateBound
          && v < MateBound && (v >= n.beta || v > -75)))
        return true;
    int t = (p & 1) ? SingularBoundOdd : SingularBoundEven;
    if (t > n.beta)
        t = n.beta;
    if (t < -MateBound)
        t = -MateBound;
    for (int j = n.first; j < n.end; ++j) {
        if (j == index)
            continue;
        if (j > index)
            PickBest(j, n.end - 1);
        else if (pos.MoveStack[j].score < t)
            continue;
        const MoveEntry other = pos.MoveStack[j];
        NodeCount += 1;
        if (!MakeLegal(n.side, j, p - MateScore))
            continue;
        EnterChild(n.side, p, other);
        const int w = -Search(n.opp, n.depth - 4 * OnePly, -t - 1, -t);
        pos.Ply = static_cast<int8_t>(p);
        pos.Unmake(n.side, other);
        if (Stopped())
            return false;
        if (w >= t + 1)
            return true;  // not singular
    }
    const MoveEntry move = pos.MoveStack[index];
    pos.Make(n.side, move);
    EnterChild(n.side, p, move);
    v = -Search(n.opp, n.depth - 1, -n.beta, -n.alpha);  // three quarters of a ply deeper
    pos.MoveStack[index].score = v;
    pos.Ply = static_cast<int8_t>(p);
    pos.Unmake(n.side, move);
    return true;
}

// The principal-variation alpha-beta search below the root.
int SearchThread::Search(int side, int depth, int alpha, int beta) {
    SearchNode n{side, side ^ 1, pos.Ply, depth, alpha, beta, alpha + 1 == beta, -11000, 0, 0};
    const int p = n.ply;
    int score;
    if (EnterNode(n, score))
        return score;
    Extend(side, p, n.depth);
    if (n.depth < OnePly)
        return Quiescence(side, -1, alpha, beta, EnterFromSearch);
    if (ProbeTable(n, score))
        return score;
    // Against a bare king nearly every move is quiet and the mate is a long plan of them.
    // Reduced, the plan stays out of sight at any depth: the score is flat, and the pieces
    // shuffle until the fifty-move rule.
    const bool bareKing = BareKing(side) || BareKing(n.opp);
    if (PrepareMoves(n, score))
        return score;

    const int alpha0 = alpha;
    int best = NoScore, bestIndex = n.first;
    ThreatDecision threat = Undecided;
    for (int i = n.first; i < n.end; ++i) {
        PickBest(i, n.end - 1);
        const MoveEntry move = pos.MoveStack[i];
        NodeCount += 1;
        if (!MakeLegal(side, i, IllegalMoveScore))
            continue;
        const bool givesCheck = EnterChild(side, p, move);
        int v = SearchMove(n, move, givesCheck, i == bestIndex, bareKing);
        pos.MoveStack[i].score = v;
        pos.Ply = static_cast<int8_t>(p);
        pos.Unmake(side, move);

        if (!ThreatExtension(n, i, threat, v) || !SingularTest(n, i, v) || Stopped())
            return 0;
        if (v > best) {
            if (v > n.alpha) {
                if (v >= beta) {
                    QuietMoveSucceeded(side, move, p, n.depth);
                    TransStore(side, move.from, move.to, n.depth, v);
                    return v;
                }
                n.alpha = v;
            }
            best = v;
            bestIndex = i;
        }
    }

    if (best == NoScore)
        return (PlyFlags[p] & PlyInCheck) ? p - MateScore : DrawScore(side);
    if (n.alpha == alpha0) {
        if (StoreUpperBounds)
            UpperBoundStore(side, n.depth, best);
        return best;
    }
    const MoveEntry& bestMove = pos.MoveStack[bestIndex];
    QuietMoveSucceeded(side, bestMove, p, n.depth);
    TransStore(side, bestMove.from, bestMove.to, n.depth, best);
    return best;
}

}  // namespace tarvix
