// Black-box tests of position learning: what the engine writes to TARVX.LRN in its working
// directory after its searches, and what it does with odd files it finds there.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "knowledge/bookrecord.h"
#include "support/engine_process.h"

namespace tarvix {
namespace {

using test::EngineProcess;

// Black is to move in both positions, so their records carry side 1. They differ in one White pawn
// move, which is enough to need two separate slots.
constexpr const char* AfterE4 = "position startpos moves e2e4";
constexpr const char* AfterD4 = "position startpos moves d2d4";

std::string LearnPath(const EngineProcess& engine) {
    return engine.WorkingDirectory() + "/TARVX.LRN";
}

// A path that does not exist gives an empty vector instead of an error, because the iterator of an
// unopened stream is already at its end. The size checks in the tests catch that case.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Opening truncates, so earlier contents vanish, and empty bytes still create a file of length 0.
// The stream closes on return, so the engine can read the whole file afterwards.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
}

// The count sits in the first four bytes. A shorter file gives 0 instead of a read past its end,
// so 0 alone does not tell a short file from a stored zero.
uint32_t HeaderCount(const std::vector<uint8_t>& file) {
    return file.size() >= 4 ? ReadU32(file.data()) : 0;
}

// Slot 0 is the header and records start at slot 1, byte 16. There is no bounds check here: assert
// the file size before calling.
LearnRecord Slot(const std::vector<uint8_t>& file, size_t slot) {
    return DecodeLearnRecord(file.data() + slot * LearnSlotSize);
}

// The count fills the first four bytes of one whole slot and the rest stays zero. It includes the
// header slot itself, so Header(2) goes with one record behind it.
std::vector<uint8_t> Header(uint32_t count) {
    std::vector<uint8_t> header(LearnSlotSize, 0);
    WriteU32(header.data(), count);
    return header;
}

// Starts the engine in its fresh directory; before is called first to lay out files there.
void StartLearning(EngineProcess& engine, void (*before)(const std::string&) = nullptr) {
    // ASSERT macros need a function returning void, and a failed one leaves this helper, not the
    // test that called it.
    ASSERT_TRUE(engine.Start());
    // This has to stay between Start and the option that turns learning on, so that the files are
    // in place when the engine looks for its learning file.
    if (before != nullptr)
        before(LearnPath(engine));
    // A book reply could answer 1 e4 without a search, and then there would be no result to learn.
    engine.Send("setoption name Opening_Book value off");
    engine.Send("setoption name Position_Learning value true");
    // The answer readyok shows that the options above have been handled, so the learning file can
    // be inspected from here on.
    engine.Send("isready");
    ASSERT_FALSE(engine.ReadUntil("readyok").empty());
}

// Searches the position to the depth of "go depth"; returns the move of the bestmove line.
std::string Search(EngineProcess& engine, const char* position, int depth) {
    engine.Send(position);
    engine.Send("go depth " + std::to_string(depth));
    const std::vector<std::string> lines = engine.ReadUntil("bestmove", 20000);
    // The record is written after the bestmove line: "readyok" comes once it is done.
    engine.Send("isready");
    if (lines.empty() || engine.ReadUntil("readyok").empty())
        return "(none)";
    const std::string& last = lines.back();
    // The move starts at index 9, behind "bestmove ". In "bestmove e7e5 ponder g1f3" the next
    // space is at 13, which gives 4 characters. Without a further space find returns npos, and
    // substr simply runs to the end of the line.
    return last.substr(9, last.find(' ', 9) - 9);
}

TEST(LearningFile, NewFileHoldsTheHeaderAndAppendsNewPositions) {
    EngineProcess engine;
    StartLearning(engine);
    std::vector<uint8_t> file = ReadBytes(LearnPath(engine));
    // The header is written when learning is turned on, before any search. Its count of 1 is the
    // header slot itself.
    ASSERT_EQ(file.size(), 16u);
    EXPECT_EQ(HeaderCount(file), 1u);

    const std::string move = Search(engine, AfterE4, 11);
    file = ReadBytes(LearnPath(engine));  // read while the engine runs: the write is flushed
    ASSERT_EQ(file.size(), 32u);
    EXPECT_EQ(HeaderCount(file), 2u);
    const LearnRecord first = Slot(file, 1);
    EXPECT_EQ(first.side, 1);
    EXPECT_EQ(first.depth, 28);  // iteration 7, completed
    // The packed move holds the target file in bits 0 to 2, the target rank in bits 3 to 5, the
    // origin file in bits 6 to 8 and the origin rank above them. For e7e5 that is 52 * 64 + 36 =
    // 3364, which unpacks to 4, 6, 4, 4 and so to "e7e5".
    EXPECT_EQ(std::string({char('a' + (first.move >> 6) % 8), char('1' + (first.move >> 9)),
                           char('a' + (first.move & 7)), char('1' + ((first.move >> 3) & 7))}),
              move);

    Search(engine, AfterD4, 11);
    file = ReadBytes(LearnPath(engine));
    ASSERT_EQ(file.size(), 48u);
    EXPECT_EQ(HeaderCount(file), 3u);
    // Different locks show that slot 2 belongs to the second position and is not a copy of the
    // first record.
    EXPECT_NE(Slot(file, 2).lock, first.lock);
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);
}

TEST(LearningFile, OnlyADeeperSearchOverwritesItsSlot) {
    EngineProcess engine;
    StartLearning(engine);
    Search(engine, AfterE4, 12);
    const std::vector<uint8_t> learned = ReadBytes(LearnPath(engine));
    ASSERT_EQ(learned.size(), 32u);
    // The stored depth is four times the iteration: "go depth 11" ends in iteration 7 and stores
    // 28, 12 stores 32 and 13 stores 36.
    EXPECT_EQ(Slot(learned, 1).depth, 32);

    Search(engine, AfterE4, 11);
    Search(engine, AfterE4, 12);
    // Comparing whole files also covers the header and the score. An equal depth must leave the
    // bytes alone, so replacement needs a strictly greater one.
    EXPECT_EQ(ReadBytes(LearnPath(engine)), learned) << "shallower or equal depth";

    Search(engine, AfterE4, 13);
    const std::vector<uint8_t> deeper = ReadBytes(LearnPath(engine));
    ASSERT_EQ(deeper.size(), 32u);
    EXPECT_EQ(HeaderCount(deeper), 2u);
    EXPECT_EQ(Slot(deeper, 1).depth, 36);
    EXPECT_EQ(Slot(deeper, 1).lock, Slot(learned, 1).lock);
}

TEST(LearningFile, ShallowSearchesAndLateMiddlegamesAreNotLearned) {
    EngineProcess engine;
    StartLearning(engine);
    Search(engine, AfterE4, 10);                                              // ends in iteration 6
    // Depth 11 is enough for a record after 1 e4, so here it is the phase of the position that
    // keeps the file at its header.
    Search(engine, "position fen r3k3/pp6/8/8/8/8/PP6/R3K2R w - - 0 1", 11);  // phase 3
    Search(engine, "position fen r2qk2r/pp3ppp/8/8/8/8/PP3PPP/R2QK2R w - - 0 1", 11);  // phase 2
    EXPECT_EQ(ReadBytes(LearnPath(engine)).size(), 16u);
}

TEST(LearningFile, ALearnedPositionIsFoundAgainAfterARestart) {
    EngineProcess first;
    StartLearning(first);
    const std::string learnedMove = Search(first, AfterE4, 12);
    const std::vector<uint8_t> learned = ReadBytes(LearnPath(first));
    ASSERT_EQ(learned.size(), 32u);

    // A second engine in the same folder, while the first still runs.
    EngineProcess second;
    ASSERT_TRUE(second.Start());
    // The copy must come before learning is turned on: copy_file fails if the target exists, and
    // the engine would by then have made a file of its own. That is why StartLearning is not used
    // here.
    std::filesystem::copy_file(LearnPath(first), LearnPath(second));
    second.Send("setoption name Opening_Book value off");
    second.Send("setoption name Position_Learning value true");
    second.Send("isready");
    ASSERT_FALSE(second.ReadUntil("readyok").empty());
    EXPECT_EQ(Search(second, AfterE4, 12), learnedMove);
    // Had the lookup missed, the search would have appended a second record and the file would
    // have grown to 48 bytes.
    EXPECT_EQ(ReadBytes(LearnPath(second)), learned) << "the stored result was found";
    Search(second, AfterE4, 13);
    const std::vector<uint8_t> deeper = ReadBytes(LearnPath(second));
    ASSERT_EQ(deeper.size(), 32u) << "updated in place, not appended";
    EXPECT_EQ(Slot(deeper, 1).depth, 36);
}

struct OddFileCase {
    const char* name;
    std::vector<uint8_t> contents;
    size_t appendSlot;    // where the first learned position goes
    uint32_t countAfter;  // the header count after it
    size_t sizeAfter;     // the file length after it
};

std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The lock 0x12345678 marks slots that must survive. This definition has to stay above OddFiles,
// whose initialiser copies it; within one source file such objects are built in order of
// definition.
const std::vector<uint8_t> OldRecord = [] {
    std::vector<uint8_t> r(LearnSlotSize, 0);
    EncodeLearnRecord(LearnRecord{0x12345678, 0x9ABCDEF0, 10, 20, 0, 0x31C, 0}, r.data());
    return r;
}();

// Empty and too short files are treated as new. A count of 40000 sends the record back to slot 1,
// over the first old record. The partial file has 16 + 16 + 7 = 39 bytes, and the new record
// covers the 7 loose ones in slot 2. A count of 9 with one record behind it still appends at slot
// 2, while the header goes on to 10.
const OddFileCase OddFiles[] = {
    {"Empty", {}, 1, 2, 32},
    {"ShorterThanASlot", {7, 0, 0, 0, 9}, 1, 2, 32},
    {"CountZero", Header(0), 1, 1, 32},
    {"CountPastTheWrap", Join(Join(Header(40000), OldRecord), OldRecord), 1, 40001, 48},
    {"PartialLastRecord", Join(Join(Header(2), OldRecord), {1, 2, 3, 4, 5, 6, 7}), 2, 3, 48},
    {"CountBeyondTheEnd", Join(Header(9), OldRecord), 2, 10, 48},
};

class OddLearningFile : public testing::TestWithParam<OddFileCase> {};

TEST_P(OddLearningFile, AppendsInsideTheFileAndNeverOverTheHeader) {
    const OddFileCase& c = GetParam();
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    WriteBytes(LearnPath(engine), c.contents);
    engine.Send("setoption name Opening_Book value off");
    engine.Send("setoption name Position_Learning value true");
    engine.Send("isready");
    ASSERT_FALSE(engine.ReadUntil("readyok").empty());
    Search(engine, AfterE4, 11);
    const std::vector<uint8_t> file = ReadBytes(LearnPath(engine));
    // Fatal on purpose: the Slot calls below read at offsets that only the expected size
    // guarantees.
    ASSERT_EQ(file.size(), c.sizeAfter);
    EXPECT_EQ(HeaderCount(file), c.countAfter);
    EXPECT_EQ(Slot(file, c.appendSlot).depth, 28);
    // Starts behind the header. In a file of 32 bytes the one slot is the new record and nothing
    // is compared; in one of 48 bytes the other slot must still hold OldRecord.
    for (size_t slot = 1; slot * LearnSlotSize < file.size(); ++slot) {
        if (slot != c.appendSlot) {
            EXPECT_EQ(Slot(file, slot).lock, 0x12345678u) << "slot " << slot;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, OddLearningFile, testing::ValuesIn(OddFiles),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(LearningFile, AFileThatCannotBeOpenedLeavesLearningOff) {
    EngineProcess engine;
    ASSERT_TRUE(engine.Start());
    std::filesystem::create_directory(LearnPath(engine));  // neither readable nor creatable
    engine.Send("setoption name Opening_Book value off");
    engine.Send("setoption name Position_Learning value true");
    engine.Send("isready");
    const std::vector<std::string> lines = engine.ReadUntil("readyok");
    // One message and then readyok: the failure is reported once, and the engine goes on
    // answering.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("info string ", 0), 0u) << lines[0];
    // A search must still produce a move with learning off, and the directory in the file's place
    // must be left as it was.
    EXPECT_NE(Search(engine, AfterE4, 11), "(none)");
    EXPECT_TRUE(std::filesystem::is_directory(LearnPath(engine)));
    engine.Send("quit");
    EXPECT_EQ(engine.Wait(), 0);
}

}  // namespace
}  // namespace tarvix
