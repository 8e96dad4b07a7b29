// Definitions of the search state.
#include "search/search.h"

namespace tarvix {

TransEntry* TransTable[2] = {nullptr, nullptr};
uint32_t TransMask = 0x1FFFF;
uint32_t TransUsed = 0;
uint8_t TransAge = 0;

int32_t* HistoryWhite = nullptr;
int32_t* HistoryBlack = nullptr;

int16_t HashMove;
int16_t Killer1[PlyArraySize];
int16_t Killer2[PlyArraySize];

uint16_t PlyFlags[PlyArraySize];
int16_t PlyExtension[PlyArraySize];
uint8_t MultiCutTried[PlyArraySize];
uint8_t CaptureTarget[PlyArraySize];
uint8_t CheckExtensions[PlyArraySize];
int16_t DoubleReduced[PlyArraySize];
int16_t MaterialAtPly[PlyArraySize];

int8_t MaxPly = 49;
int16_t NominalDepth;
int16_t SingularBoundOdd;
int16_t SingularBoundEven;
uint8_t RootLosing;
uint32_t TbHits;
int8_t SelDepth;

uint8_t RootSide;
int16_t RootPieceMaterial[2];
uint8_t CastleReadyAtRoot[2];
uint8_t HasQueen[2];
int16_t TotalPieceMaterial;

int16_t PvLine[PlyArraySize];
int16_t PvFlags[PlyArraySize];
uint32_t PvLocks[PlyArraySize];
int16_t LegalRootMoves;
int16_t RootMoveNumber;
MultiPvRow MultiPvTable[MultiPvRows + 1];

int32_t AllotTime;
int32_t BaseAllotTime;
int32_t HardTimeLimit;
int32_t ExtendTime1;
int32_t ExtendTime2;
uint8_t TroubleState;

int16_t OnePly = 4;
int8_t RecaptureExtension = 4;
uint8_t RootPhase = 0xFF;
uint8_t GameOver = 0;
int16_t PonderMove = 0;

}  // namespace tarvix
