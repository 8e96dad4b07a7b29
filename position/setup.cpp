// New game, set-up from FEN fields and the rebuilding of the derived position arrays.
#include "position/setup.h"

#include <cstring>

#include "position/hashkeys.h"
#include "position/position.h"

namespace tarvix {

namespace {

// Brings a position into being, either from the fixed start arrangement or from a text of FEN
// fields. The text is parsed into local arrays first, and the position's own squares are
// overwritten only once parsing has succeeded. Both routes end in RebuildPositionState, which
// derives the lists, counts, square sets, material sums and keys from Board and SquareColor. The
// piece values have to be filled in before that, because the material sums are taken from them.
constexpr char SetupPrefix[] = "setboard ";
// The terminating zero is left out: the array has 10 bytes, so 9 characters are compared and the
// fields begin at offset 9.
constexpr int SetupPrefixLength = sizeof(SetupPrefix) - 1;
constexpr int MaxMenPerSide = 16;
// Room for any placement field a set-up text can hold.
constexpr int SetupFieldSize = 16384;

// At the end of the text the returned pointer stays on the terminator, so further calls yield
// empty fields; SetupPosition recognises missing fields by that.
const char* NextField(const char* text, char* field, int size) {
    while (*text == ' ')
        ++text;
    int n = 0;
    while (*text != '\0' && *text != ' ') {
        // An overlong field is cut, yet the text is still skipped to the field's end, so its tail
        // is not taken for the next field.
        if (n < size - 1)
            field[n++] = *text;
        ++text;
    }
    field[n] = '\0';
    return text;
}

// The kind is the letter's place in the string plus one, so p gives 1 and k gives 6. Setting bit
// 0x20 folds capitals onto small letters: 'N' (0x4E) becomes 'n' (0x6E) and gives 2.
int PieceKind(char c) {
    const char* letters = "pnbrqk";
    const char* hit = std::strchr(letters, c | 0x20);
    return c != '\0' && hit != nullptr ? static_cast<int>(hit - letters) + 1 : NoPiece;
}

// Reads the placement into board and colours; returns nullptr or the reason for rejecting it.
const char* ParsePlacement(const char* placement, uint8_t* board, uint8_t* colours) {
    // Digits in the placement only advance the file, so the squares they skip must be marked empty
    // beforehand.
    for (int sq = 0; sq < 64; ++sq) {
        board[sq] = NoPiece;
        colours[sq] = NoColor;
    }
    // FEN lists the eighth rank first, hence rank runs down from 7 while file runs up.
    int rank = 7, file = 0;
    for (const char* p = placement; *p != '\0'; ++p) {
        char c = *p;
        if (c == '/') {
            if (file != 8)
                return "a rank does not cover eight squares";
            if (--rank < 0)
                return "more than eight ranks";
            file = 0;
        } else if (c >= '1' && c <= '8') {
            file += c - '0';
            if (file > 8)
                return "a rank does not cover eight squares";
        } else if (int kind = PieceKind(c); kind != NoPiece) {
            // A ninth man on a rank is refused before file 8 could be turned into a square.
            if (file > 7)
                return "a rank does not cover eight squares";
            int sq = MakeSquare(file++, rank);
            board[sq] = static_cast<uint8_t>(kind);
            colours[sq] = c >= 'a' ? Black : White;
        }
        // any other character is passed over
    }
    // The last rank has no slash behind it, so its width is tested here. "8/8" ends with rank 6
    // and is reported as too few ranks.
    if (rank != 0 || file != 8)
        return rank > 0 ? "fewer than eight ranks" : "a rank does not cover eight squares";

    int kings[2] = {0, 0}, men[2] = {0, 0};
    for (int sq = 0; sq < 64; ++sq) {
        if (colours[sq] == NoColor)
            continue;
        men[colours[sq]] += 1;
        if (board[sq] == King)
            kings[colours[sq]] += 1;
        if (board[sq] == Pawn && (RankOf(sq) == 0 || RankOf(sq) == 7))
            return "a pawn on the first or eighth rank";
    }
    if (kings[White] != 1 || kings[Black] != 1)
        return "each side needs exactly one king";
    if (men[White] > MaxMenPerSide || men[Black] > MaxMenPerSide)
        return "more than sixteen men of one side";
    return nullptr;
}

// The en-passant square of the field, or -1 when it names none or no pawn can have just
// passed it: the target must be empty, on the rank behind an enemy pawn that stands in front.
int8_t ParseEpSquare(const char* field, int side, const uint8_t* board, const uint8_t* colours) {
    // "-" fails on its first character, and a lone letter fails on the terminator behind it.
    if (field[0] < 'a' || field[0] > 'h' || field[1] < '1' || field[1] > '8')
        return -1;
    int sq = (field[1] - '1') * 8 + (field[0] - 'a');
    int passer = side ^ 1;
    // With White to move, "e6" gives square 5 * 8 + 4 = 44 on rank index 5, and the black pawn
    // must stand on 36, which is e5.
    int expectedRank = side == White ? 5 : 2;
    int pawnSquare = side == White ? sq - 8 : sq + 8;
    // The rank test must come before pawnSquare is used as an index: "a1" with White to move would
    // give -8.
    if (RankOf(sq) != expectedRank || colours[sq] != NoColor)
        return -1;
    if (board[pawnSquare] != Pawn || colours[pawnSquare] != passer)
        return -1;
    return static_cast<int8_t>(sq);
}

}  // namespace

// Material and PieceMaterial are sums of PieceValue taken when a position is rebuilt. After
// switching the set, a position has to be rebuilt, or IsConsistent will compare old sums with new
// values. Kings count 0 in both sets.
void FillPieceValues(bool simplifiedValues) {
    const int16_t values[7] = {0, PawnValue, KnightValue, BishopValue, RookValue, QueenValue, 0};
    const int16_t simplified[7] = {0, 100, 330, 330, 490, 1000, 0};
    std::memcpy(PieceValue, simplifiedValues ? simplified : values, sizeof(PieceValue));
    // Bishops get the knight's value here, so the two kinds rank equally in OrderValue, whichever
    // set PieceValue holds.
    const int16_t order[7] = {0, PawnValue, KnightValue, KnightValue, RookValue, QueenValue, 0};
    std::memcpy(OrderValue, order, sizeof(OrderValue));
}

// Copies the next blank-separated field of text into field (at most size - 1 characters) and
// returns the text behind it; an absent field comes back empty.
void Position::SetStartPosition() {
    for (auto& count : SquareMoveCount)
        count = 0;
    std::memcpy(Board, StartBoard, sizeof(Board));
    std::memcpy(SquareColor, StartColor, sizeof(SquareColor));
    SideToMove = White;
    EpSquare = 0;
    RebuildPositionState();
}

// Resets the game and search counters before placing the men. GameMoveCount and LastIrreversible
// start out equal, so the distance DrawByRule measures between them begins at zero.
void Position::NewGame() {
    Ply = 1;
    PlyMoveStart[0] = PlyMoveStart[1] = 0;
    MoveStackTop = 0;
    EpSquare = 0;
    GameMoveCount = 0;
    LastIrreversible = 0;
    CastleDone[White] = CastleDone[Black] = 0;
    SideToMove = White;
    for (auto& entry : MoveStack)
        entry = MoveEntry{0, 0, 0, 0};
    SetStartPosition();
}

// Returns 1 when the text was accepted and 0 otherwise. A text rejected during parsing leaves the
// position untouched; one rejected by the later check test has already been installed and is
// rolled back.
int Position::SetupPosition(const char* setupText, const char** reason) {
    const char* why = nullptr;
    char placement[SetupFieldSize], side[8], castling[8], ep[8];
    uint8_t board[64], colours[64];
    int sideToMove = White;

    if (std::strncmp(setupText, SetupPrefix, SetupPrefixLength) != 0) {
        why = "not a set-up text";
    } else {
        const char* p = setupText + SetupPrefixLength;
        p = NextField(p, placement, sizeof(placement));
        p = NextField(p, side, sizeof(side));
        p = NextField(p, castling, sizeof(castling));
        NextField(p, ep, sizeof(ep));
        // Four fields are required, with "-" standing for an empty castling or en-passant field.
        // Whatever follows the fourth is not read.
        if (placement[0] == '\0' || side[0] == '\0' || castling[0] == '\0' || ep[0] == '\0')
            why = "missing FEN fields";
        else if (std::strcmp(side, "w") != 0 && std::strcmp(side, "b") != 0)
            why = "the side to move is neither w nor b";
        else
            why = ParsePlacement(placement, board, colours);
        sideToMove = side[0] == 'b' ? Black : White;
    }

    if (why == nullptr) {
        // Only the primary data is saved; the derived arrays are recomputed from it if the old
        // position has to come back.
        uint8_t savedBoard[64], savedColours[64];
        int16_t savedCounts[64];
        std::memcpy(savedBoard, Board, sizeof(Board));
        std::memcpy(savedColours, SquareColor, sizeof(SquareColor));
        std::memcpy(savedCounts, SquareMoveCount, sizeof(SquareMoveCount));
        const uint8_t savedSide = SideToMove;
        const int8_t savedEp = EpSquare;

        std::memcpy(Board, board, sizeof(Board));
        std::memcpy(SquareColor, colours, sizeof(SquareColor));
        SideToMove = static_cast<uint8_t>(sideToMove);
        // A nonzero count on a corner marks its castling right as lost. All four start that way
        // and each letter clears one, so "Kq" leaves H1 and A8 at 0 and A1 and H8 at 1.
        for (int corner : {A1, H1, A8, H8})
            SquareMoveCount[corner] = 1;
        for (const char* c = castling; *c != '\0'; ++c) {
            switch (*c) {
            case 'K':
                SquareMoveCount[H1] = 0;
                break;
            case 'Q':
                SquareMoveCount[A1] = 0;
                break;
            case 'k':
                SquareMoveCount[H8] = 0;
                break;
            case 'q':
                SquareMoveCount[A8] = 0;
                break;
            default:
                break;
            }
        }
        EpSquare = ParseEpSquare(ep, sideToMove, board, colours);
        RebuildPositionState();

        // InCheck works on the position itself, so the new one must be installed and rebuilt
        // before the question can be asked.
        if (InCheck(sideToMove ^ 1)) {
            why = "the side not to move is in check";
            std::memcpy(Board, savedBoard, sizeof(Board));
            std::memcpy(SquareColor, savedColours, sizeof(SquareColor));
            std::memcpy(SquareMoveCount, savedCounts, sizeof(SquareMoveCount));
            SideToMove = savedSide;
            EpSquare = savedEp;
            RebuildPositionState();
        }
    }
    // The caller may pass null for reason; otherwise it receives null on success or a string
    // literal it must not free.
    if (reason != nullptr)
        *reason = why;
    return why == nullptr ? 1 : 0;
}

// Everything accumulated below is zeroed first, so calling this again on the same squares gives
// the same result. Men are numbered in ascending square order.
void Position::RebuildPositionState() {
    std::memset(PawnFileCount, 0, sizeof(PawnFileCount));
    std::memset(PawnFileRankSum, 0, sizeof(PawnFileRankSum));
    std::memset(Material, 0, sizeof(Material));
    std::memset(PieceMaterial, 0, sizeof(PieceMaterial));
    std::memset(PieceLast, 0, sizeof(PieceLast));
    std::memset(PawnCount, 0, sizeof(PawnCount));
    std::memset(PawnAttackCount, 0, sizeof(PawnAttackCount));
    std::memset(PieceCount, 0, sizeof(PieceCount));
    std::memset(ColorSquares, 0, sizeof(ColorSquares));
    std::memset(KindSquares, 0, sizeof(KindSquares));
    PawnKey = PositionKey = PositionLock = 0;

    for (int sq = 0; sq < 64; ++sq) {
        int c = SquareColor[sq];
        if (c == NoColor)
            continue;
        int kind = Board[sq];
        ColorSquares[c] |= uint64_t{1} << sq;
        KindSquares[kind] |= uint64_t{1} << sq;
        Material[c] += PieceValue[kind];
        PieceCount[c][kind] += 1;
        if (kind == Pawn) {
            PawnFileCount[c][FileOf(sq)] += 1;
            // Rank indices count from 0, so white pawns on e2 and e4 give the e-file a count of 2
            // and a sum of 1 + 3 = 4.
            PawnFileRankSum[c][FileOf(sq)] += static_cast<int8_t>(RankOf(sq));
            PawnKey ^= HashKeys[c][Pawn - 1][sq][1];
            // Pawn slots start at 1, and PieceIndex and PawnList must point at each other.
            PieceIndex[sq] = ++PawnCount[c];
            PawnList[c][PawnCount[c]] = static_cast<int8_t>(sq);
            PawnAttackCount[c][PawnAttackRight[c][sq]] += 1;
            PawnAttackCount[c][PawnAttackLeft[c][sq]] += 1;
        } else {
            PieceMaterial[c] += PieceValue[kind];
            // Slot 0 is kept for the king and the other pieces count from 1. In the start position
            // White's a1 rook gets 1, the h1 rook 7, and PieceLast ends at 7.
            PieceIndex[sq] = kind == King ? 0 : ++PieceLast[c];
            PieceList[c][PieceIndex[sq]] = static_cast<int8_t>(sq);
        }
        PositionKey ^= HashKeys[c][kind - 1][sq][0];
        PositionLock ^= HashKeys[c][kind - 1][sq][1];
    }
}

}  // namespace tarvix
