// Move generators: every pseudo-legal move, or the quiescence sets, with ordering scores.
#pragma once

namespace tarvix {

// Each appends the side's moves at the current ply: afterwards they are the entries
// PlyMoveStart[Ply] up to PlyMoveStart[Ply + 1].
void GenerateMoves(int side);
void GenerateTactical(int side);  // captures, queen promotions, seventh-rank pushes, quiet checks
void GenerateCaptures(int side);  // the same without the quiet checks

bool CastleTest(int side, int kingFrom, int kingTo);

}  // namespace tarvix
