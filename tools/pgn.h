// Reading games in PGN as people exchange them, and playing their moves in standard algebraic
// notation.
#pragma once

#include <string>
#include <vector>

#include "position/position.h"

namespace tarvix {

struct PgnTag {
    std::string name;
    std::string value;  // escapes resolved
};

// The value of the first tag of that name, empty when there is none.
const std::string& FindTag(const std::vector<PgnTag>& tags, const std::string& name);

struct PgnGame {
    long number = 0;                 // 1 for the first game of the run
    std::vector<PgnTag> tags;        // in the order read, the Result tag among them
    std::vector<std::string> moves;  // the main line, annotation marks removed
    std::string result;              // "1-0", "0-1", "1/2-1/2", "*" or empty
    bool resultToken = false;        // the movetext ended with its result, not cut off before
    bool fromSetUpPosition = false;  // a FEN tag names another start
    std::string fen;                 // the FEN tag's value
    std::string error;               // why the game cannot be read, empty when it can

    const std::string& Tag(const std::string& name) const { return FindTag(tags, name); }
};

// Splits the text into games: tag pairs, then the movetext with comments in braces or after a
// semicolon, variations in parentheses, NAGs and move numbers left out. The game ends at its
// result token (or, without one, where the next tag section starts); the Result tag stands in
// for a missing token.
class PgnReader {
  public:
    // Games are numbered on from gamesBefore + 1.
    PgnReader(const std::string& text, long gamesBefore) : text_(text), number_(gamesBefore) {}
    // The reader keeps a reference to the text, which a temporary would not outlive.
    PgnReader(std::string&& text, long gamesBefore) = delete;
    bool Next(PgnGame& game);

  private:
    void SkipSpace();
    bool ReadTag(PgnGame& game);
    bool SkipComment();
    bool SkipVariation();
    void SkipLine();

    const std::string& text_;
    size_t pos_ = 0;
    long number_;
};

// The legal move of side that the SAN text names ("Nbd7", "exd6", "e8=Q", "O-O", with check
// and annotation marks); false when it names none or more than one.
bool FindSanMove(int side, const std::string& san, MoveEntry& move);

// The move of side, legal in the position on the board, in standard algebraic notation with
// English piece letters, disambiguated as little as needed and with "+" or "#" when it checks.
std::string SanText(int side, const MoveEntry& move);

bool ReadWholeFile(const char* path, std::string& text);

}  // namespace tarvix
