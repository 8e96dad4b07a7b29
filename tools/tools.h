// Sub-commands of tarvix-tools.
#pragma once

#include <cstdlib>

namespace tarvix {

// Each takes the arguments after the sub-command name and returns the process exit status.
int RunPerft(int argc, char** argv, bool divide);
int RunBench(int argc, char** argv);
int RunBook(int argc, char** argv);  // build, import-polyglot, show
int RunBookBuild(int argc, char** argv);
int RunBookImport(int argc, char** argv);
int RunLearn(int argc, char** argv);  // show
int RunEval(int argc, char** argv);
int RunAnalyse(int argc, char** argv);
int RunSelfplay(int argc, char** argv);
int RunTune(int argc, char** argv);

// Sets up the position from the FEN words given as separate arguments; false, after saying why
// on standard error under the tool's name, when they describe no legal position.
bool SetUpFromArguments(const char* tool, int argc, char** argv);

// Takes "--profile classic|modern" out of the arguments, wherever it stands, and sets the
// engine's "Profile" option; false, after saying why, for a missing or unknown value.
bool TakeProfileArgument(const char* tool, int& argc, char** argv);

// Reads a whole-number argument of selfplay and tune into value; false when text is not a number
// from low to high.
inline bool ReadCountArgument(const char* text, int low, int high, int& value) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high)
        return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace tarvix
