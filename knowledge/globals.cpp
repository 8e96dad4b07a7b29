// Definitions of the knowledge-file state.
#include "knowledge/knowledge.h"

namespace tarvix {

uint8_t LearningOn = 0;
uint8_t BookMode = 1;

std::FILE* BookFile = nullptr;
uint8_t BookOpen = 0;
uint32_t BookRecordCount = 0;

BookCandidate BookCandidates[MaxBookCandidates];
int32_t BookCount = 0;

std::FILE* LearnFile = nullptr;
uint32_t LearnAppendSlot = 1;

}  // namespace tarvix
