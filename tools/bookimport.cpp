// book import-polyglot: our book from a Polyglot book, walked from the start position depth
// first up to a number of plies. Counts are the Polyglot weights (summed where positions
// transpose), values a neutral 50.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "knowledge/polyglot.h"
#include "position/position.h"
#include "shell/init.h"
#include "tools/booktally.h"
#include "tools/legalmoves.h"
#include "tools/tools.h"

namespace tarvix {

namespace {

// Loads a whole Polyglot file into memory, sorts it by key, plays its weighted legal moves on the
// shared MainPosition and recurses after each one, then writes the gathered totals as book
// records. The engine tables, a new game and the ply fields must be set up before the walk starts.
// Each move is unmade on the way back, so the board ends where it began. Weights are filed under
// the position after the move, not the one it was played from.
constexpr int DefaultImportPlies = 40;
constexpr int MaxImportPlies = 60;  // the per-ply move lists hold 64 levels
constexpr int ImportedValue = 50;

struct Importer {
    std::vector<PolyglotEntry> entries;
    std::unordered_set<uint64_t> visited;
    BookTally tally;
    int plies = DefaultImportPlies;
    long skippedMoves = 0;

    // The Polyglot move as our from and to squares: castling is written as the king taking
    // its own rook.
    static void Decode(uint16_t move, int& from, int& to, int& promoted) {
        // Target square in bits 0 to 5, source in 6 to 11, promotion in 12 to 14: 796 is 12 * 64 +
        // 28, so from 12 to 28 without promotion.
        to = move & 63;
        from = (move >> 6) & 63;
        promoted = (move >> 12) & 7;
        if (promoted != 0)
            promoted += 1;  // 1 knight .. 4 queen
        // Looks at the board, so it must run before the move is made. Only a king landing on its
        // own rook is rewritten, e1h1 to e1g1; a rook going from e1 to h1 stays as it is.
        if (MainPosition.Board[from] == King
            && MainPosition.SquareColor[to] == MainPosition.SquareColor[from]
            && MainPosition.Board[to] == Rook) {
            if (from == E1 && (to == H1 || to == A1))
                to = to == H1 ? G1 : C1;
            else if (from == E8 && (to == H8 || to == A8))
                to = to == H8 ? G8 : C8;
        }
    }

    void Walk(int side, int ply) {
        const uint64_t key = PolyglotKey(side);
        // Marked before its moves are tried, so a repetition or transposition stops here and a
        // position's entries are counted once. The move that led here has already been tallied by
        // the caller.
        if (!visited.insert(key).second)
            return;
        // Only the key is compared, so the zeros in the probe entry have no effect. The entries
        // must already be sorted by key; a position outside the book gives an empty range and ends
        // the branch.
        auto range = std::equal_range(
            entries.begin(), entries.end(), PolyglotEntry{key, 0, 0, 0},
            [](const PolyglotEntry& a, const PolyglotEntry& b) { return a.key < b.key; });
        const std::vector<MoveEntry> legal = LegalMoves(side);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->weight == 0)
                continue;  // a weight of 0 means: never play
            int from, to, promoted;
            Decode(it->move, from, to, promoted);
            const MoveEntry* move = nullptr;
            // Only a move that matches a generated one in source, target and promotion gets
            // played, so a bad entry or a key collision cannot corrupt the board.
            for (const MoveEntry& m : legal)
                if (m.from == from && m.to == to && PromotedKind(m) == promoted)
                    move = &m;
            if (move == nullptr) {
                ++skippedMoves;
                continue;
            }
            const MoveEntry made = *move;
            MainPosition.Make(side, made);
            // At reads the key from the board, so this belongs after Make and before the
            // recursion. Two moves reaching the same position with weights 30 and 12 leave 42
            // games.
            BookTally::Totals& totals = tally.At(side);
            totals.games += it->weight;
            totals.fixedValue = ImportedValue;
            // The walk starts at ply 1, so with plies at 1 the first moves are tallied but nothing
            // is walked behind them.
            if (ply < plies) {
                ++MainPosition.Ply;
                Walk(side ^ 1, ply + 1);
                --MainPosition.Ply;
            }
            MainPosition.Unmake(side, made);
        }
    }
};

bool ReadPolyglotBook(const char* path, std::vector<PolyglotEntry>& entries) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    uint8_t bytes[PolyglotEntrySize];
    // Counts whole entries only: a partial one at the end is dropped, and an empty file gives an
    // empty list.
    while (std::fread(bytes, PolyglotEntrySize, 1, file) == 1)
        entries.push_back(DecodePolyglotEntry(bytes));
    std::fclose(file);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PolyglotEntry& a, const PolyglotEntry& b) { return a.key < b.key; });
    return true;
}

}  // namespace

int RunBookImport(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "book import-polyglot: usage: OUT.boo IN.bin [--plies N]\n");
        return 2;
    }
    Importer importer;
    for (int i = 2; i < argc; ++i) {
        // A trailing --plies without a number fails this test and is reported as unknown.
        if (std::strcmp(argv[i], "--plies") == 0 && i + 1 < argc) {
            importer.plies = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "book import-polyglot: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    // Also catches text that is no number, which atoi turns into 0.
    if (importer.plies < 1 || importer.plies > MaxImportPlies) {
        std::fprintf(stderr, "book import-polyglot: --plies must be 1 to %d\n", MaxImportPlies);
        return 2;
    }
    if (!ReadPolyglotBook(argv[1], importer.entries)) {
        std::fprintf(stderr, "book import-polyglot: cannot read %s\n", argv[1]);
        return 1;
    }
    if (!ReadyForReplay()) {
        std::fprintf(stderr, "book import-polyglot: the engine tables could not be allocated\n");
        return 1;
    }
    NewGame();
    MainPosition.Ply = 1;
    MainPosition.PlyMoveStart[1] = 0;
    importer.Walk(White, 1);

    // A minimum of 1 keeps every tallied position, since zero weights never reach the tally.
    const long written = importer.tally.Write(argv[0], 1);
    if (written < 0) {
        std::fprintf(stderr, "book import-polyglot: cannot write %s\n", argv[0]);
        return 1;
    }
    std::printf("Polyglot entries: %zu\n", importer.entries.size());
    // Counts distinct keys, including positions the book has no entry for.
    std::printf("positions walked: %zu\n", importer.visited.size());
    std::printf("moves not legal here: %ld\n", importer.skippedMoves);
    std::printf("records written: %ld\n", written);
    return 0;
}

}  // namespace tarvix
