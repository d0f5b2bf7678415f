#pragma once
// Every pair of standard values whose worst-case output stays inside a window, and the text of
// one listed pair.

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "core/CalculationRecord.h"
#include "core/Series.h"

namespace rezmora {

// One accepted pair: resistors in kilo-ohms and the nominal, lowest and highest output.
struct TPairResult {
    double R1;
    double R2;
    double Vnom;
    double Vlow;
    double Vhigh;
};

// The bounded result list. The UI thread clears the count and the flag at every command while
// the output worker reads them, so both are atomic; the records are rewritten only by a search,
// which never runs while a worker is listing them.
struct TPairResultList {
    static constexpr std::uint32_t Capacity = 4560;

    std::array<TPairResult, Capacity> records{};
    std::atomic<std::uint32_t> count{0};
    std::atomic<bool> TooManyPairs{false};

    void clear() {
        count.store(0);
        TooManyPairs.store(false);
    }
};

struct ReverseCheckResult {
    bool voutMinOk;  // VoutMin is not above Vout
    bool voutMaxOk;  // VoutMax is not below Vout
    bool vsMinOk;    // VsMin is not above Vsense
    bool vsMaxOk;    // VsMax is not below Vsense

    bool allOk() const { return voutMinOk && voutMaxOk && vsMinOk && vsMaxOk; }
};

ReverseCheckResult ReverseChecks(double Vout, double VoutMin, double VoutMax, double Vsense,
                                 double VsMin, double VsMax);

// Appends every ordered pair of the class's table whose lowest output is at or above VoutMin
// and whose highest output is at or below VoutMax, R1 ascending, then R2 ascending. Reads the
// voltages from the record and leaves the working values (ratios, last pair and its bounds)
// there. The caller clears the list first. Past Capacity pairs, TooManyPairs is set instead.
// VsMin or VsMax = 0 raises the division errors before any pair is tested.
void ReverseSearch(ToleranceClass tolerance, CalculationRecord& record, TPairResultList& results);

// "R1 = 4.7K,  R2 = 1.5K;    Vout = 3.3067 V   ( 3.0679 ~ 3.5705)"
std::string ResultLine(const TPairResult& pair);

// Appends ResultLine(pair) to out, for callers that render many lines into one buffer.
void AppendResultLine(std::string& out, const TPairResult& pair);

// The line that closes a listing whose list overflowed.
extern const char* const TooManyPairsLine;

// What the result list shows when no pair of the class fits the window.
const char* NoPairHint(ToleranceClass tolerance);

}  // namespace rezmora
