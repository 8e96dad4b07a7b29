// Helper searchers: threads that search the main searcher's root alongside it and share its
// transposition table ("lazy" shared-table parallelism). Only the main searcher talks to the
// interface, keeps the clock and decides the move.
#pragma once

#include <atomic>
#include <cstdint>

#include "search/search.h"

namespace tarvix {

constexpr int MaxThreads = 256;

// Set while the helpers are to unwind: the main searcher has finished with them.
extern std::atomic<uint8_t> HelpersStop;

// Makes count - 1 helpers exist, each with its own position, tables and thread; returns false
// (with no helpers) when their memory cannot be had. Only while no search runs.
bool SetThreadCount(int count);
int HelperCount();

// Hands every helper a copy of the main searcher's root, as it stands before the first
// iteration, and lets them search it until StopHelpers.
void StartHelpers(const SearchThread& main);
// Makes the helpers unwind and waits until all are idle again.
void StopHelpers();

// The nodes and tablebase hits of the helpers' current search, as far as they have counted.
uint32_t HelperNodes();
uint32_t HelperTbHits();

// Ends and frees every helper (at program end).
void ReleaseHelpers();

}  // namespace tarvix
