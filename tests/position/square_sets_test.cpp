// Slider reach from the line tables against a walk along the rays, on every square and many
// occupancies (sparse, dense and random), and on the edges that the six-bit lines leave out.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "position/square_sets.h"

namespace tarvix {
namespace {

uint64_t WalkRays(int sq, uint64_t occupancy, const int (*steps)[2]) {
    uint64_t reach = 0;
    for (int d = 0; d < 4; ++d) {
        int file = (sq & 7) + steps[d][0], rank = (sq >> 3) + steps[d][1];
        while (file >= 0 && file < 8 && rank >= 0 && rank < 8) {
            const int to = rank * 8 + file;
            reach |= uint64_t{1} << to;
            if (occupancy >> to & 1)
                break;
            file += steps[d][0];
            rank += steps[d][1];
        }
    }
    return reach;
}

constexpr int RookSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int BishopSteps[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

TEST(SliderSets, MatchRayWalks) {
    std::mt19937_64 random(20270104);
    for (int round = 0; round < 3000; ++round) {
        // Sparse, middling and dense boards, and the full and empty board.
        uint64_t occupancy = random();
        if (round % 3 == 0)
            occupancy &= random() & random();
        else if (round % 3 == 1)
            occupancy |= random();
        if (round == 0)
            occupancy = 0;
        if (round == 1)
            occupancy = ~uint64_t{0};
        for (int sq = 0; sq < 64; ++sq) {
            // The slider's own square may count as occupied or not: the reach is the same.
            const uint64_t board = round & 1 ? occupancy | uint64_t{1} << sq : occupancy;
            ASSERT_EQ(RookReach(sq, board), WalkRays(sq, board, RookSteps))
                << "rook on " << sq << " occupancy " << board;
            ASSERT_EQ(BishopReach(sq, board), WalkRays(sq, board, BishopSteps))
                << "bishop on " << sq << " occupancy " << board;
        }
    }
}

}  // namespace
}  // namespace tarvix
