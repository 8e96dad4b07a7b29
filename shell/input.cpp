// Line input from standard input, the tokenizer and the polling of input during a search.
#include "shell/input.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "search/search.h"
#include "search/threads.h"
#include "shell/shell.h"

namespace tarvix {

namespace {

constexpr int LineCapacity = LineSize - 1;  // characters of a line; the rest is the NUL

// Set after an over-long line was delivered cut: the bytes up to its line feed are dropped.
bool DroppingLineRest = false;

bool IsSeparator(char c) {
    return c == ' ' || c == ';';
}

// A full buffer without a line feed holds the kept head of an over-long line, which counts
// as a complete line.
bool LinePending() {
    return std::strchr(InputBuffer, '\n') != nullptr
           || std::strlen(InputBuffer) == static_cast<size_t>(LineCapacity);
}

}  // namespace

int Tokenize(const char* line) {
    for (auto& token : TokenArray)
        token[0] = '\0';

    int count = 0;
    int at = 0;
    while (count < TokenCount && at < LineCapacity && line[at] != '\0') {
        if (IsSeparator(line[at])) {
            ++at;
            continue;
        }
        int length = 0;
        while (at < LineCapacity && line[at] != '\0' && !IsSeparator(line[at])) {
            if (length < TokenSize - 1)
                TokenArray[count][length++] = line[at];
            ++at;
        }
        TokenArray[count][length] = '\0';
        ++count;
    }
    return count;
}

int ReadInput() {
    if (InputEnded)
        return 0;
    // Read no more than the buffer has room for; the rest waits in the pipe.
    char chunk[LineSize];
    int length = static_cast<int>(std::strlen(InputBuffer));
    if (length == LineCapacity)
        return 1;  // a full buffer is a complete line, to be taken before reading on
    int n = ReadStdin(chunk, LineCapacity - length);
    if (n <= 0) {
        // A read error is no data: the input counts as ended, like a read of 0 bytes.
        InputEnded = 1;
        return 0;
    }
    int i = 0;
    if (DroppingLineRest) {
        while (i < n && chunk[i] != '\n')
            ++i;
        if (i == n)
            return 1;
        ++i;  // the line feed ends the dropped rest
        DroppingLineRest = false;
    }
    // NUL bytes are dropped: the pending text is a C string.
    for (; i < n; ++i)
        if (chunk[i] != '\0')
            InputBuffer[length++] = chunk[i];
    InputBuffer[length] = '\0';
    return 1;
}

int InputAvailable() {
    if (LinePending())
        return 1;
    return StdinHasData();
}

int ReadLine(char* destination, int block) {
    destination[0] = '\0';
    // After a termination request a blocking reader takes no more lines: the engine is ending.
    if (block != 0 && TerminationRequested())
        return -1;
    if (!LinePending()) {
        if (block == 0) {
            if (InputAvailable() == 0)
                return 0;
            ReadInput();
            if (!LinePending())
                return 0;
        } else {
            while (!LinePending())
                if (ReadInput() == 0)
                    return -1;
        }
    }

    const char* feed = std::strchr(InputBuffer, '\n');
    int pending = static_cast<int>(std::strlen(InputBuffer));
    int length = feed != nullptr ? static_cast<int>(feed - InputBuffer) : pending;
    std::memcpy(destination, InputBuffer, static_cast<size_t>(length));
    destination[length] = '\0';
    if (char* cr = std::strchr(destination, '\r'))
        *cr = ' ';

    if (feed == nullptr) {
        DroppingLineRest = true;  // the line's head fills the buffer; its rest is still to come
        InputBuffer[0] = '\0';
    } else {
        // Moves the rest with its NUL.
        std::memmove(InputBuffer, feed + 1, static_cast<size_t>(pending - length));
    }
    return 1;
}

void HandleSearchLine(const char* line) {
    int count = Tokenize(line);
    for (int i = 0; i < count; ++i) {
        const char* token = TokenArray[i];
        if (std::strcmp(token, "quit") == 0) {
            if (StopFlag == 0) {
                AbortFlag = 1;
                StopFlag = 1;
            }
            QuitFlag = 1;
        } else if (std::strcmp(token, "stop") == 0) {
            StopFlag = 1;
            AbortFlag = 1;
            Pondering = 0;
        } else if (std::strcmp(token, "isready") == 0) {
            std::fputs("readyok\n", stdout);
            std::fflush(stdout);
        } else if (std::strcmp(token, "ponderhit") == 0) {
            Pondering = 0;
        }
    }
}

void HandleSearchInput() {
    if (ReadLine(SearchInputLine, 0) == 1) {
        HandleSearchLine(SearchInputLine);
    } else if (InputEnded && !LinePending()) {
        // The interface has gone: the search ends as on "quit" instead of running forever.
        HandleSearchLine("quit");
    }
}

void HoldWhilePondering() {
    while (Pondering && !QuitFlag) {
        if (ReadLine(SearchInputLine, 1) == -1) {
            HandleSearchLine("quit");
            return;
        }
        HandleSearchLine(SearchInputLine);
    }
}

void PollInput(int mode) {
    int32_t elapsed = static_cast<int32_t>(TickCount() / 10u - StartTick);
    ElapsedTime = elapsed < 0 ? 0 : elapsed;
    if (mode == 2)
        return;
    // A termination request ends the search and the program as "quit" does.
    if (TerminationRequested() && QuitFlag == 0)
        HandleSearchLine("quit");
    // With a stop under way nothing more is read; the input waits for the command loop.
    if (PollStandardInput != 0 && InputAvailable() != 0 && StopFlag == 0 && AbortFlag == 0)
        HandleSearchInput();
    // Helpers count nodes too: the main searcher polls as often per node of them all.
    const uint32_t others = HelperNodes();
    MainThread.NextPollNodes = MainThread.NodeCount + PollNodeInterval / (HelperCount() + 1);
    // A node limit gets a poll of its own at the node that reaches it.
    if (NodeLimit != 0 && MainThread.NextPollNodes + others >= NodeLimit)
        MainThread.NextPollNodes =
            NodeLimit - 1 - (others < NodeLimit - 1 ? others : NodeLimit - 1);
}

}  // namespace tarvix
