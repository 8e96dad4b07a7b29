// Checks that the README's option table and the manual page describe every option that the
// engine announces, with the type, default and range of its "uci" reply.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/engine_process.h"

namespace tarvix {
namespace {

using test::EngineProcess;

// Filled from one "option" line. What the reply leaves out stays empty, such as the range of a
// check, and the README cell compared with it must then be empty too.
struct Announced {
    std::string type;
    std::string defaultValue;
    std::string range;  // "min to max" of a spin, the values of a combo joined by ", "
};

// A file that cannot be opened reads as an empty string, which SetUp turns into a failure.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Strips blanks and backquotes from both ends, so a cell " `16` " gives "16" and a blank cell
// gives "".
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" `");
    const size_t last = text.find_last_not_of(" `");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The options of the "uci" reply by name.
std::map<std::string, Announced> AnnouncedOptions() {
    EngineProcess engine;
    std::map<std::string, Announced> options;
    if (!engine.Start())
        return options;
    engine.Send("uci");
    for (const std::string& line : engine.ReadUntil("uciok")) {
        if (line.rfind("option name ", 0) != 0)
            continue;
        const size_t typeAt = line.find(" type ");
        // The name is all the text between the two markers, so it may hold blanks: "option name
        // Clear Hash type button" gives "Clear Hash".
        const std::string name = line.substr(12, typeAt - 12);
        std::istringstream words(line.substr(typeAt + 6));
        Announced option;
        words >> option.type;
        std::string word, min, max;
        while (words >> word) {
            if (word == "default")
                words >> option.defaultValue;
            else if (word == "min")
                words >> min;
            else if (word == "max")
                words >> max;
            else if (word == "var" && words >> word)
                option.range += (option.range.empty() ? "" : ", ") + word;
        }
        // Joined after the loop, when both bounds are known: min 1 and max 64 give "1 to 64".
        if (option.type == "spin")
            option.range = min + " to " + max;
        options[name] = option;
    }
    return options;
}

class Documentation : public testing::Test {
  protected:
    void SetUp() override {
        options = AnnouncedOptions();
        // An empty map, as from an engine that does not start, would let the loops of both tests
        // pass without checking anything. The exact count has to change with the option table.
        ASSERT_EQ(options.size(), 26u);
        readme = ReadFile(TARVIX_SOURCE_DIR "/README.md");
        page = ReadFile(TARVIX_SOURCE_DIR "/doc/tarvix.6.in");
        ASSERT_FALSE(readme.empty());
        ASSERT_FALSE(page.empty());
    }

    std::map<std::string, Announced> options;
    std::string readme;
    std::string page;
};

TEST_F(Documentation, ReadmeTableMatchesTheAnnouncedOptions) {
    for (const auto& [name, option] : options) {
        // The newline and the closing bar tie the match to a whole first cell, so a longer name
        // that begins the same way is not taken.
        const size_t row = readme.find("\n| " + name + " |");
        ASSERT_NE(row, std::string::npos) << name << " has no row in the README's option table";
        const std::string line = readme.substr(row + 1, readme.find('\n', row + 1) - row - 1);
        std::vector<std::string> cells;
        // Without the leading bar, cell 0 is the name; the closing bar adds no empty cell.
        std::istringstream in(line.substr(1));
        for (std::string cell; std::getline(in, cell, '|');)
            cells.push_back(Trim(cell));
        ASSERT_GE(cells.size(), 5u) << line;
        EXPECT_EQ(cells[1], option.type) << line;
        EXPECT_EQ(cells[2], option.defaultValue) << line;
        EXPECT_EQ(cells[3], option.range) << line;
        EXPECT_FALSE(cells[4].empty()) << line;
    }
}

TEST_F(Documentation, ManualPageDescribesEveryOption) {
    for (const auto& [name, option] : options) {
        EXPECT_NE(page.find(name), std::string::npos) << name << " is missing from tarvix(6)";
        // A range "-100 to 100" is looked up as "\-100 to 100". The range of a spin holds at least
        // " to ", so front() has a character to read.
        if (option.type == "spin") {  // the range as the page writes it, minus signs escaped
            const std::string range =
                option.range.front() == '-' ? "\\" + option.range : option.range;
            EXPECT_NE(page.find(range), std::string::npos) << name << ": " << range;
        }
    }
}

}  // namespace
}  // namespace tarvix
