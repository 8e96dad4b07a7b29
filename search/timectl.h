// Time management: the allotment, the clock check and the root time rules.
#pragma once

#include "position/position.h"

namespace tarvix {

void AllotMoveTime();
void UpdateElapsedTime();
// Run after each poll; true when the search must stop (StopFlag is then set). The quiescence
// search passes quiescence = true for its slightly stricter boundaries.
bool ClockCheck(bool quiescence);
// After each root move from iteration 8 on. visit is 0 for the first move of the iteration;
// restartedFirst marks the restarted first move; stableBestMove and attackCount come from the
// think driver.
void RootMoveTimeRules(int visit, const MoveEntry& entry, int previousScore, bool restartedFirst,
                       bool stableBestMove, const int16_t* attackCount);
void IterationTimeRules();

}  // namespace tarvix
