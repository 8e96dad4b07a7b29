// Board tables typed rank 8 first, and the flip between white's and black's view of a square.
#pragma once

#include <array>
#include <cstdint>

namespace tarvix {

using BoardTable = std::array<int8_t, 64>;

// Square s takes entry s ^ 56, so a table typed rank 8 first reads as it looks; the same flip
// turns white's table into black's.
constexpr BoardTable FlipRanks(const BoardTable& t) {
    BoardTable flipped{};
    for (int sq = 0; sq < 64; ++sq)
        flipped[sq] = t[sq ^ 56];
    return flipped;
}

// The square as side sees it: white's squares stay, black's are mirrored rank for rank.
template <int Us>
constexpr int Relative(int sq) {
    return Us == 0 ? sq : sq ^ 56;
}

}  // namespace tarvix
