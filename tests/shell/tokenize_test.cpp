// Tests of the command-line tokenizer shared by the command loop and the search poll.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/input.h"
#include "shell/shell.h"

namespace tarvix {
namespace {

// Checks how Tokenize splits a line into the global TokenArray and returns the number of tokens.
// Tokens copies that many entries into strings, so they compare by content and survive the next
// call, which overwrites the array. The tests cover the separators, the clearing of old entries
// and the limits on token count and token length.
std::vector<std::string> Tokens(const std::string& line) {
    int count = Tokenize(line.c_str());
    return std::vector<std::string>(TokenArray, TokenArray + count);
}

TEST(Tokenize, SplitsAtRunsOfBlanksAndSemicolons) {
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"setoption name Style value aggressive;normal",
         {"setoption", "name", "Style", "value", "aggressive", "normal"}},
        {"  ;; go  ;depth 5 ", {"go", "depth", "5"}},
        {"go\tdepth 5", {"go\tdepth", "5"}},  // a tab is part of a token
        {"isready \r", {"isready", "\r"}},
        {"", {}},
        {" ; ;", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.line), c.tokens) << '"' << c.line << '"';
}

TEST(Tokenize, EmptiesTokensOfTheEarlierLine) {
    Tokenize("position startpos moves e2e4 e7e5");
    ASSERT_EQ(Tokenize("go"), 1);
    // The first line filled five entries and "go" fills one, so entries 1 to 4 must have been
    // emptied; a reader that looks at an entry without checking the count then sees no old word.
    for (int i = 1; i < TokenCount; ++i)
        ASSERT_STREQ(TokenArray[i], "") << i;
}

TEST(Tokenize, StopsAtTheTokenCapacity) {
    std::string line;
    for (int i = 0; i < TokenCount + 100; ++i)
        line += std::to_string(i % 10) + " ";
    // Each token takes two characters, a digit and a blank. The line must stay below LineSize so
    // that the token limit is what is tested, not the line length.
    ASSERT_LT(line.size(), static_cast<size_t>(LineSize));
    EXPECT_EQ(Tokenize(line.c_str()), TokenCount);
    EXPECT_STREQ(TokenArray[TokenCount - 1], std::to_string((TokenCount - 1) % 10).c_str());
}

TEST(Tokenize, CutsLongTokensToEightyNineCharacters) {
    std::string line = "setoption " + std::string(200, 'x') + " value";
    // Of the 200 characters 89 are kept and the other 111 must be skipped. If they began a new
    // token, the count would be 4 and "value" would move to entry 3.
    ASSERT_EQ(Tokenize(line.c_str()), 3);
    EXPECT_EQ(std::string(TokenArray[1]), std::string(TokenSize - 1, 'x'));
    EXPECT_STREQ(TokenArray[2], "value");
}

}  // namespace
}  // namespace tarvix
