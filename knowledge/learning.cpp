// Position learning: a file of 16-byte slots, a header with the next append slot and one record
// per learned position, loaded into the transposition tables as protected entries. Every write
// is flushed at once, so a killed engine loses nothing and another engine in the same folder
// reads it.
#include "knowledge/learning.h"

#include <cstdio>
#include <cstring>

#include "knowledge/bookrecord.h"
#include "position/position.h"
#include "search/search.h"
#include "search/transtable.h"

namespace tarvix {

namespace {

bool ReadSlot(uint32_t slot, uint8_t* bytes) {
    return std::fseek(LearnFile, static_cast<long>(slot) * LearnSlotSize, SEEK_SET) == 0
           && std::fread(bytes, LearnSlotSize, 1, LearnFile) == 1;
}

bool WriteSlot(uint32_t slot, const uint8_t* bytes) {
    return std::fseek(LearnFile, static_cast<long>(slot) * LearnSlotSize, SEEK_SET) == 0
           && std::fwrite(bytes, LearnSlotSize, 1, LearnFile) == 1;
}

bool WriteNewHeader() {
    uint8_t header[LearnSlotSize] = {};
    WriteU32(header, 1);
    LearnAppendSlot = 1;
    return WriteSlot(0, header) && std::fflush(LearnFile) == 0;
}

long FileLength(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    return std::ftell(file);
}

}  // namespace

bool OpenLearning(const char* path) {
    CloseLearning();  // switching it on again reopens the file
    bool fresh = false;
    LearnFile = std::fopen(path, "rb+");
    if (LearnFile != nullptr) {
        fresh = FileLength(LearnFile) < LearnSlotSize;
    } else {
        LearnFile = std::fopen(path, "wb+");
        fresh = true;
    }
    if (LearnFile == nullptr || (fresh && !WriteNewHeader())) {
        if (LearnFile != nullptr)
            std::fclose(LearnFile);
        LearnFile = nullptr;
        LearningOn = 0;
        std::printf("info string position learning is off: %s can be neither opened nor "
                    "created\n",
                    path);
        std::fflush(stdout);
        return false;
    }
    LearningOn = 1;
    LoadLearning();
    return true;
}

void CloseLearning() {
    if (LearnFile != nullptr)
        std::fclose(LearnFile);
    LearnFile = nullptr;
    LearningOn = 0;
}

void LoadLearning() {
    // Before the first "isready" there are no tables; the start-up loads the file then.
    if (LearnFile == nullptr || TransTable[0] == nullptr || TransTable[1] == nullptr)
        return;
    uint8_t bytes[LearnSlotSize];
    if (!ReadSlot(0, bytes))
        return;
    uint32_t count = ReadU32(bytes);
    // Slot 0 is the header: a count of 0 would append over it.
    LearnAppendSlot = count > LearnWrapSlot || count == 0 ? 1 : count;

    uint32_t slot = 1;
    for (; std::fread(bytes, LearnSlotSize, 1, LearnFile) == 1; ++slot) {
        const LearnRecord r = DecodeLearnRecord(bytes);
        if (r.side > Black)
            continue;  // names no table
        TransCell& cell = TransTable[r.side][r.key & TransMask];
        TransEntry e = LoadTrans(cell);
        e.lock = r.lock;
        e.move = static_cast<int16_t>(r.move);
        e.score = r.score;
        e.depth = r.depth;
        e.age = LearnedAge;
        e.flags = static_cast<uint8_t>(e.flags & ~TransUpper);  // learned scores are lower bounds
        StoreTrans(cell, e);
        TransUsed += 1;
    }
    // Appending never leaves a gap of unwritten slots behind the last whole record; a partial
    // last record is replaced whole.
    if (LearnAppendSlot > slot)
        LearnAppendSlot = slot;
}

void StoreLearning(int side, int depth, int score, int move) {
    if (LearnFile == nullptr)
        return;
    uint8_t bytes[LearnSlotSize];
    uint32_t slot = 1;
    bool found = false;
    if (std::fseek(LearnFile, LearnSlotSize, SEEK_SET) == 0) {
        while (std::fread(bytes, LearnSlotSize, 1, LearnFile) == 1) {
            if (ReadU32(bytes) == MainPosition.PositionLock) {
                found = true;
                break;
            }
            ++slot;
        }
    }
    if (found && DecodeLearnRecord(bytes).depth >= depth)
        return;

    const LearnRecord record{MainPosition.PositionLock,
                             MainPosition.PositionKey,
                             static_cast<int16_t>(score),
                             static_cast<int8_t>(depth),
                             static_cast<uint8_t>(side),
                             static_cast<uint16_t>(move),
                             0};
    EncodeLearnRecord(record, bytes);
    if (found) {
        WriteSlot(slot, bytes);
    } else if (WriteSlot(LearnAppendSlot, bytes)) {
        uint8_t header[LearnSlotSize];
        if (ReadSlot(0, header)) {
            WriteU32(header, ReadU32(header) + 1);
            WriteSlot(0, header);
        }
        LearnAppendSlot += 1;
    }
    std::fflush(LearnFile);
}

}  // namespace tarvix
