// Program entry: defaults, the command-line table sizes, the command loop and the shut-down.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eval/eval.h"
#include "knowledge/knowledge.h"
#include "platform/platform.h"
#include "search/search.h"
#include "shell/init.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "shell/uci.h"

namespace tarvix {
namespace {

constexpr uint32_t ValidTransEntries[] = {16384,  32768,   65536,   131072, 262144,
                                          524288, 1048576, 2097152, 4194304};

// The argument as a decimal integer of 32 bits, as the size messages print it.
int32_t ReadSize(const char* text) {
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

void PrintTransEntries(int32_t entries) {
    std::printf("Eintr\x84ge Hashtabelle: %7ld (default: %7ld)\n", static_cast<long>(entries),
                131072L);
}

void PrintScoreEntries(int32_t entries) {
    std::printf("Eintr\x84ge Scoretabelle:%7ld (default: %7ld)\n", static_cast<long>(entries),
                100000L);
}

// Two numbers on the command line are checked table sizes; three are taken unchecked. They
// last only until the first "isready", which sizes the tables from the "Hash" option.
void ReadSizeArguments(int argumentCount, char** arguments) {
    const int16_t count = static_cast<int16_t>(argumentCount);  // counted in 16 bits
    // A first argument sorting after "setboard" is a word, not a size (such as "xboard").
    if (count < 2 || std::strcmp(arguments[1], "setboard") > 0)
        return;

    if (count == 3) {
        const int32_t transEntries = ReadSize(arguments[1]);
        const uint32_t unsignedEntries = static_cast<uint32_t>(transEntries);
        if (unsignedEntries < 16384) {
            std::printf("Wert f\x81r Hashtabelle (%7ld) ist zu klein!!\n",
                        static_cast<long>(transEntries));
            std::exit(1);
        }
        bool valid = false;
        for (uint32_t entries : ValidTransEntries)
            valid = valid || entries == unsignedEntries;
        if (!valid) {
            std::printf("Ung\x81ltiger Wert (%7ld) f\x81r Hashtabelle!!\n",
                        static_cast<long>(transEntries));
            std::printf("\n G\x81ltige Werte: 16384, 32768, 65536, 131072, 262144, 524288,\n"
                        " 1048576, 2097152, 4194304");
            std::exit(1);
        }
        TransMask = unsignedEntries - 1;
        PrintTransEntries(transEntries);

        const int32_t scoreEntries = ReadSize(arguments[2]);
        if (static_cast<uint32_t>(scoreEntries) < 50000) {
            std::printf("Wert f\x81r 2. Hashtabelle (%7ld) ist zu klein!!\n",
                        static_cast<long>(scoreEntries));
            std::exit(1);
        }
        MainEvaluator.ScoreTableSize = static_cast<uint32_t>(scoreEntries);
        PrintScoreEntries(scoreEntries);
    } else if (count == 4) {
        const int32_t transEntries = ReadSize(arguments[1]);
        const int32_t scoreEntries = ReadSize(arguments[2]);
        TransMask = static_cast<uint32_t>(transEntries) - 1;
        MainEvaluator.ScoreTableSize = static_cast<uint32_t>(scoreEntries);
        PrintTransEntries(transEntries);
        PrintScoreEntries(scoreEntries);
        if (transEntries == 4817) {
            std::printf("Tarvix UCI chess engine: table sizes taken from the command line\n");
            std::printf("telluser Welcome to Tarvix!\n");
            std::fflush(stdout);
        }
    }
}

constexpr const char* UsageText =
    "Usage: tarvix [TRANSPOSITION-ENTRIES SCORE-ENTRIES]\n"
    "       tarvix --help | --version\n"
    "\n"
    "Tarvix is a UCI chess engine: a chess interface starts it and talks to it over standard\n"
    "input and output. By hand, \"uci\", \"isready\", \"position startpos\", \"go depth 10\"\n"
    "and \"quit\" make a first session.\n"
    "\n"
    "The two optional numbers are table sizes; they are checked and then superseded by the\n"
    "\"Hash\" option at the first \"isready\".\n"
    "\n"
    "Files: the opening book \"Tarvx.boo\", looked for in the working directory and then in\n"
    "%s; the learning file \"TARVX.LRN\" in the working directory.\n"
    "Manual: man 6 tarvix\n";

// "--help" and "--version" answer on standard output and end the program; any other first
// argument is left to the size arguments. Returns false when the program goes on.
bool AnswerInformationRequest(int argumentCount, char** arguments) {
    if (argumentCount < 2)
        return false;
    if (std::strcmp(arguments[1], "--version") == 0) {
        std::printf("Tarvix %s\n", TARVIX_VERSION);
        return true;
    }
    if (std::strcmp(arguments[1], "--help") == 0) {
        std::printf(UsageText, TARVIX_DATADIR);
        return true;
    }
    return false;
}

}  // namespace
}  // namespace tarvix

int main(int argc, char** argv) {
    using namespace tarvix;

    // The other state starts with its static values; only the options are set from their table.
    SetDefaultOptions();

    if (AnswerInformationRequest(argc, argv))
        return 0;
    ReadSizeArguments(argc, argv);
    InstallSignalHandlers();

    do
        CommandLoop();
    while (QuitFlag == 0);

    ShutDownEngine();
    return 0;
}
