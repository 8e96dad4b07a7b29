// Moves as text: coordinate notation and the German short spellings.
#pragma once

namespace tarvix {

// Four NUL-terminated texts of the last formatted move.
constexpr int MoveTextSize = 24;
enum : int {
    MoveTextCoordinate = 0,
    MoveTextShort = 6,
    MoveTextShortRank = 12,
    MoveTextShortFile = 18,
};
extern char MoveText[MoveTextSize];

void FormatMove(int from, int to, int flags);

// Plays the legal move of SideToMove that text names; returns 1, or 0 with nothing changed.
// SideToMove is left for the caller to switch.
int ApplyMoveText(const char* text);

}  // namespace tarvix
