// Line input from standard input and the polling of input during a search.
#pragma once

namespace tarvix {

int Tokenize(const char* line);
int ReadInput();
int InputAvailable();
// 1 with a line in destination (LineSize bytes); 0 when non-blocking and no line is ready;
// -1 when blocking and the input has ended.
int ReadLine(char* destination, int block);
void HandleSearchInput();
void PollInput(int mode);

}  // namespace tarvix
