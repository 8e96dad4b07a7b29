// The opening book: a sorted file of 12-byte position records, searched on disk one record per
// step, and the weighted random choice among the root moves that lead into it.
#include "knowledge/book.h"

#include <cstdio>
#include <ctime>

#include "knowledge/bookrecord.h"
#include "knowledge/knowledge.h"
#include "position/position.h"

#ifndef TARVIX_DATADIR
#define TARVIX_DATADIR "/usr/local/share/tarvix"
#endif

namespace tarvix {

namespace {

// The book's own generator, so that a choice does not depend on the C library: 0..32767.
uint32_t RandomState = 1;

// The seed is scrambled first, so that choices made in consecutive seconds are not alike.
void SeedBookRandom(uint32_t seed) {
    seed = (seed ^ (seed >> 16)) * 0x45D9F3Bu;
    seed = (seed ^ (seed >> 16)) * 0x45D9F3Bu;
    RandomState = seed ^ (seed >> 16);
}

int NextBookRandom() {
    RandomState = RandomState * 1103515245u + 12345u;
    return static_cast<int>((RandomState >> 16) & 0x7FFF);
}

bool ReadBookRecord(uint32_t index, BookRecord& record) {
    uint8_t bytes[BookRecordSize];
    if (std::fseek(BookFile, static_cast<long>(index) * BookRecordSize, SEEK_SET) != 0
        || std::fread(bytes, BookRecordSize, 1, BookFile) != 1)
        return false;
    record = DecodeBookRecord(bytes);
    return true;
}

std::FILE* OpenBookAt(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return nullptr;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    if (length < 0) {
        std::fclose(file);
        return nullptr;
    }
    BookRecordCount = static_cast<uint32_t>(length / BookRecordSize);
    return file;
}

// Exchanges position i with every later position that holds a strictly larger key, in order.
template <typename KeyOf>
void ExchangeSort(KeyOf key) {
    for (int i = 0; i < BookCount; ++i)
        for (int j = i + 1; j < BookCount; ++j)
            if (key(BookCandidates[j]) > key(BookCandidates[i])) {
                const BookCandidate t = BookCandidates[i];
                BookCandidates[i] = BookCandidates[j];
                BookCandidates[j] = t;
            }
}

}  // namespace

bool OpenBookFile(const char* path) {
    CloseBook();
    BookFile = OpenBookAt(path);
    BookOpen = BookFile != nullptr ? 1 : 0;
    if (BookOpen == 0)
        BookRecordCount = 0;
    return BookOpen != 0;
}

void OpenBook() {
    if (!OpenBookFile(BookFileName)) {
        char path[512];
        std::snprintf(path, sizeof(path), "%s/%s", TARVIX_DATADIR, BookFileName);
        OpenBookFile(path);
    }
}

void CloseBook() {
    if (BookFile != nullptr)
        std::fclose(BookFile);
    BookFile = nullptr;
    BookOpen = 0;
}

int ProbeBook(int side, int from, int to) {
    if (BookOpen == 0 || BookRecordCount == 0)
        return 0;
    int64_t lo = 0, hi = static_cast<int64_t>(BookRecordCount) - 1;
    while (lo <= hi) {
        const int64_t mid = (lo + hi) / 2;
        BookRecord record;
        if (!ReadBookRecord(static_cast<uint32_t>(mid), record))
            return 0;
        if (record.lock < MainPosition.PositionLock) {
            lo = mid + 1;
        } else if (record.lock > MainPosition.PositionLock) {
            hi = mid - 1;
        } else {
            // The first record found decides: the colour code of its value must name the
            // mover, the check word must match and the count must be there.
            const bool byWhite = record.value <= BlackValueOffset;
            if (byWhite != (side == White) || record.check != (MainPosition.PositionKey >> 16)
                || record.count == 0)
                return 0;
            if (BookCount < MaxBookCandidates)
                BookCandidates[BookCount++] = BookCandidate{
                    Move16(from, to), record.count, 0,
                    static_cast<uint16_t>(byWhite ? record.value : record.value - BlackValueOffset),
                    0};
            return 1;
        }
    }
    return 0;
}

void WeighBookCandidates() {
    uint32_t total = 0;
    uint64_t weighted = 0;  // 64 counts times values up to 55535 would overflow 32 bits
    for (int i = 0; i < BookCount; ++i) {
        total += BookCandidates[i].count;
        weighted += static_cast<uint64_t>(BookCandidates[i].count) * BookCandidates[i].value;
    }
    if (total == 0)
        total = 1;
    const int avg = static_cast<int>(weighted / total);
    const uint32_t threshold = total / 100;

    for (int i = 0; i < BookCount; ++i) {
        BookCandidate& c = BookCandidates[i];
        const int v = c.value;
        uint32_t weight = 0;
        if (c.count < threshold) {
            weight = 0;
        } else if (v >= avg) {
            const int p = v - avg + 100 > 200 ? 200 : v - avg + 100;
            weight = c.count * static_cast<uint32_t>(p) / total;
        } else {
            // Only candidates below the average are filtered by the mode, the stricter the
            // mode the nearer to the average they must score.
            const int margin = BookMode == 3 ? 20 : BookMode == 2 ? 40 : 80;
            if (v + margin >= avg) {
                const int p = v - avg + 100 < 0 ? 0 : v - avg + 100;
                weight = c.count * static_cast<uint32_t>(p) / total;
                if (BookMode == 3 && weight < 30 && c.count < 100)
                    weight = 0;
                if ((BookMode == 2 || BookMode == 3) && weight < 10)
                    weight = 0;
                if (BookMode == 2 && weight < 20 && c.count < 100)
                    weight = 0;
            }
        }
        c.weight = static_cast<int16_t>(weight);
    }
}

void PickBookCandidate(int random) {
    ExchangeSort([](const BookCandidate& c) { return int{c.weight}; });
    uint32_t sum = 0;
    for (int i = 0; i < BookCount; ++i)
        sum += static_cast<uint32_t>(BookCandidates[i].weight);
    if (sum == 0)
        sum = 1;
    const uint32_t r = static_cast<uint32_t>(random) % sum + 1;
    uint32_t running = 0;
    for (int i = 0; i < BookCount; ++i) {
        running += static_cast<uint32_t>(BookCandidates[i].weight);
        if (running >= r) {
            BookCandidates[i].selected = 1;
            break;
        }
    }
    ExchangeSort([](const BookCandidate& c) { return int{c.selected}; });
}

int16_t ChooseBookMove() {
    SeedBookRandom(static_cast<uint32_t>(std::time(nullptr)));
    WeighBookCandidates();
    PickBookCandidate(NextBookRandom());
    return BookCandidates[0].move;
}

}  // namespace tarvix
