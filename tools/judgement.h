// Scores of analysed positions and the judgement of a move by the scores before and after it:
// the winning chances of the side that moved, its centipawn loss and the mark the move earns.
#pragma once

#include <string>

namespace tarvix {

// A score is in centipawns, or a mate: the side that mates in p plies scores MateValue - p, its
// opponent p - MateValue. Scores are from one side's view, White's unless said otherwise.
constexpr int MateValue = 100000;
constexpr int MateThreshold = MateValue - 10000;  // beyond it, in either direction, a mate

constexpr bool IsMateScore(int score) {
    return score > MateThreshold || score < -MateThreshold;
}

// The score of a UCI report ("score cp" or "score mate", from the side to move's view), from
// White's view. "mate 0" is the side to move mated on the board.
int ScoreFromReport(bool mate, int value, int sideToMove);

// "+0.35", "-1.20", "0.00"; mates "+M5" (White mates in five moves), "-M2", "+M0" for a mate on
// the board.
std::string FormatScore(int score);

// The side's chances of winning from a score in its view, 0 to 1: 1 / (1 + exp(-cp / 250)), so
// one pawn up gives 0.60 and three pawns 0.77; a mate for the side is 1, against it 0.
double WinningChance(int score);

enum Mark : int { NoMark = 0, Inaccuracy = 1, Mistake = 2, Blunder = 3 };
constexpr int MarkCount = 4;
// The smallest drop in the mover's winning chances that earns each mark.
constexpr double MarkThreshold[MarkCount] = {0.0, 0.06, 0.12, 0.20};
// Below this chance before the move the mover was already lost; above it after the move it is
// still winning. Either way the move is not marked.
constexpr double ClearlyLost = 0.10;
constexpr double ClearlyWon = 0.90;
// Scores are clamped to +-MaxScoreForLoss before taking differences, a mate counting as that
// much, and a move's loss is at most MaxMoveLoss: one lost mate does not outweigh a game.
constexpr int MaxScoreForLoss = 1000;
constexpr int MaxMoveLoss = 1000;

const char* MarkSuffix(Mark mark);  // "", "?!", "?", "??"

struct MoveJudgement {
    Mark mark;
    int loss;  // centipawns, 0 to MaxMoveLoss
};

// The move by the scores of the positions before and after it, both from the mover's view.
// A move the engine chose itself loses nothing: what it then finds after the move is what its
// search could not see before.
MoveJudgement JudgeMove(int before, int after, bool playedBest);

}  // namespace tarvix
