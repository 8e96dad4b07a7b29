// Piece placement, mobility and piece safety of knights, bishops, rooks and queens.
#include "eval/pieces.h"

#include "eval/eval.h"
#include "position/position.h"

namespace tarvix {

namespace {

template <int Us>
int KnightEval(int /*sq*/) {
    // TODO(#5)
    return 0;
}

template <int Us>
int BishopEval(int /*sq*/) {
    // TODO(#5)
    return 0;
}

template <int Us>
int RookEval(int /*sq*/) {
    // TODO(#5)
    return 0;
}

template <int Us>
int QueenEval(int /*sq*/) {
    // TODO(#5)
    return 0;
}

template <int Us>
void EvaluatePiecesOf() {
    for (int i = PieceLast[Us]; i >= 1; --i) {
        const int sq = PieceList[Us][i];
        const int kind = Board[sq];
        switch (kind) {
        case Knight:
            PieceScore[Us] += KnightEval<Us>(sq);
            break;
        case Bishop:
            PieceScore[Us] += BishopEval<Us>(sq);
            break;
        case Rook:
            PieceScore[Us] += RookEval<Us>(sq);
            break;
        case Queen:
            PieceScore[Us] += QueenEval<Us>(sq);
            break;
        default:
            break;
        }
        TacticsScore[Us] += PieceSafety(sq, kind);
    }
}

}  // namespace

void EvaluatePieces(int side) {
    if (side == White)
        EvaluatePiecesOf<White>();
    else
        EvaluatePiecesOf<Black>();
}

int PieceSafety(int /*sq*/, int /*kind*/) {
    // TODO(#5)
    return 0;
}

}  // namespace tarvix
