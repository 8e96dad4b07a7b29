// King safety: pawn shelter, pawn storms, attack units and the squares around the king.
#include "eval/kingsafety.h"

namespace tarvix {

void ComputeShelter(int /*side*/) {
    // TODO(#5)
}

int KingSafety(int /*side*/) {
    // TODO(#5)
    return 0;
}

void EstimateKingSafety() {
    // TODO(#5)
}

}  // namespace tarvix
