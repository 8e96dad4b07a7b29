// Polyglot opening books: the position key of their format and the entry layout, for the tool
// that turns such a book into ours.
#pragma once

#include <cstdint>

namespace tarvix {

// Polyglot's key of the position on the board with side to move: pieces, castling rights, the
// en-passant file when a pawn of the side to move stands beside the pawn just pushed, and the
// side to move.
uint64_t PolyglotKey(int side);

struct PolyglotEntry {
    uint64_t key;
    uint16_t move;  // to file, to row, from file, from row (3 bits each), promotion piece
    uint16_t weight;
    uint32_t learn;
};
constexpr int PolyglotEntrySize = 16;

inline PolyglotEntry DecodePolyglotEntry(const uint8_t* p) {
    uint64_t key = 0;
    for (int i = 0; i < 8; ++i)
        key = key << 8 | p[i];
    return PolyglotEntry{key, static_cast<uint16_t>(p[8] << 8 | p[9]),
                         static_cast<uint16_t>(p[10] << 8 | p[11]),
                         static_cast<uint32_t>(p[12]) << 24 | p[13] << 16 | p[14] << 8 | p[15]};
}

}  // namespace tarvix
