// New game, FEN set-up and the derived position arrays.
#pragma once

namespace tarvix {

void NewGame();

// setupText is "setboard " followed by the placement, side, castling and en-passant fields.
// Returns 1 when set; 0 when the text describes no legal position, leaving the position as it
// was. On failure *reason (when given) names what was wrong.
int SetupPosition(const char* setupText, const char** reason = nullptr);

void RebuildPositionState();

}  // namespace tarvix
