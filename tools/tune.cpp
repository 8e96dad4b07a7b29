// tune: fits the modern evaluation's parameter table to labelled positions. The evaluation is
// linear in the table, so each position is traced once; the fit minimises the mean squared
// error between the game result and a logistic of the traced score, by Adam steps, and writes
// the table back as the source the build reads.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "eval/modern/modern.h"
#include "eval/modern/params.h"
#include "position/position.h"
#include "shell/options.h"
#include "tools/legalmoves.h"
#include "tools/tools.h"

namespace tarvix {

namespace {

constexpr int MaxIterations = 1000000;
constexpr int MaxJobs = 64;
// An entry is fitted when it occurs in at least MinPositions positions and one in
// PositionsPerEntry of them.
constexpr size_t MinPositions = 10;
constexpr size_t PositionsPerEntry = 5000;

struct TuneSettings {
    const char* positions = nullptr;
    int iterations = 1000;
    const char* out = "eval/modern/params.h";
    int jobs = 1;
    double scoreShare = 0;  // share of the search score in the target, the rest the result
    double pull = 0;        // strength of the pull back toward the start values
};

struct TraceEntry {
    int16_t param;
    float count;  // occurrences, white's minus black's
};

// The traced positions: each one's entries are entries[first[i]] up to entries[first[i + 1]].
struct TuneSet {
    std::vector<TraceEntry> entries;
    std::vector<uint32_t> first{0};
    std::vector<float> phase;    // middlegame share, 0 to 1
    std::vector<float> egShare;  // endgame share: 1 - phase, times the endgame scale
    std::vector<float> result;   // the target: the result, or its blend with the search score
    size_t size() const { return result.size(); }
};

// Middlegame values first, then endgame values.
using Values = std::vector<double>;
constexpr int ValueCount = 2 * ModernParamCount;

constexpr double Log10 = 2.302585092994046;

double Sigmoid(double k, double score) {
    return 1.0 / (1.0 + std::exp(-k * Log10 * score / 400.0));
}

double ScoreOf(const TuneSet& set, size_t i, const Values& v) {
    double mg = 0, eg = 0;
    for (uint32_t e = set.first[i]; e < set.first[i + 1]; ++e) {
        mg += set.entries[e].count * v[set.entries[e].param];
        eg += set.entries[e].count * v[ModernParamCount + set.entries[e].param];
    }
    return mg * set.phase[i] + eg * set.egShare[i];
}

// Runs body(begin, end, job) over the positions split among the jobs.
template <typename Body>
void InParallel(size_t count, int jobs, Body body) {
    std::vector<std::thread> threads;
    const size_t share = (count + jobs - 1) / jobs;
    for (int j = 0; j < jobs; ++j) {
        const size_t begin = std::min(count, j * share), end = std::min(count, begin + share);
        threads.emplace_back(body, begin, end, j);
    }
    for (std::thread& t : threads)
        t.join();
}

double MeanError(const TuneSet& set, const Values& v, double k, int jobs) {
    std::vector<double> sums(jobs, 0.0);
    InParallel(set.size(), jobs, [&](size_t begin, size_t end, int job) {
        double sum = 0;
        for (size_t i = begin; i < end; ++i) {
            const double d = set.result[i] - Sigmoid(k, ScoreOf(set, i, v));
            sum += d * d;
        }
        sums[job] = sum;
    });
    double total = 0;
    for (double s : sums)
        total += s;
    return set.size() > 0 ? total / set.size() : 0;
}

// The error's gradient with respect to every value.
void Gradient(const TuneSet& set, const Values& v, double k, int jobs, Values& gradient) {
    std::vector<Values> parts(jobs, Values(ValueCount, 0.0));
    InParallel(set.size(), jobs, [&](size_t begin, size_t end, int job) {
        Values& g = parts[job];
        for (size_t i = begin; i < end; ++i) {
            const double s = Sigmoid(k, ScoreOf(set, i, v));
            const double d = 2 * (s - set.result[i]) * s * (1 - s) * k * Log10 / 400.0;
            for (uint32_t e = set.first[i]; e < set.first[i + 1]; ++e) {
                const double c = d * set.entries[e].count;
                g[set.entries[e].param] += c * set.phase[i];
                g[ModernParamCount + set.entries[e].param] += c * set.egShare[i];
            }
        }
    });
    std::fill(gradient.begin(), gradient.end(), 0.0);
    for (const Values& g : parts)
        for (int p = 0; p < ValueCount; ++p)
            gradient[p] += g[p] / set.size();
}

// A number from low to high, e.g. "0.25" or "1e-7".
bool ReadFraction(const char* text, double low, double high, double& value) {
    char* end = nullptr;
    const double x = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(x >= low && x <= high))
        return false;
    value = x;
    return true;
}

// The logistic's scale that fits the start values best, by golden-section search.
double FitScale(const TuneSet& set, const Values& v, int jobs) {
    double low = 0.01, high = 10.0;
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    for (int step = 0; step < 40; ++step) {
        const double a = high - ratio * (high - low), b = low + ratio * (high - low);
        if (MeanError(set, v, a, jobs) < MeanError(set, v, b, jobs))
            high = b;
        else
            low = a;
    }
    return (low + high) / 2;
}

// A line is a FEN followed by the result for white (1, 0.5, 0) and the score for white.
bool TraceLine(const std::string& line, double scoreShare, double k, TuneSet& set,
               ModernTrace& trace) {
    const size_t scoreAt = line.find_last_of(' ');
    if (scoreAt == std::string::npos || scoreAt == 0)
        return false;
    const size_t resultAt = line.find_last_of(' ', scoreAt - 1);
    if (resultAt == std::string::npos)
        return false;
    const std::string resultText = line.substr(resultAt + 1, scoreAt - resultAt - 1);
    float result;
    if (resultText == "1")
        result = 1;
    else if (resultText == "0.5")
        result = 0.5f;
    else if (resultText == "0")
        result = 0;
    else
        return false;
    char* scoreEnd = nullptr;
    const long score = std::strtol(line.c_str() + scoreAt + 1, &scoreEnd, 10);
    if (scoreEnd == line.c_str() + scoreAt + 1 || *scoreEnd != '\0')
        return false;
    if (scoreShare > 0)
        result = static_cast<float>((1 - scoreShare) * result
                                    + scoreShare * Sigmoid(k, static_cast<double>(score)));
    char text[512];
    std::snprintf(text, sizeof(text), "setboard %.*s", static_cast<int>(resultAt), line.c_str());
    if (MainPosition.SetupPosition(text) == 0)
        return false;
    EvaluateModernPosition(MainPosition, White, &trace);
    for (int p = 0; p < ModernParamCount; ++p)
        if (trace.count[p] != 0)
            set.entries.push_back({static_cast<int16_t>(p), trace.count[p] / 100.0f});
    set.first.push_back(static_cast<uint32_t>(set.entries.size()));
    set.phase.push_back(static_cast<float>(trace.phase) / FullPhase);
    set.egShare.push_back(static_cast<float>(FullPhase - trace.phase) * trace.scale
                          / (FullPhase * FullScale));
    set.result.push_back(result);
    return true;
}

// Every HeldOutEvery-th position is kept out of the fit, to show how the fit does on positions
// it has not seen.
constexpr int HeldOutEvery = 10;

// The search score enters the target through the logistic of the start table's scale, which is
// not known before the positions are read: ScoreScale is the usual fit for centipawn scores.
constexpr double ScoreScale = 1.0;

bool ReadPositions(const char* path, double scoreShare, TuneSet& set, TuneSet& heldOut) {
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) {
        std::perror(path);
        return false;
    }
    ModernTrace trace;
    char buffer[512];
    long number = 0, skipped = 0;
    while (std::fgets(buffer, sizeof(buffer), f) != nullptr) {
        ++number;
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (line.empty())
            continue;
        TuneSet& into =
            (set.size() + heldOut.size()) % HeldOutEvery == HeldOutEvery - 1 ? heldOut : set;
        if (!TraceLine(line, scoreShare, ScoreScale, into, trace) && ++skipped <= 5)
            std::fprintf(stderr, "tune: line %ld is not a labelled position, skipped\n", number);
    }
    std::fclose(f);
    return true;
}

bool WriteTable(const char* path, const Values& v) {
    std::string temporary = path;
    temporary.append(".tmp");
    FILE* f = std::fopen(temporary.c_str(), "w");
    if (f == nullptr) {
        std::perror(temporary.c_str());
        return false;
    }
    std::fprintf(f, "// The modern evaluation's parameter table: one middlegame and endgame value "
                    "per entry, in the\n"
                    "// order of eval/modern/terms.h. Generated by `tarvix-tools tune`; the "
                    "evaluation reads nothing\n"
                    "// else, so a tuning run changes the engine only through this file.\n"
                    "#pragma once\n\n#include \"eval/modern/terms.h\"\n\nnamespace tarvix {\n\n"
                    "// clang-format off\n"
                    "inline constexpr ParamPair ModernParams[ModernParamCount] = {\n");
    for (int p = 0; p < ModernParamCount; ++p) {
        const ParamBlock& block = BlockOf(p);
        auto rounded = [](double x) {
            return static_cast<int>(std::lround(std::clamp(x, -30000.0, 30000.0)));
        };
        std::fprintf(f, "    {%5d, %5d},  // %s[%d]\n", rounded(v[p]),
                     rounded(v[ModernParamCount + p]), block.name, p - block.first);
    }
    std::fprintf(f, "};\n// clang-format on\n\n}  // namespace tarvix\n");
    if (std::fclose(f) != 0 || std::rename(temporary.c_str(), path) != 0) {
        std::perror(path);
        return false;
    }
    return true;
}

}  // namespace

int RunTune(int argc, char** argv) {
    TuneSettings settings;
    for (int i = 0; i < argc; i += 2) {
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = value != nullptr;
        if (ok && std::strcmp(argv[i], "--positions") == 0)
            settings.positions = value;
        else if (ok && std::strcmp(argv[i], "--iterations") == 0)
            ok = ReadCountArgument(value, 0, MaxIterations, settings.iterations);
        else if (ok && std::strcmp(argv[i], "--out") == 0)
            settings.out = value;
        else if (ok && std::strcmp(argv[i], "--jobs") == 0)
            ok = ReadCountArgument(value, 1, MaxJobs, settings.jobs);
        else if (ok && std::strcmp(argv[i], "--score-share") == 0)
            ok = ReadFraction(value, 0.0, 1.0, settings.scoreShare);
        else if (ok && std::strcmp(argv[i], "--pull") == 0)
            ok = ReadFraction(value, 0.0, 1.0, settings.pull);
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "tune: bad argument %s\n", argv[i]);
            return 2;
        }
    }
    if (settings.positions == nullptr) {
        std::fprintf(stderr, "usage: tarvix-tools tune --positions FILE [--iterations N] "
                             "[--out eval/modern/params.h] [--jobs N] [--score-share S] "
                             "[--pull P]\n");
        return 2;
    }
    if (!ReadyForReplay()) {
        std::fprintf(stderr, "tune: the engine tables could not be allocated\n");
        return 1;
    }
    TuneSet set, heldOut;
    if (!ReadPositions(settings.positions, settings.scoreShare, set, heldOut))
        return 1;
    if (set.size() == 0) {
        std::fprintf(stderr, "tune: no positions in %s\n", settings.positions);
        return 1;
    }

    Values v(ValueCount);
    for (int p = 0; p < ModernParamCount; ++p) {
        v[p] = ModernParams[p].mg;
        v[ModernParamCount + p] = ModernParams[p].eg;
    }
    const Values start = v;
    const int jobs = settings.jobs;
    const double k = FitScale(set, v, jobs);
    const double before = MeanError(set, v, k, jobs);
    std::printf("tune: %zu positions, scale K %.4f\n", set.size(), k);
    const double heldOutBefore = MeanError(heldOut, v, k, jobs);
    std::printf("error before: %.6f\n", before);
    std::fflush(stdout);

    // Entries seen in too few positions keep their values: Adam's steps do not shrink with the
    // evidence, and a handful of positions would pull such an entry anywhere.
    std::vector<int> seen(ModernParamCount, 0);
    for (const TraceEntry& e : set.entries)
        seen[e.param] += 1;
    const int fewest =
        static_cast<int>(std::max<size_t>(MinPositions, set.size() / PositionsPerEntry));
    std::vector<bool> fitted(ValueCount);
    int fittedCount = 0;
    for (int p = 0; p < ModernParamCount; ++p) {
        fitted[p] = fitted[ModernParamCount + p] = seen[p] >= fewest;
        fittedCount += seen[p] >= fewest;
    }
    std::printf("tune: %d of %d entries seen in at least %d positions are fitted\n", fittedCount,
                static_cast<int>(ModernParamCount), fewest);
    std::fflush(stdout);

    // Adam, with steps of about a centipawn. The pull adds the gradient of pull x the squared
    // distance from the start values, so entries the positions say little about stay near them
    // and a change along a direction the error cannot see (material against a whole piece-square
    // block) is undone. The table kept is the one with the least held-out error, checked every
    // CheckEvery steps: past it the fit learns the noise of its own positions.
    constexpr int CheckEvery = 25;
    constexpr double Rate = 1.0, Beta1 = 0.9, Beta2 = 0.999, Epsilon = 1e-8;
    Values gradient(ValueCount), m(ValueCount, 0.0), s(ValueCount, 0.0);
    double beta1Power = 1, beta2Power = 1;
    Values bestValues = v;
    double bestHeldOut = heldOutBefore;
    int bestIteration = 0;
    for (int it = 1; it <= settings.iterations; ++it) {
        Gradient(set, v, k, jobs, gradient);
        beta1Power *= Beta1;
        beta2Power *= Beta2;
        for (int p = 0; p < ValueCount; ++p) {
            if (!fitted[p])
                continue;
            const double g = gradient[p] + 2 * settings.pull * (v[p] - start[p]);
            m[p] = Beta1 * m[p] + (1 - Beta1) * g;
            s[p] = Beta2 * s[p] + (1 - Beta2) * g * g;
            const double mHat = m[p] / (1 - beta1Power), sHat = s[p] / (1 - beta2Power);
            v[p] -= Rate * mHat / (std::sqrt(sHat) + Epsilon);
        }
        if (it % CheckEvery == 0 || it == settings.iterations) {
            const double held = heldOut.size() > 0 ? MeanError(heldOut, v, k, jobs) : 0;
            if (heldOut.size() == 0 || held < bestHeldOut) {
                bestHeldOut = held;
                bestValues = v;
                bestIteration = it;
            }
            if (it % 100 == 0 || it == settings.iterations)
                std::fprintf(stderr, "tune: iteration %d: error %.6f, held out %.6f\n", it,
                             MeanError(set, v, k, jobs), held);
        }
    }
    v = bestValues;
    std::printf("tune: kept the table of iteration %d (least held-out error)\n", bestIteration);
    // The error depends on K x score alone, so the fit may grow or shrink the whole table. The
    // search's margins are in the start table's units: scale the fitted table to match the start
    // scores at least squares, and the logistic's K inversely, which leaves the error as it is.
    double product = 0, square = 0;
    for (size_t i = 0; i < set.size(); ++i) {
        const double score = ScoreOf(set, i, v);
        product += score * ScoreOf(set, i, start);
        square += score * score;
    }
    const double scale = square > 0 ? product / square : 1.0;
    const double scaledK = k / scale;
    std::printf("tune: table scaled by %.4f to the start scores, K now %.4f\n", scale, scaledK);
    for (double& x : v)
        x = std::round(x * scale);
    const double after = MeanError(set, v, scaledK, jobs);
    std::printf("error after: %.6f\n", after);
    std::printf("held-out positions: %zu, error before %.6f, after %.6f\n", heldOut.size(),
                heldOutBefore, MeanError(heldOut, v, scaledK, jobs));
    if (!WriteTable(settings.out, v))
        return 1;
    std::printf("tune: wrote %s\n", settings.out);
    return 0;
}

}  // namespace tarvix
