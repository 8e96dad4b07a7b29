// An analysed game as text: its moves with the engine's scores, marks and better lines, the
// annotated PGN written from it and the players' tallies over a run.
#pragma once

#include <string>
#include <vector>

#include "tools/judgement.h"
#include "tools/pgn.h"

namespace tarvix {

// The engine's verdict on one position.
struct PositionScore {
    bool known = false;  // false when the position was not searched or the search gave no score
    int score = 0;       // from White's view
    int depth = 0;       // 0 for a position decided on the board (mate, stalemate)
};

struct AnnotatedMove {
    std::string san;
    PositionScore after;      // the position the move reached
    bool judged = false;      // the move was to be analysed and both its positions have scores
    bool playedBest = false;  // the engine's first move in the position before
    MoveJudgement judgement{NoMark, 0};
    std::vector<std::string> betterLine;  // the engine's line in SAN, given for a marked move
};

struct AnnotatedGame {
    long number = 0;
    std::vector<PgnTag> tags;  // as read; the writer puts the seven standard ones first
    int firstMoveNumber = 1;
    int firstSide = 0;    // White or Black
    PositionScore start;  // the position before the first move
    std::vector<AnnotatedMove> moves;
    std::string result = "*";
    std::string note;  // a comment after the last move, such as why the game ends early

    const std::string& Tag(const std::string& name) const { return FindTag(tags, name); }
    int Mover(size_t ply) const { return (firstSide + static_cast<int>(ply)) & 1; }
    int MoveNumber(size_t ply) const {
        return firstMoveNumber + (firstSide + static_cast<int>(ply)) / 2;
    }
    // "12." for White's move, "12..." for Black's.
    std::string MoveLabel(size_t ply) const;
    // "12... Nf6" with the move's mark.
    std::string MoveName(size_t ply) const;
    const PositionScore& Before(size_t ply) const {
        return ply == 0 ? start : moves[ply - 1].after;
    }
};

// Judges every move that is to be judged (its judged flag set) and has scores before and after
// it; the others lose their judged flag.
void JudgeGame(AnnotatedGame& game);

// The game in PGN: the tags, each move with its score and depth as a comment ({+0.35/18}), the
// mark as a suffix and, for a marked move, the engine's line as a variation with its score. Lines
// stay within 79 characters where words allow; the text ends with a blank line.
std::string FormatAnnotatedGame(const AnnotatedGame& game);

// Each player's judged moves over the games added.
class PlayerTallies {
  public:
    void Add(const AnnotatedGame& game);
    // A table: games, moves, average centipawn loss and the count of each mark, then each
    // player's blunders by game and move.
    std::string Format() const;
    bool Empty() const { return players_.empty(); }

  private:
    struct Player {
        std::string name;
        int games = 0;
        int moves = 0;
        long loss = 0;
        int marks[MarkCount] = {};
        std::vector<std::string> blunders;
    };
    Player& Find(const std::string& name);
    std::vector<Player> players_;
};

}  // namespace tarvix
