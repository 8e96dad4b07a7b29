// Transposition tables: clearing, ageing, mate-score conversion and the stores.
#pragma once

#include <atomic>
#include <cstdint>

#include "search/search.h"

namespace tarvix {

void ClearTransTable();
void ResetTransAges();  // every entry's age byte to 0
// A game move was played: entries stored before it become older than new ones (up to 251).
void AdvanceTransAge();

inline TransEntry LoadTrans(const TransCell& cell) {
    uint32_t w[3];
    for (int i = 0; i < 3; ++i)
        w[i] = std::atomic_ref<uint32_t>(const_cast<uint32_t&>(cell.words[i]))
                   .load(std::memory_order_relaxed);
    return TransEntry{w[0] ^ w[1] ^ w[2],
                      static_cast<int16_t>(w[1] & 0xFFFF),
                      static_cast<int16_t>(w[1] >> 16),
                      static_cast<int16_t>(w[2] & 0xFFFF),
                      static_cast<uint8_t>(w[2] >> 16),
                      static_cast<uint8_t>(w[2] >> 24)};
}

// The words a cell holds for an entry: the lock XOR-ed with the other two, which carry the
// move and score, and the depth, flags and age.
constexpr TransCell EncodeTrans(const TransEntry& e) {
    const uint32_t w1 =
        static_cast<uint16_t>(e.move) | static_cast<uint32_t>(static_cast<uint16_t>(e.score)) << 16;
    const uint32_t w2 = static_cast<uint16_t>(e.depth) | static_cast<uint32_t>(e.flags) << 16
                        | static_cast<uint32_t>(e.age) << 24;
    return TransCell{{e.lock ^ w1 ^ w2, w1, w2}};
}

inline void StoreTrans(TransCell& cell, const TransEntry& e) {
    const TransCell encoded = EncodeTrans(e);
    for (int i = 0; i < 3; ++i)
        std::atomic_ref<uint32_t>(cell.words[i]).store(encoded.words[i], std::memory_order_relaxed);
}

inline TransCell& SearchThread::TransSlot(int side) {
    return TransTable[side][pos.PositionKey & TransMask];
}

// Starts loading the cell of the position on the board, which the search of it reads next.
inline void SearchThread::PrefetchTrans(int side) const {
    __builtin_prefetch(&TransTable[side][pos.PositionKey & TransMask]);
}

// Mate scores are kept as distances from the storing node.
inline int16_t ScoreToTrans(int score, int ply) {
    if (score > MateBound)
        return static_cast<int16_t>(score + ply);
    if (score < -MateBound)
        return static_cast<int16_t>(score - ply);
    return static_cast<int16_t>(score);
}
inline int16_t ScoreFromTrans(int stored, int ply) {
    if (stored > MateBound)
        return static_cast<int16_t>(stored - ply);
    if (stored < -MateBound)
        return static_cast<int16_t>(stored + ply);
    return static_cast<int16_t>(stored);
}
// Whether a stored score can hold at this node: a mate further away than the plies left before
// the fifty-move rule cannot be reached from here. Such an entry comes from a path with a lower
// count (an earlier search, a shorter transposition, a null move) and gives no score here.
inline bool SearchThread::MateWithinFiftyMoves(int stored) const {
    int distance = 0;
    if (stored > MateBound)
        distance = MateScore - stored;
    else if (stored < -MateBound)
        distance = MateScore + stored;
    return distance <= 99 - (pos.GameMoveCount - pos.LastIrreversible);
}

// SearchThread::TransStore stores a cutoff or a new principal move for side at the current ply
// (depth < 0 marks a quiescence result); NullMoveStore a null-move fail-high (a lower bound
// without a move).

}  // namespace tarvix
