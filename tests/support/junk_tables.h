// A folder of files named like tablebase files that are not complete tables, for the tests of
// what the engine does with broken tables.
#pragma once

#include <string>

namespace tarvix::test {

// Writes into the existing directory kqk (not a table), krk (cut inside its index), kbk
// (empty), kpk (cut inside its blocks, from the system's table) and an unrelated text file.
// There is no knk, so that a later directory supplies it.
void WriteJunkTables(const std::string& directory);

}  // namespace tarvix::test
