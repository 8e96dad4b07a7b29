// Knowledge files: the opening book's handle, size and candidate list, and the learning file.
#pragma once

#include <cstdint>
#include <cstdio>

namespace tarvix {

inline constexpr const char* BookFileName = "Tarvx.boo";
inline constexpr const char* LearnFileName = "TARVX.LRN";
constexpr int BookRecordSize = 12;
constexpr int LearnSlotSize = 16;
constexpr int MaxBookCandidates = 64;
// A header count above this restarts appending at slot 1, so the oldest records go first.
constexpr uint32_t LearnWrapSlot = 32768;

// Options that the book and the learning read.
extern uint8_t LearningOn;
extern uint8_t BookMode;  // 0 off, 1 wide, 2 tournament, 3 grandmaster

extern std::FILE* BookFile;
extern uint8_t BookOpen;          // 1 when the book file could be opened
extern uint32_t BookRecordCount;  // whole 12-byte records in the book file

struct BookCandidate {
    int16_t move;  // move16 of the root move
    uint32_t count;
    uint8_t selected;  // 1 for the chosen candidate
    uint16_t value;    // without the colour offset
    int16_t weight;
};
extern BookCandidate BookCandidates[MaxBookCandidates];
extern int32_t BookCount;

extern std::FILE* LearnFile;      // open while LearningOn is set
extern uint32_t LearnAppendSlot;  // slot of the next appended record

}  // namespace tarvix
