// The fixed pseudo-random key table.
#pragma once

#include "position/position.h"

namespace tarvix {

void GenerateHashKeys();

}  // namespace tarvix
