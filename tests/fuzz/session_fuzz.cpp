// Fuzz target: a whole command-loop session, the input bytes arriving as standard input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "shell/uci.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarvix;
    fuzz::PrepareEngine(true);
    // The leading line feed ends an over-long line that the last input left unfinished.
    fuzz::FeedStandardInput("\n" + std::string(reinterpret_cast<const char*>(data), size));
    CommandLoop();
    return 0;
}
