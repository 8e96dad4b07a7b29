// Construction of the ray and distance tables.
#pragma once

namespace tarvix {

// Fills RayNextSquare, RayNextDirection (already allocated), KingDistance and TaxiDistance.
void BuildBoardTables();

}  // namespace tarvix
