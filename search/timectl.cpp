// Time management in centiseconds: how long one "go" may think, when the search stops early and
// when it may run longer because the best move is in trouble.
#include "search/timectl.h"

#include "platform/platform.h"
#include "search/search.h"
#include "search/threads.h"
#include "shell/input.h"

namespace tarvix {

namespace {

// Nodes a helper searches between two looks at the stop flags.
constexpr uint32_t HelperPollInterval = 1024;

constexpr int ShortAllotment = 100;  // centiseconds per move below which the clock is polled often

bool ClockMode() {
    return GoMode == 1 || GoMode == 5;
}

int Max(int a, int b) {
    return a > b ? a : b;
}

// Corrections from the opponent's clock: spend a little more when ahead, less when behind.
int OpponentClockCorrection(int a, int t, int o) {
    if (a <= 4000) {
        if (a < 300 && t - a - 150 > o)
            a += 150;
        else if (a < 450 && t - a - 100 > o)
            a += 100;
        if (t - a - 1000 > o)
            a += 100;
        if (a > 1) {
            if (2 * t <= o)
                a = a / 2;
            else if (4 * t <= 3 * o)
                a = t >= 1500 ? a - a / 3 : a / 2;
            else if (5 * t <= 4 * o)
                a = t < 1500 ? a - a / 3 : a - a / 4;
        }
    } else {
        if (t - a > o) {
            a += 100;
            if (t - a - 1000 > o)
                a += 100;
        }
        if (a > 100) {
            if (2 * t <= o)
                a = a / 2;
            else if (4 * t <= 3 * o)
                a = a - a / 3;
        }
    }
    return a;
}

}  // namespace

// Whatever the iteration, a search on the clock never spends more than half of what is left,
// so that a long game without increment cannot run the clock down to nothing.
bool SearchThread::ClockNearlyGone() {
    return ClockMode() && TimeControlOn == 1 && !Pondering
           && ElapsedTime >= (ClockTime[pos.SideToMove] + 1) / 2;
}

void SearchThread::AllotMoveTime() {
    AllotTime = BaseAllotTime = HardTimeLimit = ExtendTime1 = ExtendTime2 = 0;
    // Analysis, fixed-depth and ponder searches end on "stop" or "ponderhit" from the
    // interface, which waits for the answer: they read their input often, so that it is acted
    // on within a few milliseconds even on a busy machine.
    const bool interactive = GoMode == 7 || TimeControlOn == 0 || Pondering;
    PollNodeInterval = interactive ? ShortPollInterval : PollInterval;
    if (GoMode == 7 || TimeControlOn == 0)
        return;
    const int side = pos.SideToMove;
    if (MovesToGo[side] < 1)
        MovesToGo[side] = 1;
    const int t = ClockTime[side], o = ClockTime[side ^ 1], phase = RootPhase;
    int a = 0;

    if (GoMode == 1) {
        a = phase >= 2 ? t / 20 : t / 28;
        if (phase == 0)
            a += a / 6;
        if (t <= 3300) {
            a = t / 33;
            if (t <= 1500)
                a = t / 45;
            if (t <= 1000)
                a = t / 50;
            if (t <= 600)
                a = t / 60;
            if (Increment != 0) {
                int half = (t - a) / 2;
                a += Increment <= half ? Increment : half;
            }
        }
        if (a < 400 && t > 8000)
            a += 100;
    } else if (GoMode == 5) {
        const int m = MovesToGo[side];
        if (m == 1) {
            a = t / 2;
        } else {
            a = t / m;
            if (phase == 1)
                a += a / 10;
            else if (phase == 0)
                a += a / 5;
        }
    } else if (GoMode == 3) {
        a = t;
    }
    if (ClockMode())
        a = OpponentClockCorrection(a, t, o);

    AllotTime = BaseAllotTime = a;
    if (a < ShortAllotment)
        PollNodeInterval = ShortPollInterval;
    if (t > 1300 && GoMode != 3) {
        const int half = (t - a) / 2;
        if (6 * a < half) {
            HardTimeLimit = 6 * a;
            ExtendTime2 = 2 * a;
            ExtendTime1 = 3 * a / 2;
        } else {
            HardTimeLimit = half + a;
            if (half + a <= 2 * a) {
                ExtendTime2 = 2 * a;
                ExtendTime1 = 3 * a / 2;
            } else {
                ExtendTime2 = half + a;
                ExtendTime1 = (half + 2 * a) / 2;
            }
        }
    } else {
        HardTimeLimit = ExtendTime1 = ExtendTime2 = a;
    }
}

void UpdateElapsedTime() {
    int32_t elapsed = static_cast<int32_t>(TickCount() / 10 - StartTick);
    ElapsedTime = elapsed < 0 ? 0 : elapsed;
}

bool SearchThread::Checkpoint(bool quiescence) {
    if (IsHelper) {
        // Helpers leave the input and the clock to the main searcher: they publish what they
        // counted and look at the stop flags often, so that they unwind soon after a stop.
        PublishCounters();
        NextPollNodes = NodeCount + HelperPollInterval;
        return Stopped();
    }
    PollInput(1);
    return ClockCheck(quiescence) || Stopped();
}

bool SearchThread::ClockCheck(bool quiescence) {
    // A node limit ends the search in any iteration, as "stop" does; it counts every thread.
    if (NodeLimit != 0 && NodeCount + HelperNodes() >= NodeLimit) {
        StopFlag = 1;
        return true;
    }
    // The low-clock rule waits until a root move has a complete result (PvLine[1] names the best
    // so far), so that a search it cuts always has a searched move to play.
    if (PvLine[1] != 0 && ClockNearlyGone()) {
        StopFlag = 1;
        return true;
    }
    if (Iteration <= 3)
        return false;
    if (AbortFlag) {
        StopFlag = 1;
        AbortFlag = 0;
        return true;
    }
    const bool over = quiescence ? ElapsedTime >= AllotTime : ElapsedTime > AllotTime;
    if (!over || TimeControlOn != 1)
        return false;
    const bool withinHard = quiescence ? ElapsedTime < HardTimeLimit : ElapsedTime <= HardTimeLimit;
    if (TroubleState != 0 && withinHard)
        return false;
    if (Pondering)
        return false;
    if (Iteration <= 5 && withinHard)
        return false;
    StopFlag = 1;
    return true;
}

void SearchThread::RootMoveTimeRules(int visit, const MoveEntry& entry, int previousScore,
                                     bool restartedFirst, bool stableBestMove,
                                     const int16_t* attackCount) {
    const int s = entry.score, p = previousScore;
    if (TroubleState == 2) {
        int target = 0;
        if (s > p - 30 || (s > 100 && p - s < 50))
            target = ExtendTime1;
        else if (s > p - 60)
            target = ExtendTime2;
        else
            return;
        TroubleState = 0;
        AllotTime = Max(AllotTime, target);
        return;
    }
    if (visit != 0)
        return;

    if (TroubleState == 0 && ClockMode() && stableBestMove && pos.GameMoveCount > 1) {
        const GameRecordEntry& last = pos.GameRecord[pos.GameMoveCount];
        const int d = entry.to;
        if ((last.flags & MoveFlagCapture) && (last.move & 63) == d) {
            int q = pos.Board[d] == Queen ? -30 : pos.Board[d] == Pawn ? 0 : -20;
            if (attackCount[d] > 1)
                q = 30;
            const bool late = ElapsedTime >= (q + 50) * AllotTime / 100 || ElapsedTime > 18000;
            if (late && !Pondering && Iteration > 3 && TimeControlOn == 1)
                StopFlag = 1;
        }
    }

    if (restartedFirst || !ClockMode())
        return;
    if (s < p - 40 && s < 75)
        TroubleState = 2;
    else if (s < 0)
        AllotTime = Max(AllotTime, s < -75 ? ExtendTime2 : ExtendTime1);
}

void SearchThread::IterationTimeRules() {
    if (!ClockMode())
        return;
    if (ElapsedTime > 8 * AllotTime / 10 && !Pondering)
        StopFlag = 1;
    if (ElapsedTime > BaseAllotTime)
        StopFlag = 1;
}

}  // namespace tarvix
