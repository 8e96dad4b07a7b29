// What pieces reach as square sets (bit rank * 8 + file): the steps of knights, kings and pawns,
// and the slides of rooks and bishops on an occupied board. A slide comes from small tables:
// the occupancy of one line is gathered into six bits by a multiplication and looks up the
// reach along that line.
#pragma once

#include <array>
#include <cstdint>

namespace tarvix {

namespace slider_detail {

// The reach along one line of eight squares from square `at`, as eight bits, when the six
// inner squares (b to g) are occupied as `inner` says; the first occupied square each way is
// included, the slider's own square never.
constexpr uint8_t LineReach(int at, int inner) {
    const int occupied = inner << 1;
    int reach = 0;
    for (int k = at + 1; k < 8; ++k) {
        reach |= 1 << k;
        if (occupied >> k & 1)
            break;
    }
    for (int k = at - 1; k >= 0; --k) {
        reach |= 1 << k;
        if (occupied >> k & 1)
            break;
    }
    return static_cast<uint8_t>(reach);
}

using LineTable = std::array<std::array<uint64_t, 64>, 8>;

// The reach on the first rank, copied onto every rank: the diagonals keep the squares of
// their own.
constexpr LineTable RankOnEveryRank = [] {
    LineTable t{};
    for (int at = 0; at < 8; ++at)
        for (int inner = 0; inner < 64; ++inner)
            t[at][inner] = LineReach(at, inner) * 0x0101010101010101ULL;
    return t;
}();

// The reach on the a-file from rank `at`, with bit k of the line on rank k.
constexpr LineTable AFile = [] {
    LineTable t{};
    for (int at = 0; at < 8; ++at)
        for (int inner = 0; inner < 64; ++inner) {
            const int line = LineReach(at, inner);
            for (int k = 0; k < 8; ++k)
                if (line >> k & 1)
                    t[at][inner] |= uint64_t{1} << (8 * k);
        }
    return t;
}();

// The diagonal (rising to the right) and the anti-diagonal through each square, without it.
struct DiagonalSets {
    uint64_t rising[64];
    uint64_t falling[64];
};
constexpr DiagonalSets Diagonals = [] {
    DiagonalSets t{};
    for (int sq = 0; sq < 64; ++sq) {
        const int file = sq & 7, rank = sq >> 3;
        for (int other = 0; other < 64; ++other) {
            const int df = (other & 7) - file, dr = (other >> 3) - rank;
            if (other == sq)
                continue;
            if (df == dr)
                t.rising[sq] |= uint64_t{1} << other;
            if (df == -dr)
                t.falling[sq] |= uint64_t{1} << other;
        }
    }
    return t;
}();

constexpr uint64_t FileA = 0x0101010101010101ULL;
constexpr uint64_t FileB = 0x0202020202020202ULL;
// Gathers a-file squares a2..a7 into the six top bits, a2 lowest.
constexpr uint64_t FileGather = 0x0004081020408000ULL;

// Along a diagonal every square has a file of its own, so the squares' files stand for them.
constexpr uint64_t DiagonalReach(int sq, uint64_t diagonal, uint64_t occupancy) {
    const int inner = static_cast<int>(((occupancy & diagonal) * FileB) >> 58);
    return RankOnEveryRank[sq & 7][inner] & diagonal;
}

}  // namespace slider_detail

constexpr uint64_t FileASquares = slider_detail::FileA;
constexpr uint64_t FileHSquares = FileASquares << 7;

// The squares a knight or a king steps to from each square.
constexpr std::array<uint64_t, 64> StepSquares(const int (&steps)[8][2]) {
    std::array<uint64_t, 64> t{};
    for (int sq = 0; sq < 64; ++sq)
        for (const auto& step : steps) {
            const int file = (sq & 7) + step[0], rank = (sq >> 3) + step[1];
            if (file >= 0 && file < 8 && rank >= 0 && rank < 8)
                t[sq] |= uint64_t{1} << (rank * 8 + file);
        }
    return t;
}
constexpr int KnightStepList[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                      {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
constexpr int KingStepList[8][2] = {{0, 1},  {1, 1},   {1, 0},  {1, -1},
                                    {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
constexpr std::array<uint64_t, 64> KnightSet = StepSquares(KnightStepList);
constexpr std::array<uint64_t, 64> KingSet = StepSquares(KingStepList);

// The squares the pawns of colour Us (0 white, 1 black) attack.
template <int Us>
constexpr uint64_t PawnAttackSet(uint64_t pawns) {
    if constexpr (Us == 0)
        return ((pawns & ~FileHSquares) << 9) | ((pawns & ~FileASquares) << 7);
    else
        return ((pawns & ~FileASquares) >> 9) | ((pawns & ~FileHSquares) >> 7);
}

constexpr uint64_t RankReach(int sq, uint64_t occupancy) {
    const int shift = sq & ~7;
    const int inner = static_cast<int>((occupancy >> (shift + 1)) & 63);
    return (slider_detail::RankOnEveryRank[sq & 7][inner] & 0xFFULL) << shift;
}

constexpr uint64_t FileReach(int sq, uint64_t occupancy) {
    using namespace slider_detail;
    const int file = sq & 7;
    const int inner = static_cast<int>((((occupancy >> file) & FileA) * FileGather) >> 58);
    return AFile[sq >> 3][inner] << file;
}

constexpr uint64_t RookReach(int sq, uint64_t occupancy) {
    return RankReach(sq, occupancy) | FileReach(sq, occupancy);
}

constexpr uint64_t BishopReach(int sq, uint64_t occupancy) {
    using namespace slider_detail;
    return DiagonalReach(sq, Diagonals.rising[sq], occupancy)
           | DiagonalReach(sq, Diagonals.falling[sq], occupancy);
}

constexpr uint64_t QueenReach(int sq, uint64_t occupancy) {
    return RookReach(sq, occupancy) | BishopReach(sq, occupancy);
}

}  // namespace tarvix
