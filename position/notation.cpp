// Moves as text: coordinate notation for the protocol and short spellings with German piece
// letters, and playing a move named by any of them.
#include "position/notation.h"

#include <cstring>

#include "position/attacks.h"
#include "position/makemove.h"
#include "position/movegen.h"
#include "position/position.h"
#include "search/search.h"

namespace tarvix {

// Gives each move four spellings in one shared buffer, and plays a move named by text by
// generating the side's moves, formatting them one after another and comparing. The formatter
// reads Board at the from square, so it has to run before the move is made. Each call writes over
// the texts of the call before, so a caller must use or copy them first; after a text has been
// looked up, the buffer holds the last candidate tried.
char MoveText[MoveTextSize];

namespace {

constexpr char FileLetters[] = "abcdefgh";
constexpr char RankDigits[] = "12345678";
// Indexed by piece kind, with a blank for NoPiece: 2 gives S for a knight, 5 gives D for a queen.
constexpr char GermanLetters[] = " BSLTDK";
constexpr char PromotionLetters[] = " pnbrqk";

// A slot is six bytes wide, so a spelling has at most five characters and its NUL; e7e8q fills one
// exactly. An empty list stores an empty text.
void Write(int offset, std::initializer_list<char> chars) {
    char* out = MoveText + offset;
    for (char c : chars)
        *out++ = c;
    *out = '\0';
}

}  // namespace

void FormatMove(int from, int to, int flags) {
    // Equal squares mean there is no move. The coordinate text keeps its previous content here.
    if (from == to) {
        MoveText[MoveTextShort] = MoveText[MoveTextShortRank] = MoveText[MoveTextShortFile] = '\0';
        return;
    }
    const char fromFile = FileLetters[FileOf(from)], fromRank = RankDigits[RankOf(from)];
    const char toFile = FileLetters[FileOf(to)], toRank = RankDigits[RankOf(to)];
    const bool promotion = (flags & MoveFlagPromotion) != 0;

    // The low three bits of the flags are the promoted kind: 8 | 5 for a queen gives index 5, the
    // letter q.
    if (promotion)
        Write(MoveTextCoordinate,
              {fromFile, fromRank, toFile, toRank, PromotionLetters[flags & 7]});
    else
        Write(MoveTextCoordinate, {fromFile, fromRank, toFile, toRank});

    // A push to e4 reads "e4" in both slots, a capture from e4 on d5 "ed" and "ed5". The promoted
    // kind does not appear, so all promotions on one square share these spellings.
    if (Board[from] == Pawn || promotion) {
        if (fromFile == toFile) {
            Write(MoveTextShort, {toFile, toRank});
            Write(MoveTextShortRank, {toFile, toRank});
        } else {
            Write(MoveTextShort, {fromFile, toFile});
            Write(MoveTextShortRank, {fromFile, toFile, toRank});
        }
        Write(MoveTextShortFile, {});
    } else {
        // A knight going from g1 to f3 gives "Sf3", "S1f3" and "Sgf3".
        const char letter = GermanLetters[Board[from]];
        Write(MoveTextShort, {letter, toFile, toRank});
        Write(MoveTextShortRank, {letter, fromRank, toFile, toRank});
        Write(MoveTextShortFile, {letter, fromFile, toFile, toRank});
    }

    // Replaces the king spellings written just above. A higher target square means the king side,
    // as e1 is 4 and g1 is 6. The copied sizes include the NUL.
    if (flags & MoveFlagCastle) {
        if (to > from) {
            std::memcpy(MoveText + MoveTextShort, "o-o", 4);
            std::memcpy(MoveText + MoveTextShortRank, "0-0", 4);
            std::memcpy(MoveText + MoveTextShortFile, "O-O", 4);
        } else {
            std::memcpy(MoveText + MoveTextShort, "o-o-o", 6);
            std::memcpy(MoveText + MoveTextShortRank, "0-0-0", 6);
            std::memcpy(MoveText + MoveTextShortFile, "O-O-O", 6);
        }
    }
}

int ApplyMoveText(const char* text) {
    if (text[0] == '\0')
        return 0;  // an empty text would equal the empty spelling of every pawn move
    if (GameMoveCount >= GameRecordSize - GameRecordSearchRoom)
        return 0;  // the game record keeps room for a search from here
    // The generator starts at PlyMoveStart[2] and leaves the end in PlyMoveStart[3], so clearing
    // these makes the list begin at entry 0 of the stack.
    for (int i = 0; i <= 3; ++i)
        PlyMoveStart[i] = 0;
    Ply = 2;
    GenerateMoves(SideToMove);
    Ply = 1;

    const MoveEntry* candidate = nullptr;
    // Stops at the first match, so when two moves share a short spelling the generation order
    // decides.
    for (int i = PlyMoveStart[2]; i < PlyMoveStart[3] && candidate == nullptr; ++i) {
        const MoveEntry& e = MoveStack[i];
        FormatMove(e.from, e.to, e.flags);
        for (int offset : {MoveTextCoordinate, MoveTextShort, MoveTextShortRank, MoveTextShortFile})
            if (std::strcmp(text, MoveText + offset) == 0) {
                candidate = &e;
                break;
            }
    }
    if (candidate == nullptr)
        return 0;

    const MoveEntry move = *candidate;
    Make(SideToMove, move);
    // Generated moves are only pseudo-legal, so a king left in check shows up only once the move
    // is on the board.
    if (InCheck(SideToMove)) {
        Unmake(SideToMove, move);
        return 0;  // the first matching move is the only one tried
    }
    // Counts up by one per played move and then stays put: 249 becomes 250, 250 becomes 251, and
    // 251 remains 251.
    TransAge = TransAge >= 250 ? 251 : static_cast<uint8_t>(TransAge + 1);
    return 1;
}

}  // namespace tarvix
