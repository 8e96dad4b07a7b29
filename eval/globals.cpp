// Definitions of the evaluation state.
#include "eval/eval.h"

namespace tarvix {

ScoreEntry* ScoreTable = nullptr;
uint32_t ScoreTableSize = 100000;
PawnEntry* PawnTable = nullptr;
int32_t PawnTableMask = 0xFFFF;
uint8_t Phase = 0xFF;

uint8_t ThreatCode = ThreatQuiet;
uint32_t ScoreSlot = 0;
uint8_t ScoreKeyByte = 255;

int16_t MaterialAdjust[2];
int16_t PositionalTotal[2];
int16_t PawnStructureScore[2];
int16_t PassedPawnScore[2];
int16_t MobilityScore[2];
int16_t PieceScore[2];
int16_t TacticsScore[2];
int16_t KingSafetyScore[2];
// EstimateKingSafety subtracts from the value already here, so a leftover one would carry into the
// next estimate.
int16_t KingSafetyEstimate[2];
uint8_t HangingPieceCount[2];
uint8_t HangingPawnCount[2];
uint8_t QueenThreatened[2];
uint8_t KingThreatCount[2];
uint8_t PasserDangerCount[2];
uint8_t DarkSquarePawnCount[2];
// -1 means no pawn file noted yet; NoteExtremeFile tests for it, since no file is smaller.
int8_t LeftmostPawnFile[2] = {-1, -1};
int8_t RightmostPawnFile[2] = {-1, -1};

uint8_t EvalSide = 0;
uint8_t EvalExit = ExitKnowledgeOff;

int8_t LastPassedSquare[2];
// 20 exceeds any real count (at most 6: five moves from the second rank plus one for its own king
// in front), so the first unstoppable passer replaces it.
int8_t PromotionDistance[2] = {20, 20};
int8_t PromotionSquare[2];

uint16_t PawnFileFlags[2][8];
uint8_t PassedPawnFlags;

// The low byte counts attackers; higher bits flag piece kinds.
uint16_t AttackMap[2][64];
int16_t PinInfo[64];
int16_t DiscoveredThreat[64];
uint16_t XrayDefence[64];

// KingSafety reads slots 1 to KingZoneSize, skipping slot 0.
int8_t KingZone[2][9];
int8_t KingZoneSize[2];

uint8_t KingsideShelter[2];
uint8_t QueensideShelter[2];

uint8_t KingAttackUnits[2];
uint8_t SafeKnightCheck[2];
uint8_t LightBishop[2];
uint8_t DarkBishop[2];
// -1 means no battery, because 0 is a real square.
int8_t QueenBishopBattery[2] = {-1, -1};
uint8_t FileBattery[2];
uint8_t QueenLeadsBattery[2];
uint8_t HeavyOnSeventh[2];
int8_t RookFile[2] = {-1, -1};

uint8_t SafeSquares[64];

}  // namespace tarvix
