// Positions gathered for a book: games and the mover's half-points per position reached by a
// move, written as sorted book records.
#pragma once

#include <cstdint>
#include <map>
#include <tuple>

namespace tarvix {

struct BookTally {
    struct Position {
        uint32_t lock;
        uint32_t key;
        int mover;  // 0 white, 1 black
        bool operator<(const Position& o) const {
            return std::tie(lock, key, mover) < std::tie(o.lock, o.key, o.mover);
        }
    };
    struct Totals {
        uint64_t games = 0;
        uint64_t halfPoints = 0;  // 2 per win, 1 per draw
        int fixedValue = -1;      // when 0..100, the value written instead of the score
    };
    std::map<Position, Totals> positions;

    // The position on the board, reached by a move of mover.
    Totals& At(int mover);

    // Writes every position with at least minGames games, sorted by lock; returns the records
    // written, or -1 when the file could not be written.
    long Write(const char* path, uint64_t minGames) const;
};

}  // namespace tarvix
