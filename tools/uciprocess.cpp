// Engine child processes: posix_spawn with pipes, non-blocking reads and a bounded shut-down.
#include "tools/uciprocess.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sstream>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs one engine as a child process and exchanges UCI text with it over two pipes. Start spawns
// the engine and keeps the parent's pipe ends; Send writes commands, and ReadLines collects output
// into pending_ and hands back whole lines, which ReadReportLine can fold into a running
// SearchReport. Stop asks the engine to quit and falls back on Kill. Both end in Reap, which
// collects the exit status, sets endReason_ and clears pid_.
extern char** environ;

namespace tarvix {

namespace {

// Takes the next word, which must be a number to its last character: "12" passes, "12x" fails. On
// failure value is unchanged, though the word is consumed.
bool ReadInt(std::istringstream& words, int& value) {
    std::string word;
    if (!(words >> word))
        return false;
    char* end = nullptr;
    const long number = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0')
        return false;
    value = static_cast<int>(number);
    return true;
}

void SleepMs(int ms) {
    // nanosleep needs the nanosecond part below one second, hence the split: 1500 ms becomes 1 s
    // and 500000000 ns.
    const timespec pause{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, nullptr);
}

}  // namespace

// Returns true only for "bestmove", the end of a search; an info line gives false whether or not
// it changed the report.
bool ReadReportLine(const std::string& line, SearchReport& report) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word))
        return false;
    if (word == "bestmove") {
        words >> report.bestMove;
        if (report.bestMove.empty())
            report.bestMove = "0000";
        return true;
    }
    if (word != "info")
        return false;

    bool scored = false, bound = false, mate = false;
    // Fields gather in locals, so a line rejected halfway leaves the report untouched. A line
    // without a depth keeps the earlier one.
    int value = 0, depth = report.depth;
    std::vector<std::string> pv;
    while (words >> word) {
        if (word == "string") {
            return false;  // free text to the end of the line
        } else if (word == "depth") {
            if (!ReadInt(words, depth))
                return false;
        } else if (word == "multipv") {
            int number = 0;
            // Only the first line of a multi-line analysis counts; lower-ranked ones would
            // overwrite its score.
            if (!ReadInt(words, number) || number != 1)
                return false;
        } else if (word == "score") {
            std::string kind;
            words >> kind;
            if ((kind != "cp" && kind != "mate") || !ReadInt(words, value))
                return false;
            mate = kind == "mate";
            scored = true;
        } else if (word == "lowerbound" || word == "upperbound") {
            bound = true;
        } else if (word == "pv") {
            // The moves run to the end of the line, so this also ends the outer loop.
            while (words >> word)
                pv.push_back(word);
        }
    }
    // A bound never replaces an exact score: after "score cp 31", a deeper "score cp 55
    // lowerbound" is dropped. A bound may replace another bound, and an exact score replaces
    // either.
    if (!scored || (bound && report.scored && !report.bound))
        return false;
    report.scored = true;
    report.bound = bound;
    report.mate = mate;
    report.value = value;
    report.depth = depth;
    if (!pv.empty())
        report.pv = std::move(pv);
    return false;
}

bool UciProcess::Start(const std::string& program, std::string& error) {
    // A write to an engine that has died must fail, not end this process.
    std::signal(SIGPIPE, SIG_IGN);
    Kill();
    // Cleared after Kill, which may have just set it for the previous engine. A leftover partial
    // line must likewise not be joined to the new engine's first output.
    endReason_.clear();
    pending_.clear();
    if (access(program.c_str(), X_OK) != 0) {
        error = program + ": " + std::strerror(errno);
        return false;
    }
    int toChild[2], fromChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        close(toChild[0]);
        close(toChild[1]);
        return false;
    }
    // dup2 clears close-on-exec on the copies, so the engine keeps exactly its three streams;
    // every other engine's pipes stay closed to it, and each sees the end of its own input.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 gives the engine a process group of its own, so an interrupt typed at the terminal
    // is not delivered to it directly.
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    // Ignored signals stay ignored across exec, so without this the engine would inherit the
    // SIGPIPE setting made above.
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);

    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    const int status = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent must drop the child's ends: while it held the write end of the output pipe, a
    // read would never report that the engine had gone.
    close(toChild[0]);
    close(fromChild[1]);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (status != 0) {
        error = program + ": " + std::strerror(status);
        close(toChild[1]);
        close(fromChild[0]);
        return false;
    }
    pid_ = pid;
    input_ = toChild[1];
    output_ = fromChild[0];
    // The two ends of a pipe have separate status flags, so the engine's own writes remain
    // blocking.
    fcntl(output_, F_SETFL, fcntl(output_, F_GETFL) | O_NONBLOCK);
    return true;
}

bool UciProcess::Send(const std::string& line) {
    if (input_ < 0)
        return false;
    const std::string bytes = line + "\n";
    size_t written = 0;
    // A write may take only part of the bytes; the loop resumes where it stopped.
    while (written < bytes.size()) {
        const ssize_t n = write(input_, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;  // EPIPE: the tool ignores SIGPIPE, so a dead engine shows here
        written += static_cast<size_t>(n);
    }
    return true;
}

// Drains what is available, then appends the complete lines. False means end of output or a read
// error, but lines may still have been added by that same call, so handle them first.
bool UciProcess::ReadLines(std::vector<std::string>& lines) {
    if (output_ < 0)
        return false;
    char buffer[65536];
    while (true) {
        const ssize_t n = read(output_, buffer, sizeof(buffer));
        if (n > 0) {
            pending_.append(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        const bool open = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        size_t start = 0;
        for (size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = pending_.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(std::move(line));
        }
        // Keeps the unfinished tail: "info de" followed by "pth 3\nbest" yields "info depth 3" and
        // leaves "best" for the next call.
        pending_.erase(0, start);
        return open;
    }
}

// True means no child is left to wait for; false, possible only without wait, means it is still
// running.
bool UciProcess::Reap(bool wait) {
    if (pid_ <= 0)
        return true;
    int status = 0;
    pid_t done;
    while ((done = waitpid(pid_, &status, wait ? 0 : WNOHANG)) < 0 && errno == EINTR) {
    }
    if (done == 0)
        return false;
    if (done == pid_) {
        if (WIFSIGNALED(status))
            endReason_ = "killed by signal " + std::to_string(WTERMSIG(status));
        else
            endReason_ = "exit status " + std::to_string(WEXITSTATUS(status));
    }
    // Also reached when waitpid fails, leaving endReason_ as it was. Once collected, a pid can be
    // reused by the system, so it must not be signalled again.
    pid_ = -1;
    return true;
}

void UciProcess::CloseDescriptors() {
    if (input_ >= 0)
        close(input_);
    if (output_ >= 0)
        close(output_);
    input_ = output_ = -1;
}

void UciProcess::Stop(int graceMs) {
    if (pid_ > 0) {
        Send("stop");
        Send("quit");
        // The end of its input ends it too. Its output stays open and is drained meanwhile, so
        // that what it writes on the way out neither blocks it nor kills it.
        if (input_ >= 0)
            close(input_);
        input_ = -1;
        constexpr int StepMs = 10;
        std::vector<std::string> ignored;
        // With graceMs 25 the engine is polled at 0, 10 and 20 before Kill; with 0 it is not
        // polled here at all.
        for (int waited = 0; waited < graceMs && !Reap(false); waited += StepMs) {
            ReadLines(ignored);
            ignored.clear();
            SleepMs(StepMs);
        }
    }
    // After a clean exit pid_ is already -1, and this merely closes the output.
    Kill();
}

void UciProcess::Kill() {
    CloseDescriptors();
    // An engine that has already exited is collected here with its real status. Otherwise the
    // waiting Reap after SIGKILL keeps it from lingering as a zombie.
    if (pid_ > 0 && !Reap(false)) {
        kill(pid_, SIGKILL);
        Reap(true);
    }
}

}  // namespace tarvix
