// Legal leaf counting for tools and tests.
#pragma once

#include <cstdint>

namespace tarvix {

// Leaves of the legal move tree of the side to move, depth plies deep, starting at Ply.
uint64_t Perft(int side, int depth);

}  // namespace tarvix
