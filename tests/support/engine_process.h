// A child process running the engine (or a tool) over pipes, with timeouts on every wait.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tarvix::test {

// How long "stop", "isready" or the end of input may take to be noticed: input is polled every
// 120000 nodes, which a sanitizer build searches many times more slowly.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int ReplyMs = 8000;
#else
constexpr int ReplyMs = 1000;
#endif

// The blank-separated words of an output line.
std::vector<std::string> Words(const std::string& line);
bool StartsWith(const std::string& line, const std::string& prefix);
// The lines, each ended by a line feed, as a failure message shows them.
std::string Join(const std::vector<std::string>& lines);

// The profile the black-box tests run the engine with when it is not the default one (the
// environment's TARVIX_TEST_PROFILE), or nothing.
inline const char* OtherProfile() {
    const char* profile = std::getenv("TARVIX_TEST_PROFILE");
    return profile != nullptr && *profile != '\0' ? profile : nullptr;
}

class EngineProcess {
  public:
    // The program runs in a fresh temporary working directory, removed by the destructor.
    explicit EngineProcess(std::vector<std::string> arguments = {},
                           std::string program = TARVIX_ENGINE_PATH);
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    bool Start();
    const std::string& WorkingDirectory() const { return directory_; }

    // Writes the line and a line feed; false when the program no longer reads.
    bool Send(const std::string& line) { return SendRaw(line + "\n"); }
    bool SendRaw(const std::string& bytes);
    void CloseInput();
    // Sends a signal to the program; false when it is not running.
    bool Signal(int signal);

    // The next output line without its line feed; nothing when none arrives in time or the
    // output ends first (a last unterminated line is returned at the end of the output).
    std::optional<std::string> ReadLine(int timeoutMs = 5000);
    // Lines up to and including the first one beginning with prefix; empty when it never comes.
    std::vector<std::string> ReadUntil(const std::string& prefix, int timeoutMs = 5000);
    // Everything the program writes until it closes its output; nothing on timeout.
    std::optional<std::string> ReadToEnd(int timeoutMs = 5000);
    // True when no output arrives within the time.
    bool Silent(int timeoutMs = 200);
    // Reads what arrives within the time; true when no line of it begins with prefix.
    bool NoLineFor(const std::string& prefix, int timeoutMs);

    // The exit status (128 + signal number when killed by a signal); nothing when it did not
    // end in time, in which case it is killed.
    std::optional<int> Wait(int timeoutMs = 5000);

  private:
    bool Fill(int timeoutMs);  // reads more output into pending_; false on timeout or end

    std::vector<std::string> arguments_;
    std::string program_;
    std::string directory_;
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    bool outputEnded_ = false;
    std::string pending_;
    std::optional<int> status_;
};

}  // namespace tarvix::test
