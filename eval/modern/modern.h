// The modern evaluation: a tapered sum of the entries of one parameter table, with a trace that
// tells how often each entry entered the score.
#pragma once

#include "eval/modern/terms.h"
#include "position/position.h"

namespace tarvix {

// The percentage a group's terms are scaled by: the group's weight option, and for the attack
// on the enemy king also the style.
int ModernGroupWeight(int group);

// The score of pos in centipawns for side to move. With a trace, also fills it (every count,
// and the phase); the score is then the same as without.
int EvaluateModernPosition(const Position& pos, int side, ModernTrace* trace = nullptr);

// The white-side score a trace stands for with the given table of values, before rounding.
double TracedScore(const ModernTrace& trace, const ParamPair* values);

}  // namespace tarvix
