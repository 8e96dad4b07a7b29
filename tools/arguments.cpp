// Positions given to the tools on the command line.
#include <cstdio>
#include <cstring>

#include "position/position.h"
#include "shell/options.h"
#include "tools/tools.h"

namespace tarvix {

// The fields of a FEN may come as separate arguments or as one quoted string; joining them with
// blanks gives the same text.
bool SetUpFromArguments(const char* tool, int argc, char** argv) {
    char text[4096];
    int n = std::snprintf(text, sizeof(text), "setboard");
    // snprintf returns the length it wanted, not what it stored, so n passes the buffer size when
    // the text is cut. That ends the loop, and the test below then refuses the text before it is
    // set up.
    for (int i = 0; i < argc && n < static_cast<int>(sizeof(text)); ++i)
        n += std::snprintf(text + n, sizeof(text) - n, " %s", argv[i]);
    const char* reason = "too long";
    if (n >= static_cast<int>(sizeof(text)) || MainPosition.SetupPosition(text, &reason) == 0) {
        std::fprintf(stderr, "%s: invalid FEN: %s\n", tool, reason ? reason : "unknown");
        return false;
    }
    return true;
}

// Removes the option and its value by closing the gap and lowering the caller's argc, so the
// caller finds its own arguments by position. Without the option it succeeds and changes nothing.
bool TakeProfileArgument(const char* tool, int& argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--profile") != 0)
            continue;
        // A missing value becomes an empty string, which matches neither profile and is refused.
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (std::strcmp(value, "classic") != 0 && std::strcmp(value, "modern") != 0) {
            std::fprintf(stderr, "%s: --profile must be classic or modern\n", tool);
            return false;
        }
        SetOption("Profile", value);
        for (int j = i; j + 2 < argc; ++j)
            argv[j] = argv[j + 2];
        argc -= 2;
        return true;
    }
    return true;
}

}  // namespace tarvix
