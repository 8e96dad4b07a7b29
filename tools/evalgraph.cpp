// The evaluation graph: axes, grid, the curve of White's score and the marked moves, written as
// SVG text by hand.
#include "tools/evalgraph.h"

#include <algorithm>
#include <cstdio>

#include "position/position.h"

namespace tarvix {

namespace {

constexpr double Width = 900, Height = 420;
constexpr double Left = 64, Right = 24, Top = 64, Bottom = 48;
constexpr double PlotWidth = Width - Left - Right, PlotHeight = Height - Top - Bottom;
constexpr size_t NameLength = 40;  // of each player in a file name

// The colour and radius of each mark's dot; no dot for an unmarked move.
struct MarkStyle {
    const char* colour;
    double radius;
};
constexpr MarkStyle MarkStyles[MarkCount] = {
    {"", 0}, {"#d4a017", 3.5}, {"#e67e22", 4.5}, {"#c0392b", 5.5}};

// The text as XML character data: markup characters escaped, and bytes that are no valid UTF-8
// (PGN files are often Latin-1) or are control characters turned into question marks, so that
// every reader accepts the file.
std::string XmlText(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80         ? 1
                        : (c >> 5) == 6  ? 2
                        : (c >> 4) == 14 ? 3
                        : (c >> 3) == 30 ? 4
                                         : 0;
        for (size_t k = 1; k < length; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) >> 6) != 2)
                length = 0;
        if (length == 0 || (c < 0x20 && c != '\t')) {
            out += '?';
            i += 1;
            continue;
        }
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out.append(text, i, length);
        }
        i += length;
    }
    return out;
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", value);
    return text;
}

// A path command with its point: "L12.0,34.5 ".
std::string PathStep(char command, double x, double y) {
    char text[48];
    std::snprintf(text, sizeof(text), "%c%.1f,%.1f ", command, x, y);
    return text;
}

double X(size_t position, size_t positions) {
    return Left + (positions > 1 ? PlotWidth * position / (positions - 1) : PlotWidth / 2);
}

double Y(double pawns) {
    return Top + PlotHeight * (GraphPawns - pawns) / (2 * GraphPawns);
}

double Pawns(int score) {
    if (IsMateScore(score))
        return score > 0 ? GraphPawns : -GraphPawns;
    return std::clamp(score / 100.0, -1.0 * GraphPawns, 1.0 * GraphPawns);
}

std::string Text(double x, double y, const std::string& anchor, const std::string& style,
                 const std::string& text) {
    return "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" text-anchor=\"" + anchor + "\" "
           + style + ">" + XmlText(text) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const std::string& style) {
    return "<line x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" + Number(x2)
           + "\" y2=\"" + Number(y2) + "\" " + style + "/>\n";
}

// The step between labelled move numbers that keeps about twenty labels at most.
int MoveStep(int moves) {
    for (int step : {1, 2, 5, 10, 20, 50, 100, 200})
        if (moves / step <= 20)
            return step;
    return 500;
}

std::string FileNamePart(const std::string& name) {
    std::string part;
    for (char c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain)
            part += c;
        else if (!part.empty() && part.back() != '_')
            part += '_';
        if (part.size() >= NameLength)
            break;
    }
    while (!part.empty() && part.back() == '_')
        part.pop_back();
    return part.empty() ? "unknown" : part;
}

}  // namespace

std::string GraphFileName(const AnnotatedGame& game) {
    char number[24];
    std::snprintf(number, sizeof(number), "%03ld", game.number);
    return std::string(number) + "-" + FileNamePart(game.Tag("White")) + "-"
           + FileNamePart(game.Tag("Black")) + ".svg";
}

std::string EvaluationGraphSvg(const AnnotatedGame& game) {
    const size_t positions = game.moves.size() + 1;
    const auto scoreAt = [&game](size_t position) -> const PositionScore& {
        return game.Before(position);  // position n comes before move n
    };

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\""
                      + Number(Width) + "\" height=\"" + Number(Height) + "\" viewBox=\"0 0 "
                      + Number(Width) + " " + Number(Height)
                      + "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n";
    svg += "<rect x=\"0\" y=\"0\" width=\"" + Number(Width) + "\" height=\"" + Number(Height)
           + "\" fill=\"#ffffff\"/>\n";
    svg += "<rect x=\"" + Number(Left) + "\" y=\"" + Number(Top) + "\" width=\"" + Number(PlotWidth)
           + "\" height=\"" + Number(PlotHeight) + "\" fill=\"#f4f4f4\"/>\n";

    const std::string white = game.Tag("White").empty() ? "?" : game.Tag("White");
    const std::string black = game.Tag("Black").empty() ? "?" : game.Tag("Black");
    svg += Text(Left, 24, "start", "font-size=\"16\" font-weight=\"bold\"",
                "Game " + std::to_string(game.number) + ": " + white + " - " + black + "  "
                    + game.result);
    std::string event = game.Tag("Event");
    if (!game.Tag("Date").empty())
        event += (event.empty() ? "" : ", ") + game.Tag("Date");
    svg += Text(Left, 44, "start", "font-size=\"12\" fill=\"#555555\"", event);

    // The legend, right-aligned: one dot and name per mark.
    double legendX = Width - Right;
    for (int mark = Blunder; mark >= Inaccuracy; --mark) {
        const char* const names[MarkCount] = {"", "?! inaccuracy", "? mistake", "?? blunder"};
        const double textWidth = 7.0 * std::string(names[mark]).size();
        svg += Text(legendX, 44, "end", "font-size=\"12\"", names[mark]);
        svg += "<circle cx=\"" + Number(legendX - textWidth - 8) + "\" cy=\"40\" r=\""
               + Number(MarkStyles[mark].radius) + "\" fill=\"" + MarkStyles[mark].colour
               + "\"/>\n";
        legendX -= textWidth + 28;
    }

    // The grid: a line a pawn, the zero line and the rails stronger, labels on the left.
    for (int pawns = -GraphPawns; pawns <= GraphPawns; ++pawns) {
        const bool strong = pawns == 0 || pawns == GraphPawns || pawns == -GraphPawns;
        svg += Line(Left, Y(pawns), Left + PlotWidth, Y(pawns),
                    strong ? "stroke=\"#888888\" stroke-width=\"1\""
                           : "stroke=\"#dddddd\" stroke-width=\"1\"");
        char label[8];
        std::snprintf(label, sizeof(label), "%+d", pawns);
        svg += Text(Left - 8, Y(pawns) + 4, "end", "font-size=\"11\"", pawns == 0 ? "0" : label);
    }
    svg += "<text x=\"16\" y=\"" + Number(Top + PlotHeight / 2)
           + "\" text-anchor=\"middle\" font-size=\"12\" transform=\"rotate(-90 16 "
           + Number(Top + PlotHeight / 2) + ")\">pawns (White's view)</text>\n";

    // Move numbers under the positions where White is to move.
    const int step = MoveStep(game.MoveNumber(game.moves.size()) - game.firstMoveNumber + 1);
    for (size_t position = 0; position < positions; ++position) {
        const int number = game.MoveNumber(position);
        if (game.Mover(position) != White || number % step != 0)
            continue;
        const double x = X(position, positions);
        svg += Line(x, Top + PlotHeight, x, Top + PlotHeight + 5, "stroke=\"#888888\"");
        svg += Text(x, Top + PlotHeight + 18, "middle", "font-size=\"11\"", std::to_string(number));
    }
    svg += Text(Left + PlotWidth / 2, Height - 10, "middle", "font-size=\"12\"", "move");

    // The area between the curve and the zero line, then the curve itself; a position without a
    // score breaks both.
    std::string area, curve;
    size_t runStart = 0;
    bool inRun = false;
    auto closeRun = [&](size_t end) {
        if (!inRun)
            return;
        area += PathStep('L', X(end, positions), Y(0)) + "Z ";
        if (end == runStart)
            curve += "h0.1 ";  // a lone point still shows as a dot with a round cap
        inRun = false;
    };
    for (size_t position = 0; position < positions; ++position) {
        const PositionScore& s = scoreAt(position);
        if (!s.known) {
            closeRun(position - 1);
            continue;
        }
        const double x = X(position, positions), y = Y(Pawns(s.score));
        if (!inRun) {
            area += PathStep('M', x, Y(0));
            runStart = position;
            inRun = true;
        }
        area += PathStep('L', x, y);
        curve += PathStep(position == runStart ? 'M' : 'L', x, y);
    }
    closeRun(positions - 1);
    if (!area.empty()) {
        svg += "<path d=\"" + area + "\" fill=\"#b8c4d6\" fill-opacity=\"0.6\" stroke=\"none\"/>\n";
        svg += "<path d=\"" + curve
               + "\" fill=\"none\" stroke=\"#1f3a68\" stroke-width=\"2\" stroke-linejoin=\"round\" "
                 "stroke-linecap=\"round\"/>\n";
    }

    // Mates sit on the rail as squares.
    for (size_t position = 0; position < positions; ++position) {
        const PositionScore& s = scoreAt(position);
        if (s.known && IsMateScore(s.score))
            svg += "<rect x=\"" + Number(X(position, positions) - 3.5) + "\" y=\""
                   + Number(Y(Pawns(s.score)) - 3.5)
                   + "\" width=\"7\" height=\"7\" fill=\"#1f3a68\"/>\n";
    }

    // Each marked move at the position it reached; blunders with their move as a label, on the
    // side of the point away from the rail it is near.
    for (size_t ply = 0; ply < game.moves.size(); ++ply) {
        const AnnotatedMove& move = game.moves[ply];
        const Mark mark = move.judgement.mark;
        if (!move.judged || mark == NoMark)
            continue;
        const double x = X(ply + 1, positions), y = Y(Pawns(move.after.score));
        svg += "<circle cx=\"" + Number(x) + "\" cy=\"" + Number(y) + "\" r=\""
               + Number(MarkStyles[mark].radius) + "\" fill=\"" + MarkStyles[mark].colour
               + "\" stroke=\"#ffffff\" stroke-width=\"1\"/>\n";
        if (mark != Blunder)
            continue;
        const double labelY = y < Top + PlotHeight / 2 ? y + 20 : y - 12;
        const std::string anchor = x < Left + 60               ? "start"
                                   : x > Left + PlotWidth - 60 ? "end"
                                                               : "middle";
        // A white outline under the letters keeps the label readable where the curve crosses it.
        svg += Text(x, labelY, anchor,
                    "font-size=\"12\" font-weight=\"bold\" fill=\"#c0392b\" stroke=\"#ffffff\" "
                    "stroke-width=\"3\" paint-order=\"stroke\"",
                    game.MoveName(ply));
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace tarvix
