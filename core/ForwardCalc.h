#pragma once
// The output voltage of a given resistor pair, nominal and under tolerance and Vsense spread.

#include <optional>

#include "core/CalculationRecord.h"
#include "core/Series.h"

namespace rezmora {

struct ForwardChecks {
    bool vsMinOk;  // VsMin is not above Vsense
    bool vsMaxOk;  // VsMax is not below Vsense
    bool tol1Chosen;
    bool tol2Chosen;

    // VoutMin and VoutMax were computed only when every check passed.
    bool rangeComputed() const { return vsMinOk && vsMaxOk && tol1Chosen && tol2Chosen; }
};

// Reads R1, R2, Vsense, VsMin and VsMax from the record; writes Vout always, and R1min, R1max,
// R2min, R2max, VoutMin and VoutMax when every check passes. R2 = 0 raises ZeroDivideError
// (InvalidOperationError when the dividend is 0 too) before anything is written.
ForwardChecks ForwardCalc(CalculationRecord& record, std::optional<ToleranceClass> tol1,
                          std::optional<ToleranceClass> tol2);

}  // namespace rezmora
