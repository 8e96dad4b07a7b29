// The few operating-system services the engine needs.
#pragma once

#include <cstdint>

namespace tarvix {

// Monotonic millisecond counter.
uint32_t TickCount();
// Non-zero when standard input has bytes to read (or has ended or broken, so that the next
// read reports it); never blocks.
int StdinHasData();
// One unbuffered read from standard input, retried when interrupted. Returns the number of
// bytes read, 0 at the end of input and -1 on any other error.
int ReadStdin(char* buffer, int size);
// Ignore SIGINT and install a do-nothing handler for SIGTERM.
void InstallSignalHandlers();
// The handler installed for SIGTERM: does nothing, except re-installing itself for SIGINT.
void SignalHandler(int signal);

}  // namespace tarvix
