// Fuzz target: the move texts of "position ... moves": the first byte picks a start position,
// the rest is the move list. The position reached must be consistent and playable.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "shell/uci.h"

namespace {

// Castling both ways, en passant, promotions with and without capture, checks.
constexpr const char* StartPositions[] = {
    "startpos",
    "fen r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "fen r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "fen rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "fen 4k3/1P6/8/8/8/8/6p1/4K3 b - - 0 1",
    "fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1",
};
constexpr size_t StartPositionCount = sizeof(StartPositions) / sizeof(StartPositions[0]);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarvix;
    if (size == 0)
        return 0;
    fuzz::PrepareEngine(false);
    const std::string line = std::string("position ") + StartPositions[data[0] % StartPositionCount]
                             + " moves " + fuzz::AsLine(data + 1, size - 1);
    HandleCommand(line.c_str());
    fuzz::CheckPlayablePosition();
    return 0;
}
