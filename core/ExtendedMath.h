#pragma once
// Arithmetic the way the calculation was first written: every expression is evaluated in the x87
// extended format (64-bit significand) and rounded to double only where it is stored. Instead of
// hardware traps, the few operations that can fail are checked here and raise the framework's
// floating-point errors.

#include <cfloat>
#include <cmath>

#include "core/FrameworkError.h"

namespace rezmora {

using Extended = long double;

static_assert(LDBL_MANT_DIG == 64, "the calculation needs the x87 80-bit extended format");

// Extended-precision quotient; a zero divisor raises the error the floating-point unit would.
inline Extended CheckedDivide(Extended dividend, Extended divisor) {
    if (divisor == 0) {
        if (dividend == 0 || std::isnan(dividend)) throw InvalidOperationError();
        throw ZeroDivideError();
    }
    return dividend / divisor;
}

// Rounds an extended value to the double it is stored in; a finite value too large for a double
// overflows as the store instruction would.
inline double StoreDouble(Extended value) {
    if (std::isnan(value)) throw InvalidOperationError();
    const double stored = static_cast<double>(value);
    if (std::isinf(stored) && !std::isinf(value)) throw OverflowError();
    return stored;
}

}  // namespace rezmora
