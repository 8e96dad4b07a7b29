// The position object: board arrays, piece lists, counters, keys, game record and move stack;
// the constant ray, distance and key tables all positions share.
#pragma once

#include <array>
#include <cstdint>

namespace tarvix {

using Score = int16_t;
using Key = uint32_t;
using Square = int8_t;

enum : uint8_t { White = 0, Black = 1, NoColor = 2 };
enum : uint8_t { NoPiece = 0, Pawn = 1, Knight = 2, Bishop = 3, Rook = 4, Queen = 5, King = 6 };

// clang-format off
enum : uint8_t {
    A1, B1, C1, D1, E1, F1, G1, H1,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A8, B8, C8, D8, E8, F8, G8, H8,
};
// clang-format on

constexpr int FileOf(int sq) {
    return sq & 7;
}
constexpr int RankOf(int sq) {
    return sq >> 3;
}
constexpr int MakeSquare(int file, int rank) {
    return rank * 8 + file;
}
constexpr int RelativeRank(int side, int sq) {
    return side == White ? RankOf(sq) : 7 - RankOf(sq);
}
// The squares from each square to the edge in each of eight directions (file and rank steps),
// nearest first, ended by -1.
struct RayStep {
    int8_t file;
    int8_t rank;
};
using RayLists = std::array<std::array<std::array<int8_t, 8>, 8>, 64>;
constexpr RayLists BuildRayLists(const RayStep (&steps)[8]) {
    RayLists t{};
    for (int sq = 0; sq < 64; ++sq)
        for (int d = 0; d < 8; ++d) {
            int n = 0;
            for (int file = FileOf(sq) + steps[d].file, rank = RankOf(sq) + steps[d].rank;
                 file >= 0 && file < 8 && rank >= 0 && rank < 8;
                 file += steps[d].file, rank += steps[d].rank)
                t[sq][d][n++] = static_cast<int8_t>(MakeSquare(file, rank));
            t[sq][d][n] = -1;
        }
    return t;
}

// Whether two squares share a rank, a file or a diagonal.
constexpr bool OnOneLine(int a, int b) {
    const int df = FileOf(a) - FileOf(b), dr = RankOf(a) - RankOf(b);
    return df == 0 || dr == 0 || df == dr || df == -dr;
}

// Move flags of a move-stack entry: exactly one kind, 0x80 added to a quiet move or capture.
enum : int32_t {
    MoveFlagPromotion = 0x08,  // 8 plus the promoted kind in the low three bits
    MoveFlagCastle = 0x10,
    MoveFlagEnPassant = 0x20,
    MoveFlagQuiet = 0x40,
    MoveFlagAdvance = 0x80,  // a pawn arriving on its sixth or seventh rank
    MoveFlagCheck = 0x100,   // root moves only; make and unmake ignore it
    MoveFlagCapture = 0x200,
};

constexpr int32_t PromotionFlag(int kind) {
    return MoveFlagPromotion | kind;
}

struct MoveEntry {
    uint8_t from;
    uint8_t to;
    int32_t score;
    int32_t flags;
};

constexpr int16_t Move16(int from, int to) {
    return static_cast<int16_t>(from << 6 | to);
}

struct GameRecordEntry {
    int16_t move;  // move16, 0 for a null move
    int32_t score;
    uint8_t capturedKind;
    uint8_t capturedColor;
    uint32_t flags;
    int16_t lastIrreversible;
    Key key;
    Key lock;
    Key pawnKey;
    int8_t epSquare;
};

// Capacities. The search never goes deeper than ply 49; the per-ply arrays have room beyond it.
constexpr int PlyArraySize = 64;
// A position has at most 218 legal moves; each ply's stretch gets room for that and more.
constexpr int MoveStackSize = PlyArraySize * 256;
// Room kept free at the top of the stack: a generator stops before a piece's moves could spill.
constexpr int MoveStackReserve = 64;
constexpr int GameRecordSize = 2048;
// Moves from the interface stop being played this close to the end of the game record, so that
// a search from the position reached still has room for all its plies and null moves.
constexpr int GameRecordSearchRoom = 128;

// The size of a processor cache line, by which objects that different threads write are kept
// apart.
constexpr int CacheLine = 64;

constexpr int RayRowCount = 8;
using RayTable = uint8_t[RayRowCount][64][64];

// What the move generators score moves with: the hash move, the killers of the ply and the
// mover's history counters (HistorySize entries, indexed by move16).
constexpr int HistorySize = 4096;
struct MoveOrderHints {
    int16_t hashMove;
    int16_t killer1;
    int16_t killer2;
    const int32_t* history;
};
// Hints that favour no move: for generation outside a search.
extern const MoveOrderHints NoOrderHints;

enum CastleMode { CastleCheck = 0, CastlePlay = 1, CastleTakeBack = 2 };

// Four NUL-terminated texts of the last formatted move.
constexpr int MoveTextSize = 24;
enum : int {
    MoveTextCoordinate = 0,
    MoveTextShort = 6,
    MoveTextShortRank = 12,
    MoveTextShortFile = 18,
};

struct PositionKeys {
    Key key;
    Key lock;
    Key pawnKey;
};

// A position with its game record and move stack: everything one search walks and changes.
struct Position {
    uint8_t Board[64];        // piece kind per square, 0 when empty
    uint8_t SquareColor[64];  // NoColor exactly when the square is empty
    uint8_t SideToMove = White;
    int8_t PieceList[2][64];  // entry 0 is always the king
    int8_t PieceLast[2];
    int8_t PawnList[2][64];  // entries 1..PawnCount
    int8_t PawnCount[2];
    int8_t PieceIndex[64];
    // The squares of each colour, and of each kind of both colours, kept with the board.
    uint64_t ColorSquares[2];
    uint64_t KindSquares[7];
    int8_t PieceCount[2][8];
    int16_t Material[2];
    int16_t PieceMaterial[2];
    int8_t PawnFileCount[2][8];
    int8_t PawnFileRankSum[2][8];
    int8_t PawnAttackCount[2][65];  // entry 64 is the sink for attacks off the board
    int16_t SquareMoveCount[64];
    int16_t CastleDone[2];
    int8_t EpSquare = -1;  // -1 or 0 when there is none
    Key PositionKey;
    Key PositionLock;
    Key PawnKey;
    int16_t GameMoveCount;
    int16_t LastIrreversible;
    GameRecordEntry GameRecord[GameRecordSize];
    int8_t Ply = 1;

    // Move storage: the moves generated at a ply are PlyMoveStart[Ply] up to PlyMoveStart[Ply + 1].
    MoveEntry MoveStack[MoveStackSize];
    int16_t PlyMoveStart[PlyArraySize];
    int MoveStackTop;

    // Make and unmake (makemove.cpp). Every array and the three keys are kept incrementally.
    void Make(int side, const MoveEntry& entry);
    void Unmake(int side, const MoveEntry& entry);
    // The side to move passes: a game-record entry with move 0 that counts as irreversible, so
    // no repetition is found across it. The keys do not change.
    void MakeNullMove();
    void UnmakeNullMove();
    bool Castle(int side, int kingFrom, int kingTo, CastleMode mode);
    // Plays move for side and keeps it when it leaves side's king safe; otherwise takes it back
    // and returns false.
    bool MakeLegal(int side, const MoveEntry& move);
    // The same for a side known not to be in check: a move of anything but the king, from a
    // square on no line through its king and not en passant, cannot expose the king, so it is
    // kept without the test.
    bool MakeLegalOutOfCheck(int side, const MoveEntry& move);

    // Move generation (movegen.cpp): each appends the side's moves at the current ply.
    void GenerateMoves(int side, const MoveOrderHints& hints);
    // captures, queen promotions, seventh-rank pushes, quiet checks
    void GenerateTactical(int side, const MoveOrderHints& hints);
    void GenerateCaptures(int side, const MoveOrderHints& hints);  // without the quiet checks
    bool CastleTest(int side, int kingFrom, int kingTo);

    // Attack tests (attacks.cpp).
    // 1 when a piece, pawn or king of by attacks sq (a piece on sq itself does not count);
    // reads the piece lists as well as the board.
    int SquareAttacked(int sq, int by) const;
    int AttackerCount(int sq, int by) const;
    int QueenOnLine(int sq, int by) const;
    // 1 when the piece on sq (just moved there) threatens something of target; balance is the
    // mover's Material minus the target's.
    int MoveThreat(int sq, int target, int balance, bool mateTest) const;
    int WinnableValue(int sq, int by) const;
    bool InCheck(int side) const { return SquareAttacked(PieceList[side][0], side ^ 1) != 0; }
    // After side's move, just made: whether it checks the other side. Only the moved piece or
    // a line it opened can give check, unless the move is a special one.
    bool GivesCheck(int side, const MoveEntry& move) const;
    // Before a quiet move of side, not in check: true when the geometry alone shows the move
    // legal and whether it gives check (into givesCheck); a move of anything but the king,
    // from a square on no line through either king, that neither castles nor promotes.
    bool QuietMoveSettled(int side, const MoveEntry& move, bool& givesCheck) const;

    // Keys from Board and SquareColor alone (hashkeys.cpp).
    PositionKeys ComputeKeys() const;

    // Set-up (setup.cpp). SetupPosition's text is "setboard " followed by the placement, side,
    // castling and en-passant fields; it returns 1 when set, and 0 when the text describes no
    // legal position, leaving the position as it was; on failure *reason (when given) names
    // what was wrong.
    void NewGame();
    void SetStartPosition();
    int SetupPosition(const char* setupText, const char** reason = nullptr);
    void RebuildPositionState();

    // Moves as text (notation.cpp): coordinate notation and the German short spellings of the
    // last move FormatMove was given.
    char MoveText[MoveTextSize];
    void FormatMove(int from, int to, int flags);
    // Plays the legal move of SideToMove that text names; returns 1, or 0 with nothing
    // changed. SideToMove is left for the caller to switch (notation.cpp).
    int ApplyMoveText(const char* text);

    // Leaves of the legal move tree of the side to move, depth plies deep, from Ply (perft.cpp).
    uint64_t Perft(int side, int depth);

    // The derived arrays and keys rebuilt and compared (validate.cpp).
    bool IsConsistent() const;

  private:
    void RemovePawn(int colour, int sq);
    void AppendPawn(int colour, int sq);
    void RemovePiece(int colour, int sq);
    void AppendPiece(int colour, int sq);
    void AddPawnAttacks(int colour, int sq, int delta);
    void PawnLeaves(int colour, int sq);
    void PawnEnters(int colour, int sq);
    void ShiftPiece(int side, int from, int to);

    int LastMoveTo() const;
    void Push(int& top, int from, int to, int32_t score, int32_t flags);
    void AddMove(int& top, int from, int to, int32_t flags, int opponent, int lastTo,
                 const MoveOrderHints& hints);
    template <typename OnEmpty, typename OnEnemy>
    void WalkPieces(int side, int& top, OnEmpty onEmpty, OnEnemy onEnemy) const;
    template <bool QuietChecks>
    void GenerateQuiescenceMoves(int side, const MoveOrderHints& hints);

    template <typename Visit>
    bool ForFirstPieces(int row, int sq, Visit visit) const;
    bool IsPiece(int sq, int colour, int kindA, int kindB) const;
    bool LineClear(int from, int to) const;
    // Whether side's piece of this kind on sq attacks the square king, across the board as it
    // stands (a king checks nothing).
    bool ChecksFrom(int side, int kind, int sq, int king) const;
};

// The engine's position, which the interface sets up and the search walks.
extern Position MainPosition;

// Piece values, shared by every position.
extern int16_t PawnValue, KnightValue, BishopValue, RookValue, QueenValue;
extern int16_t PieceValue[7];
extern int16_t OrderValue[7];

// Tables allocated by InitEngine and built once.
extern RayTable* RayNextSquare;
extern RayTable* RayNextDirection;
extern int16_t KingDistance[64][64];
extern int16_t TaxiDistance[64][64];

// Hash keys: [colour][kind - 1][square][0 key part, 1 lock part].
extern Key HashKeys[2][6][64][2];

// Fixed tables.
inline constexpr int8_t RayRow[2][8] = {{0, 1, 2, 3, 4, 5, 6, 0}, {0, 7, 2, 3, 4, 5, 6, 0}};
inline constexpr int8_t KingHome[2] = {E1, E8};

// clang-format off
inline constexpr uint8_t StartBoard[64] = {
    Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook,
    Pawn, Pawn,   Pawn,   Pawn,  Pawn, Pawn,   Pawn,   Pawn,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    Pawn, Pawn,   Pawn,   Pawn,  Pawn, Pawn,   Pawn,   Pawn,
    Rook, Knight, Bishop, Queen, King, Bishop, Knight, Rook,
};
inline constexpr uint8_t StartColor[64] = {
    0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0,
    2, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2,
    2, 2, 2, 2, 2, 2, 2, 2,
    1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1,
};
// clang-format on

// 1 for dark squares (a1 is dark).
inline constexpr std::array<uint8_t, 64> SquareShade = [] {
    std::array<uint8_t, 64> t{};
    for (int sq = 0; sq < 64; ++sq)
        t[sq] = ((FileOf(sq) + RankOf(sq)) & 1) == 0 ? 1 : 0;
    return t;
}();

using SideSquareTable = std::array<std::array<int8_t, 64>, 2>;

// The square a pawn of a side attacks to its own right (Right) or left, 64 where there is none;
// only pawns on ranks 2 to 7 have entries.
constexpr SideSquareTable BuildPawnAttacks(bool right) {
    SideSquareTable t{};
    for (int sq = 0; sq < 64; ++sq) {
        bool inner = RankOf(sq) >= 1 && RankOf(sq) <= 6;
        bool whiteOk = right ? FileOf(sq) < 7 : FileOf(sq) > 0;
        bool blackOk = right ? FileOf(sq) > 0 : FileOf(sq) < 7;
        t[White][sq] = inner && whiteOk ? static_cast<int8_t>(sq + (right ? 9 : 7)) : 64;
        t[Black][sq] = inner && blackOk ? static_cast<int8_t>(sq - (right ? 9 : 7)) : 64;
    }
    return t;
}
inline constexpr SideSquareTable PawnAttackRight = BuildPawnAttacks(true);
inline constexpr SideSquareTable PawnAttackLeft = BuildPawnAttacks(false);

// For an en-passant target, the square of a capturer on the lower (Minus) or higher file. Where
// there is none the entry is the target itself, which is empty, so the colour test fails there.
constexpr std::array<int8_t, 64> BuildEpCapturers(int fileStep) {
    std::array<int8_t, 64> t{};
    for (int sq = 0; sq < 64; ++sq) {
        t[sq] = static_cast<int8_t>(sq);
        int file = FileOf(sq) + fileStep;
        if (file < 0 || file > 7)
            continue;
        if (RankOf(sq) == 2)
            t[sq] = static_cast<int8_t>(sq + 8 + fileStep);
        if (RankOf(sq) == 5)
            t[sq] = static_cast<int8_t>(sq - 8 + fileStep);
    }
    return t;
}
inline constexpr std::array<int8_t, 64> EpCapturerFileMinus = BuildEpCapturers(-1);
inline constexpr std::array<int8_t, 64> EpCapturerFilePlus = BuildEpCapturers(1);

}  // namespace tarvix
