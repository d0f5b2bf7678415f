#include "report/EngineeringText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace rezmora::report {

namespace {

const QString NotANumber = QStringLiteral("—");

struct Prefix {
    int exponent;
    const char16_t* symbol;
};

constexpr std::array<Prefix, 10> Prefixes = {{{-15, u"f"},
                                              {-12, u"p"},
                                              {-9, u"n"},
                                              {-6, u"µ"},
                                              {-3, u"m"},
                                              {0, u""},
                                              {3, u"k"},
                                              {6, u"M"},
                                              {9, u"G"},
                                              {12, u"T"}}};

// Drops the zeros after the point, and the point itself when nothing is left behind it.
QString TrimZeros(QString digits) {
    if (!digits.contains(QLatin1Char('.'))) return digits;
    while (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
    if (digits.endsWith(QLatin1Char('.'))) digits.chop(1);
    return digits;
}

}  // namespace

QString Engineering(double value, const QString& unit, int significant) {
    if (!std::isfinite(value)) return NotANumber;
    const QString space = QStringLiteral(" ");
    if (value == 0) return QStringLiteral("0") + space + unit;
    if (significant < 1) significant = 1;

    // printf rounds the exact binary value once; taking the digits and the exponent from its
    // scientific form carries a round-up to the next power of ten (9.9996 -> 1.000e+01)
    // into the exponent before the prefix is chosen.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", significant - 1, std::fabs(value));
    const QString scientific = QString::fromLatin1(buffer);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    const int exponent = scientific.mid(e + 1).toInt();
    QString digits = scientific.left(e);
    digits.remove(QLatin1Char('.'));

    const int engineering = exponent >= 0 ? exponent / 3 * 3 : -((-exponent + 2) / 3 * 3);
    const Prefix* prefix = nullptr;
    for (const Prefix& p : Prefixes) {
        if (p.exponent == engineering) prefix = &p;
    }
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    if (prefix == nullptr) {
        return sign + TrimZeros(scientific.left(e)) + QLatin1Char('e') + QString::number(exponent) +
               space + unit;
    }

    // The point goes after 1, 2 or 3 digits; pad with zeros when fewer significant digits
    // were asked for than the mantissa has places before its point.
    const qsizetype whole = exponent - engineering + 1;
    if (digits.size() < whole) digits.append(QString(whole - digits.size(), QLatin1Char('0')));
    QString mantissa = digits.left(whole);
    if (digits.size() > whole) mantissa += QLatin1Char('.') + digits.mid(whole);
    return sign + TrimZeros(mantissa) + space + QString::fromUtf16(prefix->symbol) + unit;
}

QString Volts(double value, int decimals) {
    if (!std::isfinite(value)) return NotANumber;
    return QString::number(value, 'f', decimals) + QStringLiteral(" V");
}

QString SignedPercent(double value) {
    if (!std::isfinite(value)) return NotANumber;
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
