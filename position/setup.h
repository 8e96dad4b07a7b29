// The piece values every position shares, and their set-up.
#pragma once

namespace tarvix {

// PieceValue and OrderValue from the piece values; the material-only evaluation uses a
// simplified set.
void FillPieceValues(bool simplifiedValues);

}  // namespace tarvix
