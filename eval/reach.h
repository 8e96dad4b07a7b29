// The squares a piece reaches and how a piece sees them: shared by the piece terms of every
// phase.
#pragma once

#include <cstdint>

#include "eval/eval.h"
#include "position/position.h"

namespace tarvix {

// The number of pieces an attack word counts.
inline int AttackCount(uint16_t word) {
    return word & 0xFF;
}

// Calls visit for every square a piece of kind on sq reaches; a ray ends at its first occupied
// square, which is visited.
template <typename Visit>
void Evaluator::ForEachReach(int kind, int sq, Visit visit) const {
    const uint8_t* next = (*RayNextSquare)[kind][sq];
    const uint8_t* nextDir = (*RayNextDirection)[kind][sq];
    for (int t = next[sq]; t != sq;) {
        visit(t);
        t = pos.SquareColor[t] == NoColor ? next[t] : nextDir[t];
    }
}

// What a piece of colour Us finds on a square it reaches. An enemy piece of kind safeKind or
// more is always worth going to; anything else only when no enemy pawn guards the square and
// Us holds it with more pieces and pawns than the enemy has pieces on it.
template <int Us>
TargetClass Evaluator::Classify(int t, int safeKind) const {
    constexpr int Them = Us ^ 1;
    if (pos.SquareColor[t] == Us)
        return OwnTarget;
    if (pos.SquareColor[t] == Them && pos.Board[t] >= safeKind)
        return SafeTarget;
    if (pos.PawnAttackCount[Them][t] == 0
        && AttackCount(AttackMap[Us][t]) + pos.PawnAttackCount[Us][t]
               > AttackCount(AttackMap[Them][t]))
        return SafeTarget;
    return UnsafeTarget;
}

}  // namespace tarvix
