// Static attack tests. Whether a square is attacked comes from the square sets; the others walk
// the ray tables outward from the target square and examine only the first piece on each line.
#include "position/position.h"

#include <cstdlib>

#include "position/square_sets.h"

namespace tarvix {

namespace {

constexpr int Sign(int x) {
    return (x > 0) - (x < 0);
}

}  // namespace

// Calls visit(square) for the first piece on every line of the ray row from sq; stops early
// and returns true as soon as visit does.
template <typename Visit>
bool Position::ForFirstPieces(int row, int sq, Visit visit) const {
    const uint8_t* next = (*RayNextSquare)[row][sq];
    const uint8_t* nextDir = (*RayNextDirection)[row][sq];
    int s = next[sq];
    while (s != sq) {
        if (SquareColor[s] == NoColor) {
            s = next[s];
            continue;
        }
        if (visit(s))
            return true;
        s = nextDir[s];
    }
    return false;
}

bool Position::IsPiece(int sq, int colour, int kindA, int kindB) const {
    return SquareColor[sq] == colour && (Board[sq] == kindA || Board[sq] == kindB);
}

// Whether every square strictly between two squares of one line is empty.
bool Position::LineClear(int from, int to) const {
    const int step = Sign(FileOf(to) - FileOf(from)) + 8 * Sign(RankOf(to) - RankOf(from));
    for (int s = from + step; s != to; s += step)
        if (SquareColor[s] != NoColor)
            return false;
    return true;
}

int Position::SquareAttacked(int sq, int by) const {
    const uint64_t occupied = ColorSquares[White] | ColorSquares[Black];
    const uint64_t theirs = ColorSquares[by];
    const uint64_t queens = KindSquares[Queen];
    if ((BishopReach(sq, occupied) & theirs & (KindSquares[Bishop] | queens))
        || (RookReach(sq, occupied) & theirs & (KindSquares[Rook] | queens))
        || (KnightSet[sq] & theirs & KindSquares[Knight]))
        return 1;
    if (PawnAttackCount[by][sq] > 0)
        return 1;
    return KingDistance[PieceList[by][0]][sq] == 1 ? 1 : 0;
}

bool Position::ChecksFrom(int side, int kind, int sq, int king) const {
    const int df = std::abs(FileOf(king) - FileOf(sq)), dr = std::abs(RankOf(king) - RankOf(sq));
    switch (kind) {
    case Pawn:
        return RankOf(king) - RankOf(sq) == (side == White ? 1 : -1) && df == 1;
    case Knight:
        return df * dr == 2;
    case Bishop:
        return df == dr && LineClear(sq, king);
    case Rook:
        return (df == 0 || dr == 0) && LineClear(sq, king);
    case Queen:
        return (df == dr || df == 0 || dr == 0) && LineClear(sq, king);
    default:
        return false;
    }
}

bool Position::GivesCheck(int side, const MoveEntry& move) const {
    const int king = PieceList[side ^ 1][0];
    if ((move.flags & (MoveFlagCastle | MoveFlagEnPassant | MoveFlagPromotion))
        || OnOneLine(move.from, king))
        return InCheck(side ^ 1);
    return ChecksFrom(side, Board[move.to], move.to, king);
}

bool Position::QuietMoveSettled(int side, const MoveEntry& move, bool& givesCheck) const {
    const int king = PieceList[side ^ 1][0];
    const int kind = Board[move.from];
    if ((move.flags & (MoveFlagCapture | MoveFlagCastle | MoveFlagEnPassant | MoveFlagPromotion))
        || kind == King || OnOneLine(move.from, PieceList[side][0]) || OnOneLine(move.from, king))
        return false;
    // The vacated square lies on no line through the enemy king, so only the moved piece can
    // check, and the squares between it and the king are as they are now.
    givesCheck = ChecksFrom(side, kind, move.to, king);
    return true;
}

int Position::AttackerCount(int sq, int by) const {
    int count = 0;
    ForFirstPieces(Bishop, sq, [&](int s) {
        count += IsPiece(s, by, Bishop, Queen);
        return false;
    });
    ForFirstPieces(Rook, sq, [&](int s) {
        count += IsPiece(s, by, Rook, Queen);
        return false;
    });
    ForFirstPieces(Knight, sq, [&](int s) {
        count += IsPiece(s, by, Knight, Knight);
        return false;
    });
    if (KingDistance[PieceList[by][0]][sq] == 1)
        count += 1;
    return count;
}

int Position::QueenOnLine(int sq, int by) const {
    auto isQueen = [this, by](int s) { return IsPiece(s, by, Queen, Queen); };
    return ForFirstPieces(Bishop, sq, isQueen) || ForFirstPieces(Rook, sq, isQueen) ? 1 : 0;
}

int Position::MoveThreat(int sq, int target, int balance, bool mateTest) const {
    const int mover = Board[sq];
    const int attacker = target ^ 1;
    int threshold;
    if (balance < -600)
        threshold = QueenValue;
    else if (balance < -400)
        threshold = RookValue;
    else if (balance < -205)
        threshold = KnightValue;
    else
        threshold = 150;
    const bool mateTestOn = mateTest && PieceCount[attacker][Queen] > 0;

    if (mover == Pawn) {
        const uint8_t* nextDir = (*RayNextDirection)[RayRow[attacker][Pawn]][sq];
        for (int c = nextDir[sq]; c != sq; c = nextDir[c])
            if (SquareColor[c] == target && Board[c] != Pawn && OrderValue[Board[c]] >= threshold)
                return 1;
        return 0;
    }

    const int king = PieceList[target][0];
    const uint8_t* next = (*RayNextSquare)[mover][sq];
    const uint8_t* nextDir = (*RayNextDirection)[mover][sq];
    int s = next[sq];
    while (s != sq) {
        if (mateTestOn && KingDistance[s][king] < 2 && PawnAttackCount[target][s] == 0) {
            bool bears;
            if (mover == Queen)
                bears = true;
            else if (mover == Bishop && SquareShade[s] == SquareShade[king])
                bears = true;
            else if (mover == Rook && TaxiDistance[s][king] == 1)
                bears = true;
            else
                bears = QueenOnLine(s, attacker) != 0;
            if (bears && AttackerCount(s, target) <= 1)
                return 1;  // only the king defends a square next to it
        }
        if (SquareColor[s] == NoColor) {
            s = next[s];
            continue;
        }
        if (SquareColor[s] == target && Board[s] != mover && OrderValue[Board[s]] >= threshold) {
            if (OrderValue[Board[s]] > OrderValue[mover])
                return 1;
            if (PawnAttackCount[target][s] == 0) {
                int defenders = AttackerCount(s, target);
                if (defenders == 0 || AttackerCount(s, attacker) > defenders)
                    return 1;
            }
        }
        s = nextDir[s];
    }
    return 0;
}

int Position::WinnableValue(int sq, int by) const {
    const int victim = Board[sq];
    const int owner = by ^ 1;
    const int value = OrderValue[victim];
    bool attacked = false;

    if (PawnAttackCount[by][sq] > 0)
        return value;

    // A slider of kind `line` (or a queen) that is first on its line wins a victim worth more
    // than itself; against a cheaper or equal victim it only counts as an attacker.
    auto slider = [&](int line) {
        return ForFirstPieces(line, sq, [&](int s) {
            if (SquareColor[s] != by)
                return false;
            int kind = Board[s];
            bool bears = (kind == line && victim != line)
                         || (kind == Queen && victim != Queen && victim != line);
            if (!bears)
                return false;
            if (kind < victim)
                return true;
            attacked = true;
            return false;
        });
    };
    if (slider(Bishop) || slider(Rook))
        return value;

    if (victim != Knight) {
        bool wins = ForFirstPieces(Knight, sq, [&](int s) {
            if (!IsPiece(s, by, Knight, Knight))
                return false;
            if (victim > Bishop)
                return true;
            attacked = true;
            return false;
        });
        if (wins)
            return value;
    }

    if ((KingDistance[PieceList[by][0]][sq] == 1 || attacked) && PawnAttackCount[owner][sq] == 0
        && !SquareAttacked(sq, owner))
        return value;
    return 0;
}

}  // namespace tarvix
