// Engine start-up and shut-down: the lazy initialisation, the hash-table sizing and the release.
#include "shell/init.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

#include "eval/eval.h"
#include "knowledge/book.h"
#include "knowledge/knowledge.h"
#include "knowledge/learning.h"
#include "platform/egtb.h"
#include "position/board.h"
#include "position/hashkeys.h"
#include "position/position.h"
#include "position/setup.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/transtable.h"
#include "shell/shell.h"

namespace tarvix {

namespace {

constexpr uint32_t Megabyte = 1048576;
constexpr uint32_t TransEntryBytes = sizeof(TransCell);
constexpr uint32_t ScoreEntryBytes = sizeof(ScoreEntry);

// The smallest tables, kept statically so that a failed re-size still leaves usable tables.
TransCell MinimalTrans[2][2];
ScoreEntry MinimalScore[1];

// Static arrays must not reach delete[], so FreeTable asks here first.
bool IsMinimal(const void* table) {
    return table == MinimalTrans[0] || table == MinimalTrans[1] || table == MinimalScore;
}

// Takes the pointer by reference and nulls it, so a second release does nothing and InitEngine
// sees that the table has to be allocated again.
template <typename T>
void FreeTable(T*& table) {
    if (table != nullptr && !IsMinimal(table))
        delete[] table;
    table = nullptr;
}

// Returns entries per side minus one. Each count is a power of two, so PositionKey & TransMask is
// a valid index: 32 megabytes gives 0xFFFFF, or 1048576 entries for each side.
uint32_t TransMaskFor(int megabytes) {
    if (megabytes > 408)
        return 0xFFFFFF;
    if (megabytes >= 205)
        return 0x7FFFFF;
    if (megabytes >= 103)
        return 0x3FFFFF;
    if (megabytes >= 53)
        return 0x1FFFFF;
    if (megabytes >= 28)
        return 0xFFFFF;
    if (megabytes >= 14)
        return 0x7FFFF;
    if (megabytes >= 7)
        return 0x3FFFF;
    if (megabytes >= 4)
        return 0x1FFFF;
    if (megabytes >= 2)
        return 0xFFFF;
    if (megabytes == 1)
        return 0x7FFF;
    // Zero and negative sizes end here with two entries per side, the size of the MinimalTrans
    // arrays.
    return 1;
}

}  // namespace

void NewGame() {
    QuitFlag = 0;
    Pondering = 0;
    ElapsedTime = 0;
    if (MaxDepth == 0)
        MaxDepth = 50;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    FillPieceValues((KnowledgeOff & 1) != 0);
    SearchNewGame();
    if (LearningOn)
        LoadLearning();  // the reset ages made the learned entries ordinary ones
    MainPosition.NewGame();
}

int InitEngine() {
    // Tables surviving from an earlier initialisation are kept; the hash tables are re-sized.
    if (RayNextSquare == nullptr && (RayNextSquare = new (std::nothrow) RayTable[1]) == nullptr)
        return InitFailRayNextSquare;
    if (RayNextDirection == nullptr
        && (RayNextDirection = new (std::nothrow) RayTable[1]) == nullptr)
        return InitFailRayNextDirection;
    if (MainThread.HistoryWhite == nullptr
        && (MainThread.HistoryWhite = new (std::nothrow) int32_t[HistorySize]) == nullptr)
        return InitFailHistoryWhite;
    if (MainThread.HistoryBlack == nullptr
        && (MainThread.HistoryBlack = new (std::nothrow) int32_t[HistorySize]) == nullptr)
        return InitFailHistoryBlack;
    if (MainEvaluator.PawnTable == nullptr
        && (MainEvaluator.PawnTable = new (std::nothrow) PawnEntry[PawnTableEntries]) == nullptr)
        return InitFailPawnTable;

    OpenBook();

    FreeHashTables();
    int code = AllocateHashTables();
    if (code != 0)
        return code;

    std::srand(static_cast<unsigned>(std::time(nullptr)));

    PawnValue = 100;
    KnightValue = 315;
    BishopValue = 320;
    RookValue = 525;
    QueenValue = 1000;
    MaxDepth = 50;
    TimeControlOn = 0;
    Increment = 0;
    ControlMoves = 1;

    GenerateHashKeys();

    ClearTransTable();
    if (LearningOn)
        LoadLearning();
    MainEvaluator.ClearPawnTable();
    MainEvaluator.ClearScoreTable();

    BuildBoardTables();
    return InitOk;
}

int AllocateHashTables() {
    int code = InitOk;
    for (;;) {
        const int m = HashMegabytes;
        const uint32_t budget = static_cast<uint32_t>(m) * Megabyte;
        TransMask = TransMaskFor(m);
        const uint32_t entries = TransMask + 1;
        const uint32_t transBytes = 2 * entries * TransEntryBytes;
        MainEvaluator.ScoreTableSize =
            m > 0 && budget > transBytes ? (budget - transBytes) / ScoreEntryBytes : 1;

        TransTable[0] = new (std::nothrow) TransCell[entries];
        if (TransTable[0] == nullptr) {
            code = InitFailTransWhite;
        } else if ((TransTable[1] = new (std::nothrow) TransCell[entries]) == nullptr) {
            FreeTable(TransTable[0]);
            code = InitFailTransBlack;
        } else {
            MainEvaluator.ScoreTable = new (std::nothrow) ScoreEntry[MainEvaluator.ScoreTableSize];
            if (MainEvaluator.ScoreTable == nullptr) {
                MainEvaluator.ScoreTableSize /= 2;
                MainEvaluator.ScoreTable =
                    new (std::nothrow) ScoreEntry[MainEvaluator.ScoreTableSize];
            }
            if (MainEvaluator.ScoreTable != nullptr)
                return InitOk;
            FreeTable(TransTable[0]);
            FreeTable(TransTable[1]);
            code = InitFailScoreTable;
        }

        HashMegabytes = m - 2;
        if (HashMegabytes < 0)
            return code;
    }
}

void FreeHashTables() {
    FreeTable(TransTable[0]);
    FreeTable(TransTable[1]);
    FreeTable(MainEvaluator.ScoreTable);
}

void ResizeHashTables() {
    FreeHashTables();
    if (AllocateHashTables() != InitOk) {
        // Not even the smallest tables could be had from the heap: fall back to static ones.
        HashMegabytes = 0;
        TransMask = 1;
        MainEvaluator.ScoreTableSize = 1;
        TransTable[0] = MinimalTrans[0];
        TransTable[1] = MinimalTrans[1];
        MainEvaluator.ScoreTable = MinimalScore;
    }
    ClearTransTable();
    if (LearningOn)
        LoadLearning();
    MainEvaluator.ClearScoreTable();
}

void ReleaseEngine() {
    ReleaseHelpers();
    FreeTable(RayNextSquare);
    FreeTable(RayNextDirection);
    FreeTable(MainThread.HistoryWhite);
    FreeTable(MainThread.HistoryBlack);
    FreeTable(TransTable[0]);
    FreeTable(TransTable[1]);
    FreeTable(MainEvaluator.PawnTable);
    FreeTable(MainEvaluator.ScoreTable);
    if (LearningOn)
        CloseLearning();
    TbRelease();
}

void ShutDownEngine() {
    CloseBook();
    ReleaseEngine();  // closes the learning file too
}

bool EnsureEngineReady() {
    if (EngineReady != 0)
        return true;
    if (InitEngine() != InitOk)
        return false;
    NewGame();
    // Set last, so a failed initialisation leaves it 0 and the next call tries again.
    EngineReady = 1;
    return true;
}

}  // namespace tarvix
