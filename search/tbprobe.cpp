// The endgame-tablebase adapter. No tablebase kit is wired in yet, so no position is known.
#include "search/tbprobe.h"

namespace tarvix {

bool TbProbe(int /*whiteToMove*/, int* /*score*/) {
    return false;
}

}  // namespace tarvix
