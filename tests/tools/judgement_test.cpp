// Scores as engines report them, the marks and losses of moves, and the judging of a whole game
// from the scores fed to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "position/position.h"
#include "tools/annotate.h"
#include "tools/judgement.h"

namespace tarvix {
namespace {

struct ReportCase {
    bool mate;
    int value;
    int sideToMove;
    const char* text;  // White's view
};

const ReportCase ReportCases[] = {
    {false, 35, White, "+0.35"},   {false, 35, Black, "-0.35"}, {false, 0, Black, "0.00"},
    {false, -120, White, "-1.20"}, {false, 5, White, "+0.05"},  {false, -7, Black, "+0.07"},
    {true, 5, White, "+M5"},       {true, 5, Black, "-M5"},     {true, -2, White, "-M2"},
    {true, -2, Black, "+M2"},      {true, 1, White, "+M1"},     {true, 0, Black, "+M0"},
    {true, 0, White, "-M0"},
};

TEST(ScoreTest, ReportsReadFromTheSideToMoveAndWrittenFromWhite) {
    for (const ReportCase& c : ReportCases) {
        SCOPED_TRACE(c.text);
        const int score = ScoreFromReport(c.mate, c.value, c.sideToMove);
        EXPECT_EQ(FormatScore(score), c.text);
        EXPECT_EQ(IsMateScore(score), c.mate);
    }
}

TEST(ScoreTest, MatesOrderByDistanceAndBeyondEveryPawnCount) {
    const int mateIn1 = ScoreFromReport(true, 1, White);
    const int mateIn5 = ScoreFromReport(true, 5, White);
    const int huge = ScoreFromReport(false, 99999, White);  // clamped below the mates
    const int matedIn1 = ScoreFromReport(true, -1, White);
    const int matedIn5 = ScoreFromReport(true, -5, White);
    EXPECT_GT(mateIn1, mateIn5);
    EXPECT_GT(mateIn5, huge);
    EXPECT_FALSE(IsMateScore(huge));
    EXPECT_LT(matedIn1, matedIn5);
    EXPECT_LT(matedIn5, -huge);
    // A mate in n moves is the n-th mating move of the side: mated in 1 is one ply further than
    // mating in 1.
    EXPECT_EQ(MateValue - mateIn1, 1);
    EXPECT_EQ(MateValue + matedIn1, 2);
}

struct JudgeCase {
    const char* name;
    int before;  // the mover's view
    int after;
    bool playedBest;
    Mark mark;
    int loss;
};

constexpr int MateIn3 = MateValue - 5;
constexpr int MatedIn2 = -(MateValue - 4);

const JudgeCase JudgeCases[] = {
    {"SmallDrop", 30, 0, false, NoMark, 30},
    {"PawnLostFromEqual", 0, -100, false, Inaccuracy, 100},
    {"PawnAndMoreLost", 50, -120, false, Mistake, 170},
    {"PieceHung", 20, -300, false, Blunder, 320},
    {"WinThrownAway", 600, 0, false, Blunder, 600},
    {"Improvement", -50, 80, false, NoMark, 0},
    {"AlreadyLost", -700, -1200, false, NoMark, 300},
    {"StillWinning", 1500, 600, false, NoMark, 400},
    {"MateMissedForLittle", MateIn3, 200, false, Blunder, 800},
    {"WalkedIntoMate", 100, MatedIn2, false, Blunder, 1000},
    {"SlowerMate", MateIn3, MateValue - 9, false, NoMark, 0},
    {"MatedEitherWay", MatedIn2, -(MateValue - 2), false, NoMark, 0},
    {"EnginesOwnChoice", 100, -400, true, NoMark, 0},
};

TEST(JudgeTest, MarksAndLossesFollowTheMoversWinningChances) {
    for (const JudgeCase& c : JudgeCases) {
        SCOPED_TRACE(c.name);
        const MoveJudgement j = JudgeMove(c.before, c.after, c.playedBest);
        EXPECT_EQ(j.mark, c.mark) << "chances " << WinningChance(c.before) << " -> "
                                  << WinningChance(c.after);
        EXPECT_EQ(j.loss, c.loss);
    }
}

TEST(JudgeTest, WinningChanceIsSymmetricAndBounded) {
    EXPECT_DOUBLE_EQ(WinningChance(0), 0.5);
    for (int cp : {1, 35, 100, 300, 900, 5000})
        EXPECT_NEAR(WinningChance(cp) + WinningChance(-cp), 1.0, 1e-12) << cp;
    EXPECT_NEAR(WinningChance(100), 0.599, 0.001);
    EXPECT_EQ(WinningChance(MateIn3), 1.0);
    EXPECT_EQ(WinningChance(MatedIn2), 0.0);
    EXPECT_LT(WinningChance(900), 1.0);
}

// One step of the fixture game: the move, the score of the position it reaches (nothing when
// that position has none), whether it is to be judged, whether it was the engine's choice, and
// the mark expected.
struct FixtureMove {
    const char* san;
    int after;
    bool known;
    bool judged;
    bool playedBest;
    Mark mark;
};

// 1. e4 e5 2. Nf3 Nc6 3. Bc4 Nd4 4. Nxe5 Qg5 5. Nxf7 Qxg2 6. Rf1 Qxe4+ 7. Be2 Nf3#, from a
// start scored +0.20. Black's moves are judged from Black's side, the unknown score after
// 5...Qxg2 leaves both moves around it unjudged, and 1. e4 is outside the judged moves.
const FixtureMove Fixture[] = {
    {"e4", 30, true, false, false, NoMark},                // not to be judged (an opening skipped)
    {"e5", 35, true, true, false, NoMark},                 // Black loses 5 cp
    {"Nf3", 30, true, true, false, NoMark},                //
    {"Nc6", 40, true, true, false, NoMark},                //
    {"Bc4", 45, true, true, false, NoMark},                //
    {"Nd4", 140, true, true, false, Inaccuracy},           // Black: -0.45 to -1.40
    {"Nxe5", -20, true, true, false, Mistake},             // White: +1.40 to -0.20
    {"Qg5", -150, true, true, false, NoMark},              // Black gains
    {"Nxf7", -480, true, true, false, Blunder},            // White: -1.50 to -4.80
    {"Qxg2", 0, false, true, false, NoMark},               // no score after it
    {"Rf1", -1030, true, true, false, NoMark},             // no score before it
    {"Qxe4+", -1300, true, true, true, NoMark},            // Black gains
    {"Be2", -(MateValue - 1), true, true, false, NoMark},  // White already lost
    {"Nf3#", -MateValue, true, true, false, NoMark},       // Black gains the mate
};

TEST(JudgeTest, FixtureGameGetsItsMarksFromTheScoresFedToIt) {
    AnnotatedGame game;
    game.start = {true, 20, 12};
    for (const FixtureMove& f : Fixture) {
        AnnotatedMove move;
        move.san = f.san;
        move.after = {f.known, f.after, f.known ? 14 : 0};
        move.judged = f.judged;
        move.playedBest = f.playedBest;
        game.moves.push_back(move);
    }
    JudgeGame(game);
    ASSERT_EQ(game.moves.size(), std::size(Fixture));
    for (size_t ply = 0; ply < game.moves.size(); ++ply) {
        SCOPED_TRACE(game.MoveName(ply));
        EXPECT_EQ(game.moves[ply].judgement.mark, Fixture[ply].mark);
        EXPECT_EQ(game.moves[ply].judged, Fixture[ply].judged && Fixture[ply].known
                                              && (ply == 0 || Fixture[ply - 1].known));
    }
    EXPECT_EQ(game.moves[5].judgement.loss, 95);  // Black's view: -45 to -140
    EXPECT_EQ(game.moves[6].judgement.loss, 160);
    EXPECT_EQ(game.moves[7].judgement.loss, 0);

    PlayerTallies tallies;
    game.tags = {{"White", "Alpha"}, {"Black", "Beta"}};
    game.number = 7;
    tallies.Add(game);
    const std::string table = tallies.Format();
    EXPECT_NE(table.find("blunders of Alpha: game 7 5. Nxf7??"), std::string::npos) << table;
    EXPECT_EQ(table.find("blunders of Beta"), std::string::npos) << table;
}

}  // namespace
}  // namespace tarvix
