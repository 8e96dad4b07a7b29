// analyse: the positions of PGN games searched by engine child processes in parallel, the games
// written back with scores, marks and better lines, a graph per game and the players' tallies.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "position/position.h"
#include "shell/init.h"
#include "tools/annotate.h"
#include "tools/evalgraph.h"
#include "tools/judgement.h"
#include "tools/legalmoves.h"
#include "tools/pgn.h"
#include "tools/tools.h"
#include "tools/uciprocess.h"

namespace tarvix {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int DefaultMoveTimeMs = 1000;
constexpr int MinReportedDepth = 8;  // the engine reports no score from shallower searches
constexpr int DefaultHashMb = 16;
constexpr int MaxAnalysedPlies = 1500;  // "position ... moves" must stay within a line
// Longer lines from the engine are cut to this many half-moves in the variation written after a
// marked move.
constexpr size_t BetterLinePlies = 6;
constexpr int MaxAttempts = 3;          // searches of one position before it is given up
constexpr int MaxStartFailures = 3;     // engines in a row that never got ready: give up the run
constexpr int HandshakeMs = 20000;      // for "uciok" and for "readyok", each
constexpr int DepthTimeoutMs = 600000;  // a fixed-depth search gets this long by default
// Serves twice: the least gap between progress updates on a terminal, and the longest wait of one
// poll in the main loop, so the stop flag and the progress are looked at several times a second
// even when the engines are silent.
constexpr int ProgressMs = 250;
constexpr int StopGraceMs = 1000;
constexpr int ReportedProblems = 20;  // lines about bad games before they are only counted

const char* const UsageText =
    "usage: tarvix-tools analyse GAMES.pgn [--movetime MS | --depth N] [--profile classic|modern]\n"
    "           [--jobs N] [--from MOVE] [--side white|black] [--out OUT.pgn] [--graph DIR]\n"
    "           [--engine PATH] [--hash MB] [--timeout MS] [--quiet]\n";

// Zero until a signal arrives. The handler does nothing but store here, which is all a handler may
// do without care for what it interrupted; the main loop reads it between rounds.
volatile std::sig_atomic_t StopSignal = 0;

void OnStopSignal(int signal) {
    StopSignal = signal;
}

// Zero or empty in depth, timeoutMs, out and engine means "not given". ParseArguments replaces the
// last three by values worked out from the other options, while a depth of 0 stays and selects the
// move time instead.
struct Settings {
    const char* input = nullptr;
    std::string out;  // "-" for standard output
    std::string graphDir;
    std::string engine;
    int moveTimeMs = DefaultMoveTimeMs;
    int depth = 0;  // a fixed depth instead of the move time
    std::string profile = "classic";
    int jobs = 1;
    int fromMove = 1;
    bool sides[2] = {true, true};
    int hashMb = DefaultHashMb;
    int timeoutMs = 0;  // 0: from the move time or depth
    bool quiet = false;
};

// The arguments after the long text must stay in the order of its conversions: the three mark
// thresholds, the two limits for no mark, the two loss clamps, then the defaults. A paragraph
// moved in the text needs its arguments moved too.
void PrintHelp() {
    std::printf("%s", UsageText);
    std::printf(
        "\nSearches every position of the games with engines run as child processes (the\n"
        "tarvix binary beside tarvix-tools unless --engine says otherwise), --jobs at a time\n"
        "(default: the number of cores less one), each with one thread and the book off, and\n"
        "writes the games to OUT.pgn (default GAMES-analysed.pgn; - for standard output) with\n"
        "every move's score and depth as a comment, {+0.35/18} or {+M5/20}, from White's view.\n"
        "\n"
        "A move is judged by the drop in the mover's winning chances between the positions\n"
        "before and after it, W(cp) = 1 / (1 + exp(-cp / 250)) with cp from the mover's view\n"
        "(a mate for the mover is 1, against it 0):\n"
        "  ?! inaccuracy  drop of %.2f or more\n"
        "  ?  mistake     drop of %.2f or more\n"
        "  ?? blunder     drop of %.2f or more\n"
        "No mark where the mover was already lost (W below %.2f before the move) or is still\n"
        "winning (W above %.2f after it), nor for the engine's own first choice. A marked move\n"
        "gets the engine's line as a variation. The summary gives each player's average\n"
        "centipawn loss, each score clamped to +-%d cp (a mate counting as that) and each\n"
        "move's loss to %d cp, and the moves of the blunders.\n"
        "\n"
        "  --movetime MS     search time per position (default %d)\n"
        "  --depth N         search depth per position instead (at least %d)\n"
        "  --profile NAME    the engine's Profile option (default classic)\n"
        "  --from MOVE       judge moves from this move number on\n"
        "  --side COLOUR     judge only white's or black's moves\n"
        "  --graph DIR       one SVG evaluation graph per game in DIR\n"
        "  --hash MB         the engines' Hash option (default %d)\n"
        "  --timeout MS      a search not answered within it counts as hung\n"
        "  --quiet           no progress on standard error\n"
        "Ctrl-C stops the engines and keeps the games written so far.\n",
        MarkThreshold[Inaccuracy], MarkThreshold[Mistake], MarkThreshold[Blunder], ClearlyLost,
        ClearlyWon, MaxScoreForLoss, MaxMoveLoss, DefaultMoveTimeMs, MinReportedDepth,
        DefaultHashMb);
}

// The whole text has to be a number: "12x" stops strtol at the x and is refused, as is an empty
// string. errno is cleared first because strtol sets it on overflow but never resets it. On
// failure value keeps what it held, and callers must pass limits that fit an int for the cast to
// hold.
bool ParseNumber(const char* text, long low, long high, int& value) {
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || number < low || number > high)
        return false;
    value = static_cast<int>(number);
    return true;
}

// Looks beside the running binary, so /opt/t/tarvix-tools gives /opt/t/tarvix whatever the current
// directory is. readlink writes no terminating zero, hence the string built from its returned
// length.
std::string DefaultEngine() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0)
        return "tarvix";
    std::string self(path, static_cast<size_t>(n));
    const size_t slash = self.rfind('/');
    return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/tarvix";
}

// Drops the extension when the last dot belongs to the file name: "a/may.2.pgn" becomes
// "a/may.2-analysed.pgn", while in "v1.2/games" the dot lies before the slash and the result is
// "v1.2/games-analysed.pgn".
std::string DefaultOut(const std::string& input) {
    std::string stem = input;
    const size_t slash = stem.rfind('/');
    const size_t dot = stem.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        stem.erase(dot);
    return stem + "-analysed.pgn";
}

// False after printing why, on a bad argument.
bool ParseArguments(int argc, char** argv, Settings& s) {
    // sysconf gives -1 when it cannot tell, which falls to one job like a single core does. This
    // is set before the options are read so that --jobs overrides it.
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    s.jobs = cores > 1 ? static_cast<int>(cores - 1) : 1;
    bool timeGiven = false;
    for (int i = 0; i < argc; ++i) {
        const std::string word = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (word == "--quiet") {
            s.quiet = true;
            continue;
        }
        // Anything without two leading dashes is the input file, and a second one is refused
        // rather than silently replacing the first.
        if (word.rfind("--", 0) != 0) {
            if (s.input != nullptr) {
                std::fprintf(stderr, "analyse: one PGN file at a time (%s and %s)\n", s.input,
                             argv[i]);
                return false;
            }
            s.input = argv[i];
            continue;
        }
        if (value == nullptr) {
            std::fprintf(stderr, "analyse: %s needs a value\n", word.c_str());
            return false;
        }
        // Steps over the value here for every option below, so a value is never looked at as an
        // option itself, even when it starts with dashes.
        ++i;
        if (word == "--movetime" || word == "--depth") {
            if (timeGiven) {
                std::fprintf(stderr, "analyse: give either --movetime or --depth, once\n");
                return false;
            }
            timeGiven = true;
            ok = word == "--movetime" ? ParseNumber(value, 1, 3600000, s.moveTimeMs)
                                      : ParseNumber(value, MinReportedDepth, 60, s.depth);
        } else if (word == "--profile") {
            s.profile = value;
            ok = s.profile == "classic" || s.profile == "modern";
        } else if (word == "--jobs") {
            ok = ParseNumber(value, 1, 256, s.jobs);
        } else if (word == "--from") {
            ok = ParseNumber(value, 1, 10000, s.fromMove);
        } else if (word == "--side") {
            const std::string side = value;
            ok = side == "white" || side == "black";
            // Both entries are written, so naming one side switches the other off and a repeated
            // --side replaces the earlier choice.
            s.sides[White] = side == "white";
            s.sides[Black] = side == "black";
        } else if (word == "--out") {
            s.out = value;
        } else if (word == "--graph") {
            s.graphDir = value;
        } else if (word == "--engine") {
            s.engine = value;
        } else if (word == "--hash") {
            ok = ParseNumber(value, 1, 4096, s.hashMb);
        } else if (word == "--timeout") {
            ok = ParseNumber(value, 1, 86400000, s.timeoutMs);
        } else {
            std::fprintf(stderr, "analyse: unknown option %s\n%s", word.c_str(), UsageText);
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "analyse: bad value for %s: %s%s\n", word.c_str(), value,
                         word == "--depth" ? " (the engine reports scores from depth 8 on)" : "");
            return false;
        }
    }
    if (s.input == nullptr) {
        std::fprintf(stderr, "%s", UsageText);
        return false;
    }
    // The defaults come after the loop because they depend on its results: the output name on the
    // input, the timeout on the depth or move time.
    if (s.engine.empty())
        s.engine = DefaultEngine();
    if (s.out.empty())
        s.out = DefaultOut(s.input);
    // With the default move time of 1000 ms a search has 2 * 1000 + 3000 = 5000 ms before it
    // counts as hung; the constant part leaves short searches room for a busy machine. The longest
    // move time accepted, 3600000, gives 7203000, well within an int.
    if (s.timeoutMs == 0)
        s.timeoutMs = s.depth > 0 ? DepthTimeoutMs : 2 * s.moveTimeMs + 3000;
    return true;
}

// Where a game starts: the side to move and move number of its FEN (or of the start position),
// and the FEN with all six fields for "position fen".
struct GameStart {
    int side = White;
    int moveNumber = 1;
    std::string fen;  // empty for the standard start
};

// Fields missing from the tag keep the defaults in the array, because the stream stays failed once
// it runs out of words. A FEN with four fields therefore gets "0 1" appended and Black or White to
// move as its second field says. A move number that is no number, or below 1, becomes 1.
GameStart StartOf(const PgnGame& game) {
    GameStart start;
    if (game.fen.empty())
        return start;
    std::istringstream words(game.fen);
    std::string fields[6] = {"", "w", "-", "-", "0", "1"};
    for (std::string& field : fields)
        if (std::string word; words >> word)
            field = word;
    start.side = fields[1] == "b" ? Black : White;
    start.moveNumber = std::max(1, std::atoi(fields[5].c_str()));
    for (const std::string& field : fields)
        start.fen += (start.fen.empty() ? "" : " ") + field;
    return start;
}

// The moves to judge and the positions to search for them: a judged move needs the positions
// before and after it.
struct Wanted {
    // Indexed by ply and by position. Position p is the board before move p, so positions has one
    // entry more than moves, the last being the end of the game.
    std::vector<char> moves, positions;
};

// The sum of starting side and ply gives both mover and move number, relying on White being 0 and
// Black 1. With Black to move at move 12, ply 0 is (1 + 0) / 2 = 0 further on, Black's move 12,
// and ply 1 is (1 + 1) / 2 = 1 further on, White's move 13. Neighbouring judged moves share a
// position, which is marked once and searched once.
Wanted WantedOf(const Settings& s, const GameStart& start, size_t plies) {
    Wanted w{std::vector<char>(plies, 0), std::vector<char>(plies + 1, 0)};
    for (size_t ply = 0; ply < plies; ++ply) {
        const int mover = (start.side + static_cast<int>(ply)) & 1;
        const int number = start.moveNumber + (start.side + static_cast<int>(ply)) / 2;
        if (number >= s.fromMove && s.sides[mover])
            w.moves[ply] = w.positions[ply] = w.positions[ply + 1] = 1;
    }
    return w;
}

// The positions to search for a game of that many plies.
long WantedPositions(const Settings& s, const GameStart& start, size_t plies) {
    // Capped like the replay in LoadNextGame, so that a very long game is not counted for
    // positions that are never queued.
    const Wanted wanted =
        WantedOf(s, start, std::min(plies, static_cast<size_t>(MaxAnalysedPlies)));
    return std::count(wanted.positions.begin(), wanted.positions.end(), 1);
}

// Resets the shared board MainPosition, on which every replay in this file is played; whatever
// game it held before is gone. reason is handed on only when there is a FEN, so a caller with an
// empty start may pass a null pointer. A false result leaves a board that must not be played on.
bool SetUpStart(const GameStart& start, const char** reason) {
    NewGame();
    MainPosition.Ply = 1;
    MainPosition.PlyMoveStart[1] = 0;
    if (start.fen.empty())
        return true;
    return MainPosition.SetupPosition(("setboard " + start.fen).c_str(), reason) != 0;
}

// Text is a game when it has tags or a first move that can be played; anything else between
// games (or a file that is no PGN at all) is left out. Without tags there is no FEN, so the
// move is tried from the start position, which is set up only when the board holds another:
// text that is no PGN can make millions of such checks.
bool LooksLikeGame(const PgnGame& game) {
    // Tags alone are enough, even without a single move, so such a game is counted and written
    // back too.
    if (!game.tags.empty())
        return true;
    if (game.moves.empty())
        return false;
    // Made once, at the first call that gets this far, and kept: the keys by which later calls
    // recognise the start position. Making them also puts that position on the board.
    static const PositionKeys start = [] {
        SetUpStart(GameStart{}, nullptr);
        return PositionKeys{MainPosition.PositionKey, MainPosition.PositionLock, 0};
    }();
    // The count of game moves is compared as well as the keys, since a game may come back to the
    // start position after some moves and would then carry its history along.
    if (MainPosition.GameMoveCount != 0 || MainPosition.PositionKey != start.key
        || MainPosition.PositionLock != start.lock)
        SetUpStart(GameStart{}, nullptr);
    MoveEntry move;
    return FindSanMove(White, game.moves[0], move);
}

// One game from its loading until it is written. played and coordinates run parallel to
// game.moves, whereas reports and searchWanted have one entry more, for the position after the
// last move.
struct GameWork {
    AnnotatedGame game;
    GameStart start;
    std::vector<MoveEntry> played;
    // The played moves as the engine spells them, used to build its "position" command and to
    // compare with its choices.
    std::vector<std::string> coordinates;
    std::vector<SearchReport> reports;  // per position
    std::vector<char> searchWanted;     // per position
    int pending = 0;                    // positions still to be searched
};

// A job names its game by sequence number, not by pointer or index, since games leave the front of
// the deque while other jobs wait.
struct Job {
    long game;  // sequence number of the game in flight
    size_t position;
    int attempts = 0;
};

struct Engine {
    // An engine goes from Off through Greeting (waiting for "uciok") and Readying (waiting for
    // "readyok") to Idle, then back and forth between Idle and Searching. Any failure leads to
    // Off, from where Run starts a new process when there is work.
    enum Phase { Off, Greeting, Readying, Idle, Searching };
    UciProcess process;
    Phase phase = Off;
    // Has a meaning in the phases that wait for an answer; an Idle engine has no deadline, and
    // each phase that waits sets a new one.
    Clock::time_point deadline;
    // Belongs to the engine only while it is Searching; afterwards it holds the previous job.
    Job job{0, 0};
    SearchReport report;
    int number = 0;
};

long MsSince(Clock::time_point start) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Rounds to whole seconds before choosing the form, so 59.6 shows as "1m00s" and never as "60s".
// 3725 seconds show as "1h02m": 3725 / 60 is 62, and 62 % 60 is 2.
std::string Duration(double seconds) {
    char text[32];
    const long s = static_cast<long>(seconds + 0.5);
    if (s >= 3600)
        std::snprintf(text, sizeof(text), "%ldh%02ldm", s / 3600, s / 60 % 60);
    else if (s >= 60)
        std::snprintf(text, sizeof(text), "%ldm%02lds", s / 60, s % 60);
    else
        std::snprintf(text, sizeof(text), "%lds", s);
    return text;
}

// Run drives everything from one thread. Fill reads games and queues their positions, Assign hands
// a queued position to an idle engine, Take files the answers, and WriteFinished writes games
// whose pending count has reached 0, in file order. Because loading and finishing both replay on
// the shared MainPosition, each of them must set up its own start first and may not rely on the
// board the other left.
class Analysis {
  public:
    // The settings are kept by reference and have to outlive the object. The totals come from the
    // caller's first reading and serve the progress display.
    Analysis(const Settings& settings, const std::string& text, long games, long positions)
        : s_(settings), reader_(text, 0), totalGames_(games), totalPositions_(positions) {}
    // 0 when every game was analysed; 1 after a failure that ends the run; 128 + the signal
    // when one stopped it.
    int Run(std::FILE* out);
    const PlayerTallies& Tallies() const { return tallies_; }
    long GamesWritten() const { return gamesWritten_; }
    long Problems() const { return problems_; }

  private:
    void Problem(const std::string& text);
    bool LoadNextGame();
    void Fill();
    bool WriteFinished(std::FILE* out);
    void Finish(GameWork& work);
    void StartEngine(Engine& engine);
    void Assign(Engine& engine);
    void Take(Engine& engine, const std::string& line);
    void Fail(Engine& engine, const std::string& why);
    void Progress(bool gameDone);
    std::string Where(const Job& job);
    // Turns a sequence number into a place in the deque: with firstInFlight_ at 5, game 7 is
    // element 2. This is valid only until the game is written, which holds for every queued or
    // running job because its game still has pending above 0.
    GameWork& Work(long game) { return inFlight_[static_cast<size_t>(game - firstInFlight_)]; }

    const Settings& s_;
    PgnReader reader_;
    bool readerDone_ = false;
    long sequence_ = 0;  // games loaded
    std::deque<GameWork> inFlight_;
    long firstInFlight_ = 0;
    std::deque<Job> queue_;
    std::deque<Engine> engines_;  // a deque: engines own processes and never move
    // Counts failures in a row, as a "readyok" from any engine sets it back to 0.
    int startFailures_ = 0;
    // Set to a message to end the run: the main loop stops on it and Run prints it and returns 1.
    std::string fatal_;
    PlayerTallies tallies_;
    // The position total shrinks during the run when a game turns out to be playable only in part.
    long totalGames_, totalPositions_;
    long gamesDone_ = 0, gamesWritten_ = 0, positionsDone_ = 0, problems_ = 0;
    long unscored_ = 0;  // positions searched without a score, or given up
    Clock::time_point started_ = Clock::now(), lastProgress_ = Clock::now();
    // True while an unfinished progress line stands on the terminal, which has to be wiped before
    // anything else is printed there.
    bool progressShown_ = false;
};

// Counts every problem but prints the first 20; the 20th is followed by the notice that the rest
// are only counted.
void Analysis::Problem(const std::string& text) {
    ++problems_;
    if (problems_ > ReportedProblems)
        return;
    if (progressShown_)
        std::fprintf(stderr, "\r\033[K");
    std::fprintf(stderr, "analyse: %s\n", text.c_str());
    if (problems_ == ReportedProblems)
        std::fprintf(stderr, "analyse: further problems are only counted\n");
}

// Replays the next game of the file and queues its positions; false at the end of the file.
bool Analysis::LoadNextGame() {
    PgnGame pgn;
    // The same test as in the first count, so the games loaded here match the total shown.
    do {
        if (!reader_.Next(pgn)) {
            readerDone_ = true;
            return false;
        }
    } while (!LooksLikeGame(pgn));

    GameWork work;
    AnnotatedGame& game = work.game;
    game.number = pgn.number;
    game.tags = pgn.tags;
    game.result = pgn.result.empty() ? "*" : pgn.result;
    work.start = StartOf(pgn);
    game.firstSide = work.start.side;
    game.firstMoveNumber = work.start.moveNumber;
    const std::string annotator = "tarvix-tools analyse, "
                                  + (s_.depth > 0 ? "depth " + std::to_string(s_.depth)
                                                  : std::to_string(s_.moveTimeMs) + " ms")
                                  + " a position";
    // Replaces the tag of an earlier annotator, as a game written with two tags of one name would
    // be ambiguous.
    game.tags.erase(std::remove_if(game.tags.begin(), game.tags.end(),
                                   [](const PgnTag& t) { return t.name == "Annotator"; }),
                    game.tags.end());
    game.tags.push_back({"Annotator", annotator});

    // The count made before the run took every move as playable.
    const long counted = WantedPositions(s_, work.start, pgn.moves.size());
    const char* reason = nullptr;
    const bool playable = SetUpStart(work.start, &reason);
    if (!playable) {
        game.note = "the FEN tag names no legal position: " + std::string(reason ? reason : "");
        Problem("game " + std::to_string(game.number) + ": " + game.note + "; not analysed");
        // The game is still written, with its tags and the note. Without moves nothing is wanted,
        // so pending stays 0 and no engine sees the bad FEN.
        pgn.moves.clear();
    } else if (!pgn.error.empty()) {
        // The moves before the error are kept and analysed as usual. If one of them cannot be
        // played either, the note set in the loop below replaces this one.
        game.note = pgn.error + "; analysed up to it";
        Problem("game " + std::to_string(game.number) + ": " + game.note);
    } else if (!pgn.resultToken) {
        game.note = "the game ends without its result: cut off?";
        Problem("game " + std::to_string(game.number) + ": " + game.note);
    }
    int side = work.start.side;
    for (size_t ply = 0; ply < pgn.moves.size(); ++ply) {
        MoveEntry move;
        // A cut game remains a valid one: the moves so far are analysed, and the note tells the
        // reader where it stopped.
        if (ply >= static_cast<size_t>(MaxAnalysedPlies)) {
            game.note = "analysed up to ply " + std::to_string(MaxAnalysedPlies);
            Problem("game " + std::to_string(game.number) + ": " + game.note);
            break;
        }
        if (!FindSanMove(side, pgn.moves[ply], move)) {
            game.note = "move " + game.MoveLabel(ply) + " " + pgn.moves[ply]
                        + " cannot be played; analysed up to the move before";
            Problem("game " + std::to_string(game.number) + ": " + game.note);
            break;
        }
        AnnotatedMove annotated;
        // The text must be made before the move is played, as SAN depends on the position the move
        // starts from: which other pieces could go there, and whether it captures.
        annotated.san = SanText(side, move);
        // FormatMove leaves its result in the shared MoveText, where the coordinate form begins at
        // a fixed offset; it is copied at once because the next call overwrites it.
        MainPosition.FormatMove(move.from, move.to, move.flags);
        work.coordinates.push_back(MainPosition.MoveText + MoveTextCoordinate);
        work.played.push_back(move);
        game.moves.push_back(annotated);
        MainPosition.Make(side, move);
        side ^= 1;
    }

    const size_t plies = game.moves.size();
    const Wanted wanted = WantedOf(s_, work.start, plies);
    for (size_t ply = 0; ply < plies; ++ply)
        game.moves[ply].judged = wanted.moves[ply] != 0;
    work.searchWanted = wanted.positions;
    work.reports.resize(plies + 1);
    // Takes off what the first count had too many. If all moves are judged, a game of 40 plies
    // counted 41 positions; stopping at an unplayable ply 30 leaves 31, and the total falls by 10.
    // Without this the time left would stay too high.
    totalPositions_ -= counted - WantedPositions(s_, work.start, plies);
    // A game over on the board needs no search: mate or stalemate.
    if (playable && LegalMoves(side).empty()) {
        // The score of a position is kept with the move that led to it; a game without moves has
        // it in game.start.
        PositionScore& last = plies > 0 ? game.moves.back().after : game.start;
        last.known = true;
        // A side to move that is in check without a legal move is mated, given as mate in 0
        // against it; without check it is stalemate and 0.
        last.score = MainPosition.InCheck(side) ? ScoreFromReport(true, 0, side) : 0;
        last.depth = 0;
        // The position was part of the total, so it counts as done although no engine gets it;
        // leaving it wanted would queue a search of a board without moves.
        if (work.searchWanted[plies]) {
            work.searchWanted[plies] = 0;
            ++positionsDone_;
        }
    }
    for (size_t position = 0; position <= plies; ++position)
        if (work.searchWanted[position]) {
            // sequence_ is still this game's own number here. It goes up only after the game has
            // joined the deque, which keeps the two in step for Work.
            queue_.push_back(Job{sequence_, position});
            ++work.pending;
        }
    inFlight_.push_back(std::move(work));
    ++sequence_;
    return true;
}

// Keeps a few searches queued for every engine, so that none waits for a game to be read.
void Analysis::Fill() {
    // With 3 engines it reads on until 6 jobs wait. Games that add no job, such as those with no
    // move to judge, do not stop the loop.
    while (!readerDone_ && queue_.size() < 2 * engines_.size())
        LoadNextGame();
}

std::string Analysis::Where(const Job& job) {
    const GameWork& work = Work(job.game);
    std::string where = "game " + std::to_string(work.game.number);
    if (job.position < work.game.moves.size())
        where += ", before " + work.game.MoveName(job.position);
    else
        where += ", at the end";
    return where;
}

// An engine that cannot even be launched ends the run at once, since another try would use the
// same path. One that launches but never gets ready is handled by Fail and may be tried again.
void Analysis::StartEngine(Engine& engine) {
    std::string error;
    if (!engine.process.Start(s_.engine, error)) {
        fatal_ = "cannot start the engine " + error;
        return;
    }
    engine.process.Send("uci");
    engine.phase = Engine::Greeting;
    engine.deadline = Clock::now() + std::chrono::milliseconds(HandshakeMs);
}

// Needs an Idle engine and a queue that is not empty; Run checks both. The position is sent as the
// game's start plus all moves up to it, not as a FEN of its own, so the engine knows the earlier
// positions and can see repetitions.
void Analysis::Assign(Engine& engine) {
    engine.job = queue_.front();
    queue_.pop_front();
    const GameWork& work = Work(engine.job.game);
    std::string command =
        work.start.fen.empty() ? "position startpos" : "position fen " + work.start.fen;
    if (engine.job.position > 0) {
        command += " moves";
        for (size_t ply = 0; ply < engine.job.position; ++ply)
            command += " " + work.coordinates[ply];
    }
    // Cleared so that a score or line from the engine's previous search cannot end up with this
    // position.
    engine.report = SearchReport{};
    // Set before anything is sent: if the pipe is already broken, Fail must find the engine
    // Searching to put the job back in the queue instead of losing it.
    engine.phase = Engine::Searching;
    engine.deadline = Clock::now() + std::chrono::milliseconds(s_.timeoutMs);
    const std::string go = s_.depth > 0 ? "go depth " + std::to_string(s_.depth)
                                        : "go movetime " + std::to_string(s_.moveTimeMs);
    if (!engine.process.Send(command) || !engine.process.Send(go))
        Fail(engine, "stopped reading");
}

// Kills the process first, so that its end can be reported with the reason, and leaves the engine
// Off for Run to start anew. An engine that was searching has its job queued again or given up; in
// another phase it holds no job.
void Analysis::Fail(Engine& engine, const std::string& why) {
    engine.process.Kill();
    const std::string who = "engine " + std::to_string(engine.number) + " " + why + " ("
                            + engine.process.EndReason() + ")";
    if (engine.phase != Engine::Searching) {
        if (++startFailures_ >= MaxStartFailures)
            fatal_ = "the engine " + s_.engine + " does not get ready: " + who;
        else
            Problem(who + " before it was ready; starting another");
        engine.phase = Engine::Off;
        return;
    }
    Job job = engine.job;
    engine.phase = Engine::Off;
    // Attempts start at 0, so the first and second failures queue the position again and the third
    // gives it up.
    if (++job.attempts < MaxAttempts) {
        Problem(who + " at " + Where(job) + "; searching it again with another");
        // Goes to the front of the queue because its game is likely among the oldest in flight,
        // and all finished games behind that one wait for it to be written.
        queue_.push_front(job);
        return;
    }
    Problem(who + " at " + Where(job) + "; position given up after " + std::to_string(MaxAttempts)
            + " tries");
    // The position counts as done without a score. Without this the game would never reach 0
    // pending and would hold back itself and every later one.
    Work(job.game).pending -= 1;
    ++positionsDone_;
}

// Handles one line of output according to what the engine was asked last. Lines that are not the
// awaited answer, such as its name and options before "uciok", are passed over without moving the
// deadline.
void Analysis::Take(Engine& engine, const std::string& line) {
    const auto now = Clock::now();
    switch (engine.phase) {
    case Engine::Greeting:
        if (line == "uciok") {
            // Options go out between "uciok" and "isready", so the "readyok" that follows tells
            // that they have been dealt with. One thread per engine leaves the parallel work to
            // --jobs.
            engine.process.Send("setoption name Threads value 1");
            engine.process.Send("setoption name Hash value " + std::to_string(s_.hashMb));
            engine.process.Send("setoption name Opening_Book value off");
            engine.process.Send("setoption name Position_Learning value false");
            engine.process.Send("setoption name Profile value " + s_.profile);
            engine.process.Send("isready");
            engine.phase = Engine::Readying;
            engine.deadline = now + std::chrono::milliseconds(HandshakeMs);
        }
        break;
    case Engine::Readying:
        if (line == "readyok") {
            engine.phase = Engine::Idle;
            startFailures_ = 0;
        }
        break;
    case Engine::Searching:
        // The report fills up over many lines in the engine's own copy; only when the reader says
        // it is complete is it stored with the game, so a crash in mid-search leaves nothing
        // half-filled there.
        if (ReadReportLine(line, engine.report)) {
            GameWork& work = Work(engine.job.game);
            work.reports[engine.job.position] = engine.report;
            work.pending -= 1;
            ++positionsDone_;
            engine.phase = Engine::Idle;
        }
        break;
    default:
        break;
    }
}

// The scores, judgements and better lines of a game whose searches are all done.
void Analysis::Finish(GameWork& work) {
    // Runs once for each game, when pending is 0, in three passes that build on each other: scores
    // first, then which moves were the engine's choice, then the judgement, whose marks decide
    // where a better line is needed.
    AnnotatedGame& game = work.game;
    const size_t plies = game.moves.size();
    for (size_t position = 0; position <= plies; ++position) {
        const SearchReport& report = work.reports[position];
        if (!work.searchWanted[position])
            continue;
        // Reached by searches that ended without a score and by positions given up; both leave
        // their neighbours' moves without a full pair of scores.
        if (!report.scored) {
            ++unscored_;
            continue;
        }
        // Position p is the board after move p - 1, so report 3 gives the score after move 2, the
        // third move, and report 0 the score of the start.
        PositionScore& score = position == 0 ? game.start : game.moves[position - 1].after;
        score = {true, ScoreFromReport(report.mate, report.value, game.Mover(position)),
                 report.depth};
    }
    for (size_t ply = 0; ply < plies; ++ply) {
        const SearchReport& report = work.reports[ply];
        const std::string& best = !report.bestMove.empty() ? report.bestMove
                                  : !report.pv.empty()     ? report.pv[0]
                                                           : "";
        // With neither a best move nor a line the comparison is with an empty string, which
        // matches no move, so an unsearched position never counts as the engine's choice.
        game.moves[ply].playedBest = best == work.coordinates[ply];
    }
    JudgeGame(game);

    // The engine's line for each marked move, replayed in the position before it.
    const char* reason = nullptr;
    // The board holds whatever game was loaded last, since Fill reads ahead of the games being
    // finished. A start that cannot be set up belongs to a game without moves, so nothing is
    // missed by returning.
    if (!SetUpStart(work.start, &reason))
        return;
    for (size_t ply = 0; ply < plies; ++ply) {
        AnnotatedMove& move = game.moves[ply];
        const SearchReport& report = work.reports[ply];
        std::vector<std::string> line = report.pv;
        // A search may name its move without giving a line; the variation then consists of that
        // one move.
        if (line.empty() && !report.bestMove.empty())
            line.push_back(report.bestMove);
        if (move.judged && move.judgement.mark != NoMark && !line.empty()
            && line[0] != work.coordinates[ply]) {
            std::vector<MoveEntry> made;
            int side = game.Mover(ply);
            for (size_t k = 0; k < line.size() && k < BetterLinePlies; ++k) {
                const std::vector<MoveEntry> legal = LegalMoves(side);
                const MoveEntry* found = nullptr;
                // The engine's text is matched against the legal moves instead of being trusted,
                // so only a move that can be played reaches the board and the variation.
                for (const MoveEntry& m : legal) {
                    MainPosition.FormatMove(m.from, m.to, m.flags);
                    if (line[k] == MainPosition.MoveText + MoveTextCoordinate)
                        found = &m;
                }
                if (found == nullptr)
                    break;  // a line the engine reported wrongly ends where it goes wrong
                // Again the text before the move is made. The entry is copied into made because
                // found points into a list that ends with this round.
                move.betterLine.push_back(SanText(side, *found));
                made.push_back(*found);
                MainPosition.Make(side, *found);
                side ^= 1;
            }
            // Takes the line back last move first, flipping side before each step so that it names
            // the player who made that move. After three moves k runs 2, 1, 0 and the board is
            // again the one before the played move.
            for (size_t k = made.size(); k-- > 0;) {
                side ^= 1;
                MainPosition.Unmake(side, made[k]);
            }
        }
        // Done for every ply, marked or not, so that the next round starts from the position its
        // report belongs to.
        MainPosition.Make(game.Mover(ply), work.played[ply]);
    }
}

// Writes the finished games at the front, in the order of the file; false when writing failed.
bool Analysis::WriteFinished(std::FILE* out) {
    // Looks only at the front: a finished game behind an unfinished one waits, which is what keeps
    // the output in file order.
    while (!inFlight_.empty() && inFlight_.front().pending == 0) {
        GameWork& work = inFlight_.front();
        Finish(work);
        const std::string text = FormatAnnotatedGame(work.game);
        // Flushed after each game, so an interrupted run leaves whole games in the file and a full
        // disk is noticed here rather than at the end.
        if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
            fatal_ = std::string("cannot write the games: ") + std::strerror(errno);
            return false;
        }
        ++gamesWritten_;
        if (!s_.graphDir.empty()) {
            const std::string path = s_.graphDir + "/" + GraphFileName(work.game);
            const std::string svg = EvaluationGraphSvg(work.game);
            std::FILE* file = std::fopen(path.c_str(), "wb");
            const bool written =
                file != nullptr && std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
            // A graph that cannot be written is a problem but does not end the run, unlike the
            // games themselves. The order of the tests closes the file whenever it was opened,
            // even after a short write.
            if (file == nullptr || std::fclose(file) != 0 || !written)
                Problem("cannot write " + path + ": " + std::strerror(errno));
        }
        tallies_.Add(work.game);
        ++gamesDone_;
        // Destroys the game that work refers to, so nothing may use it below. The removal and the
        // step of firstInFlight_ belong together, or Work would pick the wrong game for every job.
        inFlight_.pop_front();
        ++firstInFlight_;
        Progress(true);
    }
    return true;
}

void Analysis::Progress(bool gameDone) {
    if (s_.quiet)
        return;
    const bool terminal = isatty(STDERR_FILENO) != 0;
    // On a terminal one line is rewritten at most every 250 ms, or at once when a game is done. In
    // a log file, where it cannot be rewritten, there is one line per finished game.
    if (terminal ? MsSince(lastProgress_) < ProgressMs && !gameDone : !gameDone)
        return;
    lastProgress_ = Clock::now();
    const double seconds = MsSince(started_) / 1000.0;
    const double rate = seconds > 0 ? positionsDone_ / seconds : 0;
    // Example: 120 positions in 60 seconds make 2 a second, so 300 more are shown as "2m30s left".
    // Before the first position is done the rate is 0 and no time is given.
    const long left = std::max(0L, totalPositions_ - positionsDone_);
    std::string eta = rate > 0 ? Duration(left / rate) + " left" : "";
    std::fprintf(stderr, "%sgames %ld/%ld, positions %ld/%ld, %.1f positions/s%s%s%s",
                 terminal ? "\r\033[K" : "", gamesDone_, totalGames_, positionsDone_,
                 totalPositions_, rate, eta.empty() ? "" : ", ", eta.c_str(), terminal ? "" : "\n");
    std::fflush(stderr);
    progressShown_ = terminal;
}

int Analysis::Run(std::FILE* out) {
    // The entries are made before the first Fill, which sizes the queue by their number. No
    // process starts yet: that waits until there is a job, so surplus engines are never launched
    // for a small file.
    for (int k = 0; k < s_.jobs; ++k)
        engines_.emplace_back().number = k + 1;
    started_ = Clock::now();
    while (StopSignal == 0 && fatal_.empty()) {
        // Reading comes before writing and the test for the end, so a game that needs no search is
        // written in the same round, and the loop ends only when the file is read and nothing is
        // in flight.
        Fill();
        if (!WriteFinished(out))
            break;
        if (inFlight_.empty() && readerDone_)
            break;

        // Built anew each round, since failures and starts change which engines have a pipe. Entry
        // k of both lists belongs to the same engine.
        std::vector<pollfd> fds;
        std::vector<Engine*> polled;
        auto nextWake = Clock::now() + std::chrono::milliseconds(ProgressMs);
        for (Engine& engine : engines_) {
            if (engine.phase == Engine::Off && !queue_.empty())
                StartEngine(engine);
            if (engine.phase == Engine::Idle && !queue_.empty())
                Assign(engine);
            if (engine.phase == Engine::Off)
                continue;
            // revents starts at 0, so a poll interrupted by a signal leaves every engine looking
            // quiet and none is read by mistake.
            fds.push_back({engine.process.OutputDescriptor(), POLLIN, 0});
            polled.push_back(&engine);
            if (engine.phase != Engine::Idle)
                nextWake = std::min(nextWake, engine.deadline);
        }
        if (!fatal_.empty())
            break;
        // Cut off at 0 because poll takes a negative time as a wait without end, and a deadline
        // may already have passed.
        const long waitMs =
            std::max(0L, static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               nextWake - Clock::now())
                                               .count()));
        // An interrupted poll is no error: the round goes on and the loop condition then sees the
        // stop signal.
        if (poll(fds.data(), fds.size(), static_cast<int>(waitMs)) < 0 && errno != EINTR) {
            fatal_ = std::string("poll: ") + std::strerror(errno);
            break;
        }
        for (size_t k = 0; k < polled.size(); ++k) {
            Engine& engine = *polled[k];
            // Any event counts, not just readable data: a closed pipe may show as a hang-up alone,
            // and only reading it tells that the engine has ended.
            if (fds[k].revents != 0) {
                std::vector<std::string> lines;
                const bool open = engine.process.ReadLines(lines);
                // Lines are taken before the end of the output is acted on, so a result sent just
                // before the engine died still counts and is not searched again.
                for (const std::string& line : lines)
                    Take(engine, line);
                if (!open) {
                    Fail(engine, "ended");
                    continue;
                }
            }
            // Tested after the output has been read, so an answer that arrives together with the
            // deadline is accepted.
            if (engine.phase != Engine::Idle && Clock::now() > engine.deadline)
                Fail(engine, "did not answer in time");
        }
        Progress(false);
    }

    // Reached from every way out of the loop, so that no engine goes on searching after an error
    // or a signal.
    for (Engine& engine : engines_)
        engine.process.Stop(StopGraceMs);
    if (progressShown_)
        std::fprintf(stderr, "\r\033[K");
    if (!fatal_.empty()) {
        std::fprintf(stderr, "analyse: %s\n", fatal_.c_str());
        return 1;
    }
    const double seconds = MsSince(started_) / 1000.0;
    if (StopSignal != 0) {
        std::fprintf(stderr, "analyse: stopped by signal %d; %ld games written, the rest not\n",
                     static_cast<int>(StopSignal), gamesWritten_);
        // The shell's convention for a run ended by a signal: Ctrl-C, signal 2, gives 130.
        return 128 + StopSignal;
    }
    if (unscored_ > 0)
        std::fprintf(stderr,
                     "analyse: %ld positions got no score: the engine reports none from searches "
                     "shorter than depth %d\n",
                     unscored_, MinReportedDepth);
    if (!s_.quiet)
        std::fprintf(stderr, "analyse: %ld games, %ld positions in %.1f s, %.1f positions/s\n",
                     gamesWritten_, positionsDone_, seconds,
                     seconds > 0 ? positionsDone_ / seconds : 0);
    return 0;
}

// Compares device and inode, not names, so another spelling of the path or a link to the same file
// is found too. An output that does not exist yet makes stat fail and gives false.
bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev
           && sa.st_ino == sb.st_ino;
}

}  // namespace

// Returns 0 or the status of Run, 1 when a file, the engine or the tables fail, and 2 for bad
// arguments or an output that is the input. Everything that can be checked cheaply comes before
// the output file is opened.
int RunAnalyse(int argc, char** argv) {
    // Looked for ahead of the parsing, so that --help works anywhere, even beside arguments that
    // would be refused.
    for (int i = 0; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) {
            PrintHelp();
            return 0;
        }
    Settings s;
    if (!ParseArguments(argc, argv, s))
        return 2;

    std::string text;
    if (!ReadWholeFile(s.input, text)) {
        std::fprintf(stderr, "analyse: cannot read %s: %s\n", s.input, std::strerror(errno));
        return 1;
    }
    if (text.find('\0') != std::string::npos) {
        std::fprintf(stderr, "analyse: %s is not a PGN file: it holds binary data\n", s.input);
        return 1;
    }
    // Has to come before the first count, because LooksLikeGame already plays moves on the board.
    if (!ReadyForReplay()) {
        std::fprintf(stderr, "analyse: the engine tables could not be allocated\n");
        return 1;
    }
    // A first reading counts the games and positions, for the progress and the time left.
    long games = 0, positions = 0;
    {
        // A reader of its own, since Analysis reads the text again from the beginning.
        PgnReader counter(text, 0);
        PgnGame game;
        while (counter.Next(game)) {
            if (!LooksLikeGame(game))
                continue;
            ++games;
            positions += WantedPositions(s, StartOf(game), game.moves.size());
        }
    }
    if (games == 0) {
        std::fprintf(stderr, "analyse: %s holds no PGN games\n", s.input);
        return 1;
    }
    // Checked before the file is opened for writing, which would empty the user's games.
    if (s.out != "-" && SameFile(s.out, s.input)) {
        std::fprintf(stderr, "analyse: %s is the input; name another file with --out\n",
                     s.out.c_str());
        return 2;
    }
    // A directory that is there already is fine. Only the last part of the path is made, so its
    // parent must exist.
    if (!s.graphDir.empty() && mkdir(s.graphDir.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "analyse: cannot make %s: %s\n", s.graphDir.c_str(),
                     std::strerror(errno));
        return 1;
    }
    // Comes before the output is opened, so a mistyped engine path does not empty the result of an
    // earlier run.
    if (access(s.engine.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "analyse: cannot run the engine %s: %s (name one with --engine)\n",
                     s.engine.c_str(), std::strerror(errno));
        return 1;
    }
    std::FILE* out = s.out == "-" ? stdout : std::fopen(s.out.c_str(), "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "analyse: cannot write %s: %s\n", s.out.c_str(), std::strerror(errno));
        return 1;
    }

    // They end the run between two games' writes; the engines, in their own process group,
    // are stopped by the tool.
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);

    if (!s.quiet)
        std::fprintf(stderr, "analyse: %ld games, %ld positions, %d engines (%s), %s a position\n",
                     games, positions, s.jobs, s.engine.c_str(),
                     s.depth > 0 ? ("depth " + std::to_string(s.depth)).c_str()
                                 : (std::to_string(s.moveTimeMs) + " ms").c_str());
    Analysis analysis(s, text, games, positions);
    const int status = analysis.Run(out);
    // The file is closed whatever the status, as the last buffered data may fail only now; the
    // message is left out when the run has already reported a failure.
    if (out != stdout && std::fclose(out) != 0 && status == 0) {
        std::fprintf(stderr, "analyse: cannot write %s: %s\n", s.out.c_str(), std::strerror(errno));
        return 1;
    }
    // With the games on standard output the summary goes to standard error, so that the PGN stays
    // usable in a pipe.
    std::FILE* summary = s.out == "-" ? stderr : stdout;
    if (analysis.Tallies().Empty())
        std::fprintf(summary, "no moves were judged\n");
    else
        std::fprintf(summary, "%s", analysis.Tallies().Format().c_str());
    if (analysis.Problems() > 0)
        std::fprintf(stderr, "analyse: %ld problems with the input or the engines (see above)\n",
                     analysis.Problems());
    if (s.out != "-")
        std::fprintf(stderr, "analyse: %ld games written to %s\n", analysis.GamesWritten(),
                     s.out.c_str());
    // Problems with single games or positions do not change the status; a script sees 0 when the
    // run reached the end of the file.
    return status;
}

}  // namespace tarvix
