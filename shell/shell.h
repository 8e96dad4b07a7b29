// Engine-wide settings and control state: options, search limits, control flags, input buffers.
// Data only, so that the search and the evaluation may read it.
#pragma once

#include <cstdint>

namespace tarvix {

// Options, each set to its default at program start and changed by "setoption".
extern int32_t HashMegabytes;
extern uint8_t LearningOn;
extern uint8_t BookMode;  // 0 off, 1 wide, 2 tournament, 3 grandmaster
constexpr int NalimovPathSize = 128;
extern char NalimovPath[NalimovPathSize];
extern uint32_t NalimovCacheSize;  // bytes of the tablebase cache
extern int32_t TbMaxPieces;        // men of the largest tables found, 0 when none
extern int32_t ThreadCount;        // searchers, the main one included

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

// Control flags, each 0 or 1.
extern uint8_t AbortFlag;  // "stop" or "quit" arrived and the search has not taken it over yet
extern uint8_t QuitFlag;   // the program ends
extern uint8_t Pondering;
extern uint8_t InputEnded;  // standard input has reached its end
extern int32_t EngineReady;
extern uint8_t PollStandardInput;  // 0 lets a search run without looking at standard input

// Search clock and node counters.
extern uint32_t StartTick;  // centiseconds
constexpr uint32_t PollInterval = 120000;
// With little time per move the clock is looked at ten times as often, so that a move costs
// little more than its allotment; searches that wait for "stop" read their input as often.
constexpr uint32_t ShortPollInterval = PollInterval / 10;
extern uint32_t PollNodeInterval;

// Input buffers. A "position" line of the longest game the game record takes (about 1900 moves
// after a FEN) fits in one line and its tokens.
constexpr int LineSize = 16384;
constexpr int TokenCount = 2048;
constexpr int TokenSize = 90;
extern char InputBuffer[LineSize];
extern char SearchInputLine[LineSize];
extern char TokenArray[TokenCount][TokenSize];

constexpr int SetupTextSize = 128;
extern char SetupText[SetupTextSize];

}  // namespace tarvix
