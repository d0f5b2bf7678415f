#include "core/ReverseSearch.h"

#include <algorithm>
#include <vector>

#include "core/ExtendedMath.h"
#include "core/NumberConversion.h"
#include "core/ValueText.h"

namespace rezmora {

const char* const TooManyPairsLine = "符合条件的电阻太多，停止输出，请检查输出电压范围是否合理。";

const char* NoPairHint(ToleranceClass tolerance) {
    return tolerance == ToleranceClass::Percent5
               ? "没有合适的电阻组合,要不把输出电压范围放宽一点或把电阻精度换成1%试下?"
               : "没有合适的电阻组合,要不把输出电压范围放宽一点试下?";
}

namespace {

// Each table value times the class's low and high factor, rounded to double as the search
// stores them. They never change, so they are worked out once per class.
struct TableBounds {
    std::vector<double> low;
    std::vector<double> high;
};

TableBounds ComputeBounds(ToleranceClass tolerance) {
    const auto [lowFactor, highFactor] = ToleranceFactors(tolerance);
    TableBounds bounds;
    for (const double value : SeriesFor(tolerance)) {
        bounds.low.push_back(static_cast<double>(static_cast<Extended>(value) * lowFactor));
        bounds.high.push_back(static_cast<double>(static_cast<Extended>(value) * highFactor));
    }
    return bounds;
}

const TableBounds& BoundsFor(ToleranceClass tolerance) {
    static const TableBounds percent5 = ComputeBounds(ToleranceClass::Percent5);
    static const TableBounds percent1 = ComputeBounds(ToleranceClass::Percent1);
    return tolerance == ToleranceClass::Percent5 ? percent5 : percent1;
}

}  // namespace

ReverseCheckResult ReverseChecks(double Vout, double VoutMin, double VoutMax, double Vsense,
                                 double VsMin, double VsMax) {
    return {
        .voutMinOk = !(VoutMin > Vout),
        .voutMaxOk = VoutMax >= Vout,
        .vsMinOk = !(VsMin > Vsense),
        .vsMaxOk = VsMax >= Vsense,
    };
}

void ReverseSearch(ToleranceClass tolerance, CalculationRecord& r, TPairResultList& results) {
    // The largest and smallest R1 / R2 the worst case may reach.
    r.ratioMax = StoreDouble(CheckedDivide(r.VoutMax, r.VsMax) - 1);
    r.ratioMin = StoreDouble(CheckedDivide(r.VoutMin, r.VsMin) - 1);

    const auto table = SeriesFor(tolerance);
    const TableBounds& bounds = BoundsFor(tolerance);
    const std::size_t n = table.size();
    const Extended ratioMin = r.ratioMin;
    const Extended ratioMax = r.ratioMax;
    std::uint32_t count = results.count.load(std::memory_order_relaxed);
    bool tooMany = false;

    // Every ordered pair is judged, R1 ascending, then R2 ascending. For one R1, both worst-case
    // ratios only fall as R2 rises (the table ascends, and rounding and division keep order), so
    // the lowest output passes on a leading run of R2 values and the highest on a trailing run:
    // the accepted pairs are the overlap, found by bisection with the very same comparisons.
    for (std::size_t i = 0; i < n; ++i) {
        const double R1min = bounds.low[i];
        const double R1max = bounds.high[i];
        const auto lowOk = [&](double R2max) {
            return static_cast<Extended>(R1min) / R2max >= ratioMin;
        };
        const auto highTooHigh = [&](double R2min) {
            return static_cast<Extended>(R1max) / R2min > ratioMax;
        };
        const std::size_t end = static_cast<std::size_t>(
            std::partition_point(bounds.high.begin(), bounds.high.end(), lowOk) -
            bounds.high.begin());
        const std::size_t begin = static_cast<std::size_t>(
            std::partition_point(bounds.low.begin(),
                                 bounds.low.begin() + static_cast<std::ptrdiff_t>(end),
                                 highTooHigh) -
            bounds.low.begin());
        for (std::size_t j = begin; j < end; ++j) {
            if (count == TPairResultList::Capacity) {
                tooMany = true;
                break;
            }
            const double R1 = table[i];
            const double R2 = table[j];
            results.records[count++] = TPairResult{
                .R1 = R1,
                .R2 = R2,
                .Vnom = StoreDouble((static_cast<Extended>(R1) / R2 + 1) * r.Vsense),
                .Vlow = StoreDouble((static_cast<Extended>(R1min) / bounds.high[j] + 1) * r.VsMin),
                .Vhigh = StoreDouble((static_cast<Extended>(R1max) / bounds.low[j] + 1) * r.VsMax),
            };
        }
    }

    // The working values end on the last pair walked.
    r.R1 = r.R2 = table.back();
    r.R1min = r.R2min = bounds.low.back();
    r.R1max = r.R2max = bounds.high.back();
    results.count.store(count);
    if (tooMany) results.TooManyPairs.store(true);
}

void AppendResultLine(std::string& line, const TPairResult& pair) {
    line += "R1 = ";
    AppendFloat(line, pair.R1);
    line += "K,  R2 = ";
    AppendFloat(line, pair.R2);
    line += "K;    Vout = ";
    AppendFixed4(line, pair.Vnom);
    line += " V   ( ";
    AppendFixed4(line, pair.Vlow);
    line += " ~ ";
    AppendFixed4(line, pair.Vhigh);
    line += ")";
}

std::string ResultLine(const TPairResult& pair) {
    std::string line;
    line.reserve(72);
    AppendResultLine(line, pair);
    return line;
}

}  // namespace rezmora
