// Book records from gathered positions: value in percent with the mover's colour code, count
// saturating at 65535, check word from the position key.
#include "tools/booktally.h"

#include <cstdio>
#include <vector>

#include "knowledge/bookrecord.h"
#include "position/position.h"

namespace tarvix {

// Files totals under the lock, key and mover of the board as it stands, so the move must be made
// first; a new position starts with zero games. Write later turns the map, in its sorted order,
// into records and stores them in one block.
BookTally::Totals& BookTally::At(int mover) {
    return positions[Position{MainPosition.PositionLock, MainPosition.PositionKey, mover}];
}

long BookTally::Write(const char* path, uint64_t minGames) const {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return -1;
    std::vector<uint8_t> bytes;
    long written = 0;
    for (const auto& [position, totals] : positions) {
        // The test for zero games protects the division below even when minGames is 0.
        if (totals.games < minGames || totals.games == 0)
            continue;
        int value = totals.fixedValue;
        // A negative fixedValue asks for the score, rounded to the nearest percent: 4 half-points
        // in 3 games give 403 / 6 = 67.
        if (value < 0)
            value = static_cast<int>((totals.halfPoints * 100 + totals.games) / (2 * totals.games));
        BookRecord record{
            position.lock,
            static_cast<uint16_t>(value + (position.mover == Black ? BlackValueOffset : 0)),
            static_cast<uint16_t>(totals.games > 65535 ? 65535 : totals.games),
            static_cast<uint16_t>(position.key >> 16), 0};
        uint8_t out[BookRecordSize];
        EncodeBookRecord(record, out);
        bytes.insert(bytes.end(), out, out + BookRecordSize);
        ++written;
    }
    // An empty tally skips fwrite, which would return 0, and leaves an empty file.
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file) == 1;
    // fclose stands first so that the file is closed even after a failed write.
    if (std::fclose(file) != 0 || !ok)
        return -1;
    return written;
}

}  // namespace tarvix
