// Tests of line reading from standard input and of the input poll during a search. Standard
// input is replaced by a pipe that the test writes.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "search/search.h"
#include "shell/input.h"
#include "shell/shell.h"

namespace tarvix {
namespace {

class StdinPipeTest : public testing::Test {
  protected:
    void SetUp() override {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        savedStdin_ = dup(0);
        dup2(ends[0], 0);
        close(ends[0]);
        writer_ = ends[1];
        InputBuffer[0] = '\0';
        InputEnded = 0;
        // Searches run by earlier tests leave their own poll interval and node limit.
        PollNodeInterval = PollInterval;
        NodeLimit = 0;
    }
    void TearDown() override {
        CloseWriter();
        dup2(savedStdin_, 0);
        close(savedStdin_);
        InputBuffer[0] = '\0';
        InputEnded = 0;
        StopFlag = AbortFlag = QuitFlag = Pondering = 0;
    }
    void Write(const std::string& bytes) {
        ASSERT_EQ(write(writer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    void CloseWriter() {
        if (writer_ >= 0)
            close(writer_);
        writer_ = -1;
    }
    std::string Line(int block = 1) {
        char line[LineSize];
        lastResult_ = ReadLine(line, block);
        return line;
    }

    int lastResult_ = 0;

  private:
    int savedStdin_ = -1;
    int writer_ = -1;
};

TEST_F(StdinPipeTest, DeliversLinesOneAtATime) {
    Write("uci\nisready\r\npartial");
    EXPECT_EQ(Line(), "uci");
    EXPECT_EQ(Line(), "isready ");  // the carriage return becomes a blank
    EXPECT_EQ(Line(0), "");
    EXPECT_EQ(lastResult_, 0);  // the last line is not complete yet
    Write(" line\n");
    EXPECT_EQ(Line(0), "partial line");
    EXPECT_EQ(lastResult_, 1);
}

TEST_F(StdinPipeTest, EndOfInputIsReportedAndRecorded) {
    Write("quit\nunfinished");
    CloseWriter();
    EXPECT_EQ(Line(), "quit");
    EXPECT_EQ(Line(), "");
    EXPECT_EQ(lastResult_, -1);
    EXPECT_EQ(InputEnded, 1);
    EXPECT_EQ(Line(0), "");
    EXPECT_EQ(lastResult_, 0);  // a search poll is not disturbed by the end
}

TEST_F(StdinPipeTest, ReadErrorCountsAsEndOfInput) {
    CloseWriter();
    close(0);  // reads now fail with a bad descriptor
    EXPECT_EQ(Line(), "");
    EXPECT_EQ(lastResult_, -1);
    EXPECT_EQ(InputEnded, 1);
    EXPECT_STREQ(InputBuffer, "");
}

TEST_F(StdinPipeTest, OverlongLineKeepsItsHeadAndDropsTheRest) {
    const int capacity = LineSize - 1;
    for (int length : {capacity - 1, capacity, capacity + 1, 3 * LineSize + 7}) {
        std::string line(static_cast<size_t>(length), 'a');
        line[0] = 'h';
        for (size_t i = static_cast<size_t>(capacity); i < line.size(); ++i)
            line[i] = 'q';  // what must never show up as a line
        Write(line + "\nnext\n");
        EXPECT_EQ(Line(), line.substr(0, static_cast<size_t>(capacity))) << length;
        EXPECT_EQ(Line(), "next") << length;
    }
}

TEST_F(StdinPipeTest, NulBytesAreDropped) {
    Write(std::string("is\0ready\n", 9));
    EXPECT_EQ(Line(), "isready");
}

struct SearchInputCase {
    const char* line;
    uint8_t stopBefore;
    uint8_t stop, abort, quit, pondering;
};

class SearchInputTest : public StdinPipeTest,
                        public testing::WithParamInterface<SearchInputCase> {};

TEST_P(SearchInputTest, SetsTheControlFlags) {
    const SearchInputCase& c = GetParam();
    StopFlag = c.stopBefore;
    AbortFlag = 0;
    QuitFlag = 0;
    Pondering = 1;
    Write(std::string(c.line) + "\n");
    HandleSearchInput();
    EXPECT_EQ(StopFlag, c.stop) << c.line;
    EXPECT_EQ(AbortFlag, c.abort) << c.line;
    EXPECT_EQ(QuitFlag, c.quit) << c.line;
    EXPECT_EQ(Pondering, c.pondering) << c.line;
    EXPECT_STREQ(InputBuffer, "");  // the line is used up, handled or not
}

const SearchInputCase SearchInputCases[] = {
    {"stop", 0, 1, 1, 0, 0},      {"ponderhit", 0, 0, 0, 0, 0},         {"quit", 0, 1, 1, 1, 1},
    {"quit", 1, 1, 0, 1, 1},  // a stop already under way is not aborted again
    {"stop quit", 0, 1, 1, 1, 0}, {"position startpos", 0, 0, 0, 0, 1}, {"Stop", 0, 0, 0, 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Lines, SearchInputTest, testing::ValuesIn(SearchInputCases));

TEST_F(StdinPipeTest, IsreadyIsAnsweredDuringTheSearch) {
    Write("isready\n");
    testing::internal::CaptureStdout();
    HandleSearchInput();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "readyok\n");
}

TEST_F(StdinPipeTest, PollLeavesInputPendingWhileAStopIsUnderWay) {
    Write("quit\n");
    StopFlag = 1;
    AbortFlag = 0;
    MainThread.NodeCount = 1000;
    PollInput(1);
    EXPECT_EQ(QuitFlag, 0);
    EXPECT_EQ(MainThread.NextPollNodes, 1000 + PollInterval);
    StopFlag = 0;
    PollInput(1);
    EXPECT_EQ(QuitFlag, 1);
}

TEST_F(StdinPipeTest, PollOnlyUpdatesTheClockInModeTwo) {
    Write("stop\n");
    StartTick = TickCount() / 10 + 1000;  // in the future: the elapsed time stays 0
    MainThread.NextPollNodes = 7;
    PollInput(2);
    EXPECT_EQ(ElapsedTime, 0);
    EXPECT_EQ(StopFlag, 0);
    EXPECT_EQ(MainThread.NextPollNodes, 7u);
}

}  // namespace
}  // namespace tarvix
