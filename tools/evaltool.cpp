// eval: one evaluation of a position, shown term group by term group, for tuning the weights and
// checking terms by hand. It runs the engine's own evaluation and reads its workspace.
#include <cstdio>

#include "eval/eval.h"
#include "eval/evaluate.h"
#include "eval/modern/modern.h"
#include "eval/modern/params.h"
#include "position/position.h"
#include "search/search.h"
#include "search/think.h"
#include "shell/init.h"
#include "shell/shell.h"
#include "tools/tools.h"

namespace tarvix {

namespace {

const char* ExitName(int exitTaken) {
    switch (exitTaken) {
    case ExitKnowledgeOff:
        return "knowledge off (material only)";
    case ExitLazy:
        return "lazy";
    case ExitCache:
        return "cache";
    case ExitLateEndgame:
        return "late endgame";
    case ExitFull:
        return "full";
    default:
        return "unknown";
    }
}

const char* ThreatName(int code) {
    switch (code) {
    case ThreatQuiet:
        return "quiet";
    case ThreatHangingPawns:
        return "more hanging pawns";
    case ThreatEnPrise:
        return "a piece en prise";
    case ThreatQueen:
        return "queen threatened";
    case ThreatKing:
        return "king under threat";
    case ThreatSeveral:
        return "several hanging pieces or dangerous passers";
    case ThreatOpponentOnly:
        return "quiet, but the opponent is threatened";
    default:
        return "unknown";
    }
}

// The position's root context as the think driver sets it before a search, outside the
// iterations, so that no lazy exit is taken.
void SetRootContextOfSearch(int side) {
    MainThread.MaterialCensus();
    MainEvaluator.RootSide = static_cast<uint8_t>(side);
    MainThread.RootLosing = 0;
    MainEvaluator.RootPieceMaterial[White] = MainPosition.PieceMaterial[White];
    MainEvaluator.RootPieceMaterial[Black] = MainPosition.PieceMaterial[Black];
    MainThread.Iteration = 0;
    MainPosition.Ply = 1;
}

void PrintRow(const char* name, int white, int black, int difference) {
    std::printf("%-26s %7d %7d %11d\n", name, white, black, difference);
}

// The modern evaluation, block by block of its table: each row is what the block adds to the
// side to move's score, blended by the phase; the rows add up to the total but for rounding.
int PrintModernEval(int side) {
    ModernTrace trace;
    const int total = EvaluateModernPosition(MainPosition, side, &trace);
    std::printf("side to move %s, modern evaluation, phase %d of %d, endgame scale %d of %d\n",
                side == White ? "white" : "black", trace.phase, FullPhase, trace.scale, FullScale);
    std::printf("the difference is %s, the side to move's view\n",
                side == White ? "white - black" : "black - white");
    std::printf("%-26s %11s\n", "table block", "difference");
    double sum = 0;
    for (const ParamBlock& block : ParamBlocks) {
        ModernTrace part = {};
        part.phase = trace.phase;
        part.scale = trace.scale;
        bool used = false;
        for (int p = block.first; p < block.first + block.size; ++p) {
            part.count[p] = trace.count[p];
            used = used || trace.count[p] != 0;
        }
        if (!used)
            continue;
        const double white = TracedScore(part, ModernParams);
        const double difference = side == White ? white : -white;
        std::printf("%-26s %11.1f\n", block.name, difference);
        sum += difference;
    }
    std::printf("%-26s %11d\n", "total", total);
    if (sum - total >= 1.0 || total - sum >= 1.0) {
        std::fprintf(stderr, "eval: the rows add up to %.1f, not to the total %d\n", sum, total);
        return 1;
    }
    return 0;
}

}  // namespace

int RunEval(int argc, char** argv) {
    if (!TakeProfileArgument("eval", argc, argv))
        return 2;
    if (!EnsureEngineReady()) {
        std::fprintf(stderr, "eval: the engine tables could not be allocated\n");
        return 1;
    }
    if (argc > 0 && !SetUpFromArguments("eval", argc, argv))
        return 1;

    const int side = MainPosition.SideToMove;
    if (ModernProfile != 0)
        return PrintModernEval(side);
    SetRootContextOfSearch(side);
    MainEvaluator.ClearPawnTable();
    MainEvaluator.ClearScoreTable();
    const int total = MainEvaluator.Evaluate(side, ThreatAwareCall, -9999, 9999);

    // The groups the full evaluation weighs and sums; what the total holds beyond them is the
    // hanging-piece penalty there, and the late-endgame rules in the late endgame.
    struct Group {
        const char* name;
        const int16_t* score;
    };
    const Group groups[] = {
        {"pawn structure", MainEvaluator.PawnStructureScore},
        {"passed pawns", MainEvaluator.PassedPawnScore},
        {"king safety", MainEvaluator.KingSafetyScore},
        {"mobility", MainEvaluator.MobilityScore},
        {"pieces", MainEvaluator.PieceScore},
        {"threats and hanging", MainEvaluator.TacticsScore},
    };
    const bool lateEndgame = MainEvaluator.Phase == 3;
    const bool knowledgeOff = MainEvaluator.EvalExit == ExitKnowledgeOff;

    std::printf("side to move %s, phase %d, exit %s, threat code %d (%s)\n",
                side == White ? "white" : "black", MainEvaluator.Phase,
                ExitName(MainEvaluator.EvalExit), MainEvaluator.ThreatCode,
                ThreatName(MainEvaluator.ThreatCode));
    std::printf("the difference is %s, the side to move's view; the rows add up to the total\n",
                side == White ? "white - black" : "black - white");
    std::printf("%-26s %7s %7s %11s\n", "term group", "white", "black", "difference");

    int sum = 0;
    auto row = [&](const char* name, int white, int black) {
        const int difference = side == White ? white - black : black - white;
        PrintRow(name, white, black, difference);
        sum += difference;
    };
    row("material", MainPosition.Material[White], MainPosition.Material[Black]);
    int rest[2] = {0, 0};
    if (!knowledgeOff) {
        row("material adjustments", MainEvaluator.MaterialAdjust[White],
            MainEvaluator.MaterialAdjust[Black]);
        for (int c = White; c <= Black; ++c)
            rest[c] = MainEvaluator.PositionalTotal[c]
                      - (lateEndgame ? MainEvaluator.MaterialAdjust[c] : 0);
        for (const Group& g : groups) {
            // Outside the late endgame the hanging-piece penalty joins the tactics row.
            int white = g.score[White], black = g.score[Black];
            rest[White] -= white;
            rest[Black] -= black;
            if (!lateEndgame && g.score == MainEvaluator.TacticsScore) {
                white += rest[White];
                black += rest[Black];
                rest[White] = rest[Black] = 0;
            }
            row(g.name, white, black);
        }
    }
    if (lateEndgame && !knowledgeOff) {
        // A recognised ending may set the score outright; its remainder is not split by colour.
        const int difference = total - sum;
        const int split = side == White ? rest[White] - rest[Black] : rest[Black] - rest[White];
        if (split == difference)
            row("late endgame", rest[White], rest[Black]);
        else
            std::printf("%-26s %7s %7s %11d\n", "late endgame", "-", "-", difference);
        sum = total;
    }
    std::printf("%-26s %7s %7s %11d\n", "total", "", "", total);
    if (sum != total) {
        std::fprintf(stderr, "eval: the rows add up to %d, not to the total %d\n", sum, total);
        return 1;
    }
    return 0;
}

}  // namespace tarvix
