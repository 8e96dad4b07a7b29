// What the fuzz targets share: a quiet engine with small tables, input fed as standard input,
// and the checks every position reached must pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tarvix::fuzz {

// Options at their defaults with the smallest hash tables, tables built, a new game; standard
// output goes nowhere. poll is whether searches read standard input.
void PrepareEngine(bool poll);

// The bytes as one command line: line feeds, carriage returns and NULs become blanks.
std::string AsLine(const uint8_t* data, size_t size);

// Writes the bytes as the file at path in the working directory, replacing it.
void WriteFile(const char* path, const uint8_t* data, size_t size);

// Makes the bytes the whole of standard input, ending there.
void FeedStandardInput(const std::string& bytes);

// Stops the process with a trap unless the position is consistent, the side that has just
// moved is not in check, every move and its take-back leave the position as it was, and a
// short search from it plays a move that leaves the position consistent.
void CheckPlayablePosition();

}  // namespace tarvix::fuzz
