// The tablebase kit's material classes (their numbering, men and file names) and its position
// index.
#pragma once

#include <cstdint>

namespace tarvix {

// Men besides the kings of a class's first and second side: counts of pawns, knights, bishops,
// rooks and queens.
struct TbMaterial {
    uint8_t first[5];
    uint8_t second[5];
};

// The material of class 1..TbClassCount.
const TbMaterial& ClassMaterial(int tbClass);
// The signed class of a material signature (as FindClass takes it) whether or not a table
// exists; 0 when it has more than five men or only the kings.
int ClassOfMaterial(const int signature[10]);
// The men of a class, kings included.
int ClassMen(int tbClass);
// The table's name as the file names have it, such as "kqkr": the first side's king and men
// from the queens down, then the second side's.
void ClassName(int tbClass, char* name, int size);

// A position of a class's table as the index holds it: per side (0 the first) the king and then
// the men from the pawns up, squares seen from the first side, each list ended by square 64
// and kind 0; the en-passant square or 64.
struct TbPosition {
    unsigned squares[2][6];
    unsigned char kinds[2][6];  // Pawn .. King
    unsigned epSquare;
};
constexpr unsigned TbNoSquare = 64;

// The position of IndexOf's index.
TbPosition DecodeIndex(int tbClass, int sideToMove, uint32_t index);

}  // namespace tarvix
