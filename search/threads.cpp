// Helper searchers. Each helper owns a position, an evaluator with its caches and a searcher,
// and sleeps on a condition variable between searches. At the start of a search the main
// searcher hands each helper a copy of its root; the helpers then deepen over the same root
// list, half of them one iteration ahead, and what they find reaches the main searcher
// through the shared transposition table.
#include "search/threads.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include "eval/eval.h"
#include "position/position.h"
#include "search/ordering.h"
#include "search/transtable.h"

namespace tarvix {

std::atomic<uint8_t> HelpersStop = 0;

namespace {

struct alignas(CacheLine) Helper {
    Helper() : search(pos) { search.IsHelper = true; }

    Position pos;
    SearchThread search;
    std::thread thread;
    int index = 0;
};

// The pool's state, guarded by PoolMutex: a search generation that the helpers follow, and how
// many of them are still searching the current one.
std::mutex PoolMutex;
std::condition_variable WakeHelpers;
std::condition_variable HelpersIdle;
uint32_t Generation = 0;
int Busy = 0;
bool Quitting = false;

Helper* Helpers[MaxThreads - 1] = {};
int Count = 0;

// seen is the generation current when the helper was made: it waits for the next one.
void HelperLoop(Helper* helper, uint32_t seen) {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(PoolMutex);
            WakeHelpers.wait(lock, [&] { return Quitting || Generation != seen; });
            if (Quitting)
                return;
            seen = Generation;
        }
        helper->search.HelperThink(helper->index);
        std::lock_guard<std::mutex> lock(PoolMutex);
        if (--Busy == 0)
            HelpersIdle.notify_all();
    }
}

// A helper's caches are smaller than the main searcher's: the threads share the processor's
// caches, and many large evaluation caches would crowd each other out of them.
constexpr uint32_t HelperPawnEntries = 16384;
constexpr uint32_t MinHelperScoreEntries = 65536;

bool AllocateHelperTables(Helper& helper, int threads) {
    SearchThread& s = helper.search;
    Evaluator& e = s.eval;
    s.HistoryWhite = new (std::nothrow) int32_t[HistorySize];
    s.HistoryBlack = new (std::nothrow) int32_t[HistorySize];
    e.PawnTable = new (std::nothrow) PawnEntry[HelperPawnEntries];
    e.PawnTableMask = HelperPawnEntries - 1;
    const uint32_t share = MainEvaluator.ScoreTableSize / static_cast<uint32_t>(threads);
    e.ScoreTableSize = share > MinHelperScoreEntries ? share : MinHelperScoreEntries;
    e.ScoreTable = new (std::nothrow) ScoreEntry[e.ScoreTableSize];
    return s.HistoryWhite != nullptr && s.HistoryBlack != nullptr && e.PawnTable != nullptr
           && e.ScoreTable != nullptr;
}

void FreeHelper(Helper* helper) {
    delete[] helper->search.HistoryWhite;
    delete[] helper->search.HistoryBlack;
    delete[] helper->search.eval.PawnTable;
    delete[] helper->search.eval.ScoreTable;
    delete helper;
}

void EndHelpers() {
    {
        std::lock_guard<std::mutex> lock(PoolMutex);
        Quitting = true;
    }
    WakeHelpers.notify_all();
    for (int i = 0; i < Count; ++i) {
        Helpers[i]->thread.join();
        FreeHelper(Helpers[i]);
        Helpers[i] = nullptr;
    }
    Count = 0;
    std::lock_guard<std::mutex> lock(PoolMutex);
    Quitting = false;
}

}  // namespace

bool SetThreadCount(int count) {
    const int wanted = count < 1 ? 0 : (count > MaxThreads ? MaxThreads : count) - 1;
    if (wanted == Count)
        return true;
    EndHelpers();
    for (int i = 0; i < wanted; ++i) {
        Helper* helper = new (std::nothrow) Helper;
        if (helper == nullptr || !AllocateHelperTables(*helper, wanted + 1)) {
            if (helper != nullptr)
                FreeHelper(helper);
            EndHelpers();
            return false;
        }
        helper->index = i;
        Helpers[i] = helper;
        Count = i + 1;
        helper->search.eval.ClearPawnTable();
        helper->search.eval.ClearScoreTable();
        helper->thread = std::thread(HelperLoop, helper, Generation);
    }
    return true;
}

int HelperCount() {
    return Count;
}

void StartHelpers(const SearchThread& main) {
    if (Count == 0)
        return;
    for (int i = 0; i < Count; ++i)
        Helpers[i]->search.CopyRootFrom(main);
    std::lock_guard<std::mutex> lock(PoolMutex);
    HelpersStop = 0;
    Busy = Count;
    Generation += 1;
    WakeHelpers.notify_all();
}

void StopHelpers() {
    if (Count == 0)
        return;
    HelpersStop = 1;
    std::unique_lock<std::mutex> lock(PoolMutex);
    HelpersIdle.wait(lock, [] { return Busy == 0; });
    HelpersStop = 0;  // the main searcher reads it too, and searches again next time
}

uint32_t HelperNodes() {
    uint32_t nodes = 0;
    for (int i = 0; i < Count; ++i)
        nodes += Helpers[i]->search.PublishedNodes.load(std::memory_order_relaxed);
    return nodes;
}

uint32_t HelperTbHits() {
    uint32_t hits = 0;
    for (int i = 0; i < Count; ++i)
        hits += Helpers[i]->search.PublishedTbHits.load(std::memory_order_relaxed);
    return hits;
}

void ClearSearchTables() {
    ClearTransTable();
    MainEvaluator.ClearPawnTable();
    MainEvaluator.ClearScoreTable();
    for (int i = 0; i < Count; ++i) {
        Helpers[i]->search.eval.ClearPawnTable();
        Helpers[i]->search.eval.ClearScoreTable();
    }
}

void ReleaseHelpers() {
    EndHelpers();
}

// Everything the root search reads, as the main searcher has it after the ordering pass.
void SearchThread::CopyRootFrom(const SearchThread& main) {
    pos = main.pos;
    HashMove = main.HashMove;
    std::memcpy(Killer1, main.Killer1, sizeof(Killer1));
    std::memcpy(Killer2, main.Killer2, sizeof(Killer2));
    std::memcpy(HistoryWhite, main.HistoryWhite, HistorySize * sizeof(int32_t));
    std::memcpy(HistoryBlack, main.HistoryBlack, HistorySize * sizeof(int32_t));
    std::memcpy(PlyFlags, main.PlyFlags, sizeof(PlyFlags));
    std::memcpy(ModernHistory, main.ModernHistory, sizeof(ModernHistory));
    std::memcpy(ModernCounter, main.ModernCounter, sizeof(ModernCounter));
    std::memcpy(ModernCorrection, main.ModernCorrection, sizeof(ModernCorrection));
    std::memcpy(PlyExtension, main.PlyExtension, sizeof(PlyExtension));
    std::memcpy(MultiCutTried, main.MultiCutTried, sizeof(MultiCutTried));
    std::memcpy(CaptureTarget, main.CaptureTarget, sizeof(CaptureTarget));
    std::memcpy(CheckExtensions, main.CheckExtensions, sizeof(CheckExtensions));
    std::memcpy(DoubleReduced, main.DoubleReduced, sizeof(DoubleReduced));
    std::memcpy(PvLine, main.PvLine, sizeof(PvLine));
    std::memcpy(PvFlags, main.PvFlags, sizeof(PvFlags));
    std::memcpy(PvLocks, main.PvLocks, sizeof(PvLocks));
    eval.CopyRootFrom(main.eval);
    StoreUpperBounds = main.StoreUpperBounds;
    MaxPly = main.MaxPly;
    NominalDepth = main.NominalDepth;
    SingularBoundOdd = main.SingularBoundOdd;
    SingularBoundEven = main.SingularBoundEven;
    RootLosing = main.RootLosing;
    LegalRootMoves = main.LegalRootMoves;
    RootMoveNumber = 0;
    Root = main.Root;
    Iteration = main.Iteration;
    SelDepth = 0;
    NodeCount = 0;
    TbHits = 0;
    NextPollNodes = 0;
    PendingFills = 0;
    PublishedNodes = 0;
    PublishedTbHits = 0;
    Finished.iteration = 0;
}

void SearchThread::RecordFinishedIteration(int score) {
    Finished.iteration = Iteration;
    Finished.score = score;
    std::memcpy(Finished.line, PvLine, sizeof(PvLine));
    std::memcpy(Finished.flags, PvFlags, sizeof(PvFlags));
    std::memcpy(Finished.locks, PvLocks, sizeof(PvLocks));
}

// After StopHelpers, with every helper idle: a helper that finished an iteration deeper than
// the main searcher's last complete one gives the move, its score and its line. completed is
// the main searcher's last complete iteration; moved says that its unfinished one found a new
// best move, which only a helper two iterations deeper overrules.
void SearchThread::AdoptDeeperResult(int completed, bool moved) {
    if (Count == 0 || MultiPvMode() || LegalRootMoves <= 1)
        return;
    const FinishedIteration* deepest = nullptr;
    for (int i = 0; i < Count; ++i) {
        const FinishedIteration& f = Helpers[i]->search.Finished;
        if (f.iteration == 0 || f.line[1] == 0)
            continue;
        if (deepest == nullptr || f.iteration > deepest->iteration
            || (f.iteration == deepest->iteration && f.score > deepest->score))
            deepest = &f;
    }
    if (deepest == nullptr || deepest->iteration <= completed + (moved ? 1 : 0))
        return;
    const int index = FindRootEntry(deepest->line[1]);
    if (Move16(pos.MoveStack[index].from, pos.MoveStack[index].to) != deepest->line[1])
        return;
    pos.MoveStack[index].score = deepest->score;
    MoveToFront(index);
    std::memcpy(PvLine, deepest->line, sizeof(PvLine));
    std::memcpy(PvFlags, deepest->flags, sizeof(PvFlags));
    std::memcpy(PvLocks, deepest->locks, sizeof(PvLocks));
}

// One iteration over the root list: the first move in an aspiration window, the others in a
// null window above the best score, searched again when they beat it. Each helper takes the
// other moves from its own starting point in the list, so that the threads refute different
// moves first and find each other's refutations in the table.
void SearchThread::HelperIteration(int helperIndex) {
    Iteration += 1;
    RootMoveNumber = 0;
    const int depth = (Iteration - 1) * OnePly;
    Root.bestScore = NoScore;
    const int n = Root.last - Root.first;
    const int shift = n > 1 ? (helperIndex + 1) * (n - 1) / (HelperCount() + 1) : 0;
    int bestIndex = -1;
    for (int k = 0; k < n; ++k) {
        const int index = k == 0 ? Root.first : Root.first + 1 + (k - 1 + shift) % (n - 1);
        const MoveEntry move = pos.MoveStack[index];
        if (!pos.MakeLegal(Root.side, move))
            continue;
        RootMoveNumber += 1;
        StartRootMove(move, RootMoveNumber == 1 ? Root.previousScore : Root.alpha);
        int s;
        if (RootMoveNumber == 1) {
            s = SearchRootMove(depth, Root.alpha, Root.beta);
            if (!Stopped() && (s <= Root.alpha || s >= Root.beta))
                s = SearchRootMove(depth, -9999, 9999);
        } else {
            s = SearchRootMove(depth, Root.alpha, Root.alpha + 1);
            if (!Stopped() && s > Root.alpha)
                s = SearchRootMove(depth, Root.alpha, 9999);
        }
        pos.Unmake(Root.side, move);
        if (Stopped())
            return;
        pos.MoveStack[index].score = s;
        if (RootMoveNumber == 1 || s > Root.alpha) {
            AcceptBestMove(move, s);
            bestIndex = index;
        }
        RootLosing = Root.alpha < -150 ? 1 : 0;
    }
    if (bestIndex >= 0)
        MoveToFront(bestIndex);
}

void SearchThread::HelperThink(int helperIndex) {
    // Half the helpers start an iteration ahead, so that the threads spread over two depths.
    if (helperIndex % 2 == 0)
        Iteration += 1;
    while (!Stopped() && Iteration < MaxIterations - 1) {
        HelperIteration(helperIndex);
        if (Stopped())
            break;
        const int score = pos.MoveStack[FindRootEntry(PvLine[1])].score;
        RecordFinishedIteration(score);
        Root.alpha = score - AspirationMargin;
        Root.beta = score + AspirationMargin;
        Root.previousScore = score;
        ReseedKillers();
        PublishCounters();
    }
    PublishCounters();
}

void SearchThread::PublishCounters() {
    PublishedNodes.store(NodeCount, std::memory_order_relaxed);
    PublishedTbHits.store(TbHits, std::memory_order_relaxed);
    if (PendingFills != 0) {
        TransUsed.fetch_add(PendingFills, std::memory_order_relaxed);
        PendingFills = 0;
    }
}

}  // namespace tarvix
