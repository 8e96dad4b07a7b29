// Evaluation test fixture: a position loaded with the root context a search would give it.
#include "eval/eval_fixture.h"

#include <cctype>
#include <sstream>

#include "eval/eval.h"
#include "position/position.h"
#include "search/search.h"
#include "shell/shell.h"
#include "support/load_fen.h"

namespace tarvix {

// Assumes four fields separated by spaces. Castling letters swap case but keep their places, so
// "KQkq" becomes "kqKQ" and "Kq" becomes "kQ".
std::string FlipFen(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, ep, rest;
    in >> placement >> side >> castling >> ep;
    // The remainder keeps its leading space, which is why the return joins it to ep without one.
    std::getline(in, rest);

    std::vector<std::string> ranks;
    std::istringstream rankText(placement);
    for (std::string rank; std::getline(rankText, rank, '/');)
        ranks.push_back(rank);
    std::string flipped;
    for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) {
        if (!flipped.empty())
            flipped += '/';
        // Digits pass through toupper unchanged, so runs of empty squares survive.
        for (char c : *it)
            flipped +=
                std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c);
    }
    for (char& c : castling)
        if (c != '-')
            c = std::isupper(static_cast<unsigned char>(c)) ? std::tolower(c) : std::toupper(c);
    // Mirroring keeps the file, so only the rank digit changes: e3 becomes e6.
    if (ep != "-")
        ep[1] = ep[1] == '3' ? '6' : '3';
    return flipped + " " + (side == "w" ? "b" : "w") + " " + castling + " " + ep + rest;
}

// Reads MainPosition, so the position must be loaded first.
void SetRootContext(int rootSide, bool rootLosing) {
    MainEvaluator.RootSide = static_cast<uint8_t>(rootSide);
    MainThread.RootLosing = rootLosing ? 1 : 0;
    for (int c = White; c <= Black; ++c) {
        MainEvaluator.RootPieceMaterial[c] = MainPosition.PieceMaterial[c];
        const int home = c == White ? 0 : 56;
        auto unmoved = [](int sq, int kind) {
            return MainPosition.SquareMoveCount[sq] == 0 && MainPosition.Board[sq] == kind;
        };
        // One unmoved rook on either wing is enough, provided the king is unmoved too.
        MainEvaluator.CastleReadyAtRoot[c] =
            MainPosition.CastleDone[c] == 0 && unmoved(home + E1, King)
            && (unmoved(home + A1, Rook) || unmoved(home + H1, Rook));
    }
}

void EvalTest::SetUp() {
    ASSERT_TRUE(LoadFen(StartFen));
    KnowledgeOff = 0;
    AggressiveStyle = 0;
    PawnStructureWeight = PassedPawnsWeight = KingSafetyWeight = 100;
    MobilityWeight = PiecesWeight = TacticsWeight = 100;
    MainThread.Iteration = 0;
    MainEvaluator.ClearScoreTable();
    MainEvaluator.ClearPawnTable();
}

// SetUp loads its position before it clears KnowledgeOff, and loading picks the piece values by
// that flag, so it must already be 0 when the next test starts.
void EvalTest::TearDown() {
    KnowledgeOff = 0;
    MainThread.Iteration = 0;
}

// Neither cache is cleared here; a test that re-evaluates a position under other settings has to
// clear the score table itself.
void EvalTest::Load(const std::string& fen, int rootSide, bool rootLosing) {
    ASSERT_TRUE(LoadFen(fen.c_str())) << fen;
    SetRootContext(rootSide < 0 ? MainPosition.SideToMove : rootSide, rootLosing);
}

// Call after Load: the root castling flags are already taken by then and stay as they were.
void EvalTest::MarkMoved(const std::vector<int>& squares) {
    for (int sq : squares)
        MainPosition.SquareMoveCount[sq] += 1;
}

// The reference is to the live entry, so tests can overwrite a stored score or threat. Different
// keys can share a slot; compare the lock to tell whose entry it is.
ScoreEntry& EvalTest::Slot() {
    return MainEvaluator.ScoreTable[MainPosition.PositionKey % MainEvaluator.ScoreTableSize];
}

}  // namespace tarvix
