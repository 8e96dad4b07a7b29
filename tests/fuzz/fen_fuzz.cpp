// Fuzz target: "position fen" with the input as the position text; whatever position it leaves
// must be consistent, generate and take back every move, and survive a short search.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "shell/uci.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarvix;
    fuzz::PrepareEngine(false);
    HandleCommand(("position fen " + fuzz::AsLine(data, size)).c_str());
    fuzz::CheckPlayablePosition();
    return 0;
}
