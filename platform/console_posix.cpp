// Standard input and signals on POSIX systems.
#include <cerrno>
#include <csignal>

#include <poll.h>
#include <unistd.h>

#include "platform/platform.h"

namespace tarvix {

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
        ssize_t n = read(0, buffer, static_cast<size_t>(size));
        if (n >= 0)
            return static_cast<int>(n);
        if (errno != EINTR)
            return -1;
    }
}

namespace {

void Install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

void SignalHandler(int signal) {
    if (signal == SIGINT)
        Install(SIGINT, SignalHandler);
}

void InstallSignalHandlers() {
    Install(SIGINT, SIG_IGN);
    Install(SIGTERM, SignalHandler);
}

}  // namespace tarvix
