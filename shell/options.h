// Engine options: one table of rows from which the "option" lines of the "uci" reply, the
// defaults and "setoption" all come.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvix {

enum OptionType : uint8_t { OptionCheck, OptionSpin, OptionCombo, OptionButton, OptionString };

constexpr int MaxComboValues = 4;
// The texts of a combo in the order announced; unused entries are null.
using ComboValues = std::array<const char*, MaxComboValues>;

// The variable an option's value is kept in: a number of one of the widths of the engine's
// option variables, or a text buffer (the value is cut to fit).
struct OptionTarget {
    uint8_t* u8 = nullptr;
    int16_t* i16 = nullptr;
    int32_t* i32 = nullptr;
    char* text = nullptr;
    size_t textSize = 0;

    constexpr OptionTarget() = default;
    constexpr OptionTarget(uint8_t* variable) : u8(variable) {}
    constexpr OptionTarget(int16_t* variable) : i16(variable) {}
    constexpr OptionTarget(int32_t* variable) : i32(variable) {}
    template <size_t N>
    constexpr OptionTarget(char (&buffer)[N]) : text(buffer), textSize(N) {}
};

// Applies a "setoption" value in place of the plain store: the number read from the text (a
// check 0 or 1, a spin within its range, a combo the index of its text; 0 for the others) and
// the text itself.
using OptionHandler = void (*)(int value, const char* text);

struct Option {
    const char* name = "";  // as announced; "setoption" finds it by its first word
    OptionType type = OptionButton;
    int32_t defaultValue = 0;  // check 0 or 1, spin the number, combo the index into values
    int32_t min = 0;           // spin only, like max
    int32_t max = 0;
    ComboValues values = {};
    const char* defaultText = "";  // string only
    OptionTarget target = {};      // where the default goes, and the value unless set is given
    OptionHandler set = nullptr;
    bool readyFirst = false;  // "setoption" makes the engine ready (allocates tables) first
};

// A decimal integer (0 when the text is none) kept within [low, high]: how option values and
// the numbers of "go" are read.
int32_t ReadClamped(const char* value, int32_t low, int32_t high);

// Prints one "option" line for each row, as the "uci" reply announces them (not flushed).
void PrintOptionLines();

// Stores each option's default into its variable; no handler runs.
void SetDefaultOptions();

// The row "setoption" means by a name token, or null for names it ignores.
const Option* FindOption(const char* name);
// Reads the value text by the row's type and hands it to the row's handler, or stores it.
void ApplyOption(const Option& option, const char* value);
// FindOption and ApplyOption; an unknown name changes nothing.
void SetOption(const char* name, const char* value);

}  // namespace tarvix
