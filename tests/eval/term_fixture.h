// Fixture for the piece and king-safety term tests: the data a full evaluation builds first.
#pragma once

#include <string>

#include "eval/eval_fixture.h"

namespace tarvix {

class TermFixture : public EvalTest {
  protected:
    // Loads fen and evaluates it in full (it must be in phase 0 to 2), so that the attack maps,
    // pins, pawn flags, shelter indexes and Phase are what the terms see; then clears everything
    // the piece and king-safety terms write.
    void Prepare(const std::string& fen, int rootSide = -1);
    static void ClearTermOutputs();
};

}  // namespace tarvix
