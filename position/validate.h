// Consistency check of the position: derived arrays and keys rebuilt and compared.
#pragma once

namespace tarvix {

bool PositionIsConsistent();

}  // namespace tarvix
