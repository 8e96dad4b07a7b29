// The evaluation curve of an analysed game as a plain SVG picture.
#pragma once

#include <string>

#include "tools/annotate.h"

namespace tarvix {

// The curve is clamped to +-GraphPawns pawns; a mate is drawn on the rail of the side that mates.
constexpr int GraphPawns = 5;

// The picture: White's score in pawns over the move numbers, the blunders marked and labelled
// with their moves, the mistakes and inaccuracies marked.
std::string EvaluationGraphSvg(const AnnotatedGame& game);

// "012-Player_One-Player_Two.svg": the game number and the players, with every character other
// than an ASCII letter or digit turned into an underscore.
std::string GraphFileName(const AnnotatedGame& game);

}  // namespace tarvix
