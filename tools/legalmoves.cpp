// Legal moves by generating and trying each one.
#include "tools/legalmoves.h"

#include "position/attacks.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "shell/init.h"
#include "shell/options.h"

namespace tarvix {

// Finds legal moves by making each generated move, testing the mover's own king, and taking the
// move back.
bool ReadyForReplay() {
    SetOption("Hash", "1");
    return EnsureEngineReady();
}

std::vector<MoveEntry> LegalMoves(int side) {
    GenerateMoves(side);
    std::vector<MoveEntry> legal;
    for (int i = PlyMoveStart[Ply]; i < PlyMoveStart[Ply + 1]; ++i) {
        const MoveEntry move = MoveStack[i];
        Make(side, move);
        if (!InCheck(side))
            legal.push_back(move);
        // Runs for rejected moves too, so the board ends as it began.
        Unmake(side, move);
    }
    return legal;
}

}  // namespace tarvix
