#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/CalcRun.h"

using namespace rezmora::cli::test;

namespace {

// The worked divider, 33k over 10k at 1 %, Vs 0.788 / 0.8 / 0.812 V, for 3.3 V in 3.2 to 3.5 V.
Outcome Analyze(std::vector<std::string> more) {
    std::vector<std::string> args = {
        "analyze", "33k",   "10k", "--vsense", "0.8", "--vsense-min", "0.788",  "--vsense-max",
        "0.812",   "--tol", "1%",  "--vout",   "3.3", "--window",     "3.2:3.5"};
    args.insert(args.end(), more.begin(), more.end());
    return Calc(std::move(args));
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

// The details add their keys after the analysis's own, which stay as `analyze` writes them.
TEST(AnalyzeDetails, records_keep_the_analysis_keys_first_and_unchanged) {
    for (const char* format : {"csv", "json"}) {
        const Outcome plain = Analyze({"--format", format});
        const Outcome detailed = Analyze({"--format", format, "--details"});
        ASSERT_EQ(plain.status, 0) << plain.err;
        ASSERT_EQ(detailed.status, 0) << detailed.err;
        const std::vector<std::string> a = plain.lines();
        const std::vector<std::string> b = detailed.lines();
        ASSERT_EQ(a.size(), b.size()) << format;
        for (std::size_t k = 0; k < a.size(); ++k) {
            // The plain line without its closing brace (JSON) is where the detailed one goes on.
            const std::string head = a[k].back() == '}' ? a[k].substr(0, a[k].size() - 1) : a[k];
            EXPECT_EQ(b[k].substr(0, head.size()), head) << format;
            EXPECT_EQ(b[k][head.size()], ',') << format;
        }
    }
}

// The text names the corners, the shares, the current, the dissipation and the codes.
TEST(AnalyzeDetails, text_names_corners_shares_current_dissipation_and_codes) {
    const Outcome run = Analyze({"--details"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = run.lines();
    const char* const expected[] = {
        "lowest        3.33691 V at R1 low 32.67k, R2 high 10.1k, Vs min 0.788 V, pin current none",
        "highest       3.54573 V at R1 high 33.33k, R2 low 9.9k, Vs max 0.812 V, pin current none",
        "margins       0.13691 V above 3.20000 V, -0.04573 V below 3.50000 V",
        "RSS below     R1 26.4 mV (17.18 %), R2 26.4 mV (17.18 %), Vs 51.6 mV (65.64 %), pin 0 V "
        "(0.00 %)",
        "divider       80 uA nominal, 78.02 uA lowest",
        "dissipation   R1 224.2 uW, R2 66.6 uW at the highest output",
        "marking       R1 333, R2 103",
    };
    for (const char* line : expected) EXPECT_TRUE(Has(lines, line)) << line << "\n" << run.out;
    EXPECT_TRUE(
        Has(Analyze({"--details", "--tol", "0.5%", "--tcr", "100", "--temp", "-35:85"}).lines(),
            "tolerances    R1 0.5 % + 0.6 % drift = 1.1 %, R2 0.5 % + 0.6 % drift = 1.1 %"));
}

// The JSON histogram holds every sample, and its bins inside the window the yield's count.
TEST(AnalyzeDetails, json_histogram_holds_every_sample_and_the_window_count) {
    const Outcome run = Analyze({"--details", "--format", "json", "--samples", "3000"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::regex bin(R"re("count":(\d+),"in_window":(true|false))re");
    std::size_t all = 0;
    std::size_t inside = 0;
    std::size_t bins = 0;
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), bin);
         it != std::sregex_iterator(); ++it) {
        const std::size_t count = std::stoul((*it)[1]);
        all += count;
        inside += (*it)[2] == "true" ? count : 0;
        ++bins;
    }
    std::smatch inWindow;
    ASSERT_TRUE(std::regex_search(run.out, inWindow, std::regex(R"re("in_window":(\d+))re")));
    EXPECT_EQ(all, 3000u);
    EXPECT_EQ(inside, std::stoul(inWindow[1]));
    EXPECT_GE(bins, 60u);

    // One object on one line is a JSON line too: jsonl writes the same record.
    const Outcome line = Analyze({"--details", "--format", "jsonl", "--samples", "3000"});
    ASSERT_EQ(line.status, 0) << line.err;
    EXPECT_EQ(line.out, run.out);
}
