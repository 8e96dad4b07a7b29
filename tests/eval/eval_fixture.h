// Evaluation test fixture: a position loaded with the root context a search would give it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eval/eval.h"

namespace tarvix {

constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The same position seen from the other side: ranks mirrored, colours, side to move, castling
// rights and the en-passant square swapped.
std::string FlipFen(const std::string& fen);

// What the think driver sets before a search: the root side and its piece material, whether
// each colour can still castle (king and a rook unmoved on their home squares), the losing flag.
void SetRootContext(int rootSide, bool rootLosing = false);

class EvalTest : public testing::Test {
  protected:
    // Knowledge on, weights 100, outside a search; both caches cleared.
    void SetUp() override;
    void TearDown() override;

    // Loads fen and sets the root context; the root side is the side to move unless given.
    void Load(const std::string& fen, int rootSide = -1, bool rootLosing = false);
    // Raises the move counters of squares, as pieces leaving them after the root would.
    static void MarkMoved(const std::vector<int>& squares);
    // The score-cache entry of the current position.
    static ScoreEntry& Slot();
};

}  // namespace tarvix
