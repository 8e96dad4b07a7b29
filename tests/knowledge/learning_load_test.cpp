// Tests of loading the learning file into the transposition tables.
#include <cstdio>

#include <gtest/gtest.h>

#include "knowledge/bookrecord.h"
#include "knowledge/learning.h"
#include "position/position.h"
#include "search/search.h"
#include "search/transtable.h"
#include "shell/init.h"
#include "shell/options.h"
#include "shell/shell.h"
#include "support/load_fen.h"
#include "support/temp_directory.h"

namespace tarvix {
namespace {

constexpr const char* AfterE4 = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";

class LearningLoadTest : public testing::Test {
  protected:
    void TearDown() override {
        CloseLearning();
        ClearTransTable();
    }
    test::TemporaryWorkingDirectory directory_;
};

// A file with the header and one record for the position on the board.
void WriteLearnedPosition(int side, int16_t move, int16_t score, int8_t depth) {
    uint8_t bytes[2][LearnSlotSize] = {};
    WriteU32(bytes[0], 2);
    EncodeLearnRecord(LearnRecord{MainPosition.PositionLock, MainPosition.PositionKey, score, depth,
                                  static_cast<uint8_t>(side), static_cast<uint16_t>(move), 0},
                      bytes[1]);
    std::FILE* file = std::fopen(LearnFileName, "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes, sizeof(bytes), 1, file);
    std::fclose(file);
}

TEST_F(LearningLoadTest, RecordsBecomeProtectedEntriesOfTheirSidesTable) {
    ASSERT_TRUE(LoadFen(AfterE4));
    const int16_t a7a6 = Move16(A7, A6);
    WriteLearnedPosition(Black, a7a6, -23, -56);  // depth 200 read back from its 8 bits
    ClearTransTable();
    ASSERT_TRUE(OpenLearning());
    EXPECT_EQ(LearningOn, 1);
    EXPECT_EQ(TransUsed, 1u);
    const TransEntry e = LoadTrans(MainThread.TransSlot(Black));
    EXPECT_EQ(e.lock, MainPosition.PositionLock);
    EXPECT_EQ(e.move, a7a6);
    EXPECT_EQ(e.score, -23);
    EXPECT_EQ(e.depth, -56);
    EXPECT_EQ(e.age, LearnedAge);
    EXPECT_EQ(LoadTrans(MainThread.TransSlot(White)).lock, 0u)
        << "the other side's table is untouched";
    EXPECT_EQ(LearnAppendSlot, 2u);

    // A new game resets every age and "Clear Hash" every entry; the learned entries are
    // loaded again.
    NewGame();
    ASSERT_TRUE(LoadFen(AfterE4));
    EXPECT_EQ(LoadTrans(MainThread.TransSlot(Black)).age, LearnedAge);
    SetOption("Clear", "");
    EXPECT_EQ(LoadTrans(MainThread.TransSlot(Black)).lock, MainPosition.PositionLock);
    EXPECT_EQ(LoadTrans(MainThread.TransSlot(Black)).age, LearnedAge);
    EXPECT_EQ(TransUsed, 1u);

    // The next search of the position tries the learned move first: it is the hash move.
    MainThread.HashMove = LoadTrans(MainThread.TransSlot(Black)).move;
    MainPosition.GenerateMoves(Black, MainThread.OrderHints(Black));
    int best = MainPosition.PlyMoveStart[1];
    for (int i = MainPosition.PlyMoveStart[1]; i < MainPosition.PlyMoveStart[2]; ++i)
        if (MainPosition.MoveStack[i].score > MainPosition.MoveStack[best].score)
            best = i;
    EXPECT_EQ(Move16(MainPosition.MoveStack[best].from, MainPosition.MoveStack[best].to), a7a6);
    MainThread.HashMove = 0;
}

}  // namespace
}  // namespace tarvix
