// The bench tool's node total is a signature of the search: two runs must agree.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/engine_process.h"

namespace tarvix {
namespace {

using test::EngineProcess;

// The "Total nodes:" line of one run of "bench 8", or a text saying what went wrong.
std::string BenchSignature() {
    EngineProcess bench({"bench", "8"}, TARVIX_TOOLS_PATH);
    if (!bench.Start())
        return "(not started)";
    bench.CloseInput();
    const std::optional<std::string> out = bench.ReadToEnd(60000);
    if (!out)
        return "(no end of output)";
    const std::optional<int> status = bench.Wait();
    if (status != 0)
        return "(exit status " + (status ? std::to_string(*status) : "none") + ")";
    const size_t at = out->find("Total nodes: ");
    if (at == std::string::npos)
        return "(no total): " + *out;
    return out->substr(at, out->find('\n', at) - at);
}

TEST(Bench, TwoRunsGiveTheSameNodeTotal) {
    const std::string first = BenchSignature();
    ASSERT_EQ(first.rfind("Total nodes: ", 0), 0u) << first;
    EXPECT_NE(first, "Total nodes: 0");
    EXPECT_EQ(BenchSignature(), first);
}

}  // namespace
}  // namespace tarvix
