// Search state: transposition tables, ordering memories, per-ply arrays and root bookkeeping.
#pragma once

#include <atomic>
#include <cstdint>

#include "eval/eval.h"
#include "position/position.h"

namespace tarvix {

struct TransEntry {
    uint32_t lock;
    int16_t move;
    int16_t score;  // mate scores as distance from the storing node
    int16_t depth;  // OnePly units; negative for quiescence results, EmptyDepth when unused
    uint8_t flags;
    uint8_t age;  // LearnedAge for a learned entry
};
static_assert(sizeof(TransEntry) == 12);

constexpr int16_t EmptyDepth = -64;
constexpr uint8_t LearnedAge = 0xFF;
// TransUpper marks an upper bound from a node where every move failed low. Only a search with
// helper threads stores them: there a bound one thread proves saves the others its search.
enum : uint8_t {
    TransMateThreat = 0x20,
    TransThreat = 0x10,
    TransMultiCutFailed = 0x40,
    TransUpper = 0x80,
    TransExact = 0x01,  // the modern search's exact results
};

// A table cell holds an entry as three words with the lock XOR-ed with the other two, so that a
// reader can tell an entry written whole from one whose words come from two writers: such a
// mix decodes to a lock that matches no position. Cells are read and written a word at a time.
struct TransCell {
    uint32_t words[3];
};
static_assert(sizeof(TransCell) == sizeof(TransEntry));

extern TransCell* TransTable[2];  // one table per side to move
extern uint32_t TransMask;        // entries per table minus one
extern std::atomic<uint32_t>& TransUsed;

// Set when the search is to unwind, by the clock, a limit or the interface.
extern std::atomic<uint8_t> StopFlag;
// Set while helper searchers are to unwind (threads.cpp).
extern std::atomic<uint8_t> HelpersStop;  // entries filled since the last clearing
extern uint8_t TransAge;

// Settings every searcher reads, set by the options.
extern int16_t TablebasesOn;
extern uint8_t SingularExtensions;
extern uint8_t PreferTactics;
extern uint8_t NullMoveReduction;
extern int16_t Contempt;
extern int16_t PruningEnhanced;
extern uint8_t CombinationsLevel;  // 0 normal, 1 enhanced, 2 max
extern int32_t MultiPVExact;
extern int32_t MultiPV;

// Search limits filled by "go". Times are in centiseconds.
extern uint8_t GoMode;  // 1 clock, 3 fixed time per move, 4 fixed depth, 5 moves to go, 7 infinite
extern int32_t TimeControlOn;
extern int32_t ClockTime[2];
extern int16_t MovesToGo[2];
extern int16_t ControlMoves;
extern int32_t Increment;
extern int8_t MaxDepth;  // iteration limit: the requested depth minus 4
// Searched nodes at which "go nodes" stops, 0 for no limit. Reports print twice the searched
// nodes, so this is half the number the interface asked for.
extern uint32_t NodeLimit;
constexpr uint32_t MaxNodeLimit = 0xF0000000;  // stays clear of the 32-bit node counter's wrap
extern int32_t ElapsedTime;

// Control flags of the search, each 0 or 1.
extern uint8_t AbortFlag;  // "stop" or "quit" arrived and the search has not taken it over yet
extern uint8_t Pondering;

// Search clock and node counters.
extern uint32_t StartTick;  // centiseconds
constexpr uint32_t PollInterval = 120000;
// With little time per move the clock is looked at ten times as often, so that a move costs
// little more than its allotment; searches that wait for "stop" read their input as often.
constexpr uint32_t ShortPollInterval = PollInterval / 10;
extern uint32_t PollNodeInterval;

// Score conventions: centipawns from the side to move's view; the side mated at ply p scores
// p - MateScore; beyond +-MateBound a score is a mate score.
constexpr int MateScore = 10000;
constexpr int MateBound = 9000;
constexpr int16_t NoScore = -12000;
constexpr int MaxIterations = 50;
// Half the width of the window around the last iteration's score.
constexpr int AspirationMargin = 35;

// Node flags of PlyFlags.
enum : uint16_t {
    PlyInCheck = 0x100,
    PlyDangerousPush = 0x80,
    PlyMateThreat = 0x20,
    PlyThreat = 0x10,
};

// Root context read by the evaluation.
extern uint8_t HasQueen[2];

constexpr int MultiPvRows = 64;
struct MultiPvRow {
    int16_t line[PlyArraySize];
    int16_t score;
    int16_t flags[PlyArraySize];
    uint32_t locks[PlyArraySize];
};
// One spare row past the last: a root move beyond the table is recorded there and enters the
// table by moving up, as its root entry does.
extern MultiPvRow MultiPvTable[MultiPvRows + 1];

// Time allotment in centiseconds.
extern int32_t AllotTime;
extern int32_t BaseAllotTime;
extern int32_t HardTimeLimit;
extern int32_t ExtendTime1;
extern int32_t ExtendTime2;
extern uint8_t TroubleState;  // 0 normal, 1 first move failed low, 2 panic

// Root and game state shared with the shell and the evaluation.
extern int16_t OnePly;             // depth units per ply
extern int8_t RecaptureExtension;  // depth units added for an even recapture
extern uint8_t RootPhase;
extern uint8_t GameOver;
extern int16_t PonderMove;

// Root bookkeeping of one search from the root.
struct RootState {
    int side;
    int opp;
    int first;
    int last;  // one past the last root entry
    int alpha;
    int beta;
    int bestScore;
    int previousScore;
    int16_t bestMoveByIteration[PlyArraySize];
    int16_t attackCount[65];
    bool stableBestMove;
    bool restartPending;
    int restartIndex;
    int savedMoveNumber;
};

// The quiescence search's mode when Search hands over at the same node.
constexpr int EnterFromSearch = 30;

// The locals one node's steps share. depth grows with the extensions; alpha rises as moves
// succeed.
struct SearchNode {
    int side;
    int opp;
    int ply;
    int depth;
    int alpha;
    int beta;
    bool zeroWindow;
    int ttScore;
    int first;  // the node's moves are the stack entries first up to end
    int end;
};

// A helper's last complete iteration: its number (0 for none yet), its score and its line.
struct FinishedIteration {
    int iteration = 0;
    int score = 0;
    int16_t line[PlyArraySize] = {};
    int16_t flags[PlyArraySize] = {};
    uint32_t locks[PlyArraySize] = {};
};

// One searcher: the position it walks, its per-ply stack, its ordering memories, its counters
// and its root state. Depths are in OnePly units; a side is to move at Ply, whose PlyFlags the
// caller has set. The searches return 0 once StopFlag is set.
struct SearchThread {
    constexpr explicit SearchThread(Position& position)
        : pos(position), eval(position, Iteration, RootLosing, MaterialAtPly) {}

    Position& pos;

    // Ordering memories: the hash move of the node being searched, two killer moves per ply
    // and the quiet-move success counters per side to move, indexed by move16 (allocated by
    // InitEngine).
    int16_t HashMove = 0;
    int16_t Killer1[PlyArraySize] = {};
    int16_t Killer2[PlyArraySize] = {};
    int32_t* HistoryWhite = nullptr;
    int32_t* HistoryBlack = nullptr;

    // Per-ply search arrays, indexed by Ply (the root is ply 1).
    uint16_t PlyFlags[PlyArraySize] = {};
    int16_t PlyExtension[PlyArraySize] = {};
    uint8_t MultiCutTried[PlyArraySize] = {};
    uint8_t CaptureTarget[PlyArraySize] = {};  // destination + 1 of the capture made here, or 0
    uint8_t CheckExtensions[PlyArraySize] = {};
    int16_t DoubleReduced[PlyArraySize] = {};
    int16_t MaterialAtPly[PlyArraySize] = {};

    int8_t MaxPly = 49;
    int16_t NominalDepth = 0;
    int16_t SingularBoundOdd = 0;
    int16_t SingularBoundEven = 0;
    uint8_t RootLosing = 0;
    uint32_t TbHits = 0;
    int8_t SelDepth = 0;

    // The principal variation: index 1 is the root move; 0 ends the line.
    int16_t PvLine[PlyArraySize] = {};
    int16_t PvFlags[PlyArraySize] = {};
    uint32_t PvLocks[PlyArraySize] = {};
    FinishedIteration Finished;  // a helper's, read by the main searcher once it is idle

    // The modern search's ordering memories (quiet moves by side and from-to, and the reply that
    // refuted each move) and its static evaluations by ply.
    int16_t ModernHistory[2][HistorySize] = {};
    int16_t ModernCounter[2][HistorySize] = {};
    int16_t ModernEval[PlyArraySize] = {};
    // How far the searches found the static evaluation off, by side and pawn structure, in
    // 1/CorrectionGrain of a centipawn; the modern search adds it to its static evaluation.
    static constexpr int CorrectionSize = 16384;
    static constexpr int CorrectionGrain = 256;
    int32_t ModernCorrection[2][CorrectionSize] = {};
    int16_t LegalRootMoves = 0;
    int16_t RootMoveNumber = 0;
    RootState Root = {};

    // Search counters. Reports print twice the searched nodes.
    uint32_t NodeCount = 0;
    uint32_t NextPollNodes = 0;
    int8_t Iteration = 0;

    // The evaluator of this searcher's position, with its caches.
    Evaluator eval;

    // A helper searches beside the main searcher; it publishes its counters for the reports
    // and unwinds when the main searcher stops it too.
    bool IsHelper = false;
    bool StoreUpperBounds = false;  // set for a search with helpers
    std::atomic<uint32_t> PublishedNodes = 0;
    std::atomic<uint32_t> PublishedTbHits = 0;
    uint32_t PendingFills = 0;  // table entries filled and not yet added to TransUsed

    // Whether the search is to unwind: every search returns 0 from then on.
    bool Stopped() const {
        return (StopFlag.load(std::memory_order_relaxed)
                | HelpersStop.load(std::memory_order_relaxed))
               != 0;
    }
    // The periodic look at the input, the clock and the limits, when NodeCount has passed
    // NextPollNodes; returns true when the search is to unwind.
    bool Checkpoint(bool quiescence);

    // What the generators order the side's moves by at the current ply.
    MoveOrderHints OrderHints(int side) const {
        return {HashMove, Killer1[pos.Ply], Killer2[pos.Ply],
                side == White ? HistoryWhite : HistoryBlack};
    }

    // The principal-variation alpha-beta search below the root (search.cpp).
    int Search(int side, int depth, int alpha, int beta);
    // The quiescence search (quiesce.cpp); mode EnterFromSearch when Search hands over.
    int Quiescence(int side, int qdepth, int alpha, int beta, int mode);
    int ModernSearch(int side, int depth, int alpha, int beta);
    int ModernQuiescence(int side, int alpha, int beta);

    // A new game and a new search: what this searcher keeps from one search to the next is
    // reset by the first, what it keeps within a search by the second (think.cpp).
    void NewGame();
    void NewSearch();

    // The think driver (think.cpp): root set-up, iterative deepening and the final reply.
    void Think();
    // A helper's iterative deepening over the root it was handed (threads.cpp).
    void CopyRootFrom(const SearchThread& main);
    void HelperThink(int helperIndex);
    int RaisedBound(int alpha);
    void MaterialCensus();
    void ExtractPv(int side, int k);
    void ExtractLine(int side, int k, int16_t* line, int16_t* flags, uint32_t* locks);

    // Draws (draw.cpp).
    bool DrawByRule();
    int PerpetualCheck(int side);
    int DrawScore(int side);

    // Multiple principal variations (multipv.cpp).
    bool MultiPvMode();
    int MultiPvLowerBound(int alpha);
    bool MultiPvSearchAgain(int alpha, int s);
    void ExtractMultiPvLine(int side, int k, int row);
    void RecordMultiPvLine(int opp, int first, int index, int searchedMoves, int bestScore);
    void MoveMultiPvRowToFront(int row);
    void BubbleRootMove(int index, int first);

    // Move ordering (ordering.cpp).
    void PickBest(int i, int last);
    void UpdateKillers(int16_t move, int ply);
    void UpdateSearchHistory(int side, int16_t move, int depth);
    void UpdateQuiescenceHistory(int side, int16_t move, int qdepth);
    void ResetHistory();  // every entry to the value that orders a quiet move last

    // Tablebase probes of the position (tbprobe.cpp).
    bool TbProbe(int whiteToMove, int* score);

    // Time rules that read the search's progress (timectl.cpp).
    void AllotMoveTime();
    bool ClockCheck(bool quiescence);
    void RootMoveTimeRules(int visit, const MoveEntry& entry, int previousScore,
                           bool restartedFirst, bool stableBestMove, const int16_t* attackCount);
    void IterationTimeRules();

    // The transposition-table entries of the position (transtable.cpp, transtable.h).
    TransCell& TransSlot(int side);
    void PrefetchTrans(int side) const;
    bool MateWithinFiftyMoves(int stored) const;
    void TransStore(int side, int from, int to, int depth, int score);
    void NullMoveStore(int side, int depth, int score);
    void UpperBoundStore(int side, int depth, int score);
    void StoreWithoutMove(int side, int depth, int score, uint8_t bound);

    // Plays the move-stack entry at index for side when it is legal; an illegal one is taken
    // back and left with illegalScore, which orders it last or marks it for the caller.
    // Makes the move at index when legal; outOfCheck: side is known not to be in check.
    bool MakeLegal(int side, int index, int32_t illegalScore, bool outOfCheck = false);
    // Whether the exchange on the move's square leaves the mover at least threshold ahead.
    bool SeeAtLeast(const MoveEntry& move, int threshold) const;
    int QuickExchange(const MoveEntry& move, int threshold) const;
    bool ExchangeAtLeast(const MoveEntry& move, int threshold) const;

  private:
    // Search's steps (search.cpp), each on the locals of its node.
    enum ThreatDecision : uint8_t { Undecided, ExtendThreat, SkipThreat };
    bool EnterNode(SearchNode& n, int& score);
    bool ProbeTablebases(const SearchNode& n, int& score);
    bool ProbeTable(SearchNode& n, int& score);
    bool TryNullMove(SearchNode& n, int& score);
    bool TryStaticCut(const SearchNode& n, int& score);
    bool TryMultiCut(SearchNode& n, int& score);
    bool PrepareMoves(SearchNode& n, int& score);
    int SearchMove(SearchNode& n, const MoveEntry& move, bool givesCheck, bool first,
                   bool bareKing);
    bool ThreatExtension(SearchNode& n, int index, ThreatDecision& decision, int& v);
    bool SingularTest(SearchNode& n, int index, int& v);

    bool ModernNodeStart(int side, bool quiescence, int alpha, int beta, int& score);
    int ModernNullMove(int side, int depth, int beta);
    bool ModernTableCut(int side, int cutDepth, int alpha, int beta, int16_t& tableMove,
                        int& score);
    void ModernStore(int side, int16_t move, int depth, int score, uint8_t bound);
    void ModernQuietCutoff(int side, int16_t move, int depth, const int16_t* tried, int triedCount);
    void OrderModernMoves(int side, int first, int end, int16_t tableMove);
    int CapturedKind(const MoveEntry& move) const;
    void AgeModernHistory();

    int LastShownRow();
    int32_t* HistoryOf(int side);
    int Succeeded(int side, const MoveEntry& move, int p, int qdepth, int score);
    bool BareKing(int c);
    void RaiseExtension(int p, int& depth, int target);
    bool MateThreatExtensionAllowed(int p);
    bool EnterChild(int side, int p, const MoveEntry& move);
    void QuietMoveSucceeded(int side, const MoveEntry& move, int p, int depth);
    void Extend(int side, int p, int& depth);
    int NullMoveSearch(int side, int p, int depth, int beta);
    void EnterNullMove(int p);
    void TakeBack(int side, int p, const MoveEntry& move);
    bool BuildList(int side, int32_t* list, int* signature);
    void ClearPerPlyTables();
    void ProbeRootHashMove(int side);
    void SortRootMoves();
    uint8_t CaptureTargetOf(const MoveEntry& move);
    int SearchRootMove(int depth, int alpha, int beta);
    void EnterRootChild(const MoveEntry& move);
    void StartRootMove(const MoveEntry& move, int bound);
    void AcceptBestMove(const MoveEntry& move, int score);
    void Report(int score);
    bool AspirationSearch(int index, int depth);
    int FindRootEntry(int16_t move);
    void MoveToFront(int index);
    void ReseedKillers();
    void RunIteration();
    int EndOfIteration();
    void PrintBestMove(const MoveEntry* best, int16_t ponder);
    void WriteLearningRecord(const MoveEntry& best);
    void PlayBookMove();
    void EndSearch();
    bool ClockNearlyGone();
    uint8_t ThreatFlags(int ply);
    void HelperIteration(int helperIndex);
    void RecordFinishedIteration(int score);
    void AdoptDeeperResult(int completed, bool moved);
    void CountFill();
    void PublishCounters();
};

// A new game for the search: table ages, the game state and the main searcher's counters.
void SearchNewGame();
// Empties the transposition table and every searcher's evaluation caches.
void ClearSearchTables();

// The engine's searcher, on MainPosition, and its evaluator.
extern SearchThread MainThread;
extern Evaluator& MainEvaluator;

}  // namespace tarvix
