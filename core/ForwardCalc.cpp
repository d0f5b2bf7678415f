#include "core/ForwardCalc.h"

#include "core/ExtendedMath.h"

namespace rezmora {

ForwardChecks ForwardCalc(CalculationRecord& r, std::optional<ToleranceClass> tol1,
                          std::optional<ToleranceClass> tol2) {
    // The product is formed before the division: (R1 + R2) * Vsense / R2.
    const Extended dividend = (static_cast<Extended>(r.R1) + r.R2) * r.Vsense;
    r.Vout = StoreDouble(CheckedDivide(dividend, r.R2));

    const ForwardChecks checks{
        .vsMinOk = !(r.VsMin > r.Vsense),
        .vsMaxOk = r.VsMax >= r.Vsense,
        .tol1Chosen = tol1.has_value(),
        .tol2Chosen = tol2.has_value(),
    };
    if (!checks.rangeComputed()) return checks;

    const ToleranceFactorPair f1 = ToleranceFactors(*tol1);
    const ToleranceFactorPair f2 = ToleranceFactors(*tol2);
    r.R1min = StoreDouble(static_cast<Extended>(r.R1) * f1.low);
    r.R1max = StoreDouble(static_cast<Extended>(r.R1) * f1.high);
    r.R2min = StoreDouble(static_cast<Extended>(r.R2) * f2.low);
    r.R2max = StoreDouble(static_cast<Extended>(r.R2) * f2.high);
    // The lowest output pairs the smallest R1 with the largest R2 and the lowest Vsense; the
    // highest output the largest R1 with the smallest R2 and the highest Vsense.
    r.VoutMin = StoreDouble((CheckedDivide(r.R1min, r.R2max) + 1) * r.VsMin);
    r.VoutMax = StoreDouble((CheckedDivide(r.R1max, r.R2min) + 1) * r.VsMax);
    return checks;
}

}  // namespace rezmora
