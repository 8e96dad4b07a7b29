// Annotated games: judging their moves, writing them as PGN and tallying the players.
#include "tools/annotate.h"

#include <cstdio>

#include "position/position.h"

namespace tarvix {

namespace {

// Counts the characters of a line without its newline, so a full line takes 80 bytes in the file.
constexpr size_t PgnLineLength = 79;
// Joins a move number to its move in the movetext, so that no line ends between them; the
// wrapped text has a blank there.
constexpr char KeepTogether = '\x01';

struct RosterTag {
    const char* name;
    const char* missing;  // the value PGN asks for when it is unknown
};
// The order here is the order in which the tags are written. InRoster searches the same table to
// keep these names out of the second tag loop, so a name added here moves to the front and is
// still written once.
constexpr RosterTag SevenTagRoster[] = {
    {"Event", "?"}, {"Site", "?"},  {"Date", "????.??.??"}, {"Round", "?"},
    {"White", "?"}, {"Black", "?"}, {"Result", "*"},
};

bool InRoster(const std::string& name) {
    for (const RosterTag& tag : SevenTagRoster)
        if (name == tag.name)
            return true;
    return false;
}

// A backslash goes before each quote or backslash in the value, so that neither can end the string
// early: the value a"b is written as a\"b. The name is written as it stands.
std::string TagLine(const std::string& name, const std::string& value) {
    std::string line = "[" + name + " \"";
    for (char c : value) {
        if (c == '\\' || c == '"')
            line += '\\';
        line += c;
    }
    return line + "\"]\n";
}

std::string Comment(const std::string& text) {
    std::string comment = "{";
    for (char c : text)  // a closing brace would end the comment early; some readers nest them
        comment += c == '}' ? ')' : c == '{' ? '(' : c;
    return comment + "}";
}

// The score is kept from White's view whoever moved, so the numbers in a game can be compared from
// one comment to the next.
std::string ScoreComment(const PositionScore& s) {
    return Comment(FormatScore(s.score) + "/" + std::to_string(s.depth));
}

// Breaks the text at blanks so that lines stay within the length where words allow; a blank
// inside a comment is as good a place as any in PGN.
std::string Wrap(const std::string& text) {
    std::string out, line, word;
    // Moves the finished word onto the current line, first closing that line if the word does not
    // fit. With no word pending it does nothing, so a run of blanks, or one at the end of the
    // text, adds no blank of its own.
    auto flush = [&] {
        if (word.empty())
            return;
        // The 1 is the joining blank: after 70 characters a word of 8 still fits (70 + 1 + 8 =
        // 79), while one of 9 starts a new line. An empty line takes a word of whatever length, so
        // an overlong word stands alone with no empty line before it.
        if (!line.empty() && line.size() + 1 + word.size() > PgnLineLength) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        word.clear();
    };
    for (char c : text) {
        if (c == ' ')
            flush();
        else
            word += c == KeepTogether ? ' ' : c;
    }
    // The last word has no blank after it to flush it.
    flush();
    return out + line + "\n";
}

}  // namespace

// Numbers follow the side that starts: if Black begins at move 12, ply 0 gives 12 + 1 / 2 = 12 and
// "12...", and ply 1 gives 12 + 2 / 2 = 13 and "13.".
std::string AnnotatedGame::MoveLabel(size_t ply) const {
    return std::to_string(MoveNumber(ply)) + (Mover(ply) == White ? "." : "...");
}

std::string AnnotatedGame::MoveName(size_t ply) const {
    return MoveLabel(ply) + " " + moves[ply].san + MarkSuffix(moves[ply].judgement.mark);
}

void JudgeGame(AnnotatedGame& game) {
    for (size_t ply = 0; ply < game.moves.size(); ++ply) {
        AnnotatedMove& move = game.moves[ply];
        // Refers to the previous move's score or to the start. The loop changes only the judged
        // flag and the judgement, so the scores it reads later are untouched.
        const PositionScore& before = game.Before(ply);
        if (!move.judged || !before.known || !move.after.known) {
            move.judged = false;
            // Clears a mark left from before, since the writer prints the mark without looking at
            // the judged flag.
            move.judgement = {NoMark, 0};
            continue;
        }
        // Scores are stored from White's view but judged from the mover's. A Black move that takes
        // the score from +20 to +80 is passed as -20 and -80, a loss for Black. Both scores take
        // the mover's sign, although the opponent is to move after it.
        const int sign = game.Mover(ply) == White ? 1 : -1;
        move.judgement = JudgeMove(sign * before.score, sign * move.after.score, move.playedBest);
    }
}

std::string FormatAnnotatedGame(const AnnotatedGame& game) {
    std::string text;
    for (const RosterTag& tag : SevenTagRoster) {
        // Building a std::string makes this compare text, not pointers. The result comes from the
        // game's own field, so the tag agrees with the result that closes the movetext; a Result
        // among the read tags is passed over below.
        const std::string& value =
            tag.name == std::string("Result") ? game.result : game.Tag(tag.name);
        text += TagLine(tag.name, value.empty() ? tag.missing : value);
    }
    for (const PgnTag& tag : game.tags)
        if (!InRoster(tag.name))
            text += TagLine(tag.name, tag.value);
    text += "\n";

    std::string moves;
    bool numberDue = true;  // Black's move needs its number after a comment or variation
    for (size_t ply = 0; ply < game.moves.size(); ++ply) {
        const AnnotatedMove& move = game.moves[ply];
        // Starting with numberDue set also gives a number to the first move of a game that Black
        // begins.
        if (game.Mover(ply) == White || numberDue)
            moves += game.MoveLabel(ply) + KeepTogether;
        moves += move.san + MarkSuffix(move.judgement.mark) + " ";
        numberDue = false;
        if (move.after.known) {
            moves += ScoreComment(move.after) + " ";
            numberDue = true;
        }
        if (!move.betterLine.empty()) {
            moves += "(";
            for (size_t k = 0; k < move.betterLine.size(); ++k) {
                // The variation replaces the move played, so its first move has the same ply. For
                // Black's move 12 it reads "12... d5 13. c4 e6", with Black's number given only at
                // the start.
                if (k == 0 || game.Mover(ply + k) == White)
                    moves += game.MoveLabel(ply + k) + KeepTogether;
                moves += move.betterLine[k] + " ";
            }
            // The line starts from the position before the move, so that position's score is the
            // one that belongs to it.
            if (game.Before(ply).known)
                moves += ScoreComment(game.Before(ply));
            moves += ") ";
            numberDue = true;
        }
    }
    if (!game.note.empty())
        moves += Comment(game.note) + " ";
    moves += game.result;
    // Wrap ends the last line; the extra newline makes the blank line that separates this game
    // from the next.
    return text + Wrap(moves) + "\n";
}

// Adds the player on first sight, so the tables list players in order of appearance. Adding can
// move the vector's storage, so a returned reference holds only until the next call that adds
// someone.
PlayerTallies::Player& PlayerTallies::Find(const std::string& name) {
    for (Player& player : players_)
        if (player.name == name)
            return player;
    players_.push_back(Player{});
    players_.back().name = name;
    return players_.back();
}

// Needs JudgeGame to have run on the game, as it settles the judged flags and fills in the
// judgements summed here.
void PlayerTallies::Add(const AnnotatedGame& game) {
    const std::string names[2] = {game.Tag("White").empty() ? "?" : game.Tag("White"),
                                  game.Tag("Black").empty() ? "?" : game.Tag("Black")};
    // Kept by side, so a game counts for a player once, at the first judged move. A side with no
    // judged move gets neither a game nor an entry.
    bool played[2] = {false, false};
    for (size_t ply = 0; ply < game.moves.size(); ++ply) {
        const AnnotatedMove& move = game.moves[ply];
        if (!move.judged)
            continue;
        const int mover = game.Mover(ply);
        // Looked up anew for each move, because finding the other side's player may have moved the
        // storage.
        Player& player = Find(names[mover]);
        if (!played[mover]) {
            player.games += 1;
            played[mover] = true;
        }
        player.moves += 1;
        player.loss += move.judgement.loss;
        player.marks[move.judgement.mark] += 1;
        if (move.judgement.mark == Blunder)
            player.blunders.push_back("game " + std::to_string(game.number) + " "
                                      + game.MoveName(ply));
    }
}

std::string PlayerTallies::Format() const {
    // The length of the heading "player"; a longer name widens the column for the whole table.
    int width = 6;
    for (const Player& player : players_)
        width = std::max(width, static_cast<int>(player.name.size()));
    char line[512];
    std::snprintf(line, sizeof(line), "%-*s %6s %6s %9s %13s %9s %9s\n", width, "player", "games",
                  "moves", "avg loss", "inaccuracies", "mistakes", "blunders");
    std::string text = line;
    for (const Player& player : players_) {
        // A loss of 150 over 4 judged moves prints as 37.5.
        const double average =
            player.moves > 0 ? static_cast<double>(player.loss) / player.moves : 0;
        std::snprintf(line, sizeof(line), "%-*s %6d %6d %9.1f %13d %9d %9d\n", width,
                      player.name.c_str(), player.games, player.moves, average,
                      player.marks[Inaccuracy], player.marks[Mistake], player.marks[Blunder]);
        text += line;
    }
    for (const Player& player : players_) {
        if (player.blunders.empty())
            continue;
        text += "blunders of " + player.name + ":";
        for (size_t k = 0; k < player.blunders.size(); ++k)
            text += (k == 0 ? " " : ", ") + player.blunders[k];
        text += "\n";
    }
    return text;
}

}  // namespace tarvix
