// Search reports. Each line is built in one fixed buffer and written with one call, so that it
// reaches the interface whole; a variation that would not fit is cut.
#include "shell/report.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "position/position.h"
#include "search/search.h"
#include "search/threads.h"
#include "shell/shell.h"

namespace tarvix {

namespace {

constexpr int ReportSize = 256;

struct ReportFields {
    int depth;
    int selDepth;
    unsigned long long nodes;
    unsigned long long nps;
    unsigned long long hashFull;
};

ReportFields CurrentFields() {
    ReportFields f;
    f.depth = MainThread.Iteration + 4;
    f.selDepth = MainThread.SelDepth > f.depth ? MainThread.SelDepth : f.depth;
    f.nodes = 2ULL * (MainThread.NodeCount + HelperNodes());
    f.nps = ElapsedTime > 0 ? f.nodes / static_cast<unsigned long long>(ElapsedTime) * 100 : 0;
    f.hashFull =
        static_cast<unsigned long long>(TransUsed.load()) * 1000 / (2ULL * (TransMask + 1ULL));
    return f;
}

// Appends text at *length when it fits entirely; returns false when it does not.
bool Append(char* buffer, int& length, int size, const char* text) {
    int n = static_cast<int>(std::strlen(text));
    if (length + n >= size)
        return false;
    std::memcpy(buffer + length, text, n + 1);
    length += n;
    return true;
}

// Appends " move" for each move of line (1-based, 0-terminated) until the buffer is full.
void AppendLine(char* buffer, int& length, int size, const int16_t* line, const int16_t* flags) {
    for (int k = 1; k < PlyArraySize && line[k] != 0; ++k) {
        MainPosition.FormatMove(line[k] >> 6, line[k] & 63, flags[k]);
        char move[MoveTextSize + 2];
        std::snprintf(move, sizeof(move), " %s", MainPosition.MoveText + MoveTextCoordinate);
        if (!Append(buffer, length, size, move))
            return;
    }
}

}  // namespace

void FormatScore(int score, char* out, int size) {
    if (score >= -MateBound && score <= MateBound) {
        std::snprintf(out, size, " score cp %d", score);
        return;
    }
    if (score > MateBound) {
        int plies = MateScore - score;  // to the mate, counted from the root
        std::snprintf(out, size, " score mate %d", (plies + 1) / 2);
        return;
    }
    // Mated in n moves of the opponent: the side to move makes n - 1 moves first.
    int moves = (score + MateScore - 1) / 2;
    std::snprintf(out, size, " score mate -%d", moves < 1 ? 1 : moves);
}

void PrintSearchInfo(int score) {
    std::fflush(stdout);
    if ((MainThread.Iteration < 4 && score > -MateBound && score < MateBound) || score == NoScore)
        return;
    const ReportFields f = CurrentFields();
    const bool multi = MultiPV > 1 && MainThread.Iteration > 1;

    // The fixed fields come first so that the variation is what gets cut.
    char text[ReportSize];
    int length =
        std::snprintf(text, sizeof(text),
                      "info depth %d seldepth %d time %ld nodes %llu nps %llu hashfull "
                      "%llu tbhits %lu ",
                      f.depth, f.selDepth, static_cast<long>(ElapsedTime) * 10, f.nodes, f.nps,
                      f.hashFull, static_cast<unsigned long>(MainThread.TbHits + HelperTbHits()));
    char scoreText[32];
    FormatScore(score, scoreText, sizeof(scoreText));
    Append(text, length, ReportSize - 1, scoreText + 1);  // no blank after the fixed fields' one
    Append(text, length, ReportSize - 1, multi ? " multipv 1 pv" : " pv");
    AppendLine(text, length, ReportSize - 1, MainThread.PvLine, MainThread.PvFlags);
    std::printf("%s\n", text);
    std::fflush(stdout);

    if (!multi)
        return;
    // The first line is the best move's; the others follow in row order. A row without a line
    // (more lines asked for than there are moves) is left out, and so is the best move's own
    // row wherever it stands: after a restarted iteration a row above it can score higher.
    int number = 1;
    for (int k = 0; k < MultiPvRows && number < MultiPV; ++k) {
        const MultiPvRow& row = MultiPvTable[k];
        if (row.line[1] == 0 || row.line[1] == MainThread.PvLine[1])
            continue;
        number += 1;
        char line[ReportSize];
        length = std::snprintf(line, sizeof(line), "info  multipv %d", number);
        FormatScore(row.score, scoreText, sizeof(scoreText));
        Append(line, length, ReportSize - 1, scoreText);
        Append(line, length, ReportSize - 1, " pv ");
        AppendLine(line, length, ReportSize - 1, row.line, row.flags);
        std::printf("%s\n", line);
        std::fflush(stdout);
    }
}

void PrintCurrMove(int moveNumber) {
    const ReportFields f = CurrentFields();
    std::printf("info currmove %s currmovenumber %d depth %d seldepth %d nodes %llu nps %llu "
                "hashfull %llu\n",
                MainPosition.MoveText + MoveTextCoordinate, moveNumber, f.depth, f.selDepth,
                f.nodes, f.nps, f.hashFull);
    std::fflush(stdout);
}

}  // namespace tarvix
