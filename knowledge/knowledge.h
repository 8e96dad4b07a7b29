// Knowledge files: the opening book's handle and size.
#pragma once

#include <cstdint>
#include <cstdio>

namespace tarvix {

inline constexpr const char* BookFileName = "Tarvx.boo";
constexpr int BookRecordSize = 12;

extern std::FILE* BookFile;
extern uint8_t BookOpen;          // 1 when the book file could be opened
extern uint32_t BookRecordCount;  // whole 12-byte records in the book file

}  // namespace tarvix
