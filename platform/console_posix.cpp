// Standard input and signals on POSIX systems.
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "platform/platform.h"

namespace tarvix {

namespace {

volatile sig_atomic_t TerminationSignalled = 0;
// The handler writes a byte here, so that a reader waiting on standard input wakes up even when
// the signal came just before it started to wait. -1 when the pipe could not be made.
int WakeRead = -1;
int WakeWrite = -1;

void Install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes go on; only the wait for input is cut short, by the wake pipe.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

bool MakeWakePipe() {
    int ends[2];
    if (pipe(ends) != 0)
        return false;
    for (int end : ends) {
        fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
        fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    WakeRead = ends[0];
    WakeWrite = ends[1];
    return true;
}

// Waits until standard input has something to deliver; false when termination was requested.
bool WaitForInput() {
    for (;;) {
        if (TerminationSignalled)
            return false;
        pollfd fds[2] = {{0, POLLIN, 0}, {WakeRead, POLLIN, 0}};
        int ready = poll(fds, WakeRead >= 0 ? 2 : 1, -1);
        if (TerminationSignalled)
            return false;
        if (ready < 0 && errno != EINTR)
            return true;  // let the read report what is wrong
        if (ready > 0 && fds[0].revents != 0)
            return true;
    }
}

}  // namespace

int StdinHasData() {
    pollfd fd{0, POLLIN, 0};
    int ready = poll(&fd, 1, 0);
    if (ready < 0)
        return errno == EINTR ? 0 : 1;  // a broken descriptor: let the next read report it
    if (ready == 0)
        return 0;
    return (fd.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0 ? 1 : 0;
}

int ReadStdin(char* buffer, int size) {
    for (;;) {
        if (!WaitForInput())
            return -1;
        ssize_t n = read(0, buffer, static_cast<size_t>(size));
        if (n >= 0)
            return static_cast<int>(n);
        if (errno != EINTR && errno != EAGAIN)
            return -1;
    }
}

void SignalHandler(int signal) {
    if (signal == SIGINT) {
        Install(SIGINT, SignalHandler);
        return;
    }
    TerminationSignalled = 1;
    if (WakeWrite >= 0) {
        const int savedErrno = errno;
        const char byte = 1;
        [[maybe_unused]] ssize_t ignored = write(WakeWrite, &byte, 1);
        errno = savedErrno;
    }
}

void InstallSignalHandlers() {
    if (WakeRead < 0)
        MakeWakePipe();
    Install(SIGINT, SIG_IGN);
    Install(SIGTERM, SignalHandler);
}

int TerminationRequested() {
    return TerminationSignalled != 0 ? 1 : 0;
}

}  // namespace tarvix
