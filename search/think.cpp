// The think driver: root set-up and legality pass, the ordering pre-search, iterative deepening
// with aspiration windows and raised null windows, restarts, stop rules and the final reply.
#include "search/think.h"

#include <cstdio>
#include <cstring>

#include "eval/eval.h"
#include "knowledge/book.h"
#include "knowledge/knowledge.h"
#include "knowledge/learning.h"
#include "platform/platform.h"
#include "position/position.h"
#include "search/multipv.h"
#include "search/ordering.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/timectl.h"
#include "search/transtable.h"
#include "shell/input.h"
#include "shell/report.h"
#include "shell/shell.h"

namespace tarvix {

namespace {

// Width added past a failed score when the first move is searched again: after r1 = -40 below
// alpha, the second window opens at -190.
constexpr int ResearchMargin = 150;
// Width of the second search of a later move. At alpha 60 the raised bound is 66, the window is 66
// to 102, and a score above 102 marks Root.restartPending.
constexpr int RestartMargin = 36;
// Moves are played on the game board up to this length, so that the search from the position
// reached still finds room in the game record.
constexpr int GameLengthLimit = GameRecordSize - GameRecordSearchRoom;

}  // namespace

void SearchThread::ClearPerPlyTables() {
    std::memset(PvLine, 0, sizeof(PvLine));
    std::memset(PvFlags, 0, sizeof(PvFlags));
    std::memset(PvLocks, 0, sizeof(PvLocks));
    std::memset(Killer1, 0, sizeof(Killer1));
    std::memset(Killer2, 0, sizeof(Killer2));
    std::memset(pos.PlyMoveStart, 0, sizeof(pos.PlyMoveStart));
    std::memset(PlyFlags, 0, sizeof(PlyFlags));
    std::memset(PlyExtension, 0, sizeof(PlyExtension));
    std::memset(DoubleReduced, 0, sizeof(DoubleReduced));
    std::memset(MaterialAtPly, 0, sizeof(MaterialAtPly));
    std::memset(MultiCutTried, 0, sizeof(MultiCutTried));
    std::memset(CheckExtensions, 0, sizeof(CheckExtensions));
    // 255 matches neither value CaptureTargetOf gives: 0 for a move that captures nothing, or the
    // target square plus one, at most 64.
    std::memset(CaptureTarget, 255, sizeof(CaptureTarget));
    std::memset(MultiPvTable, 0, sizeof(MultiPvTable));
}

// Leaves HashMove as it was when the slot is empty or holds another position, so the caller must
// have set a sensible value before. NewSearch sets it to 0.
void SearchThread::ProbeRootHashMove(int side) {
    const TransEntry e = LoadTrans(TransSlot(side));
    if (e.depth != EmptyDepth && e.lock == pos.PositionLock)
        HashMove = e.move;
}

// A selection sort: each pass picks the best remaining entry for place i. PickBest takes an
// inclusive last index, while Root.last is one past the end.
void SearchThread::SortRootMoves() {
    for (int i = Root.first; i < Root.last - 1; ++i)
        PickBest(i, Root.last - 1);
}

// The one added to the square keeps a capture on square 0 apart from the 0 that means no capture.
uint8_t SearchThread::CaptureTargetOf(const MoveEntry& move) {
    return (move.flags & MoveFlagCapture) ? static_cast<uint8_t>(move.to + 1) : 0;
}

// Searches the position after a root move for the opponent, one ply down, and negates.
int SearchThread::SearchRootMove(int depth, int alpha, int beta) {
    // The root is ply 1 and its child ply 2. Ply must be back at 1 on return, because the root
    // loops derive the score they pass to MakeLegal from it. After a stop the value returned may
    // be meaningless, so callers test Stopped() before they use it.
    pos.Ply = 2;
    int v = ModernProfile ? -ModernSearch(Root.opp, depth, -beta, -alpha)
                          : -Search(Root.opp, depth, -beta, -alpha);
    pos.Ply = 1;
    return v;
}

// Sets up ply 2 for the root move just made.
void SearchThread::EnterRootChild(const MoveEntry& move) {
    // Must run after the move is made, as the check test looks at the board. The assignment to
    // PlyFlags[2] also wipes what the previous root move left there; Think reads the check bit
    // back after the search to flag checking moves.
    CaptureTarget[1] = CaptureTargetOf(move);
    PlyFlags[2] = pos.InCheck(Root.opp) ? PlyInCheck : 0;
}

// Counts and enters a root move of an iteration; the singular test measures against bound.
void SearchThread::StartRootMove(const MoveEntry& move, int bound) {
    NodeCount += 1;
    EnterRootChild(move);
    NominalDepth = static_cast<int16_t>(Iteration + 4);
    // Both bounds lie 75 below the given score as seen by the side to move: the root side on odd
    // plies, the opponent on even ones. A bound of 40 gives -35 and -115.
    SingularBoundOdd = static_cast<int16_t>(bound - 75);
    SingularBoundEven = static_cast<int16_t>(-bound - 75);
}

// Needs the move still made on the board, since the rest of the line is read from the hash table
// starting with the opponent to move at ply 2. The entry's own score is left to the caller.
void SearchThread::AcceptBestMove(const MoveEntry& move, int score) {
    Root.alpha = score;
    Root.bestScore = score;
    PvLine[1] = Move16(move.from, move.to);
    PvFlags[1] = static_cast<int16_t>(move.flags);
    ExtractPv(Root.opp, 2);
}

void SearchThread::Report(int score) {
    if (!MultiPvMode())
        PrintSearchInfo(score);
}

// The aspiration search of the first root move. Returns false when a stop came in between,
// in which case the move keeps the last complete result and nothing is accepted.
bool SearchThread::AspirationSearch(int index, int depth) {
    // A reference, so that each exit leaves a usable score in the root list itself: the last
    // search that was completed, or the previous iteration's score if there was none.
    MoveEntry& entry = pos.MoveStack[index];
    const int alpha = Root.alpha, beta = Root.beta;
    int r1 = SearchRootMove(depth, alpha, beta);
    if (Stopped()) {
        entry.score = Root.previousScore;
        return false;
    }
    int result = r1;
    if (r1 <= alpha) {
        TroubleState = 1;
        // The window is widened in two steps, first by ResearchMargin and then down to -9999,
        // which spares a full-width search when the score dropped only a little.
        int a2 = r1 - ResearchMargin < -9999 ? -9999 : r1 - ResearchMargin;
        Report(r1);
        UpdateElapsedTime();
        int r2 = SearchRootMove(depth, a2, beta);
        if (Stopped()) {
            entry.score = static_cast<int32_t>(r1);
            return false;
        }
        result = r2;
        if (r2 <= a2) {
            Report(r2);
            UpdateElapsedTime();
            int r3 = SearchRootMove(depth, -9999, beta);
            if (Stopped()) {
                entry.score = r2;
                return false;
            }
            // r2 already showed the score to be at or below a2. Should the wider search contradict
            // that, the lower value is kept: r2 = -320 and r3 = -250 give -320.
            result = r2 < r3 ? r2 : r3;
        }
    } else if (r1 >= beta) {
        // The mirror image of the fail-low case: with beta 60 and r1 = 75, the next window reaches
        // up to 225, then to 9999. TroubleState is left alone here, since a rising score is no
        // trouble.
        int b2 = r1 + ResearchMargin > 9999 ? 9999 : r1 + ResearchMargin;
        Report(r1);
        int r2 = SearchRootMove(depth, alpha, b2);
        if (Stopped()) {
            entry.score = r1;
            return false;
        }
        result = r2;
        if (r2 >= b2) {
            Report(r2);
            int r3 = SearchRootMove(depth, alpha, 9999);
            if (Stopped()) {
                entry.score = r2;
                return false;
            }
            result = r2 > r3 ? r2 : r3;
        }
    }
    entry.score = result;
    AcceptBestMove(entry, result);
    // Think records best moves from iteration 2 on, so iteration 3 is the first with something to
    // compare. Once cleared, the flag stays false until the next NewSearch.
    if (Iteration > 2 && PvLine[1] != Root.bestMoveByIteration[Iteration - 1])
        Root.stableBestMove = false;
    Report(result);
    return true;
}

// Compares only the from and to squares, so among promotions on the same squares the first entry
// wins. Without a match, for example when the line is empty, the front entry is the answer.
int SearchThread::FindRootEntry(int16_t move) {
    for (int i = Root.first; i < Root.last; ++i)
        if (Move16(pos.MoveStack[i].from, pos.MoveStack[i].to) == move)
            return i;
    return Root.first;
}

// Shifts the entries before index back by one and so keeps their relative order. Entries after
// index do not move, which lets RunIteration go on at index + 1.
void SearchThread::MoveToFront(int index) {
    const MoveEntry moved = pos.MoveStack[index];
    for (int i = index; i > Root.first; --i)
        pos.MoveStack[i] = pos.MoveStack[i - 1];
    pos.MoveStack[Root.first] = moved;
}

void SearchThread::ReseedKillers() {
    bool ended = false;
    // The best line supplies the first killer of each ply. Its first 0 ends the line, and what
    // stands behind that may be left over from a longer, older line, so those plies get no killer.
    for (int p = 1; p <= MaxIterations && p < PlyArraySize; ++p) {
        if (PvLine[p] == 0)
            ended = true;
        Killer1[p] = ended ? 0 : PvLine[p];
        Killer2[p] = 0;
    }
}

// One iteration over the root list.
void SearchThread::RunIteration() {
    Iteration += 1;
    if (SelDepth < Iteration)
        SelDepth = Iteration;
    TroubleState = 0;
    RootMoveNumber = 0;
    Root.restartPending = false;
    Root.restartIndex = 0;
    // Iteration 1 is the pre-search at depth 0, so the first iteration run here is number 2, with
    // a depth of one OnePly.
    const int depth = (Iteration - 1) * OnePly;
    Root.bestScore = NoScore;

    bool restartCompleted = false;  // the restarted first move has just been searched again
    bool restartedFirst = false;
    // Counts list places tried, not legal moves. The value 0 selects the aspiration search, so a
    // restart sets it back to 0 to have the front move treated as the first again.
    int visit = 0;
    int index = Root.first;
    while (index < Root.last) {
        const MoveEntry move = pos.MoveStack[index];
        // A false result means the move is not on the board, so this path must not unmake it.
        if (!MakeLegal(Root.side, index, pos.Ply - MateScore)) {
            ++visit;
            ++index;
            continue;
        }
        RootMoveNumber += 1;
        pos.FormatMove(move.from, move.to, move.flags);
        if (ElapsedTime > 100)
            PrintCurrMove(RootMoveNumber);
        StartRootMove(move, visit == 0 ? Root.previousScore : Root.alpha);

        int next = index + 1;
        int searched = index;  // where the entry stands after its search
        bool restart = false;
        bool complete = true;  // the search was not cut short by a stop
        if (visit == 0) {
            restartedFirst = Root.restartIndex != 0;
            complete = AspirationSearch(index, depth);
            if (complete && Root.restartIndex != 0) {
                // After the restarted first move, go straight to the move that caused the restart;
                // those between were already searched. The number is set one lower because the
                // loop adds one: a saved 8 becomes 7 and then 8 again.
                next = Root.restartIndex;
                RootMoveNumber = static_cast<int16_t>(Root.savedMoveNumber - 1);
                Root.restartIndex = 0;
                restartCompleted = true;
            }
        } else {
            const int alpha = Root.alpha;
            // A later move has to beat alpha by a small margin, not just by one point, before it
            // replaces the best move.
            const int t = RaisedBound(alpha);
            int s;
            if (MultiPvMode()) {
                // With several lines the window also reaches below alpha, so that moves worse than
                // the best still get a score to be listed with.
                const int lower = MultiPvLowerBound(alpha);
                s = SearchRootMove(depth, lower, t + 1);
                if (!Stopped() && MultiPvSearchAgain(alpha, s))
                    s = SearchRootMove(depth, lower, t + 1);
            } else {
                s = SearchRootMove(depth, t, t + 1);
                // A stopped search can hand back 0, which would look like an improvement whenever
                // t is negative; such a 0 is thrown away here and in the test for a better move.
                if (s > t && !(Stopped() && s == 0))
                    s = SearchRootMove(depth, t, t + RestartMargin);
            }
            complete = !Stopped();
            pos.MoveStack[index].score = s;
            // With several lines the score up to t is exact, so a move above alpha is better
            // already; keeping the old best would show the move played below a higher line.
            const int bar = MultiPvMode() ? alpha : t;
            const bool better = s > bar && !(Stopped() && s == 0);
            // The front move's score is only a lower bound and now a second move beats it too, so
            // the two cannot be compared yet. The front move is searched again around alpha to get
            // a real score, then this move is tried against it. Example: at alpha 60 a move scores
            // 110, above 102, and is accepted with the restart pending; a later move above 117
            // then triggers the restart with a window centred on 110.
            if (better && Root.restartPending) {
                restart = true;
                // The restart jumps past the common unmake below, so the move is taken back here.
                pos.Unmake(Root.side, move);
                Root.savedMoveNumber = RootMoveNumber;
                // The loop adds one, so the front move counts as number 2 on its second visit.
                // WriteLearningRecord therefore still sees an iteration with a result of its own.
                RootMoveNumber = 1;
                Root.alpha = alpha - AspirationMargin;
                Root.beta = alpha + AspirationMargin;
                if (GoMode != 3 && Root.alpha < 150 && TroubleState == 0)
                    TroubleState = 1;
                Root.restartIndex = index;
                Root.restartPending = false;
            } else if (better) {
                if (s > t + RestartMargin)
                    Root.restartPending = true;  // the score is only a lower bound
                // The line must be extracted while the move is on the board. Afterwards the entry
                // changes its place, so the line rows move along with it and searched follows to
                // the front; the code below must use searched, not index.
                AcceptBestMove(move, s);
                MoveToFront(index);
                if (MultiPvMode())
                    MoveMultiPvRowToFront(index - Root.first);
                searched = Root.first;
                Report(s);
            }
            if (restartCompleted) {
                restartCompleted = false;
                if (TroubleState != 2)
                    TroubleState = 0;
            }
        }
        if (restart) {
            visit = 0;
            index = Root.first;
            continue;
        }

        // A result cut short by a stop is not recorded, so the lines stay whole.
        if (MultiPvMode() && complete)
            RecordMultiPvLine(Root.opp, Root.first, searched, RootMoveNumber, Root.bestScore);
        RootLosing = Root.alpha < -150 ? 1 : 0;
        // Comes before the stop test at the end of the loop, so leaving the loop early still finds
        // the root position on the board.
        pos.Unmake(Root.side, move);
        UpdateElapsedTime();
        if (Iteration >= 8) {
            RootMoveTimeRules(visit, pos.MoveStack[searched], Root.previousScore,
                              visit == 0 && restartedFirst, Root.stableBestMove, Root.attackCount);
        }
        if (MultiPvMode() && complete && visit != 0)
            BubbleRootMove(searched, Root.first);
        if (Iteration > 3 && Stopped() && TimeControlOn == 1)
            break;
        ++visit;
        index = next;
    }
}

// The end-of-iteration stop rules; returns the index of the best root entry.
int SearchThread::EndOfIteration() {
    // With a single legal reply, deeper search cannot change the move, so four iterations are
    // enough. While pondering, the search goes on.
    if (LegalRootMoves == 1 && Iteration > 3 && !Pondering)
        StopFlag = 1;
    const int best = FindRootEntry(PvLine[1]);
    UpdateElapsedTime();
    if (!Stopped()
        && (AbortFlag || Iteration >= MaxDepth
            || (pos.MoveStack[best].score > MateBound && TimeControlOn == 1)))
        StopFlag = 1;
    // Runs after a stopped iteration as well; the killers then come from the last accepted line.
    ReseedKillers();
    if (pos.MoveStack[best].score <= -(MateScore - 2))
        StopFlag = 1;
    IterationTimeRules();
    return best;
}

void SearchThread::PrintBestMove(const MoveEntry* best, int16_t ponder) {
    // A null pointer stands for a position without legal moves and is answered with the null move
    // of the UCI protocol.
    if (best == nullptr) {
        std::printf("bestmove 0000\n");
        std::fflush(stdout);
        return;
    }
    pos.FormatMove(best->from, best->to, best->flags);
    char text[MoveTextSize + 24];
    // FormatMove writes into the one buffer pos.MoveText, so the best move has to be copied out
    // before the ponder move is formatted.
    int n = std::snprintf(text, sizeof(text), "bestmove %s", pos.MoveText + MoveTextCoordinate);
    if (ponder != 0) {
        // Unpacks the 16-bit move: 796 is from square 12 to square 28, as 12 * 64 + 28 = 796. The
        // flags are not part of it, hence PvFlags[2], which must belong to the same line.
        pos.FormatMove(ponder >> 6, ponder & 63, PvFlags[2]);
        std::snprintf(text + n, sizeof(text) - n, " ponder %s", pos.MoveText + MoveTextCoordinate);
    }
    std::printf("%s\n", text);
    // Standard output to a pipe is normally buffered, so without the flush the interface could
    // wait for a reply that has not left the program.
    std::fflush(stdout);
}

// An iteration stopped within its first move has no result of its own: the one before counts.
void SearchThread::WriteLearningRecord(const MoveEntry& best) {
    const bool ownResult = RootMoveNumber > 1;
    // A stop within the first move of iteration 9 gives 8 * 4 = 32 with OnePly at 4, paired with
    // the score of iteration 8; a stop later in iteration 9 gives 36.
    const int depth = (ownResult ? Iteration : Iteration - 1) * OnePly;
    const int score = ownResult ? best.score : Root.previousScore;
    StoreLearning(Root.side, depth, score, Move16(best.from, best.to));
}

// Marks the chosen book move as the best root move and brings it to the front.
void SearchThread::PlayBookMove() {
    // The choice rests on what ProbeBook gathered in Think's legality pass, so that pass must be
    // finished first.
    const int16_t chosen = ChooseBookMove();
    bool marked = false;
    for (int i = Root.first; i < Root.last; ++i) {
        MoveEntry& entry = pos.MoveStack[i];
        const bool match = Move16(entry.from, entry.to) == chosen;
        entry.score = match ? 1 : -1;
        if (match && !marked) {
            PvFlags[1] = static_cast<int16_t>(entry.flags);
            marked = true;
        }
    }
    PvLine[1] = chosen;
    // The book gives no reply to expect, so the line ends here and no ponder move is named. The
    // stop flag then makes Think skip all searching and go on to EndSearch, which finds the move
    // through PvLine[1].
    PvLine[2] = 0;
    PickBest(Root.first, Root.last - 1);
    StopFlag = 1;
}

void SearchThread::EndSearch() {
    // A ponder search never answers on its own: the interface waits for its "ponderhit" or
    // "stop" first, and a "bestmove" before that would be an error.
    if (Pondering) {
        // Pondering is tested again below, so its state after the hold decides whether the move is
        // also played on the board. On quitting, nothing is printed.
        HoldWhilePondering();
        if (QuitFlag)
            return;
    }
    const int bestIndex = FindRootEntry(PvLine[1]);
    const MoveEntry best = pos.MoveStack[bestIndex];

    if (Pondering || GoMode == 7) {
        // Analysis and ponder searches leave the board as it is and name no ponder move.
        PrintBestMove(LegalRootMoves == 0 ? nullptr : &best, 0);
        return;
    }
    const int score = best.score;
    // The score of a mate in one at the root: TbScore counts ply + 2 * moves - 1 = 1 + 2 - 1 = 2
    // below MateScore. Playing the move ends the game.
    if (score == MateScore - 2)
        GameOver = 1;
    PonderMove = PvLine[1] != 0 ? PvLine[2] : 0;
    // A line names a promotion only by its squares, so the entry found may promote to another
    // piece than the one the reply was meant for.
    if (best.flags & MoveFlagPromotion)
        PonderMove = 0;
    if (LegalRootMoves == 0) {
        // Checkmated or stalemated: answer anyway, so that no interface waits forever.
        PrintBestMove(nullptr, 0);
        GameOver = 1;
        Iteration = 0;
        return;
    }
    // With the record full the move is answered but not played, and the side to move stays
    // with the board: the move and the side always change together.
    const bool recordFull = pos.GameMoveCount >= GameLengthLimit;
    if (!recordFull)
        pos.Make(Root.side, best);
    PrintSearchInfo(score);
    PrintBestMove(&best, PonderMove);
    if (LearningOn && RootPhase <= 1 && Iteration > 6) {
        // The record is for the root position, where the board stands when the move was not
        // played.
        if (!recordFull)
            pos.Unmake(Root.side, best);
        WriteLearningRecord(best);
        if (!recordFull)
            pos.Make(Root.side, best);
    }
    if (!recordFull)
        pos.SideToMove = static_cast<uint8_t>(Root.opp);
    if (pos.GameMoveCount >= GameLengthLimit)
        GameOver = 1;
    Iteration = 0;
}

// Raises alpha by 4 plus a thirtieth of its size: 90 becomes 97 and -40 becomes -35. Close to mate
// scores alpha stays as it is, so that a shorter mate by one ply still counts as better.
int SearchThread::RaisedBound(int alpha) {
    if (alpha < -8999 || alpha > 8999)
        return alpha;
    int magnitude = alpha < 0 ? -alpha : alpha;
    // A slightly negative alpha must not be lifted to 0 or above, or a draw would no longer beat
    // it. For -3 the step is cut from 4 to 2, giving -1, and every alpha from -4 to -1 ends at -1.
    int m = magnitude / 30 + 4;
    if (alpha < 0 && alpha >= -m)
        m = magnitude - 1;
    return alpha + m;
}

void SearchThread::MaterialCensus() {
    for (int c = White; c <= Black; ++c) {
        for (int kind = Knight; kind <= Queen; ++kind)
            pos.PieceCount[c][kind] = 0;
        HasQueen[c] = 0;
        if (pos.PawnCount[c] > 0)
            pos.PieceCount[c][Pawn] = pos.PawnCount[c];
        // Entry 0 of the piece list is the king, so the count stops at 1.
        for (int i = pos.PieceLast[c]; i >= 1; --i) {
            int kind = pos.Board[pos.PieceList[c][i]];
            pos.PieceCount[c][kind] += 1;
            if (kind == Queen)
                HasQueen[c] = 1;
        }
    }
    eval.TotalPieceMaterial =
        static_cast<int16_t>(pos.PieceMaterial[White] + pos.PieceMaterial[Black]);
    // Sums the pieces of both sides. The limits belong to the later phase at the top and the
    // earlier one below: exactly 5300 is phase 1, 4200 still phase 1, and 1770 still phase 2.
    if (eval.TotalPieceMaterial > 5300)
        eval.Phase = 0;
    else if (eval.TotalPieceMaterial >= 4200)
        eval.Phase = 1;
    else if (eval.TotalPieceMaterial >= 1770)
        eval.Phase = 2;
    else
        eval.Phase = 3;
    for (int c = White; c <= Black; ++c) {
        const int king = c == White ? E1 : E8;
        const int rookA = c == White ? A1 : A8;
        const int rookH = c == White ? H1 : H8;
        // One unmoved rook on either wing is enough. The king must also be unmoved and castling
        // not yet done.
        bool rookReady = (pos.SquareMoveCount[rookA] == 0 && pos.Board[rookA] == Rook)
                         || (pos.SquareMoveCount[rookH] == 0 && pos.Board[rookH] == Rook);
        eval.CastleReadyAtRoot[c] = pos.CastleDone[c] == 0 && pos.SquareMoveCount[king] == 0
                                            && pos.Board[king] == King && rookReady
                                        ? 1
                                        : 0;
    }
}

void SearchThread::ExtractPv(int side, int k) {
    ExtractLine(side, k, PvLine, PvFlags, PvLocks);
}

// Follows stored moves from the current board, with side to move at ply k, one recursion per ply,
// and writes a 0 behind the last move. Each move made is taken back on every way out, so the board
// ends as it began. Overwritten hash entries simply make the line shorter than the search was.
void SearchThread::ExtractLine(int side, int k, int16_t* line, int16_t* flags, uint32_t* locks) {
    const TransEntry e = LoadTrans(TransSlot(side));
    if (!(e.depth > -32 && e.lock == pos.PositionLock && k <= 48)) {
        line[k] = 0;
        return;
    }
    const int16_t move = e.move;
    line[k] = move;
    locks[k] = e.lock;

    // Each level generates into a list of its own, so that a deeper level cannot overwrite the
    // moves this one still walks.
    const int8_t savedPly = pos.Ply;
    const int16_t savedHashMove = HashMove;
    HashMove = 0;
    // The generator files its list under the current ply, so Ply is set to k only for this call.
    // The list of ply k begins where that of ply k - 1 ends, which keeps the root entries intact
    // below it.
    pos.Ply = static_cast<int8_t>(k);
    pos.GenerateMoves(side, OrderHints(side));
    pos.Ply = savedPly;
    HashMove = savedHashMove;
    const int first = pos.PlyMoveStart[k], last = pos.PlyMoveStart[k + 1];

    for (int i = first; i < last; ++i) {
        const MoveEntry candidate = pos.MoveStack[i];
        if (Move16(candidate.from, candidate.to) != move)
            continue;
        flags[k] = static_cast<int16_t>(candidate.flags);
        // A stored move that is not legal here ends the line; it was not left on the board, so
        // there is nothing to take back.
        if (!pos.MakeLegal(side, candidate)) {
            line[k] = flags[k] = 0;
            return;
        }
        if (k > 6 && (k & 1)) {
            // Steps by two to compare only positions with the same side to move, starting four
            // plies back, the shortest distance for a repetition. At k = 9 it looks at 5, 3 and 1.
            for (int j = k - 4; j >= 1; j -= 2) {
                if (locks[j] == locks[k]) {
                    line[k + 1] = flags[k + 1] = 0;  // the line stops at a repetition
                    pos.Unmake(side, candidate);
                    return;
                }
            }
        }
        ExtractLine(side ^ 1, k + 1, line, flags, locks);
        pos.Unmake(side, candidate);
        // Promotions to different pieces share their squares, so the stored move fits several
        // entries. If one has no continuation, the next is tried.
        if (line[k + 1] != 0 || !(candidate.flags & MoveFlagPromotion))
            return;
    }
    line[k] = 0;
}

void SearchNewGame() {
    TransAge = 0;
    OnePly = 4;
    RecaptureExtension = 4;
    // Outside the 0 to 3 that MaterialCensus gives, so no phase counts as known before the first
    // search.
    RootPhase = 0xFF;
    GameOver = 0;
    PonderMove = 0;
    MainThread.NewGame();
    ResetTransAges();
}

void SearchThread::NewGame() {
    Iteration = 0;
    NodeCount = 0;
    HashMove = 0;
    std::memset(Killer1, 0, sizeof(Killer1));
    std::memset(Killer2, 0, sizeof(Killer2));
    // The modern tables are wiped only here; between searches of one game NewSearch merely ages
    // the history.
    std::memset(ModernHistory, 0, sizeof(ModernHistory));
    std::memset(ModernCounter, 0, sizeof(ModernCounter));
    std::memset(ModernCorrection, 0, sizeof(ModernCorrection));
    eval.NewGame();
}

void SearchThread::NewSearch() {
    ClearPerPlyTables();
    eval.ClearModernCache();
    std::memset(Root.bestMoveByIteration, 0, sizeof(Root.bestMoveByIteration));
    std::memset(Root.attackCount, 0, sizeof(Root.attackCount));
    ResetHistory();
    AgeModernHistory();
    // Cleared before any searching, since a flag left from the last search would end this one at
    // once.
    StopFlag = AbortFlag = 0;
    StoreUpperBounds = HelperCount() > 0;
    HashMove = 0;
    TroubleState = 0;
    RootLosing = 0;
    OnePly = 4;
    // ExtractLine follows lines up to ply 48, whose terminator then lands on ply 49.
    MaxPly = 49;
    pos.Ply = 1;
    LegalRootMoves = 0;
    RootMoveNumber = 0;
    PonderMove = 0;
    Iteration = 0;
    NodeCount = 0;
    NextPollNodes = 0;
    TbHits = 0;
    SelDepth = 0;
    ElapsedTime = 0;
    Root.stableBestMove = true;
    Root.restartPending = false;
    Root.restartIndex = 0;
}

// Prepares the root, tries the book, orders the moves with a depth-0 search and then deepens until
// something sets the stop flag. Finding no legal move or a book move also sets that flag, so all
// cases end in EndSearch.
void SearchThread::Think() {
    NewSearch();
    Root.side = pos.SideToMove;
    Root.opp = Root.side ^ 1;
    const int side = Root.side, opp = Root.opp;
    eval.RootSide = static_cast<uint8_t>(side);
    StartTick = TickCount() / 10;

    // Comes first because it sets the phase copied to RootPhase, which later decides on the use of
    // book and learning.
    MaterialCensus();
    RootPhase = eval.Phase;
    eval.RootPieceMaterial[side] = pos.PieceMaterial[side];
    eval.RootPieceMaterial[opp] = pos.PieceMaterial[opp];
    const int rootEval = eval.Evaluate(side, -64, -9999, 9999);
    MaterialAtPly[0] = MaterialAtPly[1] = static_cast<int16_t>(rootEval);

    TransAge += 1;
    // Ages run from 1 to 250; at 251 the stored ones are reset and counting starts again at 1.
    if (TransAge > 250) {
        ResetTransAges();
        if (LearningOn)
            LoadLearning();  // the reset made the learned entries ordinary ones
        TransAge = 1;
    }
    AllotMoveTime();
    ProbeRootHashMove(side);
    pos.PlyMoveStart[1] = pos.PlyMoveStart[2] = 0;
    pos.GenerateMoves(side, OrderHints(side));
    Root.first = pos.PlyMoveStart[1];
    Root.last = pos.PlyMoveStart[2];

    BookCount = 0;
    bool bookHit = false;
    // In phase 0 the book is used at any game length, in phase 1 only while fewer than 48 moves
    // are recorded.
    const bool useBook = (RootPhase == 0 || (RootPhase == 1 && pos.GameMoveCount < 48))
                         && BookMode != 0 && BookOpen != 0;
    for (int i = Root.first; i < Root.last; ++i) {
        MoveEntry& entry = pos.MoveStack[i];
        const MoveEntry move = entry;
        // Counted before the legality test, so moves that turn out illegal are included.
        Root.attackCount[move.to] += 1;
        CaptureTarget[1] = CaptureTargetOf(move);
        if (!MakeLegal(side, i, pos.Ply - MateScore))
            continue;
        LegalRootMoves += 1;
        if (useBook && ProbeBook(side, move.from, move.to))
            bookHit = true;
        if (entry.score < -10000)
            entry.score += 32000;
        pos.Unmake(side, move);
    }
    if (LegalRootMoves > MultiPvRows)
        MultiPV = 1;
    if (LegalRootMoves == 0) {
        if (Root.first < Root.last)
            pos.MoveStack[Root.first].score = -9999;
        StopFlag = 1;
    } else if (bookHit) {
        PlayBookMove();
    }

    if (pos.InCheck(side)) {
        PlyFlags[1] |= PlyInCheck;
        CheckExtensions[1] = 1;
    }

    if (!Stopped()) {
        SortRootMoves();
        Iteration = 1;
        int best = NoScore;
        for (int i = Root.first; i < Root.last; ++i) {
            MoveEntry& entry = pos.MoveStack[i];
            const MoveEntry move = entry;
            if (!MakeLegal(side, i, pos.Ply - MateScore))
                continue;
            NodeCount += 1;
            NominalDepth = static_cast<int16_t>(Iteration + 4);
            EnterRootChild(move);
            SingularBoundOdd = SingularBoundEven = -MateBound;
            // Only the lower bound moves up: each move has to beat the best so far, while the top
            // stays open so that a better one gets its full score. For the first move NoScore is
            // replaced by -9999.
            int s = SearchRootMove(0, best <= -9999 ? -9999 : best, 9999);
            if (Stopped()) {
                // A cut search has no score: this move and those after it are not compared. With
                // no move searched completely, the one cut is played, scored by the evaluation.
                pos.Unmake(side, move);
                if (PvLine[1] == 0) {
                    entry.score = rootEval;
                    PvLine[1] = Move16(move.from, move.to);
                    PvFlags[1] = static_cast<int16_t>(move.flags);
                    PvLine[2] = 0;
                }
                break;
            }
            entry.score = s;
            if (s > best) {
                best = s;
                PvLine[1] = Move16(move.from, move.to);
                PvFlags[1] = static_cast<int16_t>(move.flags);
                PvLine[2] = 0;
            }
            pos.Unmake(side, move);
            if (PlyFlags[2] & PlyInCheck)
                entry.flags |= MoveFlagCheck;
        }
        if (Stopped()) {
            // The searched moves keep their scores; the best of them is the answer.
            EndSearch();
            return;
        }
        // Probed again because the pre-search may have changed the table since the first look.
        ProbeRootHashMove(side);
        SortRootMoves();

        for (int i = Root.first + 1; i < Root.last; ++i) {
            MoveEntry& entry = pos.MoveStack[i];
            const int16_t m = Move16(entry.from, entry.to);
            if (m == HashMove)
                entry.score = 2001;
            else if ((entry.from == E1 && entry.to == G1 && pos.Board[E1] == King)
                     || (entry.from == E8 && entry.to == G8 && pos.Board[E8] == King))
                entry.score = 1200;
            // Replaces the scores set above. Subtracting the capturer's kind puts the lighter
            // piece first among captures of the same victim, as a pawn has a lower number than a
            // queen.
            if (entry.flags & MoveFlagCapture)
                entry.score = PieceValue[pos.Board[entry.to]] - pos.Board[entry.from];
            if (entry.flags & MoveFlagCheck)
                entry.score += 500;
        }
        // Keeps the pre-search winner ahead of a checking hash move, which reaches 2001 + 500 =
        // 2501, as long as its own score is above -499.
        pos.MoveStack[Root.first].score += 3000;
        SortRootMoves();

        Root.alpha = best - AspirationMargin;
        Root.beta = best + AspirationMargin;
        // When the root side is about to be mated, the window covers the whole range of mated
        // scores instead of a narrow band.
        if (best - AspirationMargin < -9999) {
            Root.alpha = -9999;
            Root.beta = -MateBound;
        }
        Root.previousScore = best;

        StartHelpers(*this);
        int completed = Iteration;
        int16_t completedMove = PvLine[1];
        while (!Stopped() && Iteration < MaxIterations) {
            RunIteration();
            // Tested before EndOfIteration, which may set the stop flag itself after an iteration
            // that did finish; that one must still count as completed.
            if (!Stopped()) {
                completed = Iteration;
                completedMove = PvLine[1];
            }
            const int bestIndex = EndOfIteration();
            // Leaving before the updates below keeps Root.previousScore at the iteration before,
            // which WriteLearningRecord falls back on when the stopped one has no result.
            if (Stopped())
                break;
            const int score = pos.MoveStack[bestIndex].score;
            Root.alpha = score - AspirationMargin;
            Root.beta = score + AspirationMargin;
            Root.bestMoveByIteration[Iteration] = PvLine[1];
            Root.previousScore = score;
            Root.bestScore = NoScore;
        }
        StopHelpers();
        // Called once the helpers are stopped. It is told the last finished iteration and whether
        // the interrupted one had already switched to another best move.
        AdoptDeeperResult(completed, PvLine[1] != completedMove);
    }
    EndSearch();
}

}  // namespace tarvix
