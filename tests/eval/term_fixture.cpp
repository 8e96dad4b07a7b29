// Fixture for the piece and king-safety term tests: the data a full evaluation builds first.
#include "eval/term_fixture.h"

#include "eval/eval.h"
#include "eval/evaluate.h"
#include "position/position.h"
#include "search/search.h"

namespace tarvix {

// Each test starts from one real evaluation with the score and pawn tables emptied, so no entry
// stored for an earlier position can stand in for the work. The clear comes last because that
// evaluation fills the same fields. A failed phase assertion returns from Prepare only, skipping
// the clear, and the calling test runs on.
void TermFixture::Prepare(const std::string& fen, int rootSide) {
    Load(fen, rootSide);
    MainEvaluator.ClearScoreTable();
    MainEvaluator.ClearPawnTable();
    MainEvaluator.Evaluate(MainPosition.SideToMove, ThreatAwareCall, -9999, 9999);
    ASSERT_LT(MainEvaluator.Phase, 3) << fen;
    ClearTermOutputs();
}

void TermFixture::ClearTermOutputs() {
    for (int c = White; c <= Black; ++c) {
        MainEvaluator.PieceScore[c] = MainEvaluator.MobilityScore[c] =
            MainEvaluator.TacticsScore[c] = 0;
        MainEvaluator.KingSafetyEstimate[c] = 0;
        MainEvaluator.HangingPieceCount[c] = MainEvaluator.QueenThreatened[c] =
            MainEvaluator.KingThreatCount[c] = 0;
        MainEvaluator.KingAttackUnits[c] = MainEvaluator.SafeKnightCheck[c] = 0;
        MainEvaluator.LightBishop[c] = MainEvaluator.DarkBishop[c] = 0;
        MainEvaluator.QueenBishopBattery[c] = -1;
        MainEvaluator.FileBattery[c] = MainEvaluator.QueenLeadsBattery[c] =
            MainEvaluator.HeavyOnSeventh[c] = 0;
        // File 0 is the a-file, so an empty entry needs -1.
        MainEvaluator.RookFile[c] = -1;
    }
    for (uint8_t& safe : MainEvaluator.SafeSquares)
        safe = 0;
}

}  // namespace tarvix
