// book build: a book from PGN files. Each game is replayed with our move generator up to a
// number of plies; every position reached by a move counts the game and the mover's score.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "position/position.h"
#include "shell/init.h"
#include "tools/booktally.h"
#include "tools/legalmoves.h"
#include "tools/pgn.h"
#include "tools/tools.h"

namespace tarvix {

namespace {

constexpr int DefaultBuildPlies = 30;
constexpr int MaxBuildPlies = 400;

// Skipped games are also among those read. A game cut at a bad move is counted as read and in
// badMoves but not as skipped, since its earlier positions went into the tally.
struct BuildStats {
    long read = 0;
    long skipped = 0;
    long badMoves = 0;
};

// The mover's half-points for a result: white's and black's.
bool ResultPoints(const std::string& result, int points[2]) {
    // Half-points keep the scores whole: a win is 2, a draw 1 for each side and a loss 0. For
    // other results, such as "*", the function returns false and leaves points unset, so the
    // caller must not read them.
    if (result == "1-0") {
        points[White] = 2, points[Black] = 0;
    } else if (result == "0-1") {
        points[White] = 0, points[Black] = 2;
    } else if (result == "1/2-1/2") {
        points[White] = points[Black] = 1;
    } else {
        return false;
    }
    return true;
}

void AddGame(const PgnGame& game, int plies, BookTally& tally, BuildStats& stats) {
    int points[2];
    if (!game.error.empty()) {
        std::printf("game %ld: skipped, %s\n", game.number, game.error.c_str());
        ++stats.skipped;
        return;
    }
    if (!ResultPoints(game.result, points)) {
        std::printf("game %ld: skipped, no result\n", game.number);
        ++stats.skipped;
        return;
    }
    if (game.fromSetUpPosition) {
        std::printf("game %ld: skipped, starts from a set-up position\n", game.number);
        ++stats.skipped;
        return;
    }
    // Games from a set-up position were turned away above, so the starting position with White to
    // move is right for each game that gets here.
    NewGame();
    MainPosition.Ply = 1;
    MainPosition.PlyMoveStart[1] = 0;
    int side = White;
    std::set<BookTally::Position> counted;  // a position repeated in one game counts it once
    const int length =
        static_cast<int>(game.moves.size()) < plies ? static_cast<int>(game.moves.size()) : plies;
    for (int i = 0; i < length; ++i) {
        MoveEntry move;
        if (!FindSanMove(side, game.moves[i], move)) {
            std::printf("game %ld: bad move \"%s\" at ply %d, used up to the move before\n",
                        game.number, game.moves[i].c_str(), i + 1);
            ++stats.badMoves;
            // Positions counted before the bad move stay in the tally, with the points of the
            // game's final result.
            return;
        }
        MainPosition.Make(side, move);
        // Taken after the move is made but before side changes, so side is still the one that
        // moved. As part of the key it keeps apart equal positions reached by different movers.
        const BookTally::Position position{MainPosition.PositionLock, MainPosition.PositionKey,
                                           side};
        // insert reports true only for a new entry, so a position that occurs three times in a
        // game adds one game, not three.
        if (counted.insert(position).second) {
            BookTally::Totals& totals = tally.At(side);
            totals.games += 1;
            // In a game won by White, positions after White's moves gain 2 and those after Black's
            // gain 0, while both gain a game. The half-points of a position thus never exceed
            // twice its games.
            totals.halfPoints += points[side];
        }
        side ^= 1;
    }
}

}  // namespace

int RunBookBuild(int argc, char** argv) {
    int plies = DefaultBuildPlies;
    long minGames = 1;
    const char* out = nullptr;
    std::vector<const char*> inputs;
    // Options may stand anywhere among the names; the first argument that is not an option is the
    // output and the rest are inputs.
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--plies") == 0 && i + 1 < argc)
            plies = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--min-games") == 0 && i + 1 < argc)
            minGames = std::atol(argv[++i]);
        else if (out == nullptr)
            out = argv[i];
        else
            inputs.push_back(argv[i]);
    }
    if (out == nullptr || inputs.empty()) {
        std::fprintf(stderr, "book build: usage: OUT.boo GAMES.pgn... [--plies N] "
                             "[--min-games N]\n");
        return 2;
    }
    // A value that is not a number is read as 0 and so fails this test as well.
    if (plies < 1 || plies > MaxBuildPlies || minGames < 1) {
        std::fprintf(stderr, "book build: --plies must be 1 to %d, --min-games at least 1\n",
                     MaxBuildPlies);
        return 2;
    }
    if (!ReadyForReplay()) {
        std::fprintf(stderr, "book build: the engine tables could not be allocated\n");
        return 1;
    }

    BookTally tally;
    BuildStats stats;
    for (const char* input : inputs) {
        std::string text;
        if (!ReadWholeFile(input, text)) {
            std::fprintf(stderr, "book build: cannot read %s\n", input);
            // One unreadable input ends the build before anything is written, so no book is made
            // from only some of the files.
            return 1;
        }
        PgnReader reader(text, stats.read);
        PgnGame game;
        while (reader.Next(game)) {
            ++stats.read;
            AddGame(game, plies, tally, stats);
        }
    }
    const long written = tally.Write(out, static_cast<uint64_t>(minGames));
    // Only a negative count means failure; zero records is a valid outcome and is reported below.
    if (written < 0) {
        std::fprintf(stderr, "book build: cannot write %s\n", out);
        return 1;
    }
    std::printf("games read: %ld\n", stats.read);
    std::printf("games skipped: %ld\n", stats.skipped);
    std::printf("games cut at a bad move: %ld\n", stats.badMoves);
    std::printf("records written: %ld\n", written);
    return 0;
}

}  // namespace tarvix
