// Evaluation state: the score cache, the pawn cache and the evaluation's shared results.
#pragma once

#include <cstdint>

namespace tarvix {

struct ScoreEntry {
    uint32_t lock;
    int16_t score;
    uint8_t keyByte;  // colour to move and castling readiness; 255 when never written
    uint8_t threat;
};
static_assert(sizeof(ScoreEntry) == 8);

// The passed-pawn bits are not stored: they are the Passed flags of the file words.
struct PawnEntry {
    int16_t whiteScore;
    int16_t blackScore;
    uint32_t key;  // 0 marks an empty entry
    // A hash of the placement that does not share the key's table: many structures share a key.
    uint32_t check;
    uint16_t fileFlags[2][8];
    uint8_t shelter[4];  // white kingside, white queenside, black kingside, black queenside
};
static_assert(sizeof(PawnEntry) == 48);

constexpr int PawnTableEntries = 65536;
extern ScoreEntry* ScoreTable;
extern uint32_t ScoreTableSize;
extern PawnEntry* PawnTable;
extern int32_t PawnTableMask;

// Game phase from the piece material: 0 opening .. 3 late endgame; 0xFF not yet computed.
extern uint8_t Phase;

// What the last evaluation tells the search about tactical unrest; 31 and above is unrest.
enum : uint8_t {
    ThreatQuiet = 0,
    ThreatHangingPawns = 30,  // more hanging pawns than the opponent, who hangs no piece
    ThreatEnPrise = 31,
    ThreatQueen = 32,
    ThreatKing = 41,
    ThreatSeveral = 42,        // several hanging pieces, or dangerous enemy passed pawns
    ThreatOpponentOnly = 255,  // quiet for the side to move; the opponent has a hanging piece
};
extern uint8_t ThreatCode;

// The score-cache entry the current evaluation probed and the key byte it compared; the
// evaluation's store goes there.
extern uint32_t ScoreSlot;
extern uint8_t ScoreKeyByte;

// Per-evaluation workspace, each pair indexed by colour. Reset by every evaluation that is not
// answered by the knowledge-off exit.
extern int16_t MaterialAdjust[2];   // tempo, material balance, castling and development terms
extern int16_t PositionalTotal[2];  // the weighted sum of the term groups
extern int16_t PawnStructureScore[2];
extern int16_t PassedPawnScore[2];
extern int16_t MobilityScore[2];
extern int16_t PieceScore[2];
extern int16_t TacticsScore[2];
extern int16_t KingSafetyScore[2];     // never above 0
extern int16_t KingSafetyEstimate[2];  // cheap king danger, read only by the lazy exit
extern uint8_t HangingPieceCount[2];   // own pieces (and important pawns) en prise or pinned
extern uint8_t HangingPawnCount[2];    // own pawns attacked by more pieces than defend them
extern uint8_t QueenThreatened[2];
extern uint8_t KingThreatCount[2];
extern uint8_t PasserDangerCount[2];  // advanced enemy passed pawns that threaten to promote
extern uint8_t DarkSquarePawnCount[2];
extern int8_t LeftmostPawnFile[2];  // -1 when the colour has no pawn
extern int8_t RightmostPawnFile[2];

// The colour to move of the current evaluation.
extern uint8_t EvalSide;

// How the last evaluation found its score.
enum : uint8_t {
    ExitKnowledgeOff = 0,  // the material balance alone
    ExitLazy = 1,          // a lazy exit, nothing stored
    ExitCache = 2,         // answered by the score cache
    ExitLateEndgame = 3,   // the late-endgame rules (a draw recogniser, or the full phase-3 score)
    ExitFull = 4,          // every term group of phases 0 to 2
};
extern uint8_t EvalExit;

// What the passed pawns tell the late endgame: the front square of the last (highest-file)
// passed pawn valued, and for pure pawn endings the fewest moves an unstoppable passer needs
// to promote (20: none) and its promotion square.
extern int8_t LastPassedSquare[2];
extern int8_t PromotionDistance[2];
extern int8_t PromotionSquare[2];

// Pawn structure results: per colour and file, the classification of the front pawn.
enum : uint16_t {
    PawnFlagDoubled = 0x0001,
    PawnFlagIsolated = 0x0002,  // no own pawn on a neighbouring file
    PawnFlagBackward = 0x0004,  // no neighbour can support it, enemy pawns hold its advance
    PawnFlagPassed = 0x0008,
    PawnFlagBlocked = 0x0010,         // a pawn stands on the square in front
    PawnFlagBackwardTwice = 0x0020,   // backward, and two enemy pawns hold the square
    PawnFlagCandidate = 0x0040,       // its supporters outnumber the pawns guarding its path
    PawnFlagUnprotected = 0x0080,     // own pawn defenders do not outnumber enemy attackers
    PawnFlagWeak = 0x0100,            // unprotected, and no neighbour can come up to protect it
    PawnFlagFixed = 0x0200,           // meets an enemy pawn or the last ranks without a lever
    PawnFlagHalfBackward = 0x0400,    // its only support would come on the stop square
    PawnFlagDuo = 0x0800,             // a neighbouring front pawn stands on the same rank
    PawnFlagStopControlled = 0x1000,  // two more enemy than own pawns hold the stop square
};
// An unprotected front pawn with one of these flags is a target for a rook on its file.
inline constexpr int PawnFlagsWeakened = PawnFlagIsolated | PawnFlagBackward | PawnFlagWeak
                                         | PawnFlagHalfBackward | PawnFlagStopControlled;
extern uint16_t PawnFileFlags[2][8];
extern uint8_t PassedPawnFlags;  // bit 0: white has a passed pawn, bit 1: black has one

// Attack words per colour and square: low byte the number of attacking pieces (pawns are kept
// in PawnAttackCount), high byte one bit per attacking kind. The cheaper kinds have the higher
// bits, so comparing words as signed 16-bit values compares the cheapest attacker first.
enum : uint16_t {
    AttackKing = 0x100,
    AttackQueen = 0x200,
    AttackRook = 0x400,
    AttackBishop = 0x800,
    AttackKnight = 0x1000,
    AttackPawn = 0x2000,
};
inline constexpr uint16_t AttackBit[7] = {0,          AttackPawn,  AttackKnight, AttackBishop,
                                          AttackRook, AttackQueen, AttackKing};
extern uint16_t AttackMap[2][64];
// Per-square records of pieces, meaningful only on occupied squares.
extern int16_t PinInfo[64];  // 1..6 kind pinned to; >= 256 x-ray: square * 256 + slider
extern int16_t
    DiscoveredThreat[64];         // highest kind of an enemy slider aiming through its own piece
extern uint16_t XrayDefence[64];  // attack word of own sliders defending through a battery

// King zones: the squares next to each king, entries 1..KingZoneSize.
extern int8_t KingZone[2][9];
extern int8_t KingZoneSize[2];

// Pawn-shelter indexes per colour, 0 for a perfect shelter; kept in the pawn cache.
extern uint8_t KingsideShelter[2];
extern uint8_t QueensideShelter[2];

// What the piece evaluators collect for king safety, indexed by the colour they concern.
extern uint8_t KingAttackUnits[2];    // units collected against this colour's king
extern uint8_t SafeKnightCheck[2];    // an enemy knight can check this king from a safe square
extern uint8_t LightBishop[2];        // the colour has a bishop on a light square
extern uint8_t DarkBishop[2];         // ... on a dark square
extern int8_t QueenBishopBattery[2];  // square of a bishop on its queen's diagonal, -1 none
extern uint8_t FileBattery[2];        // two rooks, or a rook in front of the queen, on a file
extern uint8_t QueenLeadsBattery[2];  // the queen in front of a rook on a file
extern uint8_t HeavyOnSeventh[2];     // rooks and queens on the seventh rank
extern int8_t RookFile[2];            // file of the first rook evaluated, -1 none

// Safe moves of the piece on each square, written by its evaluator for the piece-safety test.
extern uint8_t SafeSquares[64];

}  // namespace tarvix
