// Analysed games built from a table of moves, for the tests of what is written from them.
#pragma once

#include <string>
#include <vector>

#include "tools/annotate.h"

namespace tarvix::test {

struct AnnotatedStep {
    const char* san;
    PositionScore after;
    Mark mark;
    std::vector<std::string> betterLine = {};
};

// The moves, each judged with its mark and a loss of 0, after a start scored as given.
inline AnnotatedGame MakeAnnotatedGame(long number, std::vector<PgnTag> tags, PositionScore start,
                                       const std::vector<AnnotatedStep>& steps) {
    AnnotatedGame game;
    game.number = number;
    game.tags = std::move(tags);
    game.start = start;
    for (const AnnotatedStep& step : steps) {
        AnnotatedMove move;
        move.san = step.san;
        move.after = step.after;
        move.judged = true;
        move.judgement = {step.mark, 0};
        move.betterLine = step.betterLine;
        game.moves.push_back(move);
    }
    return game;
}

}  // namespace tarvix::test
