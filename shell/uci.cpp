// The command interpreter while no search runs: the handshake, options, positions and "go".
#include "shell/uci.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "position/position.h"
#include "search/search.h"
#include "search/think.h"
#include "search/threads.h"
#include "search/transtable.h"
#include "shell/init.h"
#include "shell/input.h"
#include "shell/options.h"
#include "shell/shell.h"

namespace tarvix {

namespace {

bool StartsWith(const char* line, const char* word) {
    return std::strncmp(line, word, std::strlen(word)) == 0;
}

bool Is(const char* text, const char* word) {
    return std::strcmp(text, word) == 0;
}

// The token after index i, or an empty text when the line has none.
const char* ValueAfter(int& i) {
    if (i + 1 >= TokenCount)
        return "";
    return TokenArray[++i];
}

// A decimal integer kept within 32 bits; none reads as 0.
int32_t ReadNumber(const char* text) {
    return ReadClamped(text, INT32_MIN, INT32_MAX);
}

template <typename T>
T Saturate(long long value, long long low, long long high) {
    return static_cast<T>(value < low ? low : value > high ? high : value);
}

// A remaining time in centiseconds; a negative clock from the interface counts as none left.
int32_t ClockValue(const char* text) {
    int32_t time = ReadNumber(text) / 10;
    return time < 0 ? 0 : time;
}

void SetInfinite() {
    GoMode = 7;
    TimeControlOn = 0;
    ControlMoves = 1;
    NodeLimit = 0;
}

// "go nodes": a search without a clock that ends by itself, like a fixed-depth one, once the
// reported node count reaches the value. A value below 1 means the smallest search.
void SetNodeLimit(const char* text) {
    const long long reported = std::strtoll(text, nullptr, 10);
    const long long searched = reported / 2 + reported % 2;
    NodeLimit = Saturate<uint32_t>(searched, 1, MaxNodeLimit);
    GoMode = 4;
    TimeControlOn = 0;
    ControlMoves = 1;
}

// Ends the program after a failed initialisation: exit status 0, no reply.
[[noreturn]] void ExitUninitialised() {
    ShutDownEngine();
    std::exit(0);
}

void ReadyEngine() {
    if (!EnsureEngineReady())
        ExitUninitialised();
}

// "setboard " and tokens 2 to 6 of a "position fen" line (placement, side, castling, en-passant
// square, half-move clock), joined by blanks; token 1 is taken to be "fen" and the full-move
// number is not needed. Overlong fields are cut at the end of SetupText.
void BuildSetupText() {
    std::strcpy(SetupText, "setboard");
    size_t length = std::strlen(SetupText);
    for (int i = 2; i <= 6; ++i) {
        const char* field = TokenArray[i];
        if (length + 1 < sizeof SetupText)
            SetupText[length++] = ' ';
        while (*field != '\0' && length + 1 < sizeof SetupText)
            SetupText[length++] = *field++;
    }
    SetupText[length] = '\0';
}

void HandleSetOption(const char* line) {
    if (Tokenize(line) == 0)
        return;
    // Tokens 1 and 3 should be "name" and "value"; they are not looked at.
    char name[TokenSize];
    char value[TokenSize];
    std::memcpy(name, TokenArray[2], sizeof name);
    std::memcpy(value, TokenArray[4], sizeof value);
    const Option* option = FindOption(name);
    if (option == nullptr)
        return;
    // Clearing the tables needs tables, so such an option makes the engine ready first.
    if (option->readyFirst)
        ReadyEngine();
    ApplyOption(*option, value);
}

}  // namespace

void SetFixedDepth(int32_t depth) {
    // The iteration limit is the depth minus 4. Depths beyond the last iteration mean the last
    // one, and a depth below 1 means the smallest search, so the 8-bit limit never wraps.
    MaxDepth = Saturate<int8_t>(static_cast<long long>(depth) - 4, 1 - 4, MaxIterations);
    GoMode = 4;
    TimeControlOn = 0;
    ControlMoves = 1;
}

void ResetSearchLimits() {
    GoMode = 1;
    TimeControlOn = 1;
    ClockTime[0] = ClockTime[1] = 0;
    MovesToGo[0] = MovesToGo[1] = 1;
    ControlMoves = 1;
    Increment = 0;
    MaxDepth = 50;
    NodeLimit = 0;
}

void ParseGo(const char* line) {
    ResetSearchLimits();

    int count = Tokenize(line);
    for (int i = 1; i < count; ++i) {
        const char* token = TokenArray[i];
        if (Is(token, "ponder")) {
            Pondering = 1;
        } else if (Is(token, "wtime")) {
            ClockTime[0] = ClockValue(ValueAfter(i));
        } else if (Is(token, "btime")) {
            ClockTime[1] = ClockValue(ValueAfter(i));
        } else if (Is(token, "winc") || Is(token, "binc")) {
            Increment = ReadNumber(ValueAfter(i)) / 10;  // one increment for both sides
        } else if (Is(token, "movestogo")) {
            int16_t moves = Saturate<int16_t>(ReadNumber(ValueAfter(i)), INT16_MIN, INT16_MAX);
            ControlMoves = moves;
            MovesToGo[0] = MovesToGo[1] = moves;
            TimeControlOn = 1;
            GoMode = 5;
        } else if (Is(token, "depth") || Is(token, "mate")) {
            SetFixedDepth(ReadNumber(ValueAfter(i)));
        } else if (Is(token, "nodes")) {
            SetNodeLimit(ValueAfter(i));
        } else if (Is(token, "movetime")) {
            int32_t time = ReadNumber(ValueAfter(i)) / 10;
            TimeControlOn = 1;
            ControlMoves = 1;
            MovesToGo[0] = MovesToGo[1] = 1;
            ClockTime[0] = ClockTime[1] = time;
            GoMode = 3;
        } else if (Is(token, "infinite")) {
            SetInfinite();
        }
    }
}

void StartSearch() {
    // The helpers are made (or ended) here, before the search, so that changing the option
    // costs nothing and no search allocates.
    if (!SetThreadCount(ThreadCount)) {
        std::printf("info string not enough memory for %d threads: searching with 1\n",
                    static_cast<int>(ThreadCount));
        std::fflush(stdout);
        ThreadCount = 1;
    }
    MainThread.Think();
}

void SetupGamePosition(const char* line) {
    int count = Tokenize(line);
    if (count == 0)
        return;

    int next = 2;
    if (Is(TokenArray[1], "startpos")) {
        NewGame();
    } else {
        BuildSetupText();
        NewGame();
        const char* reason = nullptr;
        if (MainPosition.SetupPosition(SetupText, &reason) == 0) {
            // The start position of NewGame stays; moves meant for the rejected one are not played.
            std::printf("info string %s\n", reason != nullptr ? reason : "invalid position");
            std::fflush(stdout);
            return;
        }
        next = 7;
        while (next < count && !Is(TokenArray[next], "moves"))
            ++next;
    }

    if (!Is(TokenArray[next], "moves"))
        return;
    for (int i = next + 1; i < count; ++i) {
        // Keep room in the game record for a search from the position reached.
        if (MainPosition.GameMoveCount >= GameRecordSize - GameRecordSearchRoom)
            break;
        MainPosition.Ply = 1;
        MainThread.Iteration = 0;
        // A text that names no legal move ends the list; what was played before it stays.
        if (MainPosition.ApplyMoveText(TokenArray[i]) == 0)
            break;
        AdvanceTransAge();
        MainPosition.SideToMove ^= 1;
    }
}

void HandleCommand(const char* line) {
    // "ucinewgame" would pass the prefix test of "uci", and an interface that gets an "uciok"
    // for it answers with "isready" and "ucinewgame" again, for ever. It needs no reply: the
    // interface sends "position" and "isready" behind it.
    if (StartsWith(line, "ucinewgame"))
        return;
    if (StartsWith(line, "uci")) {
        std::fputs("id name Tarvix\n"
                   "id author Ombrel\n",
                   stdout);
        PrintOptionLines();
        std::fputs("uciok\n", stdout);
        std::fflush(stdout);
    } else if (StartsWith(line, "isready")) {
        ReadyEngine();
        std::fputs("readyok\n", stdout);
        std::fflush(stdout);
    } else if (StartsWith(line, "setoption")) {
        HandleSetOption(line);
    } else if (StartsWith(line, "go")) {
        ReadyEngine();
        ParseGo(line);
        StartSearch();
    } else if (StartsWith(line, "position")) {
        ReadyEngine();
        SetupGamePosition(line);
    } else if (StartsWith(line, "quit")) {
        QuitFlag = 1;
    }
}

void CommandLoop() {
    MainPosition.Ply = 1;
    QuitFlag = 0;
    char line[LineSize];
    while (QuitFlag == 0) {
        // The end of the input ends the engine as "quit" does.
        if (ReadLine(line, 1) < 0) {
            QuitFlag = 1;
            break;
        }
        if (line[0] != '\0')
            HandleCommand(line);
    }
}

}  // namespace tarvix
