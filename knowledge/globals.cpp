// Definitions of the knowledge-file state.
#include "knowledge/knowledge.h"

namespace tarvix {

std::FILE* BookFile = nullptr;
uint8_t BookOpen = 0;
uint32_t BookRecordCount = 0;

}  // namespace tarvix
