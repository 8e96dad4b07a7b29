// Definitions of the options, search limits, control flags and input buffers.
#include "shell/shell.h"

namespace tarvix {

int32_t HashMegabytes = 32;
uint8_t LearningOn = 0;
int32_t ThreadCount = 1;
uint8_t BookMode = 1;
char NalimovPath[NalimovPathSize];
uint32_t NalimovCacheSize = 1048576;
int32_t TbMaxPieces = 0;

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
uint8_t QuitFlag = 0;
uint8_t Pondering = 0;
uint8_t InputEnded = 0;
uint8_t PollStandardInput = 1;
uint32_t PollNodeInterval = PollInterval;
int32_t EngineReady = 0;

uint32_t StartTick = 0;

char InputBuffer[LineSize];
char SearchInputLine[LineSize];
char TokenArray[TokenCount][TokenSize];

char SetupText[SetupTextSize];

}  // namespace tarvix
