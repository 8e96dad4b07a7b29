// Line input from standard input and the polling of input during a search.
#pragma once

namespace tarvix {

int Tokenize(const char* line);
int ReadInput();
int InputAvailable();
// 1 with a line in destination (LineSize bytes); 0 when non-blocking and no line is ready;
// -1 when blocking and the input has ended or termination was requested.
int ReadLine(char* destination, int block);
// Acts on the commands a search honours ("quit", "stop", "isready", "ponderhit") in line.
void HandleSearchLine(const char* line);
void HandleSearchInput();
// Blocks on standard input until "ponderhit", "stop" or "quit" (or the end of input) ends
// pondering; "isready" is answered meanwhile and every other line dropped.
void HoldWhilePondering();
void PollInput(int mode);

}  // namespace tarvix
