// Transposition tables: one per side to move, one entry per index. Only lower bounds and exact
// principal-variation results are stored; learned entries are protected from replacement.
#include "search/transtable.h"

#include "position/position.h"

namespace tarvix {

namespace {

uint8_t ThreatFlags(int ply) {
    if (PlyFlags[ply] & PlyMateThreat)
        return TransMateThreat;
    return (PlyFlags[ply] & PlyThreat) ? TransThreat : 0;
}

// An entry of the current search (learned ones count as newer) or of the same position.
bool KeepsAgainstShallower(const TransEntry& e) {
    return e.age >= TransAge || e.lock == MainPosition.PositionLock;
}

}  // namespace

void ClearTransTable() {
    for (auto* table : TransTable) {
        if (table == nullptr)
            continue;
        for (uint32_t i = 0; i <= TransMask; ++i)
            table[i] = TransEntry{0, 0, 0, EmptyDepth, 0, 1};
    }
    TransUsed = 0;
}

void AdvanceTransAge() {
    TransAge = TransAge >= 250 ? 251 : static_cast<uint8_t>(TransAge + 1);
}

void ResetTransAges() {
    for (auto* table : TransTable) {
        if (table == nullptr)
            continue;
        for (uint32_t i = 0; i <= TransMask; ++i)
            table[i].age = 0;
    }
}

void TransStore(int side, int from, int to, int depth, int score) {
    TransEntry& e = TransSlot(side);
    if (depth >= 0) {
        if (depth < e.depth && KeepsAgainstShallower(e))
            return;
        if (e.age == LearnedAge && (e.lock != MainPosition.PositionLock || depth < e.depth))
            return;
    } else if (e.depth != EmptyDepth) {
        if ((e.depth >= 0 || depth < e.depth || e.age == LearnedAge) && KeepsAgainstShallower(e))
            return;
    }
    if (e.depth == EmptyDepth)
        TransUsed += 1;
    e.move = Move16(from, to);
    e.lock = MainPosition.PositionLock;
    e.depth = static_cast<int16_t>(depth);
    e.age = TransAge;
    e.score = ScoreToTrans(score, MainPosition.Ply);
    e.flags = ThreatFlags(MainPosition.Ply);
    if (MultiCutTried[MainPosition.Ply])
        e.flags |= TransMultiCutFailed;
}

void NullMoveStore(int side, int depth, int score) {
    TransEntry& e = TransSlot(side);
    if (e.age == LearnedAge)
        return;
    if (depth < e.depth && KeepsAgainstShallower(e))
        return;
    if (e.depth == EmptyDepth) {
        TransUsed += 1;
        e.move = 0;
    } else if (e.lock != MainPosition.PositionLock) {
        e.move = 0;  // a move stored earlier for the same position is kept
    }
    e.flags = ThreatFlags(MainPosition.Ply);
    e.lock = MainPosition.PositionLock;
    e.depth = static_cast<int16_t>(depth);
    e.age = TransAge;
    e.score = ScoreToTrans(score, MainPosition.Ply);
}

}  // namespace tarvix
