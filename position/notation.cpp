// Moves as text: coordinate notation for the protocol and short spellings with German piece
// letters, and playing a move named by any of them.
#include "position/position.h"

#include <cstring>

namespace tarvix {

namespace {

constexpr char FileLetters[] = "abcdefgh";
constexpr char RankDigits[] = "12345678";
// Indexed by piece kind, as is PromotionLetters; the leading blank stands for NoPiece, so a knight
// (2) gives S and a queen (5) gives D.
constexpr char GermanLetters[] = " BSLTDK";
constexpr char PromotionLetters[] = " pnbrqk";

// No bounds are checked: each text has six bytes in MoveText, which the longest spelling, five
// characters and the NUL, fills exactly.
void Write(char* out, std::initializer_list<char> chars) {
    for (char c : chars)
        *out++ = c;
    *out = '\0';
}

}  // namespace

// The moving piece is read from Board[from], so call this before the move is made.
void Position::FormatMove(int from, int to, int flags) {
    if (from == to) {
        MoveText[MoveTextShort] = MoveText[MoveTextShortRank] = MoveText[MoveTextShortFile] = '\0';
        return;
    }
    const char fromFile = FileLetters[FileOf(from)], fromRank = RankDigits[RankOf(from)];
    const char toFile = FileLetters[FileOf(to)], toRank = RankDigits[RankOf(to)];
    const bool promotion = (flags & MoveFlagPromotion) != 0;

    // The low three bits of the flags are the promoted kind: 13 & 7 = 5 picks q, giving e7e8q.
    if (promotion)
        Write(MoveText + MoveTextCoordinate,
              {fromFile, fromRank, toFile, toRank, PromotionLetters[flags & 7]});
    else
        Write(MoveText + MoveTextCoordinate, {fromFile, fromRank, toFile, toRank});

    // A push is spelled e4, a capture ed or ed5. The promoted kind is not part of the short texts,
    // so e8 fits all four promotions, and ApplyMoveText takes the queen because AddMove pushes it
    // first.
    if (Board[from] == Pawn || promotion) {
        if (fromFile == toFile) {
            Write(MoveText + MoveTextShort, {toFile, toRank});
            Write(MoveText + MoveTextShortRank, {toFile, toRank});
        } else {
            Write(MoveText + MoveTextShort, {fromFile, toFile});
            Write(MoveText + MoveTextShortRank, {fromFile, toFile, toRank});
        }
        Write(MoveText + MoveTextShortFile, {});
    } else {
        const char letter = GermanLetters[Board[from]];
        // The three spellings of g1f3 are Sf3, S1f3 and Sgf3; captures and checks get no mark.
        Write(MoveText + MoveTextShort, {letter, toFile, toRank});
        Write(MoveText + MoveTextShortRank, {letter, fromRank, toFile, toRank});
        Write(MoveText + MoveTextShortFile, {letter, fromFile, toFile, toRank});
    }

    // Replaces the king spellings just written, while the coordinate text, such as e1g1, stays
    // valid. The copied lengths include the NUL.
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

int Position::ApplyMoveText(const char* text) {
    if (text[0] == '\0')
        return 0;  // an empty text would equal the empty spelling of every pawn move
    // Refuses from 2048 - 128 = 1920 recorded moves on.
    if (GameMoveCount >= GameRecordSize - GameRecordSearchRoom)
        return 0;  // the game record keeps room for a search from here
    // Generation at ply 2 starts at PlyMoveStart[2], so zeroing it writes the list from the bottom
    // of the stack. This overwrites moves stored there, so it must not run in the middle of a
    // search.
    for (int i = 0; i <= 3; ++i)
        PlyMoveStart[i] = 0;
    Ply = 2;
    GenerateMoves(SideToMove, NoOrderHints);
    Ply = 1;

    const MoveEntry* candidate = nullptr;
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

    // The candidate points into MoveStack; the copy gives Make and Unmake the same entry whatever
    // happens to the stack.
    const MoveEntry move = *candidate;
    Make(SideToMove, move);
    // SideToMove has not been switched yet, so this tests the king of the side that just moved.
    if (InCheck(SideToMove)) {
        Unmake(SideToMove, move);
        return 0;  // the first matching move is the only one tried
    }
    return 1;
}

}  // namespace tarvix
