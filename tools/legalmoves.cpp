// Legal moves by generating and trying each one.
#include "tools/legalmoves.h"

#include "position/position.h"
#include "shell/init.h"
#include "shell/options.h"

namespace tarvix {

// Prepares the engine and lists legal moves by making and unmaking each generated one on the
// shared MainPosition, so the engine must be ready before LegalMoves is called.
bool ReadyForReplay() {
    SetOption("Hash", "1");
    return EnsureEngineReady();
}

std::vector<MoveEntry> LegalMoves(int side) {
    MainPosition.GenerateMoves(side, NoOrderHints);
    std::vector<MoveEntry> legal;
    for (int i = MainPosition.PlyMoveStart[MainPosition.Ply];
         i < MainPosition.PlyMoveStart[MainPosition.Ply + 1]; ++i) {
        const MoveEntry move = MainPosition.MoveStack[i];
        // A refused move is skipped without Unmake, which pairs only with a MakeLegal that
        // succeeded.
        if (!MainPosition.MakeLegal(side, move))
            continue;
        legal.push_back(move);
        MainPosition.Unmake(side, move);
    }
    return legal;
}

}  // namespace tarvix
