// Transposition tables: one per side to move, one entry per index. Only lower bounds and exact
// principal-variation results are stored; learned entries are protected from replacement.
#include "search/transtable.h"

#include "position/position.h"

namespace tarvix {

namespace {

// An entry of the current search (learned ones count as newer) or of the same position.
bool KeepsAgainstShallower(const TransEntry& e, Key lock) {
    return e.age >= TransAge || e.lock == lock;
}

}  // namespace

uint8_t SearchThread::ThreatFlags(int ply) {
    if (PlyFlags[ply] & PlyMateThreat)
        return TransMateThreat;
    return (PlyFlags[ply] & PlyThreat) ? TransThreat : 0;
}

// Clearing and ageing run between searches, when no searcher reads the table, so they write
// the cells as plain memory.
void ClearTransTable() {
    constexpr TransCell Empty = EncodeTrans(TransEntry{0, 0, 0, EmptyDepth, 0, 1});
    for (auto* table : TransTable) {
        if (table == nullptr)
            continue;
        for (uint32_t i = 0; i <= TransMask; ++i)
            table[i] = Empty;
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
        for (uint32_t i = 0; i <= TransMask; ++i) {
            // The age is the top byte of the third word, which the first word's lock includes.
            const uint32_t aged = table[i].words[2];
            const uint32_t young = aged & 0x00FFFFFF;
            table[i].words[0] ^= aged ^ young;
            table[i].words[2] = young;
        }
    }
}

void SearchThread::CountFill() {
    // Helpers add their fills in batches: one counter written by every thread at every new
    // entry would make them wait on each other.
    if (IsHelper)
        PendingFills += 1;
    else
        TransUsed += 1;
}

void SearchThread::TransStore(int side, int from, int to, int depth, int score) {
    TransCell& cell = TransSlot(side);
    TransEntry e = LoadTrans(cell);
    if (depth >= 0) {
        if (depth < e.depth && KeepsAgainstShallower(e, pos.PositionLock))
            return;
        if (e.age == LearnedAge && (e.lock != pos.PositionLock || depth < e.depth))
            return;
    } else if (e.depth != EmptyDepth) {
        if ((e.depth >= 0 || depth < e.depth || e.age == LearnedAge)
            && KeepsAgainstShallower(e, pos.PositionLock))
            return;
    }
    if (e.depth == EmptyDepth)
        CountFill();
    e.move = Move16(from, to);
    e.lock = pos.PositionLock;
    e.depth = static_cast<int16_t>(depth);
    e.age = TransAge;
    e.score = ScoreToTrans(score, pos.Ply);
    e.flags = ThreatFlags(pos.Ply);
    if (MultiCutTried[pos.Ply])
        e.flags |= TransMultiCutFailed;
    StoreTrans(cell, e);
}

void SearchThread::NullMoveStore(int side, int depth, int score) {
    StoreWithoutMove(side, depth, score, 0);
}

// A fail-low result, as an upper bound.
void SearchThread::UpperBoundStore(int side, int depth, int score) {
    if (!Stopped())
        StoreWithoutMove(side, depth, score, TransUpper);
}

// An entry without a move of its own: never over a learned entry or a deeper one of this
// search, and a move stored earlier for the same position stays as the move to try first.
void SearchThread::StoreWithoutMove(int side, int depth, int score, uint8_t bound) {
    TransCell& cell = TransSlot(side);
    TransEntry e = LoadTrans(cell);
    if (e.age == LearnedAge)
        return;
    if (depth < e.depth && KeepsAgainstShallower(e, pos.PositionLock))
        return;
    if (bound == TransUpper && e.lock == pos.PositionLock && e.depth >= depth
        && !(e.flags & TransUpper))
        return;  // a lower bound as deep says more
    if (e.depth == EmptyDepth) {
        CountFill();
        e.move = 0;
    } else if (e.lock != pos.PositionLock) {
        e.move = 0;
    }
    e.flags = static_cast<uint8_t>(ThreatFlags(pos.Ply) | bound);
    e.lock = pos.PositionLock;
    e.depth = static_cast<int16_t>(depth);
    e.age = TransAge;
    e.score = ScoreToTrans(score, pos.Ply);
    StoreTrans(cell, e);
}

}  // namespace tarvix
