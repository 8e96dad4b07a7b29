// Fixture for the piece and king-safety term tests: the data a full evaluation builds first.
#include "eval/term_fixture.h"

#include "eval/caches.h"
#include "eval/evaluate.h"
#include "position/position.h"

namespace tarvix {

void TermFixture::Prepare(const std::string& fen, int rootSide) {
    Load(fen, rootSide);
    ClearScoreTable();
    ClearPawnTable();
    Evaluate(MainPosition.SideToMove, ThreatAwareCall, -9999, 9999);
    ASSERT_LT(Phase, 3) << fen;
    ClearTermOutputs();
}

void TermFixture::ClearTermOutputs() {
    for (int c = White; c <= Black; ++c) {
        PieceScore[c] = MobilityScore[c] = TacticsScore[c] = 0;
        KingSafetyEstimate[c] = 0;
        HangingPieceCount[c] = QueenThreatened[c] = KingThreatCount[c] = 0;
        KingAttackUnits[c] = SafeKnightCheck[c] = 0;
        LightBishop[c] = DarkBishop[c] = 0;
        QueenBishopBattery[c] = -1;
        FileBattery[c] = QueenLeadsBattery[c] = HeavyOnSeventh[c] = 0;
        RookFile[c] = -1;
    }
    for (uint8_t& safe : SafeSquares)
        safe = 0;
}

}  // namespace tarvix
