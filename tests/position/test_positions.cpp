// Shared by the position tests: the reference positions with their perft counts, and move lists.
#include "position/test_positions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "position/attacks.h"
#include "position/makemove.h"
#include "position/movegen.h"

namespace tarvix {

namespace {

std::vector<PerftPosition> ReadEpd(const char* path) {
    std::vector<PerftPosition> positions;
    FILE* file = fopen(path, "r");
    if (file == nullptr)
        return positions;
    char line[512];
    while (fgets(line, sizeof line, file) != nullptr) {
        char* field = strchr(line, ';');
        if (field == nullptr)
            continue;
        PerftPosition p;
        p.fen.assign(line, field);
        while (!p.fen.empty() && p.fen.back() == ' ')
            p.fen.pop_back();
        // Fields look like ";D3 8902", in ascending depth.
        for (; field != nullptr; field = strchr(field + 1, ';')) {
            int depth = 0;
            unsigned long long count = 0;
            if (sscanf(field, ";D%d %llu", &depth, &count) == 2
                && depth == static_cast<int>(p.counts.size()) + 1)
                p.counts.push_back(count);
        }
        positions.push_back(p);
    }
    fclose(file);
    return positions;
}

}  // namespace

const std::vector<PerftPosition>& PerftPositions() {
    static const std::vector<PerftPosition> positions = ReadEpd(TARVIX_TEST_DATA "/perft.epd");
    return positions;
}

std::vector<MoveEntry> Generated(void (*generator)(int), int side) {
    generator(side);
    return std::vector<MoveEntry>(MoveStack + PlyMoveStart[Ply], MoveStack + PlyMoveStart[Ply + 1]);
}

std::vector<MoveEntry> GeneratedMoves(int side) {
    return Generated(GenerateMoves, side);
}

bool MakeIfLegal(int side, const MoveEntry& m) {
    Make(side, m);
    if (InCheck(side)) {
        Unmake(side, m);
        return false;
    }
    return true;
}

std::string MoveName(const MoveEntry& m) {
    char text[32];
    snprintf(text, sizeof text, "%c%c%c%c/0x%x", 'a' + FileOf(m.from), '1' + RankOf(m.from),
             'a' + FileOf(m.to), '1' + RankOf(m.to), static_cast<unsigned>(m.flags));
    return text;
}

std::string MoveListText(const std::vector<MoveEntry>& moves) {
    std::string text;
    for (const MoveEntry& m : moves)
        text += (text.empty() ? "" : " ") + MoveName(m);
    return text;
}

}  // namespace tarvix
