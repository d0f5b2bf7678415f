/*
 * Formats numbers as display text in the C locale, so the decimal point stays a dot; non-finite
 * values become a dash everywhere except in FixedPercent, which is why YieldText tests before
 * calling it.
 */
#include "report/EngineeringText.h"

#include <algorithm>
#include <cmath>

#include "design/TextFormat.h"

namespace rezmora::report {

namespace {

const QString NotANumber = QStringLiteral("—");

}  // namespace

QString Engineering(double value, const QString& unit, int significant) {
    if (!std::isfinite(value)) return NotANumber;
    // Negative zero compares equal to zero, so it also leaves here, without a sign.
    if (value == 0) return QStringLiteral("0 ") + unit;
    static constexpr design::EngineeringStyle Style{" ", "\u00b5", true};
    return QString::fromStdString(design::EngineeringText(value, std::max(significant, 1), Style)) +
           unit;
}

QString Volts(double value, int decimals) {
    if (!std::isfinite(value)) return NotANumber;
    return QString::number(value, 'f', decimals) + QStringLiteral(" V");
}

QString SignedPercent(double value) {
    if (!std::isfinite(value)) return NotANumber;
    // The sign is chosen from the rounded digits, not from the value: -0.0004 gives "0.000" and
    // stays bare, while -0.0006 gives "0.001" and becomes "-0.001 %".
    QString text = QString::number(std::fabs(value), 'f', 3);
    // A value that rounds to zero reads "0.000 %", without a sign.
    const bool zero = std::all_of(text.begin(), text.end(),
                                  [](QChar c) { return !c.isDigit() || c == QLatin1Char('0'); });
    if (!zero) text.prepend(value < 0 ? QLatin1Char('-') : QLatin1Char('+'));
    return text + QStringLiteral(" %");
}

}  // namespace rezmora::report

namespace rezmora::report {

QString FixedPercent(double percent, int decimals) {
    return QString::number(percent, 'f', decimals) + QStringLiteral(" %");
}

QString YieldText(double percent) {
    if (!std::isfinite(percent)) return NotANumber;
    return FixedPercent(percent, 3);
}

}  // namespace rezmora::report
