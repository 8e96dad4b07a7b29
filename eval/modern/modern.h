// The modern evaluation: a tapered sum of the entries of one parameter table, with a trace that
// tells how often each entry entered the score.
#pragma once

#include "eval/modern/terms.h"
#include "position/position.h"

namespace tarvix {

// The percentage a group's terms are scaled by: the group's weight option, and for the attack
// on the enemy king also the style.
int ModernGroupWeight(int group);

// What the terms of the pawns alone add to the sums, with the pawns, files and passed pawns
// they were found from: the pawn structure recurs in most positions a search visits.
struct ModernPawnEntry {
    bool filled = false;
    uint64_t pawns[2]{};
    uint64_t passers[2]{};
    int8_t rearRank[2][8]{};
    int8_t frontRank[2][8]{};
    int32_t mg[ModernGroupCount]{};
    int32_t eg[ModernGroupCount]{};
};
constexpr uint32_t ModernPawnCacheSize = 1u << 12;

// The score of pos in centipawns for side to move. With a trace, also fills it (every count,
// and the phase); the score is then the same as without. A pawn cache of ModernPawnCacheSize
// entries, when given, is read and filled (not with a trace).
int EvaluateModernPosition(const Position& pos, int side, ModernTrace* trace = nullptr,
                           ModernPawnEntry* pawnCache = nullptr);

// The white-side score a trace stands for with the given table of values, before rounding.
double TracedScore(const ModernTrace& trace, const ParamPair* values);

}  // namespace tarvix
