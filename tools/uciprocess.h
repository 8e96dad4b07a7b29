// A UCI engine run as a child process over pipes, and the reading of its search reports. The
// caller polls the output descriptor and reads what arrives, so that one thread can drive many
// engines and notice one that hangs.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

namespace tarvix {

// What a search reported: its last report with a score, and the move it chose.
struct SearchReport {
    bool scored = false;
    bool bound = false;  // the score is a lower or upper bound only
    bool mate = false;
    int value = 0;  // centipawns or moves to mate, from the side to move's view
    int depth = 0;
    std::vector<std::string> pv;  // coordinate notation
    std::string bestMove;         // empty until "bestmove" arrives
};

// Takes one line of the engine's output into the report: an "info" line with a score (the
// first line of several principal variations only; a bound replaces only another bound) or the
// "bestmove" line. Returns true for "bestmove".
bool ReadReportLine(const std::string& line, SearchReport& report);

class UciProcess {
  public:
    UciProcess() = default;
    ~UciProcess() { Kill(); }
    UciProcess(const UciProcess&) = delete;
    UciProcess& operator=(const UciProcess&) = delete;

    // Starts the program with no arguments, its standard error thrown away and its own process
    // group, so that the terminal's interrupt reaches only the caller. False, with the reason,
    // when it cannot be started. From the first start on, this process ignores SIGPIPE.
    bool Start(const std::string& program, std::string& error);
    bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    int OutputDescriptor() const { return output_; }

    // Writes the line and a line feed; false when the engine no longer reads.
    bool Send(const std::string& line);
    // Reads what the output holds (call when poll says it is readable) and appends the complete
    // lines, without their line feeds; false at the end of the output.
    bool ReadLines(std::vector<std::string>& lines);

    // Asks the engine to quit and waits up to graceMs for it, then kills it.
    void Stop(int graceMs);
    void Kill();
    // How the process ended ("exit status 1", "killed by signal 11") once it has ended.
    const std::string& EndReason() const { return endReason_; }

  private:
    bool Reap(bool wait);
    void CloseDescriptors();

    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string pending_;
    std::string endReason_;
};

}  // namespace tarvix
