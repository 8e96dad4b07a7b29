// Search reports: "info" lines with the principal variation and the current root move.
#pragma once

namespace tarvix {

// Writes " score cp N" or " score mate N" for score into out (at least 24 bytes).
void FormatScore(int score, char* out, int size);
void PrintSearchInfo(int score);
void PrintCurrMove(int moveNumber);

}  // namespace tarvix
