// perft and divide: legal leaf counts of a position, in total or per root move, with speed.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "position/position.h"
#include "shell/init.h"
#include "tools/tools.h"

namespace tarvix {

namespace {

// Counts the leaves below a position on the shared MainPosition, either in one Perft call or by
// making each root move and adding up the counts of its children. The engine tables are built
// before an optional position is set up, and the side to move is read only after that. Bad
// arguments return 2, failed allocation 1.
constexpr int MaxPerftDepth = 20;

}  // namespace

int RunPerft(int argc, char** argv, bool divide) {
    if (argc < 1) {
        std::fprintf(stderr, "perft: missing DEPTH\n");
        return 2;
    }
    // Text that is not a number gives 0 and so fails the range check below.
    int depth = std::atoi(argv[0]);
    if (depth < 1 || depth > MaxPerftDepth) {
        std::fprintf(stderr, "perft: DEPTH must be 1 to %d\n", MaxPerftDepth);
        return 2;
    }
    if (!EnsureEngineReady()) {
        std::fprintf(stderr, "perft: the engine tables could not be allocated\n");
        return 1;
    }
    if (argc > 1 && !SetUpFromArguments("perft", argc - 1, argv + 1))
        return 2;

    const int side = MainPosition.SideToMove;
    // With the root at ply 1 its moves lie from PlyMoveStart[1] up to PlyMoveStart[2], the range
    // the divide loop walks.
    MainPosition.Ply = 1;
    auto start = std::chrono::steady_clock::now();
    uint64_t nodes = 0;
    if (!divide) {
        nodes = MainPosition.Perft(side, depth);
    } else {
        MainPosition.GenerateMoves(side, NoOrderHints);
        const int first = MainPosition.PlyMoveStart[1], last = MainPosition.PlyMoveStart[2];
        for (int i = first; i < last; ++i) {
            const MoveEntry move = MainPosition.MoveStack[i];
            // FormatMove leaves its text in the position's one MoveText buffer, so it is copied
            // out before the move is made and the subtree counted.
            MainPosition.FormatMove(move.from, move.to, move.flags);
            char text[MoveTextSize];
            std::snprintf(text, sizeof(text), "%s", MainPosition.MoveText);
            if (!MainPosition.MakeLegal(side, move))
                continue;
            // The children generate at ply 2, behind the root's moves; left at ply 1 they would
            // overwrite the entries this loop has still to read.
            MainPosition.Ply = 2;
            uint64_t count = MainPosition.Perft(side ^ 1, depth - 1);
            MainPosition.Ply = 1;
            std::printf("%s: %llu\n", text, static_cast<unsigned long long>(count));
            nodes += count;
            MainPosition.Unmake(side, move);
        }
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("Nodes: %llu\n", static_cast<unsigned long long>(nodes));
    std::printf("Nodes/second: %llu\n",
                static_cast<unsigned long long>(seconds > 0 ? nodes / seconds : 0));
    return 0;
}

}  // namespace tarvix
