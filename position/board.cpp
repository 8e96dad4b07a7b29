// Construction of the ray tables, through which every generator and attack test walks, and of
// the distance tables.
#include "position/board.h"

#include <cstdlib>

#include "position/position.h"

namespace tarvix {

namespace {

// Builds the closed chains of squares that a piece visits from each origin. RayNextSquare leads on
// from an empty square and RayNextDirection leads from a blocked one to the start of the next
// direction. Both chains end by returning to the origin, which is how a walk knows it is finished.
// Pawn rows differ: one table chains the pushes, the other the captures. BuildBoardTables drives
// the work and needs both tables allocated beforehand.
struct Step {
    int8_t file;
    int8_t rank;
};

// A maxSteps of 7 suits sliders, since no line on the board is longer; BuildPawnRow sets its own
// step limits instead.
struct RowDirections {
    int count;
    int maxSteps;
    Step steps[8];
};

// Directions per ray row, in walking order. Pawn rows: the push first, then the two captures.
constexpr RowDirections Directions[RayRowCount] = {
    {0, 0, {}},
    {3, 1, {{0, 1}, {-1, 1}, {1, 1}}},
    {8, 1, {{-2, 1}, {2, -1}, {2, 1}, {-2, -1}, {-1, 2}, {1, -2}, {1, 2}, {-1, -2}}},
    {4, 7, {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}},
    {4, 7, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}},
    {8, 7, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}}},
    {8, 1, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}}},
    {3, 1, {{0, -1}, {1, -1}, {-1, -1}}},
};

// The squares reached from origin along one direction, up to maxSteps, stopping at the edge.
int WalkDirection(int origin, Step step, int maxSteps, int8_t* out) {
    int n = 0;
    int file = FileOf(origin), rank = RankOf(origin);
    for (int i = 0; i < maxSteps; ++i) {
        file += step.file;
        rank += step.rank;
        if (file < 0 || file > 7 || rank < 0 || rank > 7)
            break;
        out[n++] = static_cast<int8_t>(MakeSquare(file, rank));
    }
    return n;
}

void BuildPieceRow(int row, int origin) {
    uint8_t* next = (*RayNextSquare)[row][origin];
    uint8_t* nextDir = (*RayNextDirection)[row][origin];
    const RowDirections& dirs = Directions[row];

    int8_t squares[8][8];
    int counts[8];
    int nonEmpty[8];
    int nonEmptyCount = 0;
    for (int d = 0; d < dirs.count; ++d) {
        counts[d] = WalkDirection(origin, dirs.steps[d], dirs.maxSteps, squares[d]);
        if (counts[d] > 0)
            nonEmpty[nonEmptyCount++] = d;
    }
    if (nonEmptyCount == 0)
        return;

    int first = squares[nonEmpty[0]][0];
    next[origin] = static_cast<uint8_t>(first);
    nextDir[origin] = static_cast<uint8_t>(first);
    int previous = -1;
    // Links the directions in order. A rook on 0 visits 1 to 7, then 8 to 56: next[7] is 8,
    // nextDir of 1 to 7 is 8, and next[56] and nextDir of 8 to 56 lead back to 0.
    for (int k = 0; k < nonEmptyCount; ++k) {
        int d = nonEmpty[k];
        int nextDirection = k + 1 < nonEmptyCount ? squares[nonEmpty[k + 1]][0] : origin;
        for (int i = 0; i < counts[d]; ++i) {
            int sq = squares[d][i];
            if (previous >= 0)
                next[previous] = static_cast<uint8_t>(sq);
            nextDir[sq] = static_cast<uint8_t>(nextDirection);
            previous = sq;
        }
    }
    next[previous] = static_cast<uint8_t>(origin);
}

void BuildPawnRow(int row, int origin) {
    uint8_t* next = (*RayNextSquare)[row][origin];
    uint8_t* nextDir = (*RayNextDirection)[row][origin];
    const RowDirections& dirs = Directions[row];

    // Only a pawn on its start square may step twice.
    int8_t push[2];
    // Colour need not be asked, because the edge cuts the wrong way short: upward from 52 the walk
    // reaches 60 and stops.
    int pushSteps = StartBoard[origin] == Pawn ? 2 : 1;
    int pushCount = WalkDirection(origin, dirs.steps[0], pushSteps, push);
    int at = origin;
    for (int i = 0; i < pushCount; ++i) {
        next[at] = static_cast<uint8_t>(push[i]);
        at = push[i];
    }
    next[at] = static_cast<uint8_t>(origin);

    at = origin;
    // Beside an edge one capture drops out and the chain shortens: upward from 8 only 17 remains,
    // so nextDir[8] is 17 and nextDir[17] is 8.
    for (int d = 1; d <= 2; ++d) {
        int8_t capture;
        if (WalkDirection(origin, dirs.steps[d], 1, &capture) == 0)
            continue;
        nextDir[at] = static_cast<uint8_t>(capture);
        at = capture;
    }
    nextDir[at] = static_cast<uint8_t>(origin);
}

}  // namespace

void BuildBoardTables() {
    // Entries that no builder touches keep the origin, so a walk that reads one ends at once.
    for (int row = 0; row < RayRowCount; ++row)
        for (int o = 0; o < 64; ++o)
            for (int s = 0; s < 64; ++s) {
                (*RayNextSquare)[row][o][s] = static_cast<uint8_t>(o);
                (*RayNextDirection)[row][o][s] = static_cast<uint8_t>(o);
            }

    for (int o = 0; o < 64; ++o) {
        for (int row = 2; row <= 6; ++row)
            BuildPieceRow(row, o);
        BuildPawnRow(1, o);
        BuildPawnRow(7, o);
    }

    for (int a = 0; a < 64; ++a)
        for (int b = 0; b < 64; ++b) {
            // Squares 0 and 18 differ by two files and two ranks: king distance 2, taxi distance
            // 4.
            int df = std::abs(FileOf(a) - FileOf(b));
            int dr = std::abs(RankOf(a) - RankOf(b));
            KingDistance[a][b] = static_cast<int16_t>(df > dr ? df : dr);
            TaxiDistance[a][b] = static_cast<int16_t>(df + dr);
        }
}

}  // namespace tarvix
