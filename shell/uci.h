// The command interpreter while no search runs.
#pragma once

namespace tarvix {

void CommandLoop();
// Handles one command line; used by CommandLoop.
void HandleCommand(const char* line);

// Sets the search limits from a "go" line.
void ParseGo(const char* line);
// Sets up the game position from a "position" line; the engine must be ready.
void SetupGamePosition(const char* line);
// Runs the search for the limits of the last "go".
void StartSearch();

}  // namespace tarvix
