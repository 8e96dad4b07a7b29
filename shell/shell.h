// Engine-wide settings and control state: the shell's options and flags, input buffers.
// Data only.
#pragma once

#include <cstdint>

namespace tarvix {

// Options, each set to its default at program start and changed by "setoption".
extern int32_t HashMegabytes;
constexpr int NalimovPathSize = 128;
extern char NalimovPath[NalimovPathSize];
extern uint32_t NalimovCacheSize;  // bytes of the tablebase cache
extern int32_t TbMaxPieces;        // men of the largest tables found, 0 when none
extern int32_t ThreadCount;        // searchers, the main one included

// Control flags, each 0 or 1.
extern uint8_t QuitFlag;    // the program ends
extern uint8_t InputEnded;  // standard input has reached its end
extern int32_t EngineReady;
extern uint8_t PollStandardInput;  // 0 lets a search run without looking at standard input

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
