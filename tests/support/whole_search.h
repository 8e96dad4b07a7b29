// A fixture for tests that run whole searches: book, learning and input polling off while the
// test runs, restored afterwards.
#pragma once

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "eval/eval.h"
#include "knowledge/knowledge.h"
#include "search/search.h"
#include "search/transtable.h"
#include "shell/shell.h"
#include "support/load_fen.h"

namespace tarvix {

class WholeSearchTest : public testing::Test {
  protected:
    void SetUp() override {
        savedBook = BookMode;
        savedLearning = LearningOn;
        savedPoll = PollStandardInput;
        BookMode = 0;
        LearningOn = 0;
        PollStandardInput = 0;
    }
    void TearDown() override {
        BookMode = savedBook;
        LearningOn = savedLearning;
        PollStandardInput = savedPoll;
        MainThread.Iteration = 0;
    }
    uint8_t savedBook = 0, savedLearning = 0, savedPoll = 1;
};

// A fixed-depth search as the bench runs it: cleared tables and caches, no book, no input.
struct SearchResult {
    uint32_t nodes;
    std::string bestMove;
};

inline SearchResult SearchFromClearedState(const char* fen, int maxDepth = 4) {
    SearchResult result{0, "(set-up failed)"};
    if (!LoadFen(fen))
        return result;
    ClearTransTable();
    MainEvaluator.ClearPawnTable();
    MainEvaluator.ClearScoreTable();
    GoMode = 4;
    TimeControlOn = 0;
    MaxDepth = static_cast<int8_t>(maxDepth);  // the requested depth minus 4
    Pondering = 0;
    MultiPV = 1;
    testing::internal::CaptureStdout();
    MainThread.Think();
    const std::string out = testing::internal::GetCapturedStdout();
    const size_t at = out.rfind("bestmove");
    result.nodes = MainThread.NodeCount;
    result.bestMove = at == std::string::npos ? "(no bestmove)" : out.substr(at);
    return result;
}

}  // namespace tarvix
