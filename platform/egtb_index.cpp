// The tablebase kit's material classes and position index. Classes are numbered by the number of
// men, then by how the men split between the sides, then from the strongest material down; the
// first side is the one with more men, or with the stronger men when both have as many, which is
// also the side the table files name first.
#include "platform/egtb_index.h"

#include <array>
#include <cstdio>

#include "platform/egtb.h"
#include "position/position.h"

namespace tarvix {

namespace {

constexpr int KindCount = 5;  // pawn, knight, bishop, rook, queen
constexpr char KindLetter[KindCount] = {'p', 'n', 'b', 'r', 'q'};
constexpr int MaxMenBesideKings = 3;
constexpr int SquareBits = 6;

// The men of one side, without its king.
struct SideList {
    uint8_t count[35][KindCount];  // 35 ways to pick three men of five kinds
    int length;
};

constexpr int SideSize(const uint8_t* count) {
    int size = 0;
    for (int k = 0; k < KindCount; ++k)
        size += count[k];
    return size;
}

// Orders two sides with the same number of men: the one with more of the strongest kind where
// they differ comes first (1), the other second (-1); 0 when they are the same.
constexpr int CompareSides(const uint8_t* a, const uint8_t* b) {
    for (int k = KindCount - 1; k >= 0; --k)
        if (a[k] != b[k])
            return a[k] > b[k] ? 1 : -1;
    return 0;
}

// Adds every side of `left` more men of kinds up to maxKind, strongest first.
constexpr void AddSides(SideList& list, uint8_t* count, int left, int maxKind) {
    if (left == 0) {
        for (int k = 0; k < KindCount; ++k)
            list.count[list.length][k] = count[k];
        ++list.length;
        return;
    }
    for (int k = maxKind; k >= 0; --k) {
        ++count[k];
        AddSides(list, count, left - 1, k);
        --count[k];
    }
}

constexpr SideList SidesOfSize(int size) {
    SideList list{};
    uint8_t count[KindCount] = {};
    AddSides(list, count, size, KindCount - 1);
    return list;
}

constexpr std::array<TbMaterial, TbClassCount + 1> BuildClasses() {
    std::array<TbMaterial, TbClassCount + 1> table{};
    int next = 1;
    for (int men = 1; men <= MaxMenBesideKings; ++men) {
        for (int a = men; 2 * a >= men; --a) {
            const SideList firsts = SidesOfSize(a);
            const SideList seconds = SidesOfSize(men - a);
            for (int i = 0; i < firsts.length; ++i) {
                for (int j = 0; j < seconds.length; ++j) {
                    if (a == men - a && CompareSides(firsts.count[i], seconds.count[j]) < 0)
                        continue;  // the same split with the colours exchanged
                    for (int k = 0; k < KindCount; ++k) {
                        table[next].first[k] = firsts.count[i][k];
                        table[next].second[k] = seconds.count[j][k];
                    }
                    ++next;
                }
            }
        }
    }
    return table;
}

constexpr std::array<TbMaterial, TbClassCount + 1> Classes = BuildClasses();

static_assert(SideSize(Classes[TbClassCount].first) + SideSize(Classes[TbClassCount].second)
                  == MaxMenBesideKings,
              "the classes fill the table exactly (one more would not fit)");

bool SameSide(const uint8_t* a, const int* b) {
    for (int k = 0; k < KindCount; ++k)
        if (a[k] != b[k])
            return false;
    return true;
}

}  // namespace

const TbMaterial& ClassMaterial(int tbClass) {
    return Classes[tbClass];
}

int ClassOfMaterial(const int signature[10]) {
    const int* white = signature;
    const int* black = signature + KindCount;
    uint8_t w[KindCount];
    uint8_t b[KindCount];
    for (int k = 0; k < KindCount; ++k) {
        if (white[k] < 0 || black[k] < 0 || white[k] > MaxMenBesideKings
            || black[k] > MaxMenBesideKings)
            return 0;
        w[k] = static_cast<uint8_t>(white[k]);
        b[k] = static_cast<uint8_t>(black[k]);
    }
    const int whiteMen = SideSize(w);
    const int blackMen = SideSize(b);
    if (whiteMen + blackMen == 0 || whiteMen + blackMen > MaxMenBesideKings)
        return 0;
    const bool whiteFirst =
        whiteMen > blackMen || (whiteMen == blackMen && CompareSides(w, b) >= 0);
    const int* first = whiteFirst ? white : black;
    const int* second = whiteFirst ? black : white;
    // Probes are rare enough for a plain search of the 145 classes.
    for (int c = 1; c <= TbClassCount; ++c)
        if (SameSide(Classes[c].first, first) && SameSide(Classes[c].second, second))
            return whiteFirst ? c : -c;
    return 0;
}

int ClassMen(int tbClass) {
    return 2 + SideSize(Classes[tbClass].first) + SideSize(Classes[tbClass].second);
}

void ClassName(int tbClass, char* name, int size) {
    char text[8];
    int length = 0;
    for (const uint8_t* side : {Classes[tbClass].first, Classes[tbClass].second}) {
        text[length++] = 'k';
        for (int k = KindCount - 1; k >= 0; --k)
            for (int n = 0; n < side[k]; ++n)
                text[length++] = KindLetter[k];
    }
    text[length] = '\0';
    std::snprintf(name, static_cast<size_t>(size), "%s", text);
}

// The index packs six bits per man, the first side's king and men (pawns up to queens, as the
// lists order them) then the second side's, with squares seen from the first side (ranks
// flipped when it is black). The two bits above tell which pawn of the side that just moved
// passed the en-passant square: 0 none, else its place among that side's pawns plus one.
uint32_t IndexOf(int tbClass, int sideToMove, const int32_t* first, const int32_t* second,
                 int epSquare, int exchange) {
    const TbMaterial& material = ClassMaterial(tbClass);
    const int flip = exchange != 0 ? 56 : 0;
    uint32_t index = 0;
    int shift = 0;
    int epCode = 0;
    const int ep = epSquare != TbNoEnPassant ? epSquare ^ flip : -1;
    // The first side to move means the second side passed: its pawn stands in front of the
    // square (from the first side's view), and the other way round.
    const int passerSquare = ep < 0 ? -1 : sideToMove == 0 ? ep - 8 : ep + 8;
    for (int s = 0; s < 2; ++s) {
        const int32_t* list = s == 0 ? first : second;
        const uint8_t* count = s == 0 ? material.first : material.second;
        index |= static_cast<uint32_t>(list[TbKingSlot] ^ flip) << shift;
        shift += SquareBits;
        for (int k = 0; k < KindCount; ++k) {
            for (int n = 0; n < count[k]; ++n) {
                const int sq = list[k * TbSlotsPerKind + n] ^ flip;
                index |= static_cast<uint32_t>(sq) << shift;
                shift += SquareBits;
                if (k == 0 && s == 1 - sideToMove && sq == passerSquare)
                    epCode = n + 1;
            }
        }
    }
    return index | static_cast<uint32_t>(epCode) << shift;
}

TbPosition DecodeIndex(int tbClass, int sideToMove, uint32_t index) {
    const TbMaterial& material = ClassMaterial(tbClass);
    TbPosition p;
    p.epSquare = TbNoSquare;
    const unsigned epCode = (index >> (SquareBits * ClassMen(tbClass))) & 3;
    int shift = 0;
    for (int s = 0; s < 2; ++s) {
        const uint8_t* count = s == 0 ? material.first : material.second;
        int men = 0;
        p.squares[s][men] = (index >> shift) & 63;
        p.kinds[s][men++] = King;
        shift += SquareBits;
        for (int k = 0; k < KindCount; ++k) {
            for (int n = 0; n < count[k]; ++n) {
                const unsigned sq = (index >> shift) & 63;
                shift += SquareBits;
                p.squares[s][men] = sq;
                p.kinds[s][men++] = static_cast<unsigned char>(Pawn + k);
                if (k == 0 && s == 1 - sideToMove && epCode == static_cast<unsigned>(n) + 1)
                    p.epSquare = sideToMove == 0 ? sq + 8 : sq - 8;
            }
        }
        p.squares[s][men] = TbNoSquare;
        p.kinds[s][men] = NoPiece;
    }
    return p;
}

}  // namespace tarvix
