// The fixed pseudo-random key table and keys computed from scratch.
#pragma once

#include "position/position.h"

namespace tarvix {

void GenerateHashKeys();

struct PositionKeys {
    Key key;
    Key lock;
    Key pawnKey;
};
PositionKeys ComputeKeys();  // from Board and SquareColor alone

}  // namespace tarvix
