// Search state: transposition tables, ordering memories, per-ply arrays and root bookkeeping.
#pragma once

#include <cstdint>

#include "position/position.h"

namespace tarvix {

struct TransEntry {
    uint32_t lock;
    int16_t move;
    int16_t score;  // mate scores as distance from the storing node
    int16_t depth;  // OnePly units; negative for quiescence results, EmptyDepth when unused
    uint8_t flags;
    uint8_t age;  // LearnedAge for a learned entry
};
static_assert(sizeof(TransEntry) == 12);

constexpr int16_t EmptyDepth = -64;
constexpr uint8_t LearnedAge = 0xFF;
enum : uint8_t { TransMateThreat = 0x20, TransThreat = 0x10, TransMultiCutFailed = 0x40 };

extern TransEntry* TransTable[2];  // one table per side to move
extern uint32_t TransMask;         // entries per table minus one
extern uint32_t TransUsed;
extern uint8_t TransAge;

// Quiet-move success counters per side to move, indexed by move16; allocated by InitEngine.
extern int32_t* HistoryWhite;
extern int32_t* HistoryBlack;

// The hash move of the node being searched and two killer moves per ply.
extern int16_t HashMove;
extern int16_t Killer1[PlyArraySize];
extern int16_t Killer2[PlyArraySize];

// What the generators order the side's moves by at the current ply.
inline MoveOrderHints SearchOrderHints(int side) {
    const int ply = MainPosition.Ply;
    return {HashMove, Killer1[ply], Killer2[ply], side == White ? HistoryWhite : HistoryBlack};
}

// Score conventions: centipawns from the side to move's view; the side mated at ply p scores
// p - MateScore; beyond +-MateBound a score is a mate score.
constexpr int MateScore = 10000;
constexpr int MateBound = 9000;
constexpr int16_t NoScore = -12000;
constexpr int MaxIterations = 50;

// Node flags of PlyFlags.
enum : uint16_t {
    PlyInCheck = 0x100,
    PlyDangerousPush = 0x80,
    PlyMateThreat = 0x20,
    PlyThreat = 0x10,
};

// Per-ply search arrays, indexed by Ply (the root is ply 1).
extern uint16_t PlyFlags[PlyArraySize];
extern int16_t PlyExtension[PlyArraySize];
extern uint8_t MultiCutTried[PlyArraySize];
extern uint8_t CaptureTarget[PlyArraySize];  // destination + 1 of the capture made here, 0 for none
extern uint8_t CheckExtensions[PlyArraySize];
extern int16_t DoubleReduced[PlyArraySize];
extern int16_t MaterialAtPly[PlyArraySize];

extern int8_t MaxPly;
extern int16_t NominalDepth;
extern int16_t SingularBoundOdd;
extern int16_t SingularBoundEven;
extern uint8_t RootLosing;
extern uint32_t TbHits;
extern int8_t SelDepth;

// Root context read by the evaluation.
extern uint8_t RootSide;
extern int16_t RootPieceMaterial[2];
extern uint8_t CastleReadyAtRoot[2];
extern uint8_t HasQueen[2];
extern int16_t TotalPieceMaterial;

// The principal variation: index 1 is the root move; 0 ends the line.
extern int16_t PvLine[PlyArraySize];
extern int16_t PvFlags[PlyArraySize];
extern uint32_t PvLocks[PlyArraySize];
extern int16_t LegalRootMoves;
extern int16_t RootMoveNumber;

constexpr int MultiPvRows = 64;
struct MultiPvRow {
    int16_t line[PlyArraySize];
    int16_t score;
    int16_t flags[PlyArraySize];
    uint32_t locks[PlyArraySize];
};
// One spare row past the last: a root move beyond the table is recorded there and enters the
// table by moving up, as its root entry does.
extern MultiPvRow MultiPvTable[MultiPvRows + 1];

// Time allotment in centiseconds.
extern int32_t AllotTime;
extern int32_t BaseAllotTime;
extern int32_t HardTimeLimit;
extern int32_t ExtendTime1;
extern int32_t ExtendTime2;
extern uint8_t TroubleState;  // 0 normal, 1 first move failed low, 2 panic

// The principal-variation alpha-beta search below the root, depth in OnePly units. Side is to
// move at Ply, whose PlyFlags the caller has set; returns 0 once StopFlag is set.
int Search(int side, int depth, int alpha, int beta);
// The quiescence search; mode EnterFromSearch when Search hands over at the same node.
constexpr int EnterFromSearch = 30;
int Quiescence(int side, int qdepth, int alpha, int beta, int mode);

// Root and game state shared with the shell and the evaluation.
extern int16_t OnePly;             // depth units per ply
extern int8_t RecaptureExtension;  // depth units added for an even recapture
extern uint8_t RootPhase;
extern uint8_t GameOver;
extern int16_t PonderMove;

}  // namespace tarvix
