// Engine options: the table of every option, its "uci" lines, its defaults and "setoption".
#include "shell/options.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "eval/eval.h"
#include "knowledge/learning.h"
#include "platform/egtb.h"
#include "search/search.h"
#include "search/threads.h"
#include "search/transtable.h"
#include "shell/init.h"
#include "shell/shell.h"

namespace tarvix {

namespace {

constexpr const char* OptionTypeNames[] = {"check", "spin", "combo", "button", "string"};
static_assert(std::size(OptionTypeNames) == OptionString + 1);

constexpr bool SameText(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

constexpr int ComboCount(const ComboValues& values) {
    int count = 0;
    while (count < MaxComboValues && values[count] != nullptr)
        ++count;
    return count;
}

// A combo's default is named by its text; one that is none of the values gives -1, which the
// table check below rejects.
constexpr int32_t ComboIndex(const ComboValues& values, const char* text) {
    for (int i = 0; i < ComboCount(values); ++i)
        if (SameText(values[i], text))
            return i;
    return -1;
}

// One builder for each type, so that a row reads like its "uci" line.
constexpr Option Check(const char* name, bool value, OptionTarget target = {},
                       OptionHandler set = nullptr) {
    return {.name = name,
            .type = OptionCheck,
            .defaultValue = value ? 1 : 0,
            .target = target,
            .set = set};
}

constexpr Option Spin(const char* name, int32_t value, int32_t min, int32_t max,
                      OptionTarget target = {}, OptionHandler set = nullptr) {
    return {.name = name,
            .type = OptionSpin,
            .defaultValue = value,
            .min = min,
            .max = max,
            .target = target,
            .set = set};
}

constexpr Option Combo(const char* name, const char* value, ComboValues values,
                       OptionTarget target = {}, OptionHandler set = nullptr) {
    return {.name = name,
            .type = OptionCombo,
            .defaultValue = ComboIndex(values, value),
            .values = values,
            .target = target,
            .set = set};
}

constexpr Option Button(const char* name, OptionHandler set, bool readyFirst) {
    return {.name = name, .type = OptionButton, .set = set, .readyFirst = readyFirst};
}

constexpr Option String(const char* name, const char* value, OptionTarget target,
                        OptionHandler set = nullptr) {
    return {.name = name, .type = OptionString, .defaultText = value, .target = target, .set = set};
}

constexpr bool ReadyFirst = true;

void SetHash(int megabytes, const char*) {
    // Sizes just under 205 would give half the tables of 205 for nearly the same memory.
    if (megabytes >= 196 && megabytes <= 199)
        megabytes += 10;
    else if (megabytes >= 200 && megabytes <= 204)
        megabytes += 5;
    HashMegabytes = megabytes;
    if (EngineReady != 0)
        ResizeHashTables();
}

void ClearHash(int, const char*) {
    // Before the first "isready" there are no tables to clear.
    if (EngineReady == 0)
        return;
    ClearSearchTables();
    if (LearningOn)
        LoadLearning();
}

void SetLearning(int on, const char*) {
    if (on != 0)
        OpenLearning();
    else
        CloseLearning();
}

void SetKnowledge(int off, const char*) {
    // Only bit 0 belongs to the option.
    KnowledgeOff = static_cast<int16_t>((KnowledgeOff & ~1) | off);
}

void SetNalimovPath(int, const char* paths) {
    std::snprintf(NalimovPath, sizeof NalimovPath, "%s", paths);
    NalimovCacheSize = 1048576;
    TbMaxPieces = TbInit(NalimovPath);
    if (TbMaxPieces != 0)
        TbInitCache(NalimovCacheSize);
}

// The order is the order of the "uci" reply. A row without a variable or a handler is
// announced only: "setoption" for it changes nothing, like one for an unknown name.
constexpr Option OptionTable[] = {
    Spin("Hash", 32, 1, 512, &HashMegabytes, SetHash),
    Check("Position_Learning", false, &LearningOn, SetLearning),
    Check("Tablebases", false, &TablebasesOn),
    Check("Singular_Extensions", false, &SingularExtensions),
    Check("Prefer_Tactics", false, &PreferTactics),
    Spin("Nullmove_Reduction", 3, 1, 6, &NullMoveReduction),
    Spin("Contempt_Factor", 0, -100, 100, &Contempt),
    Combo("Pruning", "normal", {"normal", "enhanced"}, &PruningEnhanced),
    Combo("Combinations", "enhanced", {"normal", "enhanced", "max"}, &CombinationsLevel),
    Combo("MultiPV_Search", "exact", {"fast", "exact"}, &MultiPVExact),
    Combo("Opening_Book", "wide", {"off", "wide", "tournament", "grandmaster"}, &BookMode),
    Combo("Chess_Knowledge", "on", {"on", "off"}, &KnowledgeOff, SetKnowledge),
    Combo("Style", "normal", {"normal", "aggressive"}, &AggressiveStyle),
    Spin("Pawn_Structure", 100, 0, 300, &PawnStructureWeight),
    Spin("Passed_Pawns", 100, 0, 300, &PassedPawnsWeight),
    Spin("King_Safety", 100, 0, 300, &KingSafetyWeight),
    Spin("Mobility", 100, 0, 300, &MobilityWeight),
    Spin("Pieces", 100, 0, 300, &PiecesWeight),
    Spin("Tactics", 100, 0, 300, &TacticsWeight),
    Spin("NalimovCache", 2, 2, 2),
    String("NalimovPath", "", NalimovPath, SetNalimovPath),
    Spin("MultiPV", 1, 1, 64, &MultiPV),
    Button("Clear Hash", ClearHash, ReadyFirst),
    Check("Ponder", true),
    Spin("Threads", 1, 1, MaxThreads, &ThreadCount),
    Combo("Profile", "classic", {"classic", "modern"}, &ModernProfile),
};

constexpr int FirstWordLength(const char* name) {
    int length = 0;
    while (name[length] != '\0' && name[length] != ' ')
        ++length;
    return length;
}

constexpr bool ShareFirstWord(const char* a, const char* b) {
    const int length = FirstWordLength(a);
    if (FirstWordLength(b) != length)
        return false;
    for (int i = 0; i < length; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// "setoption" takes the name as one token, so a name of several words ("Clear Hash") is
// found by its first word alone, and only by that.
constexpr bool IsNamedBy(const char* rowName, const char* name) {
    return ShareFirstWord(rowName, name) && name[FirstWordLength(name)] == '\0';
}

constexpr bool RowIsWellFormed(const Option& o) {
    switch (o.type) {
    case OptionCheck:
        return o.defaultValue == 0 || o.defaultValue == 1;
    case OptionSpin:
        return o.min <= o.defaultValue && o.defaultValue <= o.max;
    case OptionCombo:
        return o.defaultValue >= 0 && o.defaultValue < ComboCount(o.values);
    case OptionButton:
        return o.set != nullptr;
    case OptionString:
        return o.defaultText != nullptr;
    }
    return false;
}

constexpr bool TableIsWellFormed() {
    for (const Option& o : OptionTable) {
        if (o.name[0] == '\0' || o.name[0] == ' ' || !RowIsWellFormed(o))
            return false;
        for (const Option& other : OptionTable)
            if (&other != &o && ShareFirstWord(other.name, o.name))
                return false;  // "setoption" could not tell the two apart
    }
    return true;
}
static_assert(TableIsWellFormed(), "an option row is malformed or shares its first word");

// The number a value text stands for. Texts are compared case by case: a check is on only
// for "true", and a combo text that is none of its values reads as the first.
int ReadValue(const Option& o, const char* text) {
    switch (o.type) {
    case OptionCheck:
        return SameText(text, "true") ? 1 : 0;
    case OptionSpin:
        return ReadClamped(text, o.min, o.max);
    case OptionCombo: {
        const int index = ComboIndex(o.values, text);
        return index >= 0 ? index : 0;
    }
    case OptionButton:
    case OptionString:
        break;
    }
    return 0;
}

void Store(const OptionTarget& target, int value, const char* text) {
    if (target.u8 != nullptr)
        *target.u8 = static_cast<uint8_t>(value);
    else if (target.i16 != nullptr)
        *target.i16 = static_cast<int16_t>(value);
    else if (target.i32 != nullptr)
        *target.i32 = value;
    else if (target.text != nullptr)
        std::snprintf(target.text, target.textSize, "%s", text);  // cut to the buffer
}

}  // namespace

int32_t ReadClamped(const char* value, int32_t low, int32_t high) {
    long number = std::strtol(value, nullptr, 10);
    if (number < low)
        return low;
    if (number > high)
        return high;
    return static_cast<int32_t>(number);
}

void PrintOptionLines() {
    for (const Option& o : OptionTable) {
        std::printf("option name %s type %s", o.name, OptionTypeNames[o.type]);
        switch (o.type) {
        case OptionCheck:
            std::printf(" default %s", o.defaultValue != 0 ? "true" : "false");
            break;
        case OptionSpin:
            std::printf(" default %d min %d max %d", static_cast<int>(o.defaultValue),
                        static_cast<int>(o.min), static_cast<int>(o.max));
            break;
        case OptionCombo:
            std::printf(" default %s", o.values[o.defaultValue]);
            for (int i = 0; i < ComboCount(o.values); ++i)
                std::printf(" var %s", o.values[i]);
            break;
        case OptionButton:
            break;
        case OptionString:
            std::printf(" default %s", o.defaultText[0] != '\0' ? o.defaultText : "<empty>");
            break;
        }
        std::printf("\n");
    }
}

void SetDefaultOptions() {
    for (const Option& o : OptionTable)
        Store(o.target, o.defaultValue, o.defaultText);
}

const Option* FindOption(const char* name) {
    for (const Option& o : OptionTable)
        if (IsNamedBy(o.name, name))
            return &o;
    return nullptr;
}

void ApplyOption(const Option& option, const char* value) {
    const int number = ReadValue(option, value);
    if (option.set != nullptr)
        option.set(number, value);
    else
        Store(option.target, number, value);
}

void SetOption(const char* name, const char* value) {
    if (const Option* option = FindOption(name))
        ApplyOption(*option, value);
}

}  // namespace tarvix
