// Scores, winning chances and the marks of moves.
#include "tools/judgement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "position/position.h"

namespace tarvix {

namespace {

// Turns engine reports into White-view integers that carry centipawns and mates alike, so later
// calls tell a mate by the number's size alone. JudgeMove clamps its two scores through LossScore
// for the centipawn loss but passes them unclamped to WinningChance for the mark. Nothing here
// keeps state; what matters is the view, since JudgeMove needs both scores from the mover's side.
constexpr double ChanceScale = 250.0;  // centipawns for a factor of e in the odds

int LossScore(int score) {
    return std::clamp(score, -MaxScoreForLoss, MaxScoreForLoss);
}

}  // namespace

int ScoreFromReport(bool mate, int value, int sideToMove) {
    int score = value;
    if (mate) {
        // Mating in n moves takes 2n - 1 plies; being mated in n moves, 2n.
        score = value > 0 ? MateValue - (2 * value - 1) : -(MateValue + 2 * value);
    } else {
        // The threshold itself does not count as a mate, so clamping onto it keeps a huge
        // centipawn value from reading as one.
        score = std::clamp(value, -MateThreshold, MateThreshold);
    }
    return sideToMove == White ? score : -score;
}

std::string FormatScore(int score) {
    char text[24];
    if (IsMateScore(score)) {
        // Rounding up turns plies back into moves: 99995 is 5 plies, "+M3", and -99996 is 4 plies,
        // "-M2".
        const int plies = MateValue - std::abs(score);
        std::snprintf(text, sizeof(text), "%cM%d", score > 0 ? '+' : '-', (plies + 1) / 2);
    } else if (score == 0) {
        std::snprintf(text, sizeof(text), "0.00");
    } else {
        std::snprintf(text, sizeof(text), "%c%d.%02d", score > 0 ? '+' : '-', std::abs(score) / 100,
                      std::abs(score) % 100);
    }
    return text;
}

double WinningChance(int score) {
    if (IsMateScore(score))
        return score > 0 ? 1.0 : 0.0;
    return 1.0 / (1.0 + std::exp(-score / ChanceScale));
}

const char* MarkSuffix(Mark mark) {
    static const char* const Suffixes[MarkCount] = {"", "?!", "?", "??"};
    return Suffixes[mark];
}

MoveJudgement JudgeMove(int before, int after, bool playedBest) {
    if (playedBest)
        return {NoMark, 0};
    const int loss = std::clamp(LossScore(before) - LossScore(after), 0, MaxMoveLoss);
    const double chanceBefore = WinningChance(before), chanceAfter = WinningChance(after);
    if (chanceBefore < ClearlyLost || chanceAfter > ClearlyWon)
        return {NoMark, loss};
    const double drop = chanceBefore - chanceAfter;
    Mark mark = NoMark;
    // Thresholds rise with the mark, so the last one reached stands: 100 before and -50 after drop
    // the chance from 0.599 to 0.450, and 0.149 makes a Mistake.
    for (int m = Inaccuracy; m < MarkCount; ++m)
        if (drop >= MarkThreshold[m])
            mark = static_cast<Mark>(m);
    return {mark, loss};
}

}  // namespace tarvix
