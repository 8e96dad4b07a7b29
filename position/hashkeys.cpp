// The fixed pseudo-random key table and keys computed from scratch. The book, the learning file
// and the transposition tables store these keys, so the sequence must never change.
#include "position/hashkeys.h"

namespace tarvix {

void GenerateHashKeys() {
    uint32_t x = 0x41c64e6f;
    for (auto& colour : HashKeys)
        for (auto& kind : colour)
            for (auto& square : kind)
                for (Key& part : square) {
                    x = x + (x >> 11);
                    part = x;
                }
}

PositionKeys Position::ComputeKeys() const {
    PositionKeys keys{0, 0, 0};
    for (int sq = 0; sq < 64; ++sq) {
        int colour = SquareColor[sq];
        if (colour == NoColor)
            continue;
        int kind = Board[sq];
        keys.key ^= HashKeys[colour][kind - 1][sq][0];
        keys.lock ^= HashKeys[colour][kind - 1][sq][1];
        if (kind == Pawn)
            keys.pawnKey ^= HashKeys[colour][kind - 1][sq][1];
    }
    return keys;
}

}  // namespace tarvix
