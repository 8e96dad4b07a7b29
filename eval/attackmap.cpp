// Attack maps, king zones, pins and x-rays that the term groups read, and the front pawn of a
// file.
#include "eval/eval.h"
#include "position/position.h"

namespace tarvix {

namespace {

// One more attacker of the given kind bit on an attack word: the count sits in the low byte.
inline uint16_t AddAttacker(uint16_t word, uint16_t kindBit) {
    return static_cast<uint16_t>((word + 1) | kindBit);
}

}  // namespace

void Evaluator::ClearRecords(int side) {
    for (int i = 0; i <= pos.PieceLast[side]; ++i) {
        const int sq = pos.PieceList[side][i];
        PinInfo[sq] = DiscoveredThreat[sq] = 0;
        XrayDefence[sq] = 0;
    }
    for (int i = 1; i <= pos.PawnCount[side]; ++i) {
        const int sq = pos.PawnList[side][i];
        PinInfo[sq] = DiscoveredThreat[sq] = 0;
        XrayDefence[sq] = 0;
    }
}

// Whether a slider of kind on origin stops at the first piece it meets on sq instead of looking
// through it: an own pawn, a pawn straight ahead on the file, or an enemy piece that could take
// back along the same line (the same kind, or for a queen a rook on a line, a bishop on a
// diagonal).
bool Evaluator::StopsAt(int side, int kind, int origin, int sq) const {
    const int there = pos.Board[sq];
    if (there == Pawn)
        return pos.SquareColor[sq] == side || FileOf(sq) == FileOf(origin);
    if (pos.SquareColor[sq] == side)
        return false;
    if (there == kind)
        return true;
    if (kind != Queen)
        return false;
    const bool onLine = FileOf(sq) == FileOf(origin) || RankOf(sq) == RankOf(origin);
    return (there == Rook && onLine) || (there == Bishop && !onLine);
}

// The second piece on a slider's ray, seen through the first (blocker): a pin or x-ray of an
// enemy piece, a discovered attack through an own piece, or a battery defending an own piece.
void Evaluator::RecordBehind(int side, int kind, uint16_t kindBit, int blocker, int sq) {
    const int enemy = side ^ 1;
    const int behind = pos.Board[sq];
    if (pos.SquareColor[sq] == enemy) {
        if (pos.SquareColor[blocker] == enemy) {
            const int old = PinInfo[blocker];
            if (behind > kind) {
                // A pin to something worth more replaces an x-ray record.
                if ((behind > old && old < 10) || old > 10)
                    PinInfo[blocker] = static_cast<int16_t>(behind);
            } else if (behind > old) {
                PinInfo[blocker] = static_cast<int16_t>(sq * 256 + kind);
            }
        } else if (behind > kind && pos.Board[blocker] != Pawn && kind > DiscoveredThreat[sq]) {
            DiscoveredThreat[sq] = static_cast<int16_t>(kind);
        }
        return;
    }
    if (pos.SquareColor[blocker] != side)
        return;
    const int front = pos.Board[blocker];
    const bool battery = (front == Queen && (kind == Rook || kind == Bishop))
                         || (front == Rook && (kind == Rook || kind == Queen))
                         || (front == Bishop && kind == Queen);
    if (battery)
        XrayDefence[sq] = AddAttacker(XrayDefence[sq], kindBit);
}

void Evaluator::SliderAttacks(int side, int kind, int origin) {
    const uint16_t kindBit = AttackBit[kind];
    const uint8_t* next = (*RayNextSquare)[kind][origin];
    const uint8_t* nextDir = (*RayNextDirection)[kind][origin];
    uint16_t* map = AttackMap[side];
    int blocker = -1;
    for (int sq = next[origin]; sq != origin;) {
        // At the last square of a ray the next square is the first of the next ray.
        const bool lastOnRay = next[sq] == nextDir[sq];
        if (blocker < 0)
            map[sq] = AddAttacker(map[sq], kindBit);
        if (pos.SquareColor[sq] == NoColor) {
            if (lastOnRay)
                blocker = -1;
            sq = next[sq];
        } else if (blocker < 0) {
            if (StopsAt(side, kind, origin, sq) || lastOnRay) {
                sq = nextDir[sq];
            } else {
                blocker = sq;
                sq = next[sq];
            }
        } else {
            RecordBehind(side, kind, kindBit, blocker, sq);
            blocker = -1;
            sq = nextDir[sq];
        }
    }
}

void Evaluator::BuildKingZones() {
    for (int c = White; c <= Black; ++c)
        for (int sq = 0; sq < 64; ++sq)
            AttackMap[c][sq] = 0;
    for (int c = White; c <= Black; ++c)
        ClearRecords(c);
    for (int c = White; c <= Black; ++c) {
        const int king = pos.PieceList[c][0];
        const uint8_t* next = (*RayNextSquare)[King][king];
        KingZoneSize[c] = 0;
        // Every king ray is one square long, so the square walk visits each neighbour once.
        for (int sq = next[king]; sq != king; sq = next[sq]) {
            KingZone[c][++KingZoneSize[c]] = static_cast<int8_t>(sq);
            AttackMap[c][sq] = AddAttacker(AttackMap[c][sq], AttackKing);
        }
    }
}

void Evaluator::BuildAttackMap(int side) {
    for (int i = pos.PieceLast[side]; i >= 1; --i) {
        const int origin = pos.PieceList[side][i];
        const int kind = pos.Board[origin];
        if (kind == Knight) {
            const uint8_t* next = (*RayNextSquare)[Knight][origin];
            for (int sq = next[origin]; sq != origin; sq = next[sq])
                AttackMap[side][sq] = AddAttacker(AttackMap[side][sq], AttackKnight);
        } else {
            SliderAttacks(side, kind, origin);
        }
    }
}

int Evaluator::FrontPawnSquare(int side, int file) const {
    if (pos.PawnFileCount[side][file] <= 1)
        return MakeSquare(file, pos.PawnFileRankSum[side][file]);
    // With two or more pawns the rank sum says nothing: scan from the far end of the file.
    const int step = side == White ? -8 : 8;
    for (int sq = MakeSquare(file, side == White ? 6 : 1);; sq += step)
        if (pos.Board[sq] == Pawn && pos.SquareColor[sq] == side)
            return sq;
}

int Evaluator::FrontPawnRank(int side, int file) const {
    return RankOf(FrontPawnSquare(side, file));
}

}  // namespace tarvix
