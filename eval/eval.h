// The evaluator: the evaluation's workspace, its score and pawn caches, and the term groups
// that fill them from a position.
#pragma once

#include <cstdint>

#include "eval/modern/modern.h"
#include "position/position.h"

namespace tarvix {

// Settings every evaluator reads, set by the options: the knowledge switch, the style and the
// weights of the term groups in percent.
extern int16_t KnowledgeOff;  // bit 0 set when "Chess_Knowledge" is off
// 1 with "Profile" "modern": the search and evaluation of our own instead of the classic ones.
extern uint8_t ModernProfile;
extern uint8_t AggressiveStyle;
extern int32_t PawnStructureWeight;
extern int32_t PassedPawnsWeight;
extern int32_t KingSafetyWeight;
extern int32_t MobilityWeight;
extern int32_t PiecesWeight;
extern int32_t TacticsWeight;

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
// How the last evaluation found its score.
enum : uint8_t {
    ExitKnowledgeOff = 0,  // the material balance alone
    ExitLazy = 1,          // a lazy exit, nothing stored
    ExitCache = 2,         // answered by the score cache
    ExitLateEndgame = 3,   // the late-endgame rules (a draw recogniser, or the full phase-3 score)
    ExitFull = 4,          // every term group of phases 0 to 2
};
// Pawn structure results, per colour and file: the classification of the front pawn.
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
// Scales a colour pair of term scores by an option weight in percent.
inline void ApplyWeight(int16_t (&component)[2], int32_t weight) {
    if (weight == 100)
        return;
    for (int c = White; c <= Black; ++c)
        component[c] = static_cast<int16_t>(static_cast<int32_t>(component[c]) * weight / 100);
}

// What a piece of colour Us finds on a square it reaches (see Classify).
enum TargetClass { OwnTarget, SafeTarget, UnsafeTarget };

// The evaluation of one position: its results, the per-evaluation workspace the term groups
// share and the caches, kept together so that each search thread can have its own. Evaluating
// never allocates; the caches are allocated by InitEngine.
class Evaluator {
  public:
    constexpr Evaluator(Position& position, const int8_t& iteration, const uint8_t& rootLosing,
                        int16_t (&materialAtPly)[PlyArraySize])
        : pos(position), Iteration(iteration), RootLosing(rootLosing),
          MaterialAtPly(materialAtPly) {}

    // The position evaluated. Not const: the pawn race puts a queen on the board for a moment.
    Position& pos;

    // What the evaluation reads of the search it serves: the iteration (the window means
    // nothing before the second), whether the root side stands to lose, and the per-ply
    // material balances, which each evaluation records at its ply.
    const int8_t& Iteration;
    const uint8_t& RootLosing;
    int16_t (&MaterialAtPly)[PlyArraySize];

    // Both sides' piece material at the last evaluation.
    int16_t TotalPieceMaterial = 0;

    // The root of the search, which the evaluation measures against: the side to move there,
    // each side's piece material and whether each side could still castle.
    uint8_t RootSide = White;
    int16_t RootPieceMaterial[2]{};
    uint8_t CastleReadyAtRoot[2]{};
    void CopyRootFrom(const Evaluator& other) {
        RootSide = other.RootSide;
        for (int c = White; c <= Black; ++c) {
            RootPieceMaterial[c] = other.RootPieceMaterial[c];
            CastleReadyAtRoot[c] = other.CastleReadyAtRoot[c];
        }
        ClearModernCache();
    }

    // A new game: nothing of the last game's phase stays.
    void NewGame() { Phase = 0xFF; }

    // The modern evaluation's scores of recent positions. Emptied at the start of every search,
    // since the weight options may have changed since the last.
    struct ModernCacheEntry {
        uint32_t lock = 0;
        int16_t score = 0;
        uint8_t side = NoColor;
    };
    static constexpr uint32_t ModernCacheSize = 1u << 15;
    ModernCacheEntry ModernCache[ModernCacheSize] = {};
    void ClearModernCache() {
        for (ModernCacheEntry& entry : ModernCache)
            entry = ModernCacheEntry{};
    }

    // The modern evaluation's pawn structures: they depend on nothing the options change, so
    // they are kept from search to search.
    ModernPawnEntry ModernPawnCache[ModernPawnCacheSize] = {};

    // The score and pawn caches, allocated by InitEngine; each evaluator has its own.
    ScoreEntry* ScoreTable = nullptr;
    uint32_t ScoreTableSize = 100000;
    PawnEntry* PawnTable = nullptr;
    int32_t PawnTableMask = 0xFFFF;

    // Game phase from the piece material: 0 opening .. 3 late endgame; 0xFF not yet computed.
    uint8_t Phase = 0xFF;

    // What the last evaluation tells the search about tactical unrest (ThreatQuiet ...).
    uint8_t ThreatCode = ThreatQuiet;

    // The score-cache entry the current evaluation probed and the key byte it compared; the
    // evaluation's store goes there.
    uint32_t ScoreSlot = 0;
    uint8_t ScoreKeyByte = 255;

    // Per-evaluation workspace, each pair indexed by colour. Reset by every evaluation that is
    // not answered by the knowledge-off exit.
    int16_t MaterialAdjust[2]{};   // tempo, material balance, castling and development terms
    int16_t PositionalTotal[2]{};  // the weighted sum of the term groups
    int16_t PawnStructureScore[2]{};
    int16_t PassedPawnScore[2]{};
    int16_t MobilityScore[2]{};
    int16_t PieceScore[2]{};
    int16_t TacticsScore[2]{};
    int16_t KingSafetyScore[2]{};     // never above 0
    int16_t KingSafetyEstimate[2]{};  // cheap king danger, read only by the lazy exit
    uint8_t HangingPieceCount[2]{};   // own pieces (and important pawns) en prise or pinned
    uint8_t HangingPawnCount[2]{};    // own pawns attacked by more pieces than defend them
    uint8_t QueenThreatened[2]{};
    uint8_t KingThreatCount[2]{};
    uint8_t PasserDangerCount[2]{};  // advanced enemy passed pawns that threaten to promote
    uint8_t DarkSquarePawnCount[2]{};
    int8_t LeftmostPawnFile[2] = {-1, -1};  // -1 when the colour has no pawn
    int8_t RightmostPawnFile[2] = {-1, -1};

    // The colour to move of the current evaluation.
    uint8_t EvalSide = 0;

    // How the last evaluation found its score (ExitKnowledgeOff ...).
    uint8_t EvalExit = ExitKnowledgeOff;

    // What the passed pawns tell the late endgame: the front square of the last (highest-file)
    // passed pawn valued, and for pure pawn endings the fewest moves an unstoppable passer needs
    // to promote (20: none) and its promotion square.
    int8_t LastPassedSquare[2]{};
    int8_t PromotionDistance[2] = {20, 20};
    int8_t PromotionSquare[2]{};

    // Per colour and file, the PawnFlag bits of the front pawn.
    uint16_t PawnFileFlags[2][8]{};
    uint8_t PassedPawnFlags = 0;  // bit 0: white has a passed pawn, bit 1: black has one

    // Attack words per colour and square (AttackKing ...).
    uint16_t AttackMap[2][64]{};
    // Per-square records of pieces, meaningful only on occupied squares.
    int16_t PinInfo[64]{};  // 1..6 kind pinned to; >= 256 x-ray: square * 256 + slider
    // Highest kind of an enemy slider aiming through its own piece.
    int16_t DiscoveredThreat[64]{};
    uint16_t XrayDefence[64]{};  // attack word of own sliders defending through a battery

    // King zones: the squares next to each king, entries 1..KingZoneSize.
    int8_t KingZone[2][9]{};
    int8_t KingZoneSize[2]{};

    // Pawn-shelter indexes per colour, 0 for a perfect shelter; kept in the pawn cache.
    uint8_t KingsideShelter[2]{};
    uint8_t QueensideShelter[2]{};

    // What the piece evaluators collect for king safety, indexed by the colour they concern.
    uint8_t KingAttackUnits[2]{};  // units collected against this colour's king
    uint8_t SafeKnightCheck[2]{};  // an enemy knight can check this king from a safe square
    uint8_t LightBishop[2]{};      // the colour has a bishop on a light square
    uint8_t DarkBishop[2]{};       // ... on a dark square
    int8_t QueenBishopBattery[2] = {-1, -1};  // square of a bishop on its queen's diagonal, -1 none
    uint8_t FileBattery[2]{};        // two rooks, or a rook in front of the queen, on a file
    uint8_t QueenLeadsBattery[2]{};  // the queen in front of a rook on a file
    uint8_t HeavyOnSeventh[2]{};     // rooks and queens on the seventh rank
    int8_t RookFile[2] = {-1, -1};   // file of the first rook evaluated, -1 none

    // Safe moves of the piece on each square, written by its evaluator for the piece-safety test.
    uint8_t SafeSquares[64]{};

    // The static evaluation (evaluate.cpp). Scores the position for side to move in
    // centipawns. alpha and beta are the caller's window, read only by the lazy exits and the
    // cache's threat rule. Sets MaterialAtPly[Ply] and ThreatCode.
    int Evaluate(int side, int kind, int alpha, int beta);
    // 31 when a piece of side worth more than gap (rounded up past 300) can be won, or the
    // enemy queen reaches a weak square next to side's king; else 0.
    int ThreatCheck(int side, int gap) const;
    // What owner's passed pawn on file may still be worth, by the rank of its front pawn: the
    // lazy exits widen their margin by it.
    int PasserLazyValue(int owner, int file) const;
    // Writes score and threat into the score-cache entry the current evaluation probed.
    void StoreScore(int score, int threat);
    // The modern profile's evaluation of the position for side to move (eval/modern), which
    // Evaluate answers with when ModernProfile is set and knowledge is on.
    int EvaluateModern(int side);

    // Clearing of the caches (caches.cpp).
    void ClearScoreTable();
    void ClearPawnTable();

    // Attack maps, king zones, pins, x-rays (attackmap.cpp). BuildKingZones clears both attack
    // maps and the per-square piece records of the occupied squares, then marks the king attacks
    // and fills the king zones; BuildAttackMap adds the attacks of side's knights, bishops,
    // rooks and queens and records pins, discovered threats and x-ray defences.
    void BuildKingZones();
    void BuildAttackMap(int side);
    // The most advanced pawn of side on file (for white the highest rank). Asked only for files
    // that hold a pawn of side; with none the answer is the first-rank square of the file.
    int FrontPawnSquare(int side, int file) const;
    int FrontPawnRank(int side, int file) const;

    // Pawn structure (pawns.cpp). The static layer with the pawn cache: sets PawnStructureScore
    // of both colours, the per-file flags, PassedPawnFlags, the extreme pawn files and the
    // king-shelter indexes.
    void EvaluatePawnStructure();
    // The pawn-cache entry's second word: a hash of where the pawns of both colours stand.
    uint32_t PawnPlacementCheck() const;
    // The uncached static pass for one colour: classifies its front pawns into PawnFileFlags,
    // sets its PassedPawnFlags bit, its extreme pawn files and its shelter indexes; returns its
    // score.
    int PawnStructurePass(int side);
    // The per-pawn terms of a full evaluation, and of a late endgame with pieces; both need the
    // attack maps.
    void EvaluatePawnTerms(int side);
    void EvaluateEndgamePawnTerms(int side);

    // Passed pawns (passers.cpp). Fills PassedPawnScore of the colours that PassedPawnFlags
    // names, weighted, with the outside passer bonus; raises HangingPieceCount and
    // PasserDangerCount. Needs the attack maps.
    void EvaluatePassedPawns();
    // The variant for endings with kings and pawns only: no weight, and it records
    // PromotionDistance and PromotionSquare for the pawn races.
    void EvaluateEndgamePassedPawns();
    // 1 when the enemy king catches colour's passed pawn on sq by the rule of the square, 0
    // when the pawn outruns it; the side to move is EvalSide.
    int PasserCaught(int sq, int colour) const;

    // Piece placement, mobility and piece safety (pieces.cpp). EvaluatePieces scores side's
    // knights, bishops, rooks and queens, from the last piece-list entry down, into PieceScore,
    // MobilityScore and TacticsScore; needs the attack maps.
    void EvaluatePieces(int side);
    // The evaluators of the piece on sq, by its kind: its placement score for PieceScore. They
    // also add to MobilityScore, TacticsScore and HangingPieceCount, write SafeSquares[sq] and
    // collect the king-safety values.
    int KnightEval(int sq);
    int BishopEval(int sq);
    int RookEval(int sq);
    int QueenEval(int sq);
    // Penalty for the piece on sq being pinned, or x-rayed to a piece behind it that is not
    // held.
    int PinPenalty(int sq);
    // Attacked, undefended and pinned piece on sq of the given kind; a score for TacticsScore.
    // Reads SafeSquares[sq], which the piece's evaluator has just written.
    int PieceSafety(int sq, int kind);

    // King safety (kingsafety.cpp). The pawn-shelter indexes of side from its pawns alone;
    // called by the static pawn pass.
    void ComputeShelter(int side);
    // The king safety of side (the caller clamps it to at most 0); raises KingThreatCount.
    int KingSafety(int side);
    // Adds the cheap king-danger estimate to KingSafetyEstimate of both colours.
    void EstimateKingSafety();

    // The late endgame (endgame.cpp), entered from Evaluate after its cache probe missed, with
    // Evaluate's arguments; stores its score into the probed cache entry unless it recognises
    // a draw that must not be cached.
    int EvaluateLateEndgame(int side, int kind, int alpha, int beta);
    // King and pawns on one file against the bare king: the value for colour c with p its most
    // advanced pawn; 0 when the defender holds the draw. Reads EvalSide as the side to move.
    int EvaluateKingPawnKing(int c, int p) const;

    // Late endgames with pieces and pawns (endgame_pieces.cpp), with Evaluate's arguments.
    // Entered with PositionalTotal holding the material adjustments, the root-side term and the
    // static pawn structure; returns the score for side and stores it with its threat code,
    // unless its lazy exit answers first (EvalExit tells).
    int EvaluatePieceEnding(int side, int kind, int alpha, int beta);
    // The score for side from PositionalTotal as it stands, after the rules for particular
    // endings (a lone minor against pawns, bishop and pawns against pawns, rook endings, rook
    // against a pawnless minor, bishops of opposite colours); a recognised draw sets both
    // totals to 0. Needs the attack maps and the pawn flags.
    int PieceEndingScore(int side);
    // The late-endgame scores of the piece of colour Us on sq; each writes SafeSquares[sq] for
    // the piece-safety test. They need the attack maps, the pawn flags and DarkSquarePawnCount.
    template <int Us>
    int EndgameKnightEval(int sq);
    template <int Us>
    int EndgameBishopEval(int sq);
    template <int Us>
    int EndgameRookEval(int sq);
    // The rook-ending terms for strong (more material, black when equal) against weak, each
    // with one rook and nothing else but pawns; adds to PositionalTotal of both colours.
    void EvaluateRookEnding(int strong, int weak, int strongKing, int weakKing);

  private:
    struct Ending;

    // A piece of colour and kind on sq (pieces.cpp, kingsafety.cpp, passers.cpp).
    bool PieceOn(int sq, int colour, int kind) const {
        return pos.Board[sq] == kind && pos.SquareColor[sq] == colour;
    }
    // The squares a piece reaches and what it finds there (reach.h, for the piece terms of
    // every phase).
    template <typename Visit>
    void ForEachReach(int kind, int sq, Visit visit) const;
    template <int Us>
    TargetClass Classify(int t, int safeKind) const;

    // evaluate.cpp
    void ResetWorkspace(int side);
    bool HasQueenNow(int side) const;
    void MaterialAdvantageTerms();
    void RootSideTerms();
    void ImbalanceTerms();
    int PawnHolePenalty(int second, int third) const;
    template <int Us>
    void CastlingReadiness();
    template <int Us>
    void Development();
    void ComputeMaterialAdjust();
    uint8_t BuildKeyByte(int side) const;
    bool FileHasPasser(int owner, int file) const;
    int ThreatCodeAndPenalty(int side, int kind);
    int EvaluateMiddlegame(int side, int kind, int alpha, int beta, int balance);

    // attackmap.cpp
    void ClearRecords(int side);
    bool StopsAt(int side, int kind, int origin, int sq) const;
    void RecordBehind(int side, int kind, uint16_t kindBit, int blocker, int sq);
    void SliderAttacks(int side, int kind, int origin);

    // pawns.cpp
    bool PawnOf(int side, int sq) const;
    template <int Us>
    bool FileSupported(int file, int lastRank) const;
    template <int Us>
    int BackwardTest(int stop, int penalty, uint16_t& flags);
    template <int Us>
    bool CanComeUp(int file, int rank) const;
    template <int Us>
    int StructurePass();
    template <int Us>
    int WingMajority(int outer, int inner, int third) const;
    void FindExtremePawnFiles();
    template <int Us, bool Endgame>
    void PawnTerms();

    // passers.cpp
    bool HasPasser(int side) const;
    bool FilePassed(int side, int file) const;
    template <int Us>
    void NoteExtremeFile(int file);
    template <int Us, typename Visit>
    void ForEachPasser(Visit&& visit);
    bool PassedBeside(int side, int file) const;
    template <int Us>
    bool BehindOnFile(int side, int kind, int ps) const;
    template <int Us>
    int Caught(int sq) const;
    template <int Us>
    int OwnKingDistance(int ps, int stop) const;
    template <int Us>
    bool PathFree(int stop, int promotion, int rookBehind) const;
    template <int Us>
    int PasserSurroundings(int ps, int rank, int base);
    template <int Us>
    int Passers();
    template <int Us>
    int EndgamePassers();
    template <int Us>
    bool OutsidePasser() const;
    bool BothHaveTwoPawns() const;
    template <int Us>
    int OutsideBonus() const;
    template <int Us>
    int EndgameOutsideBonus() const;
    template <bool PawnEndgame>
    void ScorePassers();

    // pieces.cpp
    void AddMinorMobility(int side, int activity);
    void AddKingFileUnits(int enemy, int file);
    template <int Us>
    int PinPenaltyOf(int sq);
    template <int Us>
    int KnightEvalOf(int sq);
    template <int Us>
    int BishopEvalOf(int sq);
    template <int Us>
    int RookEvalOf(int sq);
    template <int Us>
    int QueenEvalOf(int sq);
    template <int Us>
    int PieceSafetyOf(int sq, int kind);
    template <int Us>
    void EvaluatePiecesOf();

    // kingsafety.cpp
    bool PawnOn(int sq) const;
    template <int Us>
    int ShelterOfFile(int file) const;
    template <int Us>
    void ComputeShelterOf();
    template <int Us>
    bool EnemyBishopOnShadeOf(int sq) const;
    template <int Us>
    bool OwnBishopCovers(int sq) const;
    template <int Us>
    int StormOnFile(int file, int openFileValue) const;
    template <int Us>
    int KingsideShelterIndex(int king, int& score) const;
    template <int Us>
    int QueensideShelterIndex(int king, int& score) const;
    template <int Us>
    int CentreShelterIndex() const;
    template <int Us>
    int KingSafetyOf();
    template <int Us>
    void EstimateKingSafetyOf();

    // endgame.cpp
    int StrongerColor() const;
    int KingSquare(int c) const;
    int PieceSquareOf(int c, int kind) const;
    bool PawnlessDraw() const;
    void EvaluatePawnless(int side);
    int PawnlessEnding(int side);
    void KingsOutsidePawns();
    void PawnRace(int side);
    template <int Us>
    void PawnKingDistances();
    void PawnMajorityTerms();
    void SinglePawnKingDistances(int side);
    template <int Us>
    int KingPawnKing(int pawn) const;
    int SingleSidePawns(int side);
    int PawnEnding(int side);

    // endgame_pieces.cpp
    template <typename Done>
    int WidenByPassers(int owner, int margin, Done done) const;
    bool LazyExit(int side, int kind, int alpha, int beta, int& lazyScore);
    void DeficitPenalty();
    template <int Us>
    void PieceTerms();
    template <int Us>
    void KingFreedom();
    int EndgameThreatCode(int side, int kind, int balance);
    int OnlyPiece(int colour) const;
    int LeadPawn(int colour) const;
    bool PawnsOnOneFile(int colour) const;
    void BishopAgainstPawns(Ending& e);
    void RookAgainstMinor(Ending& e);
    void OppositeBishops(Ending& e);
    template <int Us>
    int SafeMoves(int kind, int sq, int safeKind);
};

}  // namespace tarvix
