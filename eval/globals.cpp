// Definitions of the evaluation's settings.
#include "eval/eval.h"

namespace tarvix {

int16_t KnowledgeOff = 0;
uint8_t ModernProfile = 0;
uint8_t AggressiveStyle = 0;
int32_t PawnStructureWeight = 100;
int32_t PassedPawnsWeight = 100;
int32_t KingSafetyWeight = 100;
int32_t MobilityWeight = 100;
int32_t PiecesWeight = 100;
int32_t TacticsWeight = 100;

}  // namespace tarvix
