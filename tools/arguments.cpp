// Positions given to the tools on the command line.
#include <cstdio>

#include "position/position.h"
#include "tools/tools.h"

namespace tarvix {

bool SetUpFromArguments(const char* tool, int argc, char** argv) {
    char text[4096];
    int n = std::snprintf(text, sizeof(text), "setboard");
    for (int i = 0; i < argc && n < static_cast<int>(sizeof(text)); ++i)
        n += std::snprintf(text + n, sizeof(text) - n, " %s", argv[i]);
    const char* reason = "too long";
    if (n >= static_cast<int>(sizeof(text)) || MainPosition.SetupPosition(text, &reason) == 0) {
        std::fprintf(stderr, "%s: invalid FEN: %s\n", tool, reason ? reason : "unknown");
        return false;
    }
    return true;
}

}  // namespace tarvix
