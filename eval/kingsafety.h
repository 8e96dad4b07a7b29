// The king tables of king safety and the late endgame.
#pragma once

#include <array>
#include <cstdint>

namespace tarvix {

// King placement when the enemy has no attacking force left, [colour][square]; also the king
// table of the late endgame.
extern const std::array<int8_t, 64> EndgameKingTable[2];

}  // namespace tarvix
