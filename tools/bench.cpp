// bench: fixed-depth searches of fixed positions from a cleared state. The total node count is
// a signature of the search's behaviour; nodes per second measure its speed.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "eval/eval.h"
#include "position/position.h"
#include "search/search.h"
#include "search/think.h"
#include "search/transtable.h"
#include "shell/init.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "shell/uci.h"
#include "tools/tools.h"

namespace tarvix {

namespace {

constexpr int DefaultBenchDepth = 11;

// The total sums the nodes of these positions, so adding, dropping or changing one gives a new
// signature that cannot be compared with earlier totals.
constexpr const char* BenchPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "r2q1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R2QK2R w KQ - 0 9",
    "2r2rk1/1bqnbppp/p2ppn2/1p6/3NP3/1BN1BP2/PPPQ2PP/2KR3R w - - 0 14",
    "8/5pk1/6p1/3R4/1r6/6P1/5PK1/8 b - - 0 40",
    "8/8/4k3/3p4/3P4/4K3/8/8 w - - 0 50",
    "6k1/5ppp/8/8/8/8/1B3PPP/6K1 w - - 0 30",
};

}  // namespace

int RunBench(int argc, char** argv) {
    // Runs before the depth is read, so that "--profile modern 13" leaves 13 as the first
    // argument.
    if (!TakeProfileArgument("bench", argc, argv))
        return 2;
    const int depth = argc >= 1 ? std::atoi(argv[0]) : DefaultBenchDepth;
    // atoi gives 0 for text that is not a number, so this range check refuses that too.
    if (depth < 5 || depth > 54) {
        std::fprintf(stderr, "bench: DEPTH must be 5 to 54\n");
        return 2;
    }
    // Hash size affects what a search can reuse, and a book move could stand in for a search, so
    // both are fixed here to keep node counts comparable between runs.
    SetOption("Hash", "16");
    SetOption("Opening_Book", "off");
    PollStandardInput = 0;  // a bench is not interrupted by input
    if (!EnsureEngineReady()) {
        std::fprintf(stderr, "bench: the engine tables could not be allocated\n");
        return 1;
    }

    uint64_t totalNodes = 0;
    double totalSeconds = 0;
    int number = 0;
    for (const char* fen : BenchPositions) {
        char text[SetupTextSize * 2];
        std::snprintf(text, sizeof(text), "setboard %s", fen);
        // Each position starts from the same state: whatever an earlier search left in the tables
        // or limits could change the node count of the next, and the total would then depend on
        // the order of the list.
        NewGame();
        if (MainPosition.SetupPosition(text) == 0) {
            std::fprintf(stderr, "bench: invalid position %s\n", fen);
            return 1;
        }
        ClearSearchTables();
        ResetSearchLimits();
        SetFixedDepth(depth);
        Pondering = 0;

        // A steady clock does not jump when the system time is changed. It starts after the set-up
        // and clearing, so the speed covers the search alone.
        auto start = std::chrono::steady_clock::now();
        MainThread.Think();
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        totalNodes += MainThread.NodeCount;
        totalSeconds += seconds;
        std::printf("Position %d: %u nodes, %.0f nodes/second\n", ++number, MainThread.NodeCount,
                    seconds > 0 ? MainThread.NodeCount / seconds : 0.0);
    }
    std::printf("Total nodes: %llu\n", static_cast<unsigned long long>(totalNodes));
    // The total rate divides all nodes by all the time and is not the mean of the rates above.
    // With 1,000,000 nodes in 1 second and 3,000,000 in 1.5 seconds it is 1,600,000, where the
    // mean of the two rates would be 1,500,000.
    std::printf("Nodes/second: %llu\n",
                static_cast<unsigned long long>(totalSeconds > 0 ? totalNodes / totalSeconds : 0));
    return 0;
}

}  // namespace tarvix
