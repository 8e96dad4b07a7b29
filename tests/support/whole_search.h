// A fixture for tests that run whole searches: book, learning and input polling off while the
// test runs, restored afterwards.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "knowledge/knowledge.h"
#include "search/search.h"
#include "shell/shell.h"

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

}  // namespace tarvix
