// Fuzz target: the input as the opening-book file. Games from the start position are played
// from it; every move chosen must be legal and leave a consistent position.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "knowledge/book.h"
#include "knowledge/knowledge.h"
#include "shell/shell.h"
#include "shell/uci.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarvix;
    fuzz::PrepareEngine(false);
    fuzz::WriteFile("fuzz.boo", data, size);
    if (!OpenBookFile("fuzz.boo"))
        __builtin_trap();
    // Each of the book's modes weighs the candidates its own way.
    for (int mode = 1; mode <= 3; ++mode) {
        BookMode = static_cast<uint8_t>(mode);
        HandleCommand("position startpos");
        for (int ply = 0; ply < 6; ++ply)
            fuzz::CheckPlayablePosition();
    }
    CloseBook();
    return 0;
}
