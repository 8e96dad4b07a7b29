// The opening book: opening the file, the probe of a root move and the weighted choice.
#pragma once

#include <cstdint>

namespace tarvix {

// Opens "Tarvx.boo" from the working directory, else from the installed data folder.
void OpenBook();
void CloseBook();
// Opens the book at path in place of the current one; false when it cannot be read.
bool OpenBookFile(const char* path);

// Looks up the position after side's root move from-to (made on the board); a hit appends a
// candidate. Returns 1 for a hit.
int ProbeBook(int side, int from, int to);

// Weighs the candidates and picks one at random; returns its move16.
int16_t ChooseBookMove();

// The two halves of the choice: the weights under BookMode, and the pick for a random number
// in 0..32767, which leaves the chosen candidate first.
void WeighBookCandidates();
void PickBookCandidate(int random);

}  // namespace tarvix
