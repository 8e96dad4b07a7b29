// A child process running the engine (or a tool) over pipes, with timeouts on every wait.
#include "support/engine_process.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvix::test {

// Runs a program as a child with its standard input and output on pipes, and hands its output back
// in lines or whole. Start comes before anything else. Fill moves bytes from the pipe into
// pending_, and the reading methods take them from there, so text read too early for one call is
// left for the next. Most waits fix a deadline on the steady clock once and give each step the
// time left. Wait collects the child and stores status_, which stops later signals to that pid.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

bool StartsWith(const std::string& line, const std::string& prefix) {
    return line.rfind(prefix, 0) == 0;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines)
        all += l + "\n";
    return all;
}

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as waiting without end; after the deadline
// a poll just looks at what is already there.
int RemainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

EngineProcess::EngineProcess(std::vector<std::string> arguments, std::string program)
    : arguments_(std::move(arguments)), program_(std::move(program)) {}

EngineProcess::~EngineProcess() {
    // End of input comes first, so that a program reading its input can end by itself before Wait
    // kills it after two seconds. The tests that follow allow for a Start that failed half way.
    CloseInput();
    if (pid_ > 0 && !status_)
        Wait(2000);
    if (output_ >= 0)
        close(output_);
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

bool EngineProcess::Start() {
    // A write to a program that has ended must fail, not kill the test.
    std::signal(SIGPIPE, SIG_IGN);

    char pattern[] = "/tmp/tarvix-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return false;
    directory_ = pattern;

    int toChild[2], fromChild[2];
    // Close-on-exec keeps these ends out of children started later: a copy of the write end held
    // elsewhere would hide the end of input from this child.
    if (pipe2(toChild, O_CLOEXEC) != 0)
        return false;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return false;
    }

    std::vector<char*> argv;
    argv.push_back(program_.data());
    for (auto& argument : arguments_)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
        // The copies made by dup2 lose the close-on-exec flag, so 0 and 1 survive execv. Standard
        // error stays the test's own.
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        if (chdir(directory_.c_str()) != 0)
            _exit(126);
        execv(program_.c_str(), argv.data());
        // Reached when execv fails. Start has returned true by then, so a missing program shows as
        // status 127 from Wait. _exit leaves the stdio buffers copied from the parent unflushed.
        _exit(127);
    }
    // The parent must drop the child's ends: with fromChild[1] still open here, read would not
    // report the end of output.
    close(toChild[0]);
    close(fromChild[1]);
    if (pid_ < 0) {
        close(toChild[1]);
        close(fromChild[0]);
        return false;
    }
    input_ = toChild[1];
    output_ = fromChild[0];
    // In a run of the black-box tests for another profile, the engine is switched to it before
    // the test speaks to it; the option prints nothing.
    if (const char* profile = OtherProfile();
        profile != nullptr && arguments_.empty() && program_ == TARVIX_ENGINE_PATH)
        Send(std::string("setoption name Profile value ") + profile);
    return true;
}

bool EngineProcess::SendRaw(const std::string& bytes) {
    size_t done = 0;
    while (input_ >= 0 && done < bytes.size()) {
        ssize_t n = write(input_, bytes.data() + done, bytes.size() - done);
        if (n < 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return input_ >= 0;
}

void EngineProcess::CloseInput() {
    if (input_ >= 0)
        close(input_);
    input_ = -1;
}

bool EngineProcess::Signal(int signal) {
    // Once the child has been collected its pid may belong to another process, hence the check of
    // status_.
    return pid_ > 0 && !status_ && kill(pid_, signal) == 0;
}

bool EngineProcess::Fill(int timeoutMs) {
    if (outputEnded_ || output_ < 0)
        return false;
    pollfd fd{output_, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0)
        return false;
    char chunk[4096];
    ssize_t n = read(output_, chunk, sizeof chunk);
    // A hang-up wakes poll as well, and read then returns 0. A timeout leaves outputEnded_ false,
    // which is how the callers tell the two apart.
    if (n <= 0) {
        outputEnded_ = true;
        return false;
    }
    pending_.append(chunk, static_cast<size_t>(n));
    return true;
}

std::optional<std::string> EngineProcess::ReadLine(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        size_t feed = pending_.find('\n');
        if (feed != std::string::npos) {
            std::string line = pending_.substr(0, feed);
            pending_.erase(0, feed + 1);
            return line;
        }
        if (!Fill(RemainingMs(deadline))) {
            if (outputEnded_ && !pending_.empty()) {
                std::string line;
                line.swap(pending_);
                return line;
            }
            return std::nullopt;
        }
    }
}

std::vector<std::string> EngineProcess::ReadUntil(const std::string& prefix, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<std::string> lines;
    while (auto line = ReadLine(RemainingMs(deadline))) {
        lines.push_back(*line);
        if (line->rfind(prefix, 0) == 0)
            return lines;
    }
    // Lines read before the time ran out are consumed and lost; after a match, the lines behind it
    // stay in pending_.
    return {};
}

std::optional<std::string> EngineProcess::ReadToEnd(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!outputEnded_) {
        if (!Fill(RemainingMs(deadline)) && !outputEnded_)
            return std::nullopt;
    }
    std::string all;
    all.swap(pending_);
    return all;
}

bool EngineProcess::Silent(int timeoutMs) {
    if (!pending_.empty())
        return false;
    // What arrives stays in pending_ for the next read. An output that ends without a byte counts
    // as silent.
    Fill(timeoutMs);
    return pending_.empty();
}

bool EngineProcess::NoLineFor(const std::string& prefix, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        auto line = ReadLine(50);
        if (line && line->rfind(prefix, 0) == 0)
            return false;
    }
    return true;
}

std::optional<int> EngineProcess::Wait(int timeoutMs) {
    if (status_ || pid_ <= 0)
        return status_;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int raw = 0;
    for (;;) {
        pid_t done = waitpid(pid_, &raw, WNOHANG);
        if (done == pid_)
            break;
        if (done < 0)
            return std::nullopt;
        if (RemainingMs(deadline) == 0) {
            kill(pid_, SIGKILL);
            // Collects the killed child so that no zombie is left. This call returns nothing, but
            // status_ becomes 128 + 9 = 137, and later calls return that.
            waitpid(pid_, &raw, 0);
            status_ = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
            return std::nullopt;
        }
        usleep(5000);
    }
    status_ = WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : WEXITSTATUS(raw);
    return status_;
}

}  // namespace tarvix::test
