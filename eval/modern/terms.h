// The layout of the modern evaluation's parameter table: one block of entries per term, each
// entry a middlegame and an endgame value, and the term group whose weight option scales it.
#pragma once

#include <cstdint>

namespace tarvix {

struct ParamPair {
    int16_t mg;
    int16_t eg;
};

// The groups the weight options scale; Base (material, piece squares, tempo) is never scaled.
// King safety covers both the shelter and the attack on the enemy king; the attack alone is
// raised by the aggressive style.
enum ModernGroup : uint8_t {
    GroupBase,
    GroupPawnStructure,
    GroupPassedPawns,
    GroupKingSafety,
    GroupKingAttack,
    GroupMobility,
    GroupPieces,
    GroupTactics,
    ModernGroupCount,
};

// Piece-square blocks have one entry per relative rank and file folded onto a-d.
constexpr int PieceSquareSize = 32;
constexpr int KnightMobilitySize = 9;
constexpr int BishopMobilitySize = 14;
constexpr int RookMobilitySize = 15;
constexpr int QueenMobilitySize = 28;
// Attacking pieces on the king zone are counted up to this many.
constexpr int KingAttackerSize = 8;
// The danger to a king in attack units (pieces on its zone by kind, safe checks), up to this
// many less one; the table learns how fast the danger grows.
constexpr int KingDangerSize = 16;

// First entry of each block.
enum ModernParam : int16_t {
    ParamMaterial = 0,  // pawn, knight, bishop, rook, queen
    ParamPawnSquare = ParamMaterial + 5,
    ParamKnightSquare = ParamPawnSquare + PieceSquareSize,
    ParamBishopSquare = ParamKnightSquare + PieceSquareSize,
    ParamRookSquare = ParamBishopSquare + PieceSquareSize,
    ParamQueenSquare = ParamRookSquare + PieceSquareSize,
    ParamKingSquare = ParamQueenSquare + PieceSquareSize,
    ParamKnightMobility = ParamKingSquare + PieceSquareSize,
    ParamBishopMobility = ParamKnightMobility + KnightMobilitySize,
    ParamRookMobility = ParamBishopMobility + BishopMobilitySize,
    ParamQueenMobility = ParamRookMobility + RookMobilitySize,
    ParamDoubledPawn = ParamQueenMobility + QueenMobilitySize,
    ParamIsolatedPawn,
    ParamBackwardPawn,
    ParamSupportedPawn,
    ParamPhalanxPawn,
    ParamPassedRank,                           // by relative rank, 8 entries
    ParamPasserOwnKing = ParamPassedRank + 8,  // per square of king distance to the stop square
    ParamPasserEnemyKing = ParamPasserOwnKing + 8,
    ParamPasserBlocked = ParamPasserEnemyKing + 8,
    ParamKingZoneAttack = ParamPasserBlocked + 8,  // knight, bishop, rook, queen
    ParamKingAttackers = ParamKingZoneAttack + 4,
    ParamShieldRank2 = ParamKingAttackers + KingAttackerSize,
    ParamShieldRank3,
    ParamShieldMissing,
    ParamKingOpenFile,
    ParamBishopPair,
    ParamRookOpenFile,
    ParamRookSemiOpenFile,
    ParamPawnThreat,                         // knight, bishop, rook, queen attacked by a pawn
    ParamMinorThreat = ParamPawnThreat + 4,  // rook, queen attacked by a knight or bishop
    ParamRookThreatQueen = ParamMinorThreat + 2,
    ParamHanging,  // pawn .. queen attacked and not defended, 5 entries
    ParamTempo = ParamHanging + 5,
    ParamOutpost,  // knight, bishop; unsupported knight, bishop
    ParamRookSeventh = ParamOutpost + 4,
    ParamQueenSeventh,
    ParamSafeCheck,  // knight, bishop, rook, queen
    ParamKingDanger = ParamSafeCheck + 4,
    ParamPasserFreePath = ParamKingDanger + KingDangerSize,  // by relative rank
    ParamPasserSafePath = ParamPasserFreePath + 8,
    ParamPawnStorm = ParamPasserSafePath + 8,  // by the storming pawn's own relative rank
    ParamBishopPawns = ParamPawnStorm + 8,     // own pawns on the bishop's colour
    ParamKnightPawns,                          // knights x own pawns
    ParamRookPawns,                            // rooks x own pawns
    ParamKingProtector,                        // knight, bishop: distance to the own king
    ParamWeakZoneSquare = ParamKingProtector + 2,
    ParamKingPawnDistance,  // by the king's distance to the nearest pawn, 8 entries
    ModernParamCount = ParamKingPawnDistance + 8,
};

struct ParamBlock {
    const char* name;
    int16_t first;
    int16_t size;
    ModernGroup group;
};

inline constexpr ParamBlock ParamBlocks[] = {
    {"Material", ParamMaterial, 5, GroupBase},
    {"PawnSquare", ParamPawnSquare, PieceSquareSize, GroupBase},
    {"KnightSquare", ParamKnightSquare, PieceSquareSize, GroupBase},
    {"BishopSquare", ParamBishopSquare, PieceSquareSize, GroupBase},
    {"RookSquare", ParamRookSquare, PieceSquareSize, GroupBase},
    {"QueenSquare", ParamQueenSquare, PieceSquareSize, GroupBase},
    {"KingSquare", ParamKingSquare, PieceSquareSize, GroupBase},
    {"KnightMobility", ParamKnightMobility, KnightMobilitySize, GroupMobility},
    {"BishopMobility", ParamBishopMobility, BishopMobilitySize, GroupMobility},
    {"RookMobility", ParamRookMobility, RookMobilitySize, GroupMobility},
    {"QueenMobility", ParamQueenMobility, QueenMobilitySize, GroupMobility},
    {"DoubledPawn", ParamDoubledPawn, 1, GroupPawnStructure},
    {"IsolatedPawn", ParamIsolatedPawn, 1, GroupPawnStructure},
    {"BackwardPawn", ParamBackwardPawn, 1, GroupPawnStructure},
    {"SupportedPawn", ParamSupportedPawn, 1, GroupPawnStructure},
    {"PhalanxPawn", ParamPhalanxPawn, 1, GroupPawnStructure},
    {"PassedRank", ParamPassedRank, 8, GroupPassedPawns},
    {"PasserOwnKing", ParamPasserOwnKing, 8, GroupPassedPawns},
    {"PasserEnemyKing", ParamPasserEnemyKing, 8, GroupPassedPawns},
    {"PasserBlocked", ParamPasserBlocked, 8, GroupPassedPawns},
    {"KingZoneAttack", ParamKingZoneAttack, 4, GroupKingAttack},
    {"KingAttackers", ParamKingAttackers, KingAttackerSize, GroupKingAttack},
    {"ShieldRank2", ParamShieldRank2, 1, GroupKingSafety},
    {"ShieldRank3", ParamShieldRank3, 1, GroupKingSafety},
    {"ShieldMissing", ParamShieldMissing, 1, GroupKingSafety},
    {"KingOpenFile", ParamKingOpenFile, 1, GroupKingSafety},
    {"BishopPair", ParamBishopPair, 1, GroupPieces},
    {"RookOpenFile", ParamRookOpenFile, 1, GroupPieces},
    {"RookSemiOpenFile", ParamRookSemiOpenFile, 1, GroupPieces},
    {"PawnThreat", ParamPawnThreat, 4, GroupTactics},
    {"MinorThreat", ParamMinorThreat, 2, GroupTactics},
    {"RookThreatQueen", ParamRookThreatQueen, 1, GroupTactics},
    {"Hanging", ParamHanging, 5, GroupTactics},
    {"Tempo", ParamTempo, 1, GroupBase},
    {"Outpost", ParamOutpost, 4, GroupPieces},
    {"RookSeventh", ParamRookSeventh, 1, GroupPieces},
    {"QueenSeventh", ParamQueenSeventh, 1, GroupPieces},
    {"SafeCheck", ParamSafeCheck, 4, GroupKingAttack},
    {"KingDanger", ParamKingDanger, KingDangerSize, GroupKingAttack},
    {"PasserFreePath", ParamPasserFreePath, 8, GroupPassedPawns},
    {"PasserSafePath", ParamPasserSafePath, 8, GroupPassedPawns},
    {"PawnStorm", ParamPawnStorm, 8, GroupKingSafety},
    {"BishopPawns", ParamBishopPawns, 1, GroupPieces},
    {"KnightPawns", ParamKnightPawns, 1, GroupBase},
    {"RookPawns", ParamRookPawns, 1, GroupBase},
    {"KingProtector", ParamKingProtector, 2, GroupPieces},
    {"WeakZoneSquare", ParamWeakZoneSquare, 1, GroupKingAttack},
    {"KingPawnDistance", ParamKingPawnDistance, 8, GroupBase},
};

// The block an entry belongs to.
constexpr const ParamBlock& BlockOf(int param) {
    for (const ParamBlock& b : ParamBlocks)
        if (param >= b.first && param < b.first + b.size)
            return b;
    return ParamBlocks[0];
}

// The blocks cover the table without gaps, in order.
constexpr bool BlocksCoverTable() {
    int next = 0;
    for (const ParamBlock& b : ParamBlocks) {
        if (b.first != next)
            return false;
        next += b.size;
    }
    return next == ModernParamCount;
}
static_assert(BlocksCoverTable());

// The phase of a position runs from 0 (bare kings and pawns) to FullPhase (all pieces on);
// each minor counts one, a rook two, a queen four.
constexpr int FullPhase = 24;
inline constexpr int8_t PhaseWeight[7] = {0, 0, 1, 1, 2, 4, 0};

// Endings the side ahead can rarely win have their endgame values scaled down, in parts of
// FullScale.
constexpr int FullScale = 64;

// What a traced evaluation reports: for each entry how often it entered white's score minus
// black's (scaled by its group's weight in percent), the phase the values were blended by and
// the endgame scale. The white-side score is the sum of
// count x (mg x phase + eg x (FullPhase - phase) x scale / FullScale) / (100 x FullPhase).
struct ModernTrace {
    int32_t count[ModernParamCount];
    int phase;
    int scale;
};

}  // namespace tarvix
