// The tablebase kit over the Gaviota probing library: directory registration, the check that a
// table file is complete, the probe and the conversion of the library's distances.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <gtb-probe.h>

#include "platform/egtb.h"
#include "platform/egtb_index.h"
#include "position/position.h"

namespace tarvix {

namespace {

constexpr int PathTextSize = 1024;
constexpr int MaxDirectories = 16;

char PathText[PathTextSize];
const char* Directories[MaxDirectories];
int DirectoryCount = 0;
const char** LibraryPaths = nullptr;  // the library keeps using the list until it is done
bool LibraryOpen = false;
std::mutex ProbeMutex;
uint8_t Registered[TbClassCount + 1];

bool IsDirectory(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

uint32_t ReadWord(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8
           | static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// A table file starts with a header whose word at 0x20 is where the compressed blocks begin;
// from 0x28 up to there come the blocks' offsets, the last one the end of the file. The library
// trusts that index and reads through a null pointer when it could not load it, so a file
// whose index does not describe the file exactly (cut short, empty, not a table) is left out.
bool TableFileComplete(std::FILE* file) {
    constexpr long OffsetsStart = 0x28;
    unsigned char header[OffsetsStart];
    if (std::fread(header, 1, sizeof header, file) != sizeof header)
        return false;
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file);
    const uint32_t blocksStart = ReadWord(header + 0x20);
    if (size < 0 || blocksStart < OffsetsStart + 8 || blocksStart > static_cast<uint32_t>(size)
        || (blocksStart - OffsetsStart) % 4 != 0)
        return false;
    if (std::fseek(file, OffsetsStart, SEEK_SET) != 0)
        return false;
    uint32_t previous = blocksStart;
    const long count = (static_cast<long>(blocksStart) - OffsetsStart) / 4;
    for (long i = 0; i < count; ++i) {
        unsigned char word[4];
        if (std::fread(word, 1, sizeof word, file) != sizeof word)
            return false;
        const uint32_t offset = ReadWord(word);
        if ((i == 0 && offset != blocksStart) || offset < previous)
            return false;
        previous = offset;
    }
    return previous == static_cast<uint32_t>(size);
}

// The library takes a table from the first directory that holds its file; the same file is
// checked here.
bool TableUsable(int tbClass) {
    char name[16];
    ClassName(tbClass, name, sizeof name);
    for (int d = 0; d < DirectoryCount; ++d) {
        char path[PathTextSize + 32];
        std::snprintf(path, sizeof path, "%s/%s.gtb.cp4", Directories[d], name);
        std::FILE* file = std::fopen(path, "rb");
        if (file == nullptr)
            continue;
        const bool complete = TableFileComplete(file);
        std::fclose(file);
        return complete;
    }
    return false;
}

// Splits PathText in place at ',' and ';' and keeps the directories that exist.
void CollectDirectories() {
    DirectoryCount = 0;
    char* part = PathText;
    while (part != nullptr) {
        char* end = std::strpbrk(part, ",;");
        if (end != nullptr)
            *end = '\0';
        if (part[0] != '\0' && DirectoryCount < MaxDirectories && IsDirectory(part))
            Directories[DirectoryCount++] = part;
        part = end != nullptr ? end + 1 : nullptr;
    }
}

}  // namespace

int TbInit(const char* paths) {
    TbRelease();
    std::snprintf(PathText, sizeof PathText, "%s", paths != nullptr ? paths : "");
    CollectDirectories();
    if (DirectoryCount == 0)
        return 0;
    LibraryPaths = tbpaths_init();
    for (int d = 0; d < DirectoryCount && LibraryPaths != nullptr; ++d)
        LibraryPaths = tbpaths_add(LibraryPaths, Directories[d]);
    if (LibraryPaths == nullptr)
        return 0;
    tb_init(0, tb_CP4, LibraryPaths);
    LibraryOpen = true;
    int maxMen = 0;
    for (int c = 1; c <= TbClassCount; ++c) {
        Registered[c] = TableUsable(c) ? 1 : 0;
        if (Registered[c] != 0 && ClassMen(c) > maxMen)
            maxMen = ClassMen(c);
    }
    if (maxMen == 0)
        TbRelease();
    return maxMen;
}

int TbInitCache(uint32_t bytes) {
    if (!LibraryOpen)
        return 0;
    // Only distances are probed, so no part of the cache is kept for win-draw-loss blocks.
    constexpr int WdlFraction = 0;
    if (tbcache_is_on())
        tbcache_restart(bytes, WdlFraction);
    else
        tbcache_init(bytes, WdlFraction);
    return tbcache_is_on() ? 1 : 0;
}

void TbRelease() {
    if (tbcache_is_on())
        tbcache_done();
    if (LibraryOpen)
        tb_done();
    LibraryOpen = false;
    if (LibraryPaths != nullptr)
        LibraryPaths = tbpaths_done(LibraryPaths);
    LibraryPaths = nullptr;
    std::memset(Registered, 0, sizeof Registered);
}

int FindClass(const int signature[10]) {
    const int c = ClassOfMaterial(signature);
    return c != 0 && Registered[c < 0 ? -c : c] != 0 ? c : 0;
}

int TableAvailable(int tbClass, int sideToMove) {
    // One file holds both sides to move.
    if (tbClass < 1 || tbClass > TbClassCount || sideToMove < 0 || sideToMove > 1)
        return 0;
    return Registered[tbClass];
}

int ProbeValue(int tbClass, int sideToMove, uint32_t index) {
    if (TableAvailable(tbClass, sideToMove) == 0)
        return TbNoValue;
    // The kit's squares and kinds are the library's numbers, 64 being its "no square".
    static_assert(TbNoSquare == tb_NOSQUARE && int{Pawn} == int{tb_PAWN}
                  && int{Queen} == int{tb_QUEEN} && int{King} == int{tb_KING}
                  && int{NoPiece} == int{tb_NOPIECE});
    const TbPosition p = DecodeIndex(tbClass, sideToMove, index);
    unsigned result = tb_UNKNOWN;
    unsigned plies = 0;
    // Searchers probe one at a time: the decoder's state block below is a single one.
    std::lock_guard<std::mutex> lock(ProbeMutex);
    if (!tb_probe_hard(static_cast<unsigned>(sideToMove), p.epSquare, tb_NOCASTLE, p.squares[0],
                       p.squares[1], p.kinds[0], p.kinds[1], &result, &plies))
        return TbNoValue;
    return TbValueFromDistance(sideToMove, result, plies);
}

int TbValueFromDistance(int sideToMove, unsigned result, unsigned plies) {
    if (result == tb_DRAW)
        return 0;
    if (result != tb_WMATE && result != tb_BMATE)
        return TbNoValue;  // an illegal position or no answer
    const int winner = result == tb_WMATE ? 0 : 1;
    if (winner == sideToMove) {
        const unsigned moves = (plies + 1) / 2;  // the winner makes the last move
        return moves >= 1 && moves <= TbMaxDistance ? TbNoValue - static_cast<int>(moves)
                                                    : TbNoValue;
    }
    const unsigned moves = plies / 2;  // 0 when mated now
    return moves <= TbMaxDistance ? -(TbNoValue - static_cast<int>(moves)) : TbNoValue;
}

}  // namespace tarvix

// The library's decoder takes a block of about 16 KiB for its state on every block it unpacks
// and frees it at once. These replace the library's own allocation pair (linked from the static
// library only when nothing else defines them) and hand out one static block, so that a probe
// that unpacks a block allocates nothing; a larger or second request goes to the heap.
namespace {
alignas(16) unsigned char DecoderBlock[1 << 16];
bool DecoderBlockInUse = false;
}  // namespace

extern "C" void* MyAlloc(size_t size) {
    if (size == 0)
        return nullptr;
    if (!DecoderBlockInUse && size <= sizeof DecoderBlock) {
        DecoderBlockInUse = true;
        return DecoderBlock;
    }
    return std::malloc(size);
}

extern "C" void MyFree(void* address) {
    if (address == DecoderBlock) {
        DecoderBlockInUse = false;
        return;
    }
    std::free(address);
}
