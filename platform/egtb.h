// The endgame-tablebase kit the search's tablebase adapter calls: distance-to-mate tables of up to
// five men, read through the Gaviota probing library.
#pragma once

#include <cstdint>

namespace tarvix {

// Material classes: one number for each material of three to five men, the stronger side first.
constexpr int TbClassCount = 145;
// The value of a position, from the side to move's view: 127 - n for a win in n moves,
// -(127 - n) for a loss in n moves (-127 when mated now), 0 for a draw.
constexpr int TbNoValue = 127;  // no answer: no table, a broken table or an illegal position
constexpr int TbMaxDistance = 126;
constexpr int TbNoEnPassant = 127;
// Piece-list layout: pawns from slot 0, then knights, bishops, rooks and queens three slots
// apart, the king in slot 15.
constexpr int TbListSize = 16;
constexpr int TbKingSlot = 15;
constexpr int TbSlotsPerKind = 3;

// Registers the table files found in the directories of paths (separated by ',' or ';'),
// dropping whatever an earlier call registered. A directory that does not exist is skipped, and
// a table file that is not complete is left out. Returns the largest number of men of a table
// found: 0 (none), 3, 4 or 5.
int TbInit(const char* paths);
// Gives the library its block cache of bytes; 1 when the cache is in use, 0 when no tables are
// registered.
int TbInitCache(uint32_t bytes);
// Drops the tables and the cache.
void TbRelease();

// The class of a material signature (white's pawns, knights, bishops, rooks and queens, then
// black's): positive when white is the class's first side, negative when the colours are
// exchanged, 0 when no table of that material was registered.
int FindClass(const int signature[10]);
// Non-zero when the table of the class for that side to move (0 the first side) is registered.
int TableAvailable(int tbClass, int sideToMove);
// The index of a position in the class's table. first and second are the first and second
// side's piece lists; epSquare is the en-passant square or TbNoEnPassant; exchange is 1 when the
// first side is black, so that the board is seen from black's side.
uint32_t IndexOf(int tbClass, int sideToMove, const int32_t* first, const int32_t* second,
                 int epSquare, int exchange);
// The value of the position with that index in the class's table, or TbNoValue.
int ProbeValue(int tbClass, int sideToMove, uint32_t index);

// The library's answer as a value: result is 0 draw, 1 white mates, 2 black mates (anything
// else: no answer), plies the distance to mate in plies.
int TbValueFromDistance(int sideToMove, unsigned result, unsigned plies);

}  // namespace tarvix
