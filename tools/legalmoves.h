// The legal moves of the position on the board, for tools that replay games.
#pragma once

#include <vector>

#include "position/position.h"

namespace tarvix {

// Builds the engine tables with the smallest hash tables: replaying games searches nothing, and
// every new game walks the hash tables to reset their ages. False when allocation fails.
bool ReadyForReplay();

// Generates at the current Ply (entries from PlyMoveStart[Ply] on) and keeps the moves that do
// not leave side's king attacked.
std::vector<MoveEntry> LegalMoves(int side);

// The promoted kind of a move, 0 for none.
inline int PromotedKind(const MoveEntry& m) {
    return (m.flags & MoveFlagPromotion) ? (m.flags & 7) : 0;
}

}  // namespace tarvix
