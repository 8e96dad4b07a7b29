// Definitions of the search state.
#include "search/search.h"

namespace tarvix {

// Each searcher's state, and the fill counter that the main searcher writes at every new table
// entry, get cache lines of their own, so that writing them does not slow down the other
// threads' reads of the shared settings next to them.
alignas(CacheLine) constinit SearchThread MainThread(MainPosition);
Evaluator& MainEvaluator = MainThread.eval;

TransCell* TransTable[2] = {nullptr, nullptr};
uint32_t TransMask = 0x1FFFF;
namespace {
struct alignas(CacheLine) FillCounterLine {
    std::atomic<uint32_t> count = 0;
};
constinit FillCounterLine FillCounter;
}  // namespace
std::atomic<uint32_t>& TransUsed = FillCounter.count;

alignas(CacheLine) std::atomic<uint8_t> StopFlag = 0;

int16_t TablebasesOn = 0;
uint8_t SingularExtensions = 0;
uint8_t PreferTactics = 0;
uint8_t NullMoveReduction = 3;
int16_t Contempt = 0;
int16_t PruningEnhanced = 0;
uint8_t CombinationsLevel = 1;
int32_t MultiPVExact = 1;
int32_t MultiPV = 1;

uint8_t GoMode = 1;
int32_t TimeControlOn = 1;
int32_t ClockTime[2];
int16_t MovesToGo[2] = {1, 1};
int16_t ControlMoves = 1;
int32_t Increment = 0;
int8_t MaxDepth = 50;
uint32_t NodeLimit = 0;
int32_t ElapsedTime = 0;
uint8_t AbortFlag = 0;
uint8_t Pondering = 0;
uint32_t StartTick = 0;
uint32_t PollNodeInterval = PollInterval;
uint8_t TransAge = 0;

uint8_t HasQueen[2];

MultiPvRow MultiPvTable[MultiPvRows + 1];

int32_t AllotTime;
int32_t BaseAllotTime;
int32_t HardTimeLimit;
int32_t ExtendTime1;
int32_t ExtendTime2;
uint8_t TroubleState;

// Search depths and extensions are counted in quarter plies, so a depth of 12 means three plies.
int16_t OnePly = 4;
int8_t RecaptureExtension = 4;
uint8_t RootPhase = 0xFF;
uint8_t GameOver = 0;
int16_t PonderMove = 0;

}  // namespace tarvix
