#pragma once
// Numbers as the designer and its report show them: engineering notation with an SI prefix (4.7 kΩ,
// 80 µA), the voltages with a fixed number of decimals, the error as a signed percentage.

#include <QString>

namespace rezmora::report {

// The value rounded to `significant` digits, written with the SI prefix that puts the mantissa
// in [1, 1000) and without trailing zeros: 4700 -> "4.7 kΩ", 0.00008 -> "80 µA", 0 -> "0 V".
// A mantissa that rounds up to 1000 moves to the next prefix (999999 -> "1 MΩ"). Values beyond
// the prefixes from femto to tera keep an exponent instead; NaN and infinities read "—".
QString Engineering(double value, const QString& unit, int significant = 4);

// Volts with `decimals` places ("3.30000 V").
QString Volts(double value, int decimals = 5);

// A signed percentage with three decimals ("+0.152 %", "-1.000 %", "0.000 %").
QString SignedPercent(double value);

// A percentage with `decimals` places ("12.3 %"), whatever the value ("nan %").
QString FixedPercent(double percent, int decimals);

// A yield in percent with three decimals, as the command line writes it ("99.215 %").
QString YieldText(double percent);

}  // namespace rezmora::report
