// Engine start-up and shut-down: the lazy initialisation and the hash-table sizing.
#pragma once

namespace tarvix {

// Return codes of InitEngine: the table whose allocation failed.
enum : int {
    InitOk = 0,
    InitFailRayNextSquare = 1,
    InitFailRayNextDirection = 2,
    InitFailHistoryWhite = 3,
    InitFailHistoryBlack = 4,
    InitFailTransWhite = 5,
    InitFailTransBlack = 6,
    InitFailPawnTable = 11,
    InitFailScoreTable = 12,
};

int InitEngine();
// A new game: the start position, and every table and counter that belongs to one game reset.
void NewGame();
// Sizes and allocates both transposition tables and the score table from HashMegabytes;
// returns 0, or the code of the allocation that failed last when it gave up.
int AllocateHashTables();
void FreeHashTables();
// Re-sizes the transposition and score tables of a ready engine to HashMegabytes and clears
// them. When not even the smallest tables can be allocated it falls back to static tables of
// the smallest size (HashMegabytes 0), so the tables are always usable afterwards.
void ResizeHashTables();
void ReleaseEngine();
// The end of every run that got past the command line, after "quit", the end of input, SIGTERM
// or a failed initialisation: closes the files the engine keeps open and frees the tables.
void ShutDownEngine();

// Makes the engine ready as the first "isready" does; returns false when initialisation failed
// (the caller then ends the program with status 0).
bool EnsureEngineReady();

}  // namespace tarvix
