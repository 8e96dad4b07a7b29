// Position learning: the file of deep search results and their load into the hash tables.
#pragma once

#include "knowledge/knowledge.h"

namespace tarvix {

// Opens the learning file for update, or creates it with its header; a file too short to hold
// the header gets one as a new file would. Sets LearningOn and loads the file into the tables.
// When the file can be neither opened nor created, learning stays off and one "info string"
// line says so.
bool OpenLearning(const char* path = LearnFileName);
void CloseLearning();  // also clears LearningOn

// Stores every record as a protected entry of the transposition table of its side.
void LoadLearning();

// Writes the result for the position on the board (side to move, depth in OnePly units):
// in place over the record of the same position when it was shallower, else appended.
void StoreLearning(int side, int depth, int score, int move);

}  // namespace tarvix
