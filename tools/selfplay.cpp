// selfplay: fast games of the engine against itself, in worker processes, writing the quiet
// positions they pass through with the game's result and the search's score, for the tuner.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "position/position.h"
#include "search/search.h"
#include "search/think.h"
#include "shell/init.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "shell/uci.h"
#include "tools/legalmoves.h"
#include "tools/tools.h"

namespace tarvix {

namespace {

// Plays engine games in forked workers and writes one line per quiet position: its FEN, the game's
// result and the search score from White's view. RunSelfplay reads the options, readies the engine
// and opens the output before it forks, so each worker inherits them. A worker then sets up an
// opening for each of its games, lets PlayGame think for both sides on MainPosition, and appends
// the finished game's lines. Samples wait in memory until the result is known, as every line
// carries it. The parent waits for the workers and counts the lines in the file.
constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

constexpr int MaxGames = 10000000;
constexpr int MaxNodes = 100000000;
constexpr int MaxMoveTime = 3600000;
constexpr int MaxJobs = 64;

// The strings point into argv and are not owned. A null out means that the option is missing, and
// a positive moveTime takes precedence over nodes in whatever order the two were given.
struct SelfplaySettings {
    const char* out = nullptr;
    int games = 100;
    int nodes = 5000;
    int moveTime = 0;  // milliseconds; 0 searches by nodes
    const char* openings = nullptr;
    int jobs = 1;
};

// Adjudication: a score beyond WinScore for WinPlies plies in a row wins; from DrawFromPly on,
// scores within DrawScoreBand for DrawPlies plies in a row draw; PlyLimit plies draw.
constexpr int WinScore = 1000;
// Six plies in a row are three searches by each side, so one side's opinion alone does not end a
// game.
constexpr int WinPlies = 6;
constexpr int DrawFromPly = 80;
constexpr int DrawScoreBand = 10;
constexpr int DrawPlies = 12;
constexpr int PlyLimit = 400;
// Positions of the first plies after the opening are not written: they are the opening's.
constexpr int SkipPlies = 8;
// Without an openings file each game starts with this many random moves; once every opening
// of the file has been played, each further game adds a few random moves to its opening, since
// the same opening with the same limits would repeat its game.
constexpr int RandomOpeningPlies = 8;
constexpr int RandomExtraPlies = 2;

// The first three values index ResultText, which holds White's points; Unfinished has no entry
// there and must not be used as an index.
enum GameResult { BlackWins = 0, Draw = 1, WhiteWins = 2, Unfinished = 3 };
constexpr const char* ResultText[] = {"0", "0.5", "1"};

// The FEN of the engine's position; halfMoves and fullMove fill the counters.
std::string PositionFen(int halfMoves, int fullMove) {
    const Position& p = MainPosition;
    std::string fen;
    // FEN lists the eighth rank first, while squares count up from a1. The run of empty squares is
    // written before a piece and at the end of each rank, so it never reaches across a slash.
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int sq = MakeSquare(file, rank);
            if (p.SquareColor[sq] == NoColor) {
                ++empty;
                continue;
            }
            if (empty > 0)
                fen += static_cast<char>('0' + empty);
            empty = 0;
            // The string is indexed by the piece number, so its order has to follow the engine's
            // piece constants, with 1 for the pawn.
            const char letter = " pnbrqk"[p.Board[sq]];
            fen += p.SquareColor[sq] == White ? static_cast<char>(letter - 'a' + 'A') : letter;
        }
        if (empty > 0)
            fen += static_cast<char>('0' + empty);
        if (rank > 0)
            fen += '/';
    }
    fen += p.SideToMove == White ? " w " : " b ";
    // A right stands while the king and that rook have never left their squares.
    auto unmoved = [&](int sq, int colour, int kind) {
        return p.Board[sq] == kind && p.SquareColor[sq] == colour && p.SquareMoveCount[sq] == 0;
    };
    std::string castling;
    for (int c = White; c <= Black; ++c) {
        // Adding 56, seven ranks of eight squares, moves White's home squares to Black's back
        // rank.
        const int home = c == White ? 0 : 56;
        if (!unmoved(home + E1, c, King))
            continue;
        if (unmoved(home + H1, c, Rook))
            castling += c == White ? 'K' : 'k';
        if (unmoved(home + A1, c, Rook))
            castling += c == White ? 'Q' : 'q';
    }
    fen += castling.empty() ? "-" : castling;
    fen += ' ';
    // Square 0 can stand for "none" because a1 is never an en passant target.
    if (p.EpSquare > 0) {
        fen += static_cast<char>('a' + FileOf(p.EpSquare));
        fen += static_cast<char>('1' + RankOf(p.EpSquare));
    } else {
        fen += '-';
    }
    char counters[32];
    std::snprintf(counters, sizeof(counters), " %d %d", halfMoves, fullMove);
    fen += counters;
    return fen;
}

bool SetUpFen(const std::string& fen) {
    char text[SetupTextSize * 2];
    std::snprintf(text, sizeof(text), "setboard %s", fen.c_str());
    return MainPosition.SetupPosition(text) != 0;
}

bool PlayRandomMoves(int plies, uint64_t& random) {
    // Make does not pass the turn, so SideToMove is flipped here after each move. A position
    // without legal moves gives false, and the caller drops that opening.
    for (int ply = 0; ply < plies; ++ply) {
        const int side = MainPosition.SideToMove;
        const std::vector<MoveEntry> moves = LegalMoves(side);
        if (moves.empty())
            return false;
        // A linear congruential step modulo 2^64. Its low bits repeat after short periods, so the
        // choice is made from the upper 31. The state belongs to the caller and runs on from game
        // to game, which makes the random moves differ.
        random = random * 6364136223846793005ULL + 1442695040888963407ULL;
        MainPosition.Make(side, moves[(random >> 33) % moves.size()]);
        MainPosition.SideToMove = static_cast<uint8_t>(side ^ 1);
    }
    return true;
}

// Plays the opening (UCI moves from the initial position, or a FEN), then randomPlies random
// moves.
bool SetUpOpening(const std::string& line, int randomPlies, uint64_t& random) {
    NewGame();
    // Each FEN has slashes between its ranks and no UCI move has one, so this character tells the
    // two kinds of line apart. An empty line plays no moves and leaves the initial position to the
    // random ones.
    if (line.find('/') != std::string::npos)
        return SetUpFen(line) && PlayRandomMoves(randomPlies, random);
    if (!SetUpFen(StartFen))
        return false;
    size_t at = 0;
    while (at < line.size()) {
        const size_t end = line.find(' ', at);
        // For "e2e4 e7e5" the first pass takes characters 0 to 3 and goes on at 5. Doubled spaces
        // give an empty piece, which is skipped.
        const std::string move = line.substr(at, end == std::string::npos ? end : end - at);
        at = end == std::string::npos ? line.size() : end + 1;
        if (move.empty())
            continue;
        if (MainPosition.ApplyMoveText(move.c_str()) == 0)
            return false;
        MainPosition.SideToMove = static_cast<uint8_t>(MainPosition.SideToMove ^ 1);
    }
    return PlayRandomMoves(randomPlies, random);
}

bool InsufficientMaterial() {
    // Only bare kings, or kings with a single knight or bishop on the board, count as a draw. With
    // two minor pieces, even one on each side, the game goes on.
    const Position& p = MainPosition;
    int minors = 0;
    for (int c = White; c <= Black; ++c) {
        if (p.PawnCount[c] > 0 || p.PieceCount[c][Rook] > 0 || p.PieceCount[c][Queen] > 0)
            return false;
        minors += p.PieceCount[c][Knight] + p.PieceCount[c][Bishop];
    }
    return minors <= 1;
}

// One position waiting for its game's result, which is not known when the position is searched.
struct Sample {
    std::string fen;
    int whiteScore;
};

// One game from the opening; appends its quiet positions, labelled, to lines.
GameResult PlayGame(const SelfplaySettings& settings, std::string& lines, int& plies) {
    char go[64];
    if (settings.moveTime > 0)
        std::snprintf(go, sizeof(go), "go movetime %d", settings.moveTime);
    else
        std::snprintf(go, sizeof(go), "go nodes %d", settings.nodes);

    std::vector<Sample> samples;
    std::vector<uint64_t> history;  // key, lock and side of every position since the start
    int halfMoves = 0, winStreak = 0, drawStreak = 0, lastSign = 0;
    GameResult result = Unfinished;
    for (plies = 0; result == Unfinished; ++plies) {
        Position& p = MainPosition;
        const int side = p.SideToMove;
        // The side is mixed in so that the same placement with the other side to move does not
        // count as a repetition.
        const uint64_t key = (static_cast<uint64_t>(p.PositionKey) << 32 | p.PositionLock) ^ side;
        int repeats = 0;
        // The current key is not yet in the list, so size - 2 is the last position with the same
        // side to move. No position from before the latest pawn move or capture can return, so
        // with 20 keys and halfMoves at 8 only 18, 16, 14 and 12 are compared.
        for (int i = static_cast<int>(history.size()) - 2;
             i >= 0 && i >= static_cast<int>(history.size()) - halfMoves; i -= 2)
            repeats += history[i] == key;
        history.push_back(key);
        const bool inCheck = p.InCheck(side);
        // Having no legal move is tested before the draw rules, so a mate delivered on the
        // hundredth half move still wins.
        if (LegalMoves(side).empty()) {
            result = !inCheck ? Draw : side == White ? BlackWins : WhiteWins;
            break;
        }
        // Two earlier occurrences make this the third. The counts start at the end of the opening,
        // whose own moves are not in them.
        if (repeats >= 2 || halfMoves >= 100 || InsufficientMaterial() || plies >= PlyLimit) {
            result = Draw;
            break;
        }

        const std::string fen = PositionFen(halfMoves, 1 + plies / 2);
        // Think plays its move on the board, as the SideToMove test further down relies on, so the
        // FEN and the pieces have to be saved first. The capture and pawn tests below need the
        // board as it was.
        uint8_t board[64];
        std::memcpy(board, p.Board, sizeof(board));
        ParseGo(go);
        Pondering = 0;
        MainThread.Think();
        const int16_t move = MainThread.PvLine[1];
        // The origin is in bits 6 to 11 and the target in bits 0 to 5: e2e4 is 12 * 64 + 28 = 796,
        // which gives back 12 and 28.
        const int from = move >> 6 & 63, to = move & 63;
        int score = 0;
        for (int i = MainThread.Root.first; i < MainThread.Root.last; ++i)
            if (Move16(p.MoveStack[i].from, p.MoveStack[i].to) == move)
                score = p.MoveStack[i].score;
        // Returning here drops the samples collected so far, since lines is only filled after the
        // loop.
        if (p.SideToMove == side)
            return Unfinished;  // the move was not played: the game record is full

        const bool pawnMove = board[from] == Pawn;
        // A pawn that changes file has captured even when the target square was empty, which
        // covers en passant.
        const bool capture = board[to] != NoPiece || (pawnMove && FileOf(from) != FileOf(to));
        const bool promotion = pawnMove && (RankOf(to) == 0 || RankOf(to) == 7);
        // Successive searches score from opposite sides. Turning them all to White's view lets a
        // streak run over both players' moves.
        const int whiteScore = side == White ? score : -score;
        const bool mate = score > MateBound || score < -MateBound;
        // The sample is the position before the move with the score its search returned. Checks,
        // captures, promotions and mate scores are left out.
        if (plies >= SkipPlies && !inCheck && !capture && !promotion && !mate)
            samples.push_back({fen, whiteScore});
        halfMoves = pawnMove || capture ? 0 : halfMoves + 1;

        const int sign = whiteScore >= WinScore ? 1 : whiteScore <= -WinScore ? -1 : 0;
        // A streak grows only while the same side is winning: signs 1, 1, -1 give 1, 2, 1, and a
        // score within the bounds sets it back to 0.
        winStreak = sign != 0 && sign == lastSign ? winStreak + 1 : sign != 0 ? 1 : 0;
        lastSign = sign;
        if (winStreak >= WinPlies)
            result = sign > 0 ? WhiteWins : BlackWins;
        // Counting starts at ply 80, so the twelfth level score in a row, and with it the earliest
        // draw of this kind, comes at ply 91.
        drawStreak =
            plies >= DrawFromPly && std::abs(whiteScore) <= DrawScoreBand ? drawStreak + 1 : 0;
        if (drawStreak >= DrawPlies)
            result = Draw;
    }
    // The loop ends only with a real result, so ResultText is never indexed by Unfinished. By then
    // plies equals the number of moves played, whether a break or the loop condition ended the
    // game.
    for (const Sample& s : samples) {
        char label[32];
        std::snprintf(label, sizeof(label), " %s %d\n", ResultText[result], s.whiteScore);
        lines.append(s.fen).append(label);
    }
    return result;
}

bool ReadOpenings(const char* path, std::vector<std::string>& openings) {
    FILE* f = std::fopen(path, "r");
    if (f == nullptr)
        return false;
    char buffer[1024];
    while (std::fgets(buffer, sizeof(buffer), f) != nullptr) {
        std::string line = buffer;
        // Text from a "#" on is a comment. The trailing newline goes with the other white space,
        // and lines left empty are not openings.
        line = line.substr(0, line.find('#'));
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        if (!line.empty())
            openings.push_back(line);
    }
    std::fclose(f);
    return true;
}

// A worker plays games worker, worker + jobs, ... and appends each game's lines to the file in
// one write, so that the workers' games never interleave and an interrupt loses only games in
// play.
int RunWorker(const SelfplaySettings& settings, const std::vector<std::string>& openings,
              int worker, int fd) {
    // The child's stdout is silenced so that the engine's search output does not fill the
    // terminal; progress goes to stderr. The parent's stream is not affected.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        return 1;
    int positions = 0, played = 0;
    // Each worker starts from its own seed, so workers do not play the same random openings. Which
    // random moves a game gets therefore depends on the number of jobs.
    uint64_t random = 0x9E3779B97F4A7C15ULL * static_cast<uint64_t>(worker + 1);
    // With 4 jobs and 10 games, worker 1 plays games 1, 5 and 9, so the workers share out the
    // games without talking to each other.
    for (int game = worker; game < settings.games; game += settings.jobs) {
        const bool ownOpenings = openings.empty();
        // With 50 openings, game 57 takes opening 7 again and adds 2 random moves to it.
        const std::string opening = ownOpenings ? std::string() : openings[game % openings.size()];
        const int randomPlies = ownOpenings                                    ? RandomOpeningPlies
                                : static_cast<size_t>(game) >= openings.size() ? RandomExtraPlies
                                                                               : 0;
        if (!SetUpOpening(opening, randomPlies, random)) {
            std::fprintf(stderr, "selfplay: opening %d is not playable, skipped\n", game);
            continue;
        }
        ClearSearchTables();
        std::string lines;
        int plies = 0;
        const GameResult result = PlayGame(settings, lines, plies);
        // An unfinished game writes nothing and is not counted as played.
        if (result == Unfinished)
            continue;
        if (!lines.empty() && write(fd, lines.data(), lines.size()) < 0) {
            std::perror("selfplay: write");
            return 1;
        }
        ++played;
        for (char c : lines)
            positions += c == '\n';
        std::fprintf(stderr,
                     "selfplay: worker %d: game %d %s in %d plies; %d games, %d positions\n",
                     worker + 1, game + 1, ResultText[result], plies, played, positions);
    }
    return 0;
}

}  // namespace

int RunSelfplay(int argc, char** argv) {
    // The default is set first so that a profile on the command line replaces it. The profile
    // argument is handled before the loop below, which does not know it and would reject it.
    SetOption("Profile", "modern");
    if (!TakeProfileArgument("selfplay", argc, argv))
        return 2;
    SelfplaySettings settings;
    for (int i = 0; i < argc; ++i) {
        // A missing value becomes an empty string so that the comparisons can run; the test of i +
        // 1 after them then rejects the option.
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        bool ok = true;
        if (std::strcmp(argv[i], "--out") == 0)
            settings.out = value;
        else if (std::strcmp(argv[i], "--games") == 0)
            ok = ReadCountArgument(value, 1, MaxGames, settings.games);
        else if (std::strcmp(argv[i], "--nodes") == 0)
            ok = ReadCountArgument(value, 1, MaxNodes, settings.nodes);
        else if (std::strcmp(argv[i], "--movetime") == 0)
            ok = ReadCountArgument(value, 1, MaxMoveTime, settings.moveTime);
        else if (std::strcmp(argv[i], "--openings") == 0)
            settings.openings = value;
        else if (std::strcmp(argv[i], "--jobs") == 0)
            ok = ReadCountArgument(value, 1, MaxJobs, settings.jobs);
        else
            ok = false;
        if (!ok || i + 1 >= argc) {
            std::fprintf(stderr, "selfplay: bad argument %s\n", argv[i]);
            return 2;
        }
        ++i;
    }
    if (settings.out == nullptr) {
        std::fprintf(stderr, "usage: tarvix-tools selfplay --out FILE [--games N] [--nodes N | "
                             "--movetime MS] [--openings FILE] [--jobs N] [--profile P]\n");
        return 2;
    }
    std::vector<std::string> openings;
    if (settings.openings != nullptr && !ReadOpenings(settings.openings, openings)) {
        std::fprintf(stderr, "selfplay: cannot read %s\n", settings.openings);
        return 1;
    }
    // Options are set before EnsureEngineReady and the fork, so the tables are built with this
    // hash size and every worker starts with the same settings.
    SetOption("Hash", "16");
    SetOption("Opening_Book", "off");
    SetOption("Position_Learning", "false");
    PollStandardInput = 0;
    if (!EnsureEngineReady()) {
        std::fprintf(stderr, "selfplay: the engine tables could not be allocated\n");
        return 1;
    }
    // The engine ignores interrupts (interfaces send them); here Ctrl-C is to end the run, and
    // every finished game is already in the file.
    std::signal(SIGINT, SIG_DFL);
    // An earlier file is emptied, and O_APPEND puts each worker's write at the current end of the
    // file.
    const int fd = open(settings.out, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    if (fd < 0) {
        std::perror(settings.out);
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    // Text still buffered at the fork would be copied into each child and printed again when the
    // child reopens stdout.
    std::fflush(stdout);
    std::vector<pid_t> workers;
    for (int w = 0; w < settings.jobs; ++w) {
        // The child leaves through _exit, so the parent's exit handlers and inherited stdio
        // buffers are not run a second time.
        const pid_t pid = fork();
        if (pid == 0)
            _exit(RunWorker(settings, openings, w, fd));
        if (pid < 0) {
            std::perror("selfplay: fork");
            break;
        }
        workers.push_back(pid);
    }
    int status = 0;
    for (pid_t pid : workers) {
        int workerStatus = 0;
        // A worker ended by a signal has no exit code, so WIFEXITED is asked first. One failed
        // worker makes the whole run return 1, but the others are still waited for.
        if (waitpid(pid, &workerStatus, 0) < 0 || !WIFEXITED(workerStatus)
            || WEXITSTATUS(workerStatus) != 0)
            status = 1;
    }
    close(fd);

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long positions = 0;
    // The workers' own counts ended with their processes, so the total is taken from the file, one
    // line for each position.
    if (FILE* f = std::fopen(settings.out, "r")) {
        for (int c; (c = std::fgetc(f)) != EOF;)
            positions += c == '\n';
        std::fclose(f);
    }
    std::fprintf(stderr, "selfplay: %ld positions in %.0f s (%.1f positions/second)\n", positions,
                 seconds, seconds > 0 ? positions / seconds : 0.0);
    return status;
}

}  // namespace tarvix
