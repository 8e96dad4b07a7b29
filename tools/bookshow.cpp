// book show and learn show: the book moves of a position with the weight each mode gives them,
// and the records of a learning file.
#include <cstdio>
#include <cstring>
#include <string>

#include "knowledge/book.h"
#include "knowledge/bookrecord.h"
#include "knowledge/knowledge.h"
#include "position/position.h"
#include "shell/init.h"
#include "shell/shell.h"
#include "tools/legalmoves.h"
#include "tools/tools.h"

namespace tarvix {

namespace {

// Prints two kinds of binary file as tables: the book moves for a chosen position, and the slots
// of a learning file. RunBook picks the subcommand by its first word and passes on the remaining
// arguments, while RunLearn decodes its file without setting up the engine. Showing a book works
// through shared engine state: tables ready, book opened, position set, then each legal move tried
// on MainPosition to collect candidates. Bad arguments or an unusable position return 2, failing
// files or tables 1.
std::string SquareName(int sq) {
    return std::string{static_cast<char>('a' + FileOf(sq)), static_cast<char>('1' + RankOf(sq))};
}

// The position named by the arguments: none (the start), FEN words, or "moves" and a list.
bool SetUpShownPosition(int argc, char** argv) {
    // Comes first because both no arguments and a move list build on the start position.
    NewGame();
    if (argc == 0)
        return true;
    if (std::strcmp(argv[0], "moves") == 0) {
        for (int i = 1; i < argc; ++i) {
            if (MainPosition.ApplyMoveText(argv[i]) == 0) {
                std::fprintf(stderr, "book show: %s is not a legal move here\n", argv[i]);
                return false;
            }
            // The side is flipped here after each applied move, so the next one is read for the
            // other colour; two moves leave White to move again.
            MainPosition.SideToMove ^= 1;
        }
        return true;
    }
    // A FEN arrives split at its spaces, so the words are joined again behind the command word
    // before parsing.
    std::string text = "setboard";
    for (int i = 0; i < argc; ++i)
        text += std::string(" ") + argv[i];
    const char* reason = nullptr;
    if (MainPosition.SetupPosition(text.c_str(), &reason) == 0) {
        std::fprintf(stderr, "book show: invalid FEN: %s\n", reason ? reason : "?");
        return false;
    }
    return true;
}

int RunBookShow(int argc, char** argv) {
    if (argc < 1) {
        std::fprintf(stderr, "book show: usage: BOOK.boo [FEN | moves m1 m2 ...]\n");
        return 2;
    }
    if (!ReadyForReplay()) {
        std::fprintf(stderr, "book show: the engine tables could not be allocated\n");
        return 1;
    }
    if (!OpenBookFile(argv[0])) {
        std::fprintf(stderr, "book show: cannot read %s\n", argv[0]);
        return 1;
    }
    if (!SetUpShownPosition(argc - 1, argv + 1))
        return 2;

    // Read only after the setup, which decides who is to move.
    const int side = MainPosition.SideToMove;
    MainPosition.Ply = 1;
    MainPosition.PlyMoveStart[1] = 0;
    BookCount = 0;
    for (const MoveEntry& move : LegalMoves(side)) {
        MainPosition.Make(side, move);
        // Probed with the move made, because book records describe the position a move reaches.
        // Unmake restores the board before the next move is tried.
        ProbeBook(side, move.from, move.to);
        MainPosition.Unmake(side, move);
    }
    // Row 0 stays unused so that the mode number 1 to 3 is the index.
    int weights[4][MaxBookCandidates] = {};
    const uint8_t savedMode = BookMode;
    for (int mode = 1; mode <= 3; ++mode) {
        BookMode = static_cast<uint8_t>(mode);
        WeighBookCandidates();
        // Each weighing overwrites the weights in the candidates, so they are copied out before
        // the next mode runs.
        for (int i = 0; i < BookCount; ++i)
            weights[mode][i] = BookCandidates[i].weight;
    }
    // BookMode is global; the caller's setting is put back after the three trials.
    BookMode = savedMode;

    std::printf("%u records, %d book moves for %s\n", BookRecordCount, int{BookCount},
                side == White ? "white" : "black");
    if (BookCount > 0)
        std::printf("move    count  value   wide  tournament  grandmaster\n");
    for (int i = 0; i < BookCount; ++i) {
        const BookCandidate& c = BookCandidates[i];
        // A move holds its source in bits 6 to 11 and its target in the low six. The shift binds
        // tighter than the mask, so no parentheses are needed.
        std::printf("%-6s %6u %6u %6d %11d %12d\n",
                    (SquareName(c.move >> 6 & 63) + SquareName(c.move & 63)).c_str(), c.count,
                    c.value, weights[1][i], weights[2][i], weights[3][i]);
    }
    CloseBook();
    return 0;
}

}  // namespace

int RunBook(int argc, char** argv) {
    // The count is tested before argv[0] is read; without a known subcommand control falls through
    // to the usage text.
    if (argc >= 1 && std::strcmp(argv[0], "build") == 0)
        return RunBookBuild(argc - 1, argv + 1);
    if (argc >= 1 && std::strcmp(argv[0], "import-polyglot") == 0)
        return RunBookImport(argc - 1, argv + 1);
    if (argc >= 1 && std::strcmp(argv[0], "show") == 0)
        return RunBookShow(argc - 1, argv + 1);
    std::fprintf(stderr, "usage: tarvix-tools book build OUT.boo GAMES.pgn... [--plies N] "
                         "[--min-games N]\n"
                         "       tarvix-tools book import-polyglot OUT.boo IN.bin [--plies N]\n"
                         "       tarvix-tools book show BOOK.boo [FEN | moves m1 m2 ...]\n");
    return 2;
}

int RunLearn(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[0], "show") != 0) {
        std::fprintf(stderr, "usage: tarvix-tools learn show TARVX.LRN\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "learn show: cannot read %s\n", argv[1]);
        return 1;
    }
    uint8_t bytes[LearnSlotSize];
    // The first slot is the header. A file too short to hold it is reported but still counts as
    // success.
    if (std::fread(bytes, LearnSlotSize, 1, file) != 1) {
        std::printf("no header: the file is shorter than one slot\n");
        std::fclose(file);
        return 0;
    }
    std::printf("header: next slot %u\n", ReadU32(bytes));
    std::printf("slot  lock      key       side   depth  score  move\n");
    // Numbering starts at 1 because the header took slot 0. An incomplete slot at the end stops
    // the loop without being shown.
    for (int slot = 1; std::fread(bytes, LearnSlotSize, 1, file) == 1; ++slot) {
        const LearnRecord r = DecodeLearnRecord(bytes);
        // A side code that is neither colour prints as a question mark, and the masks keep both
        // squares within 0 to 63.
        std::printf("%4d  %08x  %08x  %-5s  %5d  %5d  %s\n", slot, r.lock, r.key,
                    r.side == White   ? "white"
                    : r.side == Black ? "black"
                                      : "?",
                    r.depth, r.score,
                    (SquareName(r.move >> 6 & 63) + SquareName(r.move & 63)).c_str());
    }
    std::fclose(file);
    return 0;
}

}  // namespace tarvix
