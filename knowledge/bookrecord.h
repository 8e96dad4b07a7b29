// The records of the book and learning files and their little-endian byte layout, shared by the
// engine and the tools that write or list the files.
#pragma once

#include <cstdint>

#include "knowledge/knowledge.h"

namespace tarvix {

// Value offset of a move by black: white's values are 0..10000, black's 10000 + value.
constexpr uint16_t BlackValueOffset = 10000;

struct BookRecord {
    uint32_t lock;   // PositionLock after the book move; the file is sorted by it
    uint16_t value;  // result value with the mover's colour code
    uint16_t count;  // games with the move; 0 is no entry
    uint16_t check;  // PositionKey >> 16
    uint16_t spare;
};

struct LearnRecord {
    uint32_t lock;
    uint32_t key;
    int16_t score;
    int8_t depth;  // OnePly units
    uint8_t side;
    uint16_t move;
    uint16_t spare;
};

inline uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t ReadU32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void WriteU16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteU32(uint8_t* p, uint32_t v) {
    WriteU16(p, v);
    WriteU16(p + 2, v >> 16);
}

inline BookRecord DecodeBookRecord(const uint8_t* p) {
    return BookRecord{ReadU32(p), ReadU16(p + 4), ReadU16(p + 6), ReadU16(p + 8), ReadU16(p + 10)};
}
inline void EncodeBookRecord(const BookRecord& r, uint8_t* p) {
    WriteU32(p, r.lock);
    WriteU16(p + 4, r.value);
    WriteU16(p + 6, r.count);
    WriteU16(p + 8, r.check);
    WriteU16(p + 10, r.spare);
}

inline LearnRecord DecodeLearnRecord(const uint8_t* p) {
    return LearnRecord{ReadU32(p),
                       ReadU32(p + 4),
                       static_cast<int16_t>(ReadU16(p + 8)),
                       static_cast<int8_t>(p[10]),
                       p[11],
                       ReadU16(p + 12),
                       ReadU16(p + 14)};
}
inline void EncodeLearnRecord(const LearnRecord& r, uint8_t* p) {
    WriteU32(p, r.lock);
    WriteU32(p + 4, r.key);
    WriteU16(p + 8, static_cast<uint16_t>(r.score));
    p[10] = static_cast<uint8_t>(r.depth);
    p[11] = r.side;
    WriteU16(p + 12, r.move);
    WriteU16(p + 14, r.spare);
}

}  // namespace tarvix
