// Definitions of the options, search limits, control flags and input buffers.
#include "shell/shell.h"

namespace tarvix {

int32_t HashMegabytes = 32;
int32_t ThreadCount = 1;
char NalimovPath[NalimovPathSize];
uint32_t NalimovCacheSize = 1048576;
int32_t TbMaxPieces = 0;

uint8_t QuitFlag = 0;
uint8_t InputEnded = 0;
uint8_t PollStandardInput = 1;
int32_t EngineReady = 0;

// Static storage zeroes these buffers, so InputBuffer begins as the empty string whose length
// ReadInput measures before its first read.
char InputBuffer[LineSize];
char SearchInputLine[LineSize];
char TokenArray[TokenCount][TokenSize];

char SetupText[SetupTextSize];

}  // namespace tarvix
