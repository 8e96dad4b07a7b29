// Shared by the position tests: the reference positions with their perft counts, and move lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "position/position.h"

namespace tarvix {

struct PerftPosition {
    std::string fen;
    std::vector<uint64_t> counts;  // counts[d - 1] is the number of leaves at depth d
};

// The positions of tests/data/perft.epd, read once.
const std::vector<PerftPosition>& PerftPositions();

// Runs a generator for side at the current Ply and returns a copy of the moves, in order.
// The moves a generator appends at the current ply, ordered by the search's hints.
using Generator = void (Position::*)(int, const MoveOrderHints&);
std::vector<MoveEntry> Generated(Generator generator, int side);
std::vector<MoveEntry> GeneratedMoves(int side);

// Makes the move; when it leaves side's king attacked it is taken back and false returned.
bool MakeIfLegal(int side, const MoveEntry& m);

// Empty when the lists, indices, counts, material and pawn arrays agree with what the board
// holds (list order aside), else what differs. Worked out from Board and SquareColor alone.
std::string DerivedArraysMismatch();

// "e2e4/0x40" style text for failure messages.
std::string MoveName(const MoveEntry& m);
std::string MoveListText(const std::vector<MoveEntry>& moves);

}  // namespace tarvix
