// Tests of the book: the weights of the three modes, the weighted pick, and the on-disk probe.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "knowledge/book.h"
#include "knowledge/bookrecord.h"
#include "knowledge/knowledge.h"
#include "position/position.h"
#include "search/search.h"
#include "search/think.h"
#include "shell/shell.h"
#include "support/load_fen.h"
#include "support/temp_directory.h"

namespace tarvix {
namespace {

void SetCandidates(const std::vector<std::pair<uint32_t, uint16_t>>& countValue) {
    BookCount = 0;
    for (const auto& [count, value] : countValue) {
        BookCandidates[BookCount] =
            BookCandidate{static_cast<int16_t>(BookCount + 1), count, 0, value, 0};
        BookCount += 1;
    }
}

struct WeightCase {
    const char* name;
    int mode;
    std::vector<std::pair<uint32_t, uint16_t>> candidates;  // count, value
    std::vector<int> weights;
};

const std::vector<std::pair<uint32_t, uint16_t>> Three = {{50, 60}, {30, 50}, {20, 40}};
// The second is rarer than a hundredth of all games.
const std::vector<std::pair<uint32_t, uint16_t>> Four = {{1000, 55}, {5, 90}, {400, 50}, {300, 30}};

const WeightCase WeightCases[] = {
    {"ThreeWide", 1, Three, {53, 29, 17}},
    {"ThreeTournament", 2, Three, {53, 29, 0}},
    {"ThreeGrandmaster", 3, Three, {53, 0, 0}},
    {"FourWide", 1, Four, {62, 0, 23, 14}},
    {"FourTournament", 2, Four, {62, 0, 23, 14}},
    {"FourGrandmaster", 3, Four, {62, 0, 23, 14}},
    // Far below the average: dropped even in the widest mode; above it, at most twice the
    // share of the games.
    {"FarBelowAverage", 1, {{100, 100}, {1, 0}}, {100, 0}},
    {"CappedAtTwiceTheShare", 1, {{50, 400}, {50, 0}}, {100, 0}},
    {"CountsWithoutGames", 1, {{0, 50}, {0, 50}}, {0, 0}},
    // Values up to 55535 on 64 candidates overflow a 32-bit sum of count times value.
    {"LargeValuesDoNotOverflow", 1, std::vector<std::pair<uint32_t, uint16_t>>(64, {65535, 55535}),
     std::vector<int>(64, 1)},
};

class BookWeightTest : public testing::TestWithParam<WeightCase> {};

TEST_P(BookWeightTest, GivesTheWeightsOfTheMode) {
    const WeightCase& c = GetParam();
    const uint8_t saved = BookMode;
    BookMode = static_cast<uint8_t>(c.mode);
    SetCandidates(c.candidates);
    WeighBookCandidates();
    BookMode = saved;
    std::vector<int> weights;
    for (int i = 0; i < BookCount; ++i)
        weights.push_back(BookCandidates[i].weight);
    EXPECT_EQ(weights, c.weights);
}

INSTANTIATE_TEST_SUITE_P(Modes, BookWeightTest, testing::ValuesIn(WeightCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(BookPick, TheRandomNumberWalksTheWeightsLargestFirst) {
    // Weights 17, 53, 29 in probe order (moves 1, 2, 3): sorted 53, 29, 17, sum 99.
    const struct {
        int random;
        int16_t move;
    } cases[] = {{0, 2}, {52, 2}, {53, 3}, {81, 3}, {82, 1}, {98, 1}, {99, 2}, {32767, 1}};
    for (const auto& c : cases) {
        SetCandidates({{20, 40}, {50, 60}, {30, 50}});
        const uint8_t saved = BookMode;
        BookMode = 1;
        WeighBookCandidates();
        BookMode = saved;
        PickBookCandidate(c.random);
        EXPECT_EQ(BookCandidates[0].move, c.move) << c.random;
        EXPECT_EQ(BookCandidates[0].selected, 1) << c.random;
    }
}

TEST(BookPick, WithoutWeightsTheFirstCandidateInProbeOrderIsPlayed) {
    SetCandidates({{0, 50}, {0, 60}, {0, 70}});
    WeighBookCandidates();
    PickBookCandidate(12345);
    for (int i = 0; i < BookCount; ++i) {
        EXPECT_EQ(BookCandidates[i].move, i + 1);
        EXPECT_EQ(BookCandidates[i].selected, 0);
    }
    EXPECT_EQ(ChooseBookMove(), 1);
}

// Writes the records, sorted by lock, as the book of the working directory; truncated cuts the
// last byte off.
void WriteBook(std::vector<BookRecord> records, bool truncated = false) {
    std::sort(records.begin(), records.end(),
              [](const BookRecord& a, const BookRecord& b) { return a.lock < b.lock; });
    std::vector<uint8_t> bytes(records.size() * BookRecordSize);
    for (size_t i = 0; i < records.size(); ++i)
        EncodeBookRecord(records[i], bytes.data() + i * BookRecordSize);
    if (truncated)
        bytes.pop_back();
    std::FILE* file = std::fopen(BookFileName, "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), bytes.size(), 1, file);
    std::fclose(file);
}

// The probe against a small book holding the position after 1. e4 (a white move) with
// neighbours on both sides of its lock.
struct ProbeCase {
    const char* name;
    int side;  // the mover given to the probe
    uint16_t value;
    uint16_t count;
    bool checkMatches;
    bool truncated;  // the record is the last one, cut short by a byte
    bool hit;
    uint16_t candidateValue;
};

const ProbeCase ProbeCases[] = {
    {"Hit", White, 70, 12, true, false, true, 70},
    {"CountZeroIsNoEntry", White, 70, 0, true, false, false, 0},
    {"ValueOfABlackMove", White, 10070, 12, true, false, false, 0},
    {"WhiteValueForBlack", Black, 70, 12, true, false, false, 0},
    {"BlackValueForBlack", Black, 10070, 12, true, false, true, 70},
    {"TenThousandIsWhite", White, 10000, 12, true, false, true, 10000},
    {"CheckWordDiffers", White, 70, 12, false, false, false, 0},
    {"PartialLastRecordIsNotUsed", White, 70, 12, true, true, false, 0},
};

class BookProbeTest : public testing::TestWithParam<ProbeCase> {
  protected:
    void TearDown() override { CloseBook(); }
    test::TemporaryWorkingDirectory directory_;
};

TEST_P(BookProbeTest, HitsOnlyAMatchingRecord) {
    const ProbeCase& c = GetParam();
    ASSERT_TRUE(LoadFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1"));
    const uint32_t lock = MainPosition.PositionLock;
    const uint16_t check =
        static_cast<uint16_t>((MainPosition.PositionKey >> 16) ^ (c.checkMatches ? 0 : 1));
    std::vector<BookRecord> records;
    for (uint32_t i = 1; i <= 9; ++i)
        records.push_back(BookRecord{lock - i * 1000, 50, 1, 0, 0});
    if (!c.truncated)
        for (uint32_t i = 1; i <= 4; ++i)
            records.push_back(BookRecord{lock + i * 1000, 50, 1, 0, 0});
    records.push_back(BookRecord{lock, c.value, c.count, check, 0});
    WriteBook(records, c.truncated);
    OpenBook();
    ASSERT_EQ(BookOpen, 1);
    EXPECT_EQ(BookRecordCount, records.size() - (c.truncated ? 1 : 0));
    BookCount = 0;
    EXPECT_EQ(ProbeBook(c.side, E2, E4), c.hit ? 1 : 0);
    ASSERT_EQ(BookCount, c.hit ? 1 : 0);
    if (c.hit) {
        EXPECT_EQ(BookCandidates[0].move, Move16(E2, E4));
        EXPECT_EQ(BookCandidates[0].count, c.count);
        EXPECT_EQ(BookCandidates[0].value, c.candidateValue);
    }
}

INSTANTIATE_TEST_SUITE_P(Records, BookProbeTest, testing::ValuesIn(ProbeCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The book is consulted in the opening at any move number, in the early middlegame only in the
// first 48 plies. Knight moves out and back lengthen the game without changing the position.
TEST(BookUse, EndsInTheEarlyMiddlegameAfterMove24) {
    const struct {
        const char* fen;
        int shuffles;  // times four plies
        bool book;
    } cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 12, true},
        {"rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1", 11, true},
        {"rnb1kbnr/pppppppp/8/8/8/8/PPPPPPPP/RNB1KBNR w KQkq - 0 1", 12, false},
    };
    test::TemporaryWorkingDirectory directory;
    const uint8_t savedPoll = PollStandardInput;
    PollStandardInput = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadFen(c.fen));
        ASSERT_TRUE(MainPosition.ApplyMoveText("e2e4"));
        WriteBook({BookRecord{MainPosition.PositionLock, 60, 10,
                              static_cast<uint16_t>(MainPosition.PositionKey >> 16), 0}});
        ASSERT_TRUE(LoadFen(c.fen));
        OpenBook();
        for (int i = 0; i < c.shuffles; ++i)
            for (const char* move : {"g1f3", "g8f6", "f3g1", "f6g8"}) {
                ASSERT_TRUE(MainPosition.ApplyMoveText(move));
                MainPosition.SideToMove ^= 1;
            }
        GoMode = 4;
        TimeControlOn = 0;
        MaxDepth = 2;
        Pondering = 0;
        MainThread.Iteration = 0;
        testing::internal::CaptureStdout();
        MainThread.Think();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(MainThread.NodeCount == 0, c.book)
            << c.fen << " after " << 4 * c.shuffles << " plies";
        if (c.book) {
            EXPECT_EQ(out, "bestmove e2e4\n");
        }
        CloseBook();
    }
    PollStandardInput = savedPoll;
    MainThread.Iteration = 0;
}

TEST(BookOpen, AMissingBookIsNotAnError) {
    test::TemporaryWorkingDirectory directory;
    OpenBook();
    EXPECT_EQ(BookOpen, 0);
    BookCount = 0;
    EXPECT_EQ(ProbeBook(White, E2, E4), 0);
}

}  // namespace
}  // namespace tarvix
