// tarvix-tools: developer tools that share the engine's code (perft, divide, bench, eval,
// self-play and tuning of the modern evaluation, books and learning files, game analysis).
#include <cstdio>
#include <cstring>

#include "tools/tools.h"

// Picks one command by the first argument and hands it the arguments that follow, so a command
// sees its own first argument as argv[0] and never its name. The command's return value becomes
// the exit status of the process. Names are compared whole and in lower case, and nothing of the
// engine is set up here: each command has to do that itself before it touches a position.
int main(int argc, char** argv) {
    // The count is tested first because argv[1] is not a string to compare when no command was
    // given. perft and divide share one function, and the last argument selects the listing per
    // root move.
    if (argc >= 2 && std::strcmp(argv[1], "perft") == 0)
        return tarvix::RunPerft(argc - 2, argv + 2, false);
    if (argc >= 2 && std::strcmp(argv[1], "divide") == 0)
        return tarvix::RunPerft(argc - 2, argv + 2, true);
    if (argc >= 2 && std::strcmp(argv[1], "bench") == 0)
        return tarvix::RunBench(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "eval") == 0)
        return tarvix::RunEval(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "selfplay") == 0)
        return tarvix::RunSelfplay(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "tune") == 0)
        return tarvix::RunTune(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "book") == 0)
        return tarvix::RunBook(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "learn") == 0)
        return tarvix::RunLearn(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "analyse") == 0)
        return tarvix::RunAnalyse(argc - 2, argv + 2);
    // Reached with no command or an unknown one. The text goes to stderr, so a redirected stdout
    // stays empty.
    std::fprintf(stderr, "usage: tarvix-tools perft DEPTH [FEN]\n"
                         "       tarvix-tools divide DEPTH [FEN]\n"
                         "       tarvix-tools bench [DEPTH] [--profile classic|modern]\n"
                         "       tarvix-tools eval [FEN] [--profile classic|modern]\n"
                         "       tarvix-tools selfplay --out FILE [--games N] [--nodes N | "
                         "--movetime MS] [--openings FILE] [--jobs N] [--profile P]\n"
                         "       tarvix-tools tune --positions FILE [--iterations N] [--out FILE] "
                         "[--jobs N]\n"
                         "       tarvix-tools book build|import-polyglot|show ...\n"
                         "       tarvix-tools learn show TARVX.LRN\n"
                         "       tarvix-tools analyse GAMES.pgn [--movetime MS | --depth N] "
                         "[--out OUT.pgn] [--graph DIR] ... (--help)\n");
    return 2;
}
