// Attack maps, king zones, pins, x-rays, and the front pawn of a file.
#pragma once

namespace tarvix {

// Clears both attack maps and the per-square piece records of the occupied squares, then marks
// the king attacks and fills the king zones (entries 1..KingZoneSize).
void BuildKingZones();
// Adds the attacks of side's knights, bishops, rooks and queens and records pins, discovered
// threats and x-ray defences.
void BuildAttackMap(int side);

// The most advanced pawn of side on file (for white the highest rank). Asked only for files
// that hold a pawn of side; with none the answer is the first-rank square of the file.
int FrontPawnSquare(int side, int file);
int FrontPawnRank(int side, int file);

}  // namespace tarvix
