// PGN games and SAN moves.
#include "tools/pgn.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "tools/legalmoves.h"

namespace tarvix {

namespace {

// Cuts PGN text into games of SAN strings, and translates between such strings and the engine's
// moves. PgnReader only splits text: it moves pos_ forward and checks no move against a board.
// FindSanMove and SanText work on MainPosition and rely on LegalMoves, so the caller has to play
// each move found before asking for the next. Check and annotation marks reach FindSanMove still
// attached to the move and are stripped there.
bool IsResultToken(const std::string& token) {
    return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

// Only capitals name pieces, which keeps the bishop "B" apart from the file "b". The 0 for other
// characters tells callers that the text starts with a pawn move.
int PieceOfLetter(char c) {
    switch (c) {
    case 'N':
        return Knight;
    case 'B':
        return Bishop;
    case 'R':
        return Rook;
    case 'Q':
        return Queen;
    case 'K':
        return King;
    default:
        return 0;
    }
}

// The cast matters because isspace is undefined for negative values, which bytes above 127 have
// where char is signed.
bool EndsToken(char c) {
    return std::isspace(static_cast<unsigned char>(c)) || std::strchr("{}();[", c) != nullptr;
}

}  // namespace

void PgnReader::SkipSpace() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
        ++pos_;
}

void PgnReader::SkipLine() {
    while (pos_ < text_.size() && text_[pos_] != '\n')
        ++pos_;
}

// [Name "value"], the value with \" and \\ escapes. False when the tag is not closed on its line.
bool PgnReader::ReadTag(PgnGame& game) {
    ++pos_;
    std::string name, value;
    while (pos_ < text_.size()
           && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_'))
        name += text_[pos_++];
    // Past spaces and tabs the next character must be c; otherwise the line is given up.
    auto expect = [this](char c) {
        // A newline is not skipped here, so a tag can not run on into the next line and swallow
        // it.
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
            ++pos_;
        if (pos_ >= text_.size() || text_[pos_] != c) {
            SkipLine();
            return false;
        }
        ++pos_;
        return true;
    };
    if (!expect('"'))
        return false;
    // Stopping at the newline makes an unclosed value fail at the next expect. A backslash is
    // dropped and the character after it taken as it is, so an escaped quote does not end the
    // value.
    while (pos_ < text_.size() && text_[pos_] != '"' && text_[pos_] != '\n') {
        if (text_[pos_] == '\\' && pos_ + 1 < text_.size())
            ++pos_;
        value += text_[pos_++];
    }
    if (!expect('"') || !expect(']'))
        return false;
    // Result and FEN are copied before name and value are moved into the tag list below; after the
    // move their contents can not be relied on.
    if (name == "Result") {
        game.result = value;
    } else if (name == "FEN") {
        game.fromSetUpPosition = true;
        game.fen = value;
    }
    game.tags.push_back({std::move(name), std::move(value)});
    return true;
}

const std::string& FindTag(const std::vector<PgnTag>& tags, const std::string& name) {
    // The function returns a reference, so the empty answer needs a string that outlives the call.
    static const std::string None;
    for (const PgnTag& tag : tags)
        if (tag.name == name)
            return tag.value;
    return None;
}

bool PgnReader::SkipComment() {
    // Brace comments do not nest: the first closing brace ends the comment, whatever stands before
    // it. Without one the rest of the text is used up.
    const size_t end = text_.find('}', pos_);
    if (end == std::string::npos) {
        pos_ = text_.size();
        return false;
    }
    pos_ = end + 1;
    return true;
}

// A variation may nest others and hold comments, whose braces may hold parentheses.
bool PgnReader::SkipVariation() {
    // The caller stops on the opening parenthesis, which this loop counts itself. For "(1...c5
    // (1...e5) 2.Nf3)" the depth goes 1, 2, 1, 0, and the reader ends just past the last
    // parenthesis.
    int depth = 0;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '{') {
            if (!SkipComment())
                return false;
            continue;
        }
        if (c == ';') {
            SkipLine();
            continue;
        }
        ++pos_;
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            return true;
    }
    return false;
}

bool PgnReader::Next(PgnGame& game) {
    // Resetting the game lets a caller reuse one object without tags, moves or an error from the
    // game before.
    game = PgnGame{};
    SkipSpace();
    if (pos_ >= text_.size())
        return false;
    game.number = ++number_;
    std::string token;
    bool inMoves = false;
    while (true) {
        SkipSpace();
        if (pos_ >= text_.size())
            break;
        const char c = text_[pos_];
        const bool lineStart = pos_ == 0 || text_[pos_ - 1] == '\n';
        // A bracket after movetext is left unread, so the next call starts on that tag. Errors do
        // not stop the reading: the first message is kept and the loop goes on to the end of the
        // game, so that the next call finds its start.
        if (c == '[') {
            if (inMoves)
                break;  // the next game's tags: this one has no result token
            if (!ReadTag(game) && game.error.empty())
                game.error = "malformed tag";
            continue;
        }
        // A percent sign counts as an escape only in the first column; elsewhere it is part of a
        // token.
        if (c == '%' && lineStart) {
            SkipLine();
            continue;
        }
        inMoves = true;
        if (c == '{') {
            if (!SkipComment() && game.error.empty())
                game.error = "unterminated comment";
            continue;
        }
        if (c == ';') {
            SkipLine();
            continue;
        }
        if (c == '(') {
            if (!SkipVariation() && game.error.empty())
                game.error = "unterminated variation";
            continue;
        }
        if (c == ')' || c == '}' || c == ']') {
            ++pos_;
            continue;
        }
        token.clear();
        while (pos_ < text_.size() && !EndsToken(text_[pos_]))
            token += text_[pos_++];
        if (token[0] == '$')
            continue;  // a numeric annotation glyph
        // Results are tested before move numbers, as "1-0" also starts with a digit. A result
        // token overrides the Result tag.
        if (IsResultToken(token)) {
            game.result = token;
            game.resultToken = true;
            return true;
        }
        // A move number, possibly run together with the move: "12.", "12...", "12.e4".
        size_t start = 0;
        // Digits count as a move number only with a dot behind them or nothing at all: "12.e4"
        // leaves "e4", "12..." leaves nothing to store, and "0-0" stays whole as castling.
        while (start < token.size() && std::isdigit(static_cast<unsigned char>(token[start])))
            ++start;
        if (start > 0 && start < token.size() && token[start] == '.') {
            while (start < token.size() && token[start] == '.')
                ++start;
            token.erase(0, start);
        } else if (start == token.size()) {
            continue;  // a bare number
        }
        if (!token.empty())
            game.moves.push_back(token);
    }
    return true;  // the result comes from the Result tag, if any
}

bool FindSanMove(int side, const std::string& san, MoveEntry& move) {
    std::string s = san;
    // Marks come off first because the target square and the promotion are read from the end of
    // the text.
    while (!s.empty() && std::strchr("+#!?", s.back()) != nullptr)
        s.pop_back();
    if (s.size() > 4 && s.compare(s.size() - 4, 4, "e.p.") == 0)
        s.erase(s.size() - 4);
    if (s.empty())
        return false;
    const std::vector<MoveEntry> legal = LegalMoves(side);

    int castleTo = -1;
    // Castling is spelled with letters or zeros. The king's target lies two squares from its home,
    // and the move must also carry the castle flag, so an ordinary king move can not be taken for
    // it.
    if (s == "O-O" || s == "0-0")
        castleTo = KingHome[side] + 2;
    else if (s == "O-O-O" || s == "0-0-0")
        castleTo = KingHome[side] - 2;
    if (castleTo >= 0) {
        for (const MoveEntry& m : legal)
            if ((m.flags & MoveFlagCastle) && m.to == castleTo) {
                move = m;
                return true;
            }
        return false;
    }

    int piece = PieceOfLetter(s[0]);
    size_t i = piece != 0 ? 1 : 0;
    if (piece == 0)
        piece = Pawn;
    int promoted = 0;
    // Both "e8=Q" and "e8Q" are accepted, and what remains is "e8", ending in the target square as
    // other moves do. The length test leaves a plain "e4" alone.
    if (piece == Pawn && s.size() >= 3) {
        const size_t eq = s.find('=');
        if (eq != std::string::npos && eq + 2 == s.size()) {
            promoted = PieceOfLetter(s[eq + 1]);
            s.erase(eq);
        } else if (PieceOfLetter(s.back()) != 0) {
            promoted = PieceOfLetter(s.back());
            s.pop_back();
        }
        if (promoted == King || (promoted == 0 && s.find('=') != std::string::npos))
            return false;
    }
    if (s.size() < i + 2)
        return false;
    const char toFile = s[s.size() - 2], toRank = s[s.size() - 1];
    if (toFile < 'a' || toFile > 'h' || toRank < '1' || toRank > '8')
        return false;
    const int to = (toRank - '1') * 8 + (toFile - 'a');
    int fromFile = -1, fromRank = -1;
    // Whatever stands between the piece letter and the target narrows the origin: "Nbd7" gives
    // file 1, "R1a3" rank 0, and "e2-e4" both. Capture signs and dashes are passed over without
    // checking that the move captures.
    for (size_t k = i; k + 2 < s.size(); ++k) {
        const char c = s[k];
        if (c >= 'a' && c <= 'h')
            fromFile = c - 'a';
        else if (c >= '1' && c <= '8')
            fromRank = c - '1';
        else if (c != 'x' && c != ':' && c != '-')
            return false;
    }

    int matches = 0;
    for (const MoveEntry& m : legal) {
        // PromotedKind has to agree as well, so a pawn move to the last rank that names no piece
        // matches none of the promotions.
        if (MainPosition.Board[m.from] != piece || m.to != to || PromotedKind(m) != promoted
            || (m.flags & MoveFlagCastle))
            continue;
        if ((fromFile >= 0 && FileOf(m.from) != fromFile)
            || (fromRank >= 0 && RankOf(m.from) != fromRank))
            continue;
        move = m;
        ++matches;
    }
    // An ambiguous text also leaves a candidate in move, so the caller may use move only when the
    // result is true.
    return matches == 1;
}

// The move must be the caller's own copy and not a reference into MoveStack, since LegalMoves
// generates anew at the current ply and would overwrite it. Squares and pieces are read before
// Make, while the mover still stands on its origin.
std::string SanText(int side, const MoveEntry& move) {
    constexpr char Letters[] = " PNBRQK";
    const auto square = [](int sq) {
        return std::string{static_cast<char>('a' + FileOf(sq)),
                           static_cast<char>('1' + RankOf(sq))};
    };
    std::string san;
    const int piece = MainPosition.Board[move.from];
    if (move.flags & MoveFlagCastle) {
        san = move.to > move.from ? "O-O" : "O-O-O";
    } else {
        // In an en passant capture the target square is empty, so only the flag shows it.
        const bool capture =
            MainPosition.Board[move.to] != NoPiece || (move.flags & MoveFlagEnPassant) != 0;
        if (piece == Pawn) {
            if (capture)
                san += static_cast<char>('a' + FileOf(move.from));
        } else {
            san += Letters[piece];
            // Another piece of the kind that can go there: its file tells them apart unless it
            // shares it, then the rank, and when other pieces share each, both.
            bool rival = false, sameFile = false, sameRank = false;
            for (const MoveEntry& m : LegalMoves(side)) {
                if (m.to != move.to || m.from == move.from || MainPosition.Board[m.from] != piece)
                    continue;
                rival = true;
                sameFile = sameFile || FileOf(m.from) == FileOf(move.from);
                sameRank = sameRank || RankOf(m.from) == RankOf(move.from);
            }
            // Rooks on a1 and a5 that can both reach a3 share the file but not the rank, so only
            // the rank is written: "R1a3". A pinned rival is not among the legal moves and adds
            // nothing.
            if (rival && (!sameFile || sameRank))
                san += static_cast<char>('a' + FileOf(move.from));
            if (rival && sameFile)
                san += static_cast<char>('1' + RankOf(move.from));
        }
        if (capture)
            san += 'x';
        san += square(move.to);
        if (PromotedKind(move) != 0) {
            san += '=';
            san += Letters[PromotedKind(move)];
        }
    }
    MainPosition.Make(side, move);
    // A check is mate when the opponent has no legal answer, which can only be asked while the
    // move stands on the board.
    if (MainPosition.InCheck(side ^ 1))
        san += LegalMoves(side ^ 1).empty() ? '#' : '+';
    MainPosition.Unmake(side, move);
    return san;
}

bool ReadWholeFile(const char* path, std::string& text) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    char buffer[65536];
    size_t n;
    text.clear();
    // fread returns 0 at the end and on an error alike, so ferror has to tell them apart before
    // the file is closed. A failed read leaves the part read so far in text.
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, n);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

}  // namespace tarvix
