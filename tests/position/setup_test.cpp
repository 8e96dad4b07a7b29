// Position set-up from FEN fields and the new-game state.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "position/position.h"
#include "position/test_positions.h"
#include "search/search.h"
#include "search/transtable.h"
#include "shell/init.h"
#include "shell/shell.h"
#include "support/load_fen.h"

namespace tarvix {
namespace {

// Checks how SetupPosition turns the fields of a "setboard " text into the global MainPosition,
// and what NewGame puts back. Accepted texts are compared with fixed values or with lists, counts
// and sums worked out again from the board. Refused texts are tried on top of a loaded position,
// whose snapshot must come out unchanged. Since position, search state and options are all global,
// each case loads its position anew, and the tests that change KnowledgeOff or MaxDepth set them
// back and call NewGame again.
constexpr const char* StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
// Serves mostly as the position already in place: with many pieces on both sides and all four
// castling rights, a partly applied text or an incomplete reset would show in the snapshot.
constexpr const char* Kiwipete =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

// Sets up from a copy that ends exactly at its terminator, so reading past it is caught by the
// address sanitizer.
int SetupExact(const std::string& text, const char** reason = nullptr) {
    // One char more than size() for the terminator, with nothing spare behind it.
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    memcpy(copy.get(), text.c_str(), text.size() + 1);
    return MainPosition.SetupPosition(copy.get(), reason);
}

// Castling rights have no field of their own here: they show as move counts on the rook corners,
// where 0 keeps the right and 1 marks it as lost.
TEST(SetupPosition, KingAndRookWithTheKingSideRight) {
    ASSERT_TRUE(LoadFen("4k3/8/8/8/8/8/8/4K2R w K - 0 1"));
    for (int sq = 0; sq < 64; ++sq) {
        int kind = sq == E1 || sq == E8 ? King : sq == H1 ? Rook : NoPiece;
        int color = sq == E8 ? Black : kind != NoPiece ? White : NoColor;
        EXPECT_EQ(MainPosition.Board[sq], kind) << sq;
        EXPECT_EQ(MainPosition.SquareColor[sq], color) << sq;
        // Only the K right is given, so h1 stays at 0 while the other three corners count as
        // moved, although no rook stands on them. The king squares stay at 0 as well.
        int moved = sq == A1 || sq == A8 || sq == H8 ? 1 : 0;
        EXPECT_EQ(MainPosition.SquareMoveCount[sq], moved) << sq;
    }
    EXPECT_EQ(MainPosition.SideToMove, White);
    EXPECT_EQ(MainPosition.EpSquare, -1);
    // PieceLast is the index of the last entry, not a count. The king has slot 0, so king and rook
    // give 1 and a bare king gives 0.
    EXPECT_EQ(MainPosition.PieceLast[White], 1);
    EXPECT_EQ(MainPosition.PieceLast[Black], 0);
    EXPECT_EQ(MainPosition.PieceList[White][0], E1);
    EXPECT_EQ(MainPosition.PieceList[White][1], H1);
    EXPECT_EQ(MainPosition.PieceList[Black][0], E8);
}

// Neither field causes a refusal in these rows. Castling letters may come in any order and an
// unknown one is passed over: qXK clears a8 and h1 just as qK would. An en passant square off the
// board, such as e9 or x3, is stored as -1, like "-".
TEST(SetupPosition, CastlingAndEnPassantFields) {
    struct FieldCase {
        const char* fen;
        int side;
        int epSquare;
        int moved[4];  // counts of a1, h1, a8, h8
    };
    const FieldCase cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", White, -1, {0, 0, 0, 0}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w Qk - 0 1", White, -1, {0, 1, 1, 0}},
        {"r3k2r/8/8/8/8/8/8/R3K2R b - - 0 1", Black, -1, {1, 1, 1, 1}},
        {"r3k2r/8/8/8/8/8/8/R3K2R w qXK - 0 1", White, -1, {1, 0, 0, 1}},
        {"4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1", Black, E3, {1, 1, 1, 1}},
        {"4k3/8/8/4p3/8/8/8/4K3 w - e6 0 1", White, E6, {1, 1, 1, 1}},
        {"4k3/8/8/8/4P3/8/8/4K3 b - e9 0 1", Black, -1, {1, 1, 1, 1}},
        {"4k3/8/8/8/4P3/8/8/4K3 b - x3 0 1", Black, -1, {1, 1, 1, 1}},
    };
    for (const FieldCase& c : cases) {
        ASSERT_TRUE(LoadFen(c.fen)) << c.fen;
        EXPECT_EQ(MainPosition.SideToMove, c.side) << c.fen;
        EXPECT_EQ(MainPosition.EpSquare, c.epSquare) << c.fen;
        // Same order as FieldCase::moved, so "Qk" reads as {0, 1, 1, 0}: a1 and h8 keep their
        // rights.
        const int corners[4] = {A1, H1, A8, H8};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(MainPosition.SquareMoveCount[corners[i]], c.moved[i])
                << c.fen << " corner " << i;
    }
}

// The derived arrays, worked out from the board alone.
TEST(SetupPosition, DerivesListsCountsAndKeysInSquareOrder) {
    // Indexed by piece kind, with 0 for an empty square and for the king. The numbers are written
    // out here so that a wrong PieceValue table cannot confirm itself.
    const int values[7] = {0, 100, 315, 320, 525, 1000, 0};
    // Bare kings cover the empty pawn lists and zero sums, and leave one case to check even when
    // PerftPositions() returns nothing.
    std::vector<std::string> fens{"4k3/8/8/8/8/8/8/4K3 w - - 0 1"};
    for (const PerftPosition& p : PerftPositions())
        fens.push_back(p.fen);
    for (const std::string& fen : fens) {
        SCOPED_TRACE(fen);
        ASSERT_TRUE(LoadFen(fen.c_str()));
        EXPECT_TRUE(MainPosition.IsConsistent());
        EXPECT_EQ(MainPosition.GameMoveCount, 0);
        EXPECT_EQ(MainPosition.LastIrreversible, 0);
        for (int side = 0; side < 2; ++side) {
            std::vector<int> pieces, pawns;
            int king = -1, material = 0, pieceMaterial = 0;
            int fileCount[8] = {}, rankSum[8] = {}, attacks[64] = {};
            // Scanning upwards from square 0 yields the order the lists must have straight after
            // set-up. Moves made later may reorder them, so this strict order holds for a fresh
            // position only.
            for (int sq = 0; sq < 64; ++sq) {
                if (MainPosition.SquareColor[sq] != side)
                    continue;
                int kind = MainPosition.Board[sq];
                material += values[kind];
                if (kind == Pawn) {
                    pawns.push_back(sq);
                    ++fileCount[FileOf(sq)];
                    // Ranks count from 0 here: white pawns on e2 and e4 give file e a count of 2
                    // and a sum of 1 + 3 = 4.
                    rankSum[FileOf(sq)] += RankOf(sq);
                    int forward = side == White ? 1 : -1;
                    for (int df : {-1, 1}) {
                        int f = FileOf(sq) + df, r = RankOf(sq) + forward;
                        // A pawn on an edge file attacks one square, not two: for a white pawn on
                        // a2, df = -1 leads to file -1 and is dropped, and only b3 is counted.
                        if (f >= 0 && f < 8 && r >= 0 && r < 8)
                            ++attacks[MakeSquare(f, r)];
                    }
                } else if (kind == King) {
                    king = sq;
                } else {
                    pieces.push_back(sq);
                    pieceMaterial += values[kind];
                }
            }
            EXPECT_EQ(MainPosition.PieceList[side][0], king);
            EXPECT_EQ(MainPosition.PieceIndex[king], 0);
            // The loop below reads as many list entries as the board has pieces, so a wrong length
            // has to end the test here.
            ASSERT_EQ(MainPosition.PieceLast[side], static_cast<int>(pieces.size()));
            for (size_t i = 0; i < pieces.size(); ++i) {
                // Shifted by one because slot 0 belongs to the king.
                EXPECT_EQ(MainPosition.PieceList[side][i + 1], pieces[i]) << "entry " << i + 1;
                EXPECT_EQ(MainPosition.PieceIndex[pieces[i]], static_cast<int>(i + 1));
            }
            ASSERT_EQ(MainPosition.PawnCount[side], static_cast<int>(pawns.size()));
            for (size_t i = 0; i < pawns.size(); ++i) {
                // Pawns are numbered from 1 too, though no king fills slot 0 of their list.
                // PieceIndex must lead back from the square to the same number.
                EXPECT_EQ(MainPosition.PawnList[side][i + 1], pawns[i]) << "entry " << i + 1;
                EXPECT_EQ(MainPosition.PieceIndex[pawns[i]], static_cast<int>(i + 1));
            }
            EXPECT_EQ(MainPosition.Material[side], material);
            // Leaves out pawns as well as the king: a side with king, rook and two pawns has
            // Material 725 and PieceMaterial 525.
            EXPECT_EQ(MainPosition.PieceMaterial[side], pieceMaterial);
            for (int f = 0; f < 8; ++f) {
                EXPECT_EQ(MainPosition.PawnFileCount[side][f], fileCount[f]) << "file " << f;
                EXPECT_EQ(MainPosition.PawnFileRankSum[side][f], rankSum[f]) << "file " << f;
            }
            for (int sq = 0; sq < 64; ++sq)
                EXPECT_EQ(MainPosition.PawnAttackCount[side][sq], attacks[sq]) << "square " << sq;
            EXPECT_EQ(MainPosition.CastleDone[side], 0);
        }
    }
}

TEST(NewGame, SetsTheStartPositionAndPieceValues) {
    // Start from a game in progress: moved pieces, castling done, a record entry written.
    ASSERT_TRUE(LoadFen(Kiwipete));
    // Castling changes several things at once that NewGame has to undo: king and rook squares,
    // CastleDone and the game record.
    ASSERT_EQ(MainPosition.ApplyMoveText("e1g1"), 1);
    NewGame();
    PositionSnapshot fresh = SnapshotPosition();
    EXPECT_EQ(fresh.epSquare, 0);
    EXPECT_EQ(fresh.gameMoveCount, 0);
    EXPECT_TRUE(MainPosition.IsConsistent());
    ASSERT_TRUE(LoadFen(StartFen));
    PositionSnapshot fromFen = SnapshotPosition();
    fromFen.epSquare = 0;  // "-" is stored as -1, a new game starts with 0; both mean none
    // Takes the piece counts from the new game, so the comparison below says nothing about them.
    memcpy(fromFen.pieceCount, fresh.pieceCount, sizeof fromFen.pieceCount);
    EXPECT_EQ(DescribeDifferences(fromFen, fresh, ListOrder::Exact), "");

    const int16_t pieceValue[7] = {0, 100, 315, 320, 525, 1000, 0};
    // Differs from PieceValue in the bishop, 315 instead of 320, which makes knight and bishop
    // equal. It also stays the same when KnowledgeOff changes the other table.
    const int16_t orderValue[7] = {0, 100, 315, 315, 525, 1000, 0};
    for (int kind = 0; kind < 7; ++kind) {
        EXPECT_EQ(PieceValue[kind], pieceValue[kind]) << kind;
        EXPECT_EQ(OrderValue[kind], orderValue[kind]) << kind;
    }
    int16_t saved = KnowledgeOff;
    // Has to be set before the call, since it is NewGame that fills PieceValue according to it.
    KnowledgeOff = 1;
    NewGame();
    const int16_t plainValue[7] = {0, 100, 330, 330, 490, 1000, 0};
    for (int kind = 0; kind < 7; ++kind) {
        EXPECT_EQ(PieceValue[kind], plainValue[kind]) << kind;
        EXPECT_EQ(OrderValue[kind], orderValue[kind]) << kind;
    }
    KnowledgeOff = saved;
    // Restoring the option alone would leave the plain values in the global table; the second
    // NewGame brings back 315 for the knight, which later tests in the same process rely on.
    NewGame();
    EXPECT_EQ(PieceValue[Knight], 315);
}

// Gives each variable a value that differs from its new-game state before the reset; one that
// already held the expected value would pass even if NewGame left it alone.
TEST(NewGame, ResetsTheGameAndSearchState) {
    ASSERT_TRUE(LoadFen(Kiwipete));
    ASSERT_EQ(MainPosition.ApplyMoveText("e1g1"), 1);
    // ApplyMoveText leaves the side to move as it was, so it is set by hand to give NewGame
    // something to reset.
    MainPosition.SideToMove = Black;
    QuitFlag = 1;
    Pondering = 1;
    TransAge = 77;
    MainThread.Iteration = 9;
    MainThread.NodeCount = 12345;
    ElapsedTime = 500;
    OnePly = 3;
    RecaptureExtension = 0;
    MainEvaluator.Phase = 3;
    RootPhase = 4;
    GameOver = 1;
    PonderMove = 100;
    // Zero stands for no limit set, which NewGame replaces by 50. The end of the test shows that
    // another value, 7, survives.
    MaxDepth = 0;
    MainPosition.MoveStack[5] = {E2, E4, 77, MoveFlagQuiet};
    // The last entry of the stack as well as one near its start, so that clearing just a part of
    // it is noticed.
    MainPosition.MoveStack[MoveStackSize - 1] = {E2, E4, 77, MoveFlagQuiet};
    // Marks one entry in each half of the table, at index 0 and at TransMask, with an age of 9
    // that must read back as 0.
    StoreTrans(TransTable[0][0], TransEntry{0, 0, 0, 0, 0, 9});
    StoreTrans(TransTable[1][TransMask], TransEntry{0, 0, 0, 0, 0, 9});
    NewGame();
    EXPECT_EQ(MainPosition.SideToMove, White);
    EXPECT_EQ(QuitFlag, 0);
    EXPECT_EQ(Pondering, 0);
    EXPECT_EQ(TransAge, 0);
    EXPECT_EQ(MainThread.Iteration, 0);
    EXPECT_EQ(MainThread.NodeCount, 0u);
    EXPECT_EQ(ElapsedTime, 0);
    EXPECT_EQ(OnePly, 4);
    EXPECT_EQ(RecaptureExtension, 4);
    EXPECT_EQ(MainEvaluator.Phase, 0xFF);
    EXPECT_EQ(RootPhase, 0xFF);
    EXPECT_EQ(GameOver, 0);
    EXPECT_EQ(PonderMove, 0);
    EXPECT_EQ(MaxDepth, 50);
    for (int i : {5, MoveStackSize - 1}) {
        EXPECT_EQ(MainPosition.MoveStack[i].from, 0) << i;
        EXPECT_EQ(MainPosition.MoveStack[i].to, 0) << i;
        EXPECT_EQ(MainPosition.MoveStack[i].score, 0) << i;
        EXPECT_EQ(MainPosition.MoveStack[i].flags, 0) << i;
    }
    EXPECT_EQ(LoadTrans(TransTable[0][0]).age, 0);
    EXPECT_EQ(LoadTrans(TransTable[1][TransMask]).age, 0);
    EXPECT_EQ(MainPosition.GameMoveCount, 0);
    EXPECT_EQ(MainPosition.LastIrreversible, 0);
    EXPECT_EQ(MainPosition.CastleDone[White], 0);
    EXPECT_EQ(MainPosition.EpSquare, 0);
    for (int sq = 0; sq < 64; ++sq)
        EXPECT_EQ(MainPosition.SquareMoveCount[sq], 0) << sq;
    // A depth limit already set is kept.
    MaxDepth = 7;
    NewGame();
    EXPECT_EQ(MaxDepth, 7);
    // Drops the limit of 7 again, so that the following NewGame leaves the default of 50 for other
    // tests.
    MaxDepth = 0;
    NewGame();
}

TEST(SetupPosition, AcceptsWhatAFenMayLeaveOut) {
    const char* fens[] = {
        "4k3/8/8/8/8/8/8/4R1K1 b - - 0 1",   // the side to move may be in check
        "4k3/8/8/8/8/8/8/4K3 w - -",         // the counters are not read
        "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1",  // rights without rooks
        "4k3/8/8/8/8/8/8/4K3 w - - 37 80",
    };
    for (const char* fen : fens) {
        EXPECT_TRUE(LoadFen(fen)) << fen;
        // The counters 37 and 80 of the last row do not end up here: the game starts at 0 moves
        // whatever the text says.
        EXPECT_EQ(MainPosition.GameMoveCount, 0) << fen;
        EXPECT_EQ(MainPosition.LastIrreversible, 0) << fen;
    }
}

// The side, castling and en passant fields must all be present: "w -" is refused, whereas "w - -"
// is enough in the test above. Each rank has to add up to eight squares, so 4k4 with nine and 4k2
// with seven both fail. Pawns on the first or last rank are refused too.
TEST(SetupPosition, RejectsBrokenFensAndKeepsThePosition) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR W KQkq - 0 1",
        "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // nine squares
        "4k4/8/8/8/8/8/8/4K3 w - - 0 1",
        "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // seven squares
        "4k2/8/8/8/8/8/8/4K3 w - - 0 1",
        "4k3/8/8/8/8/8/8/4K2X w - - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",  // seven ranks
        "4k3/8/8/8/8/8/8/8/4K3 w - - 0 1",                         // nine ranks
        "4k3/8/8/8/8/8/8/4K3",
        "4k3/8/8/8/8/8/8/4K3 ",
        "4k3/8/8/8/8/8/8/4K3 w",
        "4k3/8/8/8/8/8/8/4K3 w -",
        "4k3/8/8",
        "",
        "8/8/8/8/8/8/8/4K3 w - - 0 1",  // no black king
        "4k3/8/8/8/8/8/8/8 w - - 0 1",  // no white king
        "4k3/8/8/8/8/8/8/3KK3 w - - 0 1",
        "3kk3/8/8/8/8/8/8/4K3 b - - 0 1",
        "4k2P/8/8/8/8/8/8/4K3 w - - 0 1",
        "4k3/8/8/8/8/8/8/p3K3 w - - 0 1",
        "4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",  // the side not to move is in check
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(std::string("\"") + fen + "\"");
        // Loaded again for each text, so that a failure in one row cannot spoil the comparison in
        // the next.
        ASSERT_TRUE(LoadFen(Kiwipete));
        PositionSnapshot before = SnapshotPosition();
        // Starts out null so that the check below proves the refusal filled it in.
        const char* reason = nullptr;
        EXPECT_EQ(SetupExact(std::string("setboard ") + fen, &reason), 0);
        EXPECT_NE(reason, nullptr);
        EXPECT_EQ(DescribeDifferences(before, SnapshotPosition(), ListOrder::Exact), "");
        EXPECT_TRUE(MainPosition.IsConsistent());
    }
    // Shorter than the "setboard " prefix itself.
    for (const char* text : {"", "setboard", "set"}) {
        ASSERT_TRUE(LoadFen(Kiwipete));
        PositionSnapshot before = SnapshotPosition();
        // Passes no reason pointer, which covers a refusal whose caller does not ask for the
        // cause.
        EXPECT_EQ(SetupExact(text), 0) << text;
        EXPECT_EQ(DescribeDifferences(before, SnapshotPosition(), ListOrder::Exact), "") << text;
    }
}

// Whether such a text is accepted is left open. What counts is that the position stays consistent,
// and that a refusal changes nothing.
TEST(SetupPosition, OverlongTextStaysWithinTheBoardAndTheText) {
    const std::string prefix = "setboard ";
    // Board and side only, so that the rows below can put the excess into the castling field, the
    // en passant field or the text after the counters.
    const std::string valid = "4k3/8/8/8/8/8/8/4K3 w";
    std::string manyRanks, manyDigits, longRank;
    for (int i = 0; i < 5000; ++i)
        manyRanks += "8/";
    // Ten thousand single empty squares in one rank, against the eight that fit; longRank does the
    // same with pawns, which would be written to the board.
    manyDigits.assign(10000, '1');
    longRank.assign(10000, 'p');
    const std::string texts[] = {
        prefix + manyRanks + " w - - 0 1",
        prefix + manyDigits + " w - - 0 1",
        prefix + longRank,
        prefix + "4k3/" + longRank + " w - - 0 1",
        prefix + valid + " " + std::string(10000, 'K') + " - 0 1",
        prefix + valid + " - " + std::string(10000, 'e') + " 0 1",
        prefix + valid + " - - 0 1 " + std::string(10000, 'x'),
    };
    for (const std::string& text : texts) {
        ASSERT_TRUE(LoadFen(Kiwipete));
        PositionSnapshot before = SnapshotPosition();
        int result = SetupExact(text);
        EXPECT_TRUE(MainPosition.IsConsistent()) << text.substr(0, 60);
        if (result == 0) {
            EXPECT_EQ(DescribeDifferences(before, SnapshotPosition(), ListOrder::Exact), "")
                << text.substr(0, 60);
        }
    }
}

}  // namespace
}  // namespace tarvix
