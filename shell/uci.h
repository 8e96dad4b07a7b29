// The command interpreter while no search runs.
#pragma once

#include <cstdint>

namespace tarvix {

void CommandLoop();
// Handles one command line; used by CommandLoop.
void HandleCommand(const char* line);

// The limits of a "go" without arguments: a clock of 0 for both sides.
void ResetSearchLimits();
// A fixed-depth search; depth is the number "go depth" gives.
void SetFixedDepth(int32_t depth);
// Sets the search limits from a "go" line.
void ParseGo(const char* line);
// Sets up the game position from a "position" line; the engine must be ready.
void SetupGamePosition(const char* line);
// Runs the search for the limits of the last "go".
void StartSearch();

}  // namespace tarvix
