// Fuzz target: the input as the learning file. It is loaded into the hash tables, searched
// with, and written to; every move chosen must be legal and leave a consistent position.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "knowledge/knowledge.h"
#include "knowledge/learning.h"
#include "position/position.h"
#include "shell/shell.h"
#include "shell/uci.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarvix;
    fuzz::PrepareEngine(false);
    fuzz::WriteFile("fuzz.lrn", data, size);
    if (!OpenLearning("fuzz.lrn"))
        __builtin_trap();
    HandleCommand("position startpos moves e2e4");
    fuzz::CheckPlayablePosition();
    // A deeper and a shallower result for the position reached, and one for a new position.
    StoreLearning(MainPosition.SideToMove, 12 * 4, 35, Move16(D7, D5));
    StoreLearning(MainPosition.SideToMove, 8 * 4, -20, Move16(G8, F6));
    HandleCommand("position startpos moves d2d4");
    StoreLearning(MainPosition.SideToMove, 11 * 4, 0, Move16(D7, D5));
    LoadLearning();
    fuzz::CheckPlayablePosition();
    CloseLearning();
    return 0;
}
