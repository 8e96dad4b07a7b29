// What the fuzz targets share: a quiet engine with small tables, input fed as standard input,
// and the checks every position reached must pass.
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

#include "eval/eval.h"
#include "position/position.h"
#include "search/search.h"
#include "shell/init.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "shell/uci.h"

namespace tarvix::fuzz {

namespace {

// Brings the engine to a known state, hands it the fuzzer's bytes as a line, a file or standard
// input, and checks the position that results. Inputs share one process and its globals, so
// PrepareEngine has to run before each. A failed check prints its reason to stderr and traps,
// which the fuzzer records as a crash.
void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        __builtin_trap();
    }
}

}  // namespace

void PrepareEngine(bool poll) {
    // Being static, the redirection happens once per process, and its result is checked again on
    // every call.
    static const bool quiet = std::freopen("/dev/null", "w", stdout) != nullptr;
    Require(quiet, "standard output to /dev/null");
    SetDefaultOptions();
    // Set after the defaults so that they cannot overwrite it.
    HashMegabytes = 1;
    if (EngineReady != 0)
        ResizeHashTables();  // a size left by the last input goes back to the smallest
    Require(EnsureEngineReady(), "engine tables");
    MainEvaluator.ClearPawnTable();
    NewGame();
    QuitFlag = 0;
    PollStandardInput = poll ? 1 : 0;
}

std::string AsLine(const uint8_t* data, size_t size) {
    // Built from pointer and length, so NULs inside the data do not cut it short; they are blanked
    // below because callers pass the line on through c_str.
    std::string line(reinterpret_cast<const char*>(data), size);
    for (char& c : line)
        if (c == '\n' || c == '\r' || c == '\0')
            c = ' ';
    return line;
}

void WriteFile(const char* path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path, "wb");
    Require(file != nullptr, "creating a file");
    // The data is one item, so 1 means all of it was written. An empty input would return 0, hence
    // the size test; the file is still created.
    Require(size == 0 || std::fwrite(data, size, 1, file) == 1, "writing a file");
    Require(std::fclose(file) == 0, "closing a file");
}

void FeedStandardInput(const std::string& bytes) {
    const int fd = memfd_create("tarvix-fuzz-input", 0);
    Require(fd >= 0, "memfd_create");
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        Require(n > 0, "write of the input");
        done += static_cast<size_t>(n);
    }
    // The duplicate shares this offset; without the rewind the first read would find the end of
    // the file.
    Require(lseek(fd, 0, SEEK_SET) == 0, "rewind of the input");
    Require(dup2(fd, 0) == 0, "input as standard input");
    close(fd);
    // Drops buffered text and the end-of-input mark left by the previous input.
    InputBuffer[0] = '\0';
    InputEnded = 0;
}

void CheckPlayablePosition() {
    Require(MainPosition.IsConsistent(), "consistent position");
    Require(!MainPosition.InCheck(MainPosition.SideToMove ^ 1),
            "the side that has just moved is not in check");
    MainPosition.Ply = 1;
    MainPosition.PlyMoveStart[1] = 0;
    MainPosition.Perft(MainPosition.SideToMove,
                       2);  // every make and take-back checks the position in this build
    Require(MainPosition.IsConsistent(), "consistent after perft");
    // The chosen move is played on MainPosition, so repeated calls walk a game forward, and the
    // side to move afterwards is the opponent.
    HandleCommand("go depth 1");
    Require(MainPosition.IsConsistent(), "consistent after a search");
    Require(!MainPosition.InCheck(MainPosition.SideToMove ^ 1),
            "the engine's move leaves its king safe");
}

}  // namespace tarvix::fuzz
