// The few operating-system services the engine needs.
#pragma once

#include <cstdint>

namespace tarvix {

// Monotonic millisecond counter.
uint32_t TickCount();
// Non-zero when standard input has bytes to read (or has ended or broken, so that the next
// read reports it); never blocks.
int StdinHasData();
// One unbuffered read from standard input, retried when interrupted; it waits for input until
// termination is requested. Returns the number of bytes read, 0 at the end of input and -1 on
// a termination request or any other error.
int ReadStdin(char* buffer, int size);
// Ignore SIGINT and install SignalHandler for SIGTERM.
void InstallSignalHandlers();
// The handler installed for SIGTERM: records the termination request and wakes a reader waiting
// on standard input. Called for SIGINT it only re-installs itself.
void SignalHandler(int signal);
// Non-zero once SIGTERM has arrived: the engine then ends as on "quit".
int TerminationRequested();

}  // namespace tarvix
