// Engine options: their defaults and "setoption".
#include "shell/options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "knowledge/learning.h"
#include "platform/egtb.h"
#include "search/transtable.h"
#include "shell/init.h"
#include "shell/shell.h"

namespace tarvix {

namespace {

bool Is(const char* text, const char* word) {
    return std::strcmp(text, word) == 0;
}

// The value as a decimal integer (0 when it is none), kept within [low, high].
int ReadClamped(const char* value, int low, int high) {
    long number = std::strtol(value, nullptr, 10);
    if (number < low)
        return low;
    if (number > high)
        return high;
    return static_cast<int>(number);
}

int8_t CheckValue(const char* value) {
    return Is(value, "true") ? 1 : 0;
}

void SetHash(const char* value) {
    int megabytes = ReadClamped(value, 1, 512);
    // Sizes just under 205 would give half the tables of 205 for nearly the same memory.
    if (megabytes >= 196 && megabytes <= 199)
        megabytes += 10;
    else if (megabytes >= 200 && megabytes <= 204)
        megabytes += 5;
    HashMegabytes = megabytes;
    if (EngineReady != 0)
        ResizeHashTables();
}

void ClearHash() {
    // Before the first "isready" there are no tables to clear.
    if (EngineReady == 0)
        return;
    ClearTransTable();
    if (LearningOn)
        LoadLearning();
    MainEvaluator.ClearPawnTable();
    MainEvaluator.ClearScoreTable();
}

}  // namespace

void SetDefaultOptions() {
    HashMegabytes = 32;
    LearningOn = 0;
    TablebasesOn = 0;
    SingularExtensions = 0;
    PreferTactics = 0;
    NullMoveReduction = 3;
    Contempt = 0;
    PruningEnhanced = 0;
    CombinationsLevel = 1;
    MultiPVExact = 1;
    BookMode = 1;
    KnowledgeOff = 0;
    AggressiveStyle = 0;
    PawnStructureWeight = 100;
    PassedPawnsWeight = 100;
    KingSafetyWeight = 100;
    MobilityWeight = 100;
    PiecesWeight = 100;
    TacticsWeight = 100;
    NalimovPath[0] = '\0';
    MultiPV = 1;
}

void SetOption(const char* name, const char* value) {
    if (Is(name, "Hash")) {
        SetHash(value);
    } else if (Is(name, "Clear")) {  // the button "Clear Hash" arrives by its first word
        ClearHash();
    } else if (Is(name, "Position_Learning")) {
        if (CheckValue(value))
            OpenLearning();
        else
            CloseLearning();
    } else if (Is(name, "NalimovPath")) {
        std::snprintf(NalimovPath, sizeof NalimovPath, "%s", value);
        NalimovCacheSize = 1048576;
        TbMaxPieces = TbInit(NalimovPath);
        if (TbMaxPieces != 0)
            TbInitCache(NalimovCacheSize);
    } else if (Is(name, "Tablebases")) {
        TablebasesOn = CheckValue(value);
    } else if (Is(name, "Prefer_Tactics")) {
        PreferTactics = static_cast<uint8_t>(CheckValue(value));
    } else if (Is(name, "Singular_Extensions")) {
        SingularExtensions = static_cast<uint8_t>(CheckValue(value));
    } else if (Is(name, "Combinations")) {
        CombinationsLevel = Is(value, "max") ? 2 : Is(value, "enhanced") ? 1 : 0;
    } else if (Is(name, "Pruning")) {
        PruningEnhanced = Is(value, "enhanced") ? 1 : 0;
    } else if (Is(name, "Opening_Book")) {
        BookMode = Is(value, "wide")          ? 1
                   : Is(value, "tournament")  ? 2
                   : Is(value, "grandmaster") ? 3
                                              : 0;
    } else if (Is(name, "MultiPV_Search")) {
        MultiPVExact = Is(value, "exact") ? 1 : 0;
    } else if (Is(name, "Chess_Knowledge")) {
        KnowledgeOff = static_cast<int16_t>((KnowledgeOff & ~1) | (Is(value, "off") ? 1 : 0));
    } else if (Is(name, "Style")) {
        AggressiveStyle = Is(value, "aggressive") ? 1 : 0;
    } else if (Is(name, "Pawn_Structure")) {
        PawnStructureWeight = ReadClamped(value, 0, 300);
    } else if (Is(name, "Passed_Pawns")) {
        PassedPawnsWeight = ReadClamped(value, 0, 300);
    } else if (Is(name, "King_Safety")) {
        KingSafetyWeight = ReadClamped(value, 0, 300);
    } else if (Is(name, "Mobility")) {
        MobilityWeight = ReadClamped(value, 0, 300);
    } else if (Is(name, "Pieces")) {
        PiecesWeight = ReadClamped(value, 0, 300);
    } else if (Is(name, "Tactics")) {
        TacticsWeight = ReadClamped(value, 0, 300);
    } else if (Is(name, "MultiPV")) {
        MultiPV = ReadClamped(value, 1, 64);
    } else if (Is(name, "Nullmove_Reduction")) {
        NullMoveReduction = static_cast<uint8_t>(ReadClamped(value, 1, 6));
    } else if (Is(name, "Contempt_Factor")) {
        Contempt = static_cast<int16_t>(ReadClamped(value, -100, 100));
    }
    // "NalimovCache" and "Ponder" are announced only; like unknown names they change nothing.
}

}  // namespace tarvix
