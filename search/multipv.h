// Several principal variations: one line per root move in MultiPvTable, sorted by score, the
// windows of the root moves after the first, and the root list kept in score order.
#pragma once

#include "position/position.h"

namespace tarvix {

// True when more than one variation is to be reported.
bool MultiPvMode();

// The lower bound of the window for a root move after the first, with alpha the best score so
// far: -9999 for an exact score, else the score of the last line shown (at most alpha).
int MultiPvLowerBound(int alpha);
// True when a root move searched with that window and scoring s is searched once more.
bool MultiPvSearchAgain(int alpha, int s);

// Records the root move just searched (still made on the board; MoveStack[index], first the
// first root entry) in the row of its root position: its score and its line from the
// transposition tables; then the row moves up past the rows of entries of lower score.
// searchedMoves counts the legal moves searched in this iteration; once they cover every shown
// line, the lines are reported with bestScore, the best score of the iteration so far.
void RecordMultiPvLine(int opp, int first, int index, int searchedMoves, int bestScore);
// Fills row row from line index k on, as ExtractPv fills PvLine.
void ExtractMultiPvLine(int side, int k, int row);
// The root move at position row moved to the front of the root list: its row goes with it.
void MoveMultiPvRowToFront(int row);
// Moves the root entry at index up the list past entries of lower score.
void BubbleRootMove(int index, int first);

}  // namespace tarvix
