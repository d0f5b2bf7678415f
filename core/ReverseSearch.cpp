#include "ReverseSearch.h"

#include "ExtendedMath.h"
#include "NumberConversion.h"
#include "ValueText.h"

namespace rezmora {

const char* const TooManyPairsLine =
    "符合条件的电阻太多，停止输出，请检查输出电压范围是否合理。";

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

    const auto [low, high] = ToleranceFactors(tolerance);
    const auto table = SeriesFor(tolerance);
    const Extended ratioMin = r.ratioMin;
    const Extended ratioMax = r.ratioMax;
    std::uint32_t count = results.count.load(std::memory_order_relaxed);
    bool tooMany = false;

    for (const double R1 : table) {
        const double R1min = static_cast<double>(static_cast<Extended>(R1) * low);
        const double R1max = static_cast<double>(static_cast<Extended>(R1) * high);
        for (const double R2 : table) {
            const double R2min = static_cast<double>(static_cast<Extended>(R2) * low);
            const double R2max = static_cast<double>(static_cast<Extended>(R2) * high);
            const Extended lowRatio = static_cast<Extended>(R1min) / R2max;
            if (!(lowRatio >= ratioMin)) continue;
            const Extended highRatio = static_cast<Extended>(R1max) / R2min;
            if (highRatio > ratioMax) continue;
            if (count == TPairResultList::Capacity) {
                tooMany = true;
                continue;
            }
            results.records[count++] = TPairResult{
                .R1 = R1,
                .R2 = R2,
                .Vnom = StoreDouble((static_cast<Extended>(R1) / R2 + 1) * r.Vsense),
                .Vlow = StoreDouble((lowRatio + 1) * r.VsMin),
                .Vhigh = StoreDouble((highRatio + 1) * r.VsMax),
            };
        }
    }

    // The working values end on the last pair walked.
    r.R1 = r.R2 = table.back();
    r.R1min = r.R2min = static_cast<double>(static_cast<Extended>(table.back()) * low);
    r.R1max = r.R2max = static_cast<double>(static_cast<Extended>(table.back()) * high);
    results.count.store(count);
    if (tooMany) results.TooManyPairs.store(true);
}

std::string ResultLine(const TPairResult& pair) {
    std::string line;
    line.reserve(72);
    line += "R1 = ";
    line += FloatToStr(pair.R1);
    line += "K,  R2 = ";
    line += FloatToStr(pair.R2);
    line += "K;    Vout = ";
    line += FormatFixed4(pair.Vnom);
    line += " V   ( ";
    line += FormatFixed4(pair.Vlow);
    line += " ~ ";
    line += FormatFixed4(pair.Vhigh);
    line += ")";
    return line;
}

}  // namespace rezmora
