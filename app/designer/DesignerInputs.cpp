/*
 * Turns the texts typed into the designer's fields into the option texts that the listing and the
 * analysis of one pair take, and fills a set of inputs from a voltage case or from an existing
 * pair. Small helpers first strip blanks and the field's own unit; numbers are parsed only where a
 * value has to be computed, so other entries travel on as text. ToAnalyzeTexts builds on
 * ToOptionTexts and ToStatisticsTexts, so a pair is analyzed under the same model and window as
 * the listing. The functions keep no state: inputs come in by value or const reference and a new
 * set is returned.
 */
#include "app/designer/DesignerInputs.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

#include "design/TextFormat.h"

namespace rezmora::designer {

namespace {

// Blanks inside the text go as well as those around it, so "4.7 k" reads as "4.7k".
QString WithoutBlanks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace()) out += c;
    }
    return out;
}

// A number typed with its unit: "3.3V", "4.7kΩ", "4.7kohm", "100nA". Only the unit of the field
// is taken off, so that a prefix such as the M of 1M stays.
QString WithoutUnit(QString text, std::initializer_list<const char16_t*> units) {
    text = WithoutBlanks(text);
    for (const char16_t* unit : units) {
        const QString u = QString::fromUtf16(unit);
        // The length test leaves a field holding nothing but its unit as it is: "V" goes on as
        // text and is not mistaken for an empty field.
        if (text.size() > u.size() && text.endsWith(u, Qt::CaseInsensitive)) {
            text.chop(u.size());
            // One unit at most is taken off, the first in the list that fits.
            break;
        }
    }
    return text;
}

QString Volts(const QString& text) { return WithoutUnit(text, {u"V"}); }
QString Amps(const QString& text) { return WithoutUnit(text, {u"A"}); }
QString Ohms(const QString& text) {
    return WithoutUnit(text, {u"ohms", u"ohm", u"\u03A9", u"\u2126"});
}
QString Ppm(const QString& text) { return WithoutUnit(text, {u"ppm/K", u"ppm/\u00B0C", u"ppm"}); }
// The bare C has to come last: tried first, it would turn "25°C" into "25°".
QString Celsius(const QString& text) { return WithoutUnit(text, {u"\u00B0C", u"\u2103", u"C"}); }
// Brings "3", "3%" and "± 3" to the one form "3%". An empty field stays empty rather than becoming
// "%", so that Given can still leave the option out.
QString Percent(const QString& text) {
    QString t = WithoutBlanks(text);
    if (t.startsWith(QChar(0x00B1))) t.remove(0, 1);  // a window typed as ±3
    if (!t.isEmpty() && !t.endsWith('%')) t += '%';
    return t;
}

// An empty text becomes no value at all, which keeps a blank field apart from an option given with
// an empty text.
std::optional<std::string> Given(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text.toStdString();
}

std::optional<double> Number(const QString& text) {
    return rezmora::design::ParseSiNumber(text.toStdString());
}

// Six digits: a converted window reads as typed (3.201, not 3.2010000000000001).
QString Typed(double value) { return QString::number(value, 'g', 6); }

}  // namespace

// Carries the window over to the other way of writing it. When the target or the window cannot be
// read, the fields of the new mode are emptied, so no stale numbers remain in them; the fields of
// the mode left behind keep their texts.
DesignerInputs WithWindowMode(DesignerInputs in, WindowMode mode) {
    if (in.windowMode == mode) return in;
    in.windowMode = mode;
    const std::optional<double> vout = Number(Volts(in.vout));
    if (mode == WindowMode::Volts) {
        const std::optional<double> share =
            rezmora::design::ParsePercent(Percent(in.windowPercent).toStdString());
        // The share is a fraction here: a target of 3.3 with 3% gives 3.201 and 3.399. A negative
        // one would put the lower limit above the upper.
        const bool known = vout && share && *share >= 0;
        in.windowLo = known ? Typed(*vout * (1 - *share)) : QString();
        in.windowHi = known ? Typed(*vout * (1 + *share)) : QString();
        return in;
    }
    const std::optional<double> lo = Number(Volts(in.windowLo));
    const std::optional<double> hi = Number(Volts(in.windowHi));
    // The target must be positive, as it is divided by, and lie within the limits, or one of the
    // distances would be negative.
    const bool known = vout && lo && hi && *vout > 0 && *lo <= *vout && *vout <= *hi;
    // The nearer limit decides, so the even window never reaches outside the typed one: 3.3 within
    // 3.2 to 3.5 gives 0.1 / 3.3, or 3.0303 percent.
    in.windowPercent = known ? Typed(std::min(*vout - *lo, *hi - *vout) / *vout * 100) : QString();
    return in;
}

// The voltages are taken over as typed, without parsing. Fields not set here keep the defaults of
// DesignerInputs.
DesignerInputs MainWindowCase(const QString& vout, const QString& voutMin, const QString& voutMax,
                              const QString& vsense, const QString& vsenseMin,
                              const QString& vsenseMax, bool onePercent) {
    DesignerInputs inputs;
    inputs.vout = vout;
    inputs.windowMode = WindowMode::Volts;
    inputs.windowLo = voutMin;
    inputs.windowHi = voutMax;
    inputs.vsense = vsense;
    inputs.vsenseMin = vsenseMin;
    inputs.vsenseMax = vsenseMax;
    inputs.series = onePercent ? QStringLiteral("E96+E24") : QStringLiteral("E24");
    inputs.tol1 = onePercent ? QStringLiteral("1") : QStringLiteral("5");
    inputs.tol2 = inputs.tol1;
    inputs.rangeLo = QStringLiteral("1k");
    inputs.rangeHi = QStringLiteral("97.6k");
    inputs.sort = QStringLiteral("margin");
    return inputs;
}

// Works back from a pair to the target it divides to, with a window wide enough for the tolerances
// and the spread of the sense voltage. Tolerances are in percent, and one not given counts as 1.
DesignerInputs ForwardCase(const QString& r1, const QString& r2, const QString& vsense,
                           const QString& vsenseMin, const QString& vsenseMax,
                           std::optional<double> tol1, std::optional<double> tol2) {
    DesignerInputs inputs;
    inputs.vsense = vsense;
    inputs.vsenseMin = vsenseMin;
    inputs.vsenseMax = vsenseMax;
    const double t1 = tol1.value_or(1);
    const double t2 = tol2.value_or(1);
    // Both resistors must be 5 percent or coarser for E24 alone; a single finer one brings in the
    // E96 values.
    const bool fivePercent = t1 >= 5 && t2 >= 5;
    inputs.series = fivePercent ? QStringLiteral("E24") : QStringLiteral("E96+E24");
    inputs.tol1 = Typed(t1);
    inputs.tol2 = Typed(t2);
    inputs.sort = QStringLiteral("margin");

    const std::optional<double> upper = Number(Ohms(r1));
    const std::optional<double> lower = Number(Ohms(r2));
    const std::optional<double> vs = Number(Volts(vsense));
    // The ratio and the spread divide by the lower resistor and the sense voltage, so zero must be
    // turned away before either is computed.
    if (!upper || !lower || !vs || *upper <= 0 || *lower <= 0 || *vs <= 0) {
        inputs.vout.clear();  // no pair to start from: the designer asks for a target
        return inputs;
    }
    inputs.vout = Typed(*vs * (1 + *upper / *lower));
    double spread = 0;
    // The bound farther from the nominal counts, whichever side it is on; a blank or unreadable
    // one adds nothing.
    for (const QString& bound : {vsenseMin, vsenseMax}) {
        if (const std::optional<double> v = Number(Volts(bound))) {
            spread = std::max(spread, std::abs(*v - *vs) / *vs * 100);
        }
    }
    inputs.windowMode = WindowMode::Percent;
    // With 1 percent resistors and 0.8 V sensed between 0.788 and 0.812 V, the window is 1 + 1 +
    // 1.5 = 3.5 percent.
    inputs.windowPercent = Typed(t1 + t2 + spread);
    // The range is widened only for a pair reaching below 1k or above 1M; otherwise its default
    // ends stay.
    if (std::min(*upper, *lower) < 1e3) inputs.rangeLo = Typed(std::min(*upper, *lower));
    if (std::max(*upper, *lower) > 1e6) inputs.rangeHi = Typed(std::max(*upper, *lower));
    return inputs;
}

rezmora::design::DesignOptionTexts ToOptionTexts(const DesignerInputs& in) {
    rezmora::design::DesignOptionTexts t;
    t.vout = Volts(in.vout).toStdString();
    if (in.windowMode == WindowMode::Percent) {
        t.window = Percent(in.windowPercent).toStdString();
    } else {
        // The colon goes out even when a limit is blank, so the text keeps its two places.
        t.window = (Volts(in.windowLo) + ':' + Volts(in.windowHi)).toStdString();
    }
    t.topology = WithoutBlanks(in.topology).toStdString();
    t.vsense = Volts(in.vsense).toStdString();
    t.vsenseMin = Given(Volts(in.vsenseMin));
    t.vsenseMax = Given(Volts(in.vsenseMax));
    t.ipin = Given(Amps(in.ipin));
    t.ipinMin = Given(Amps(in.ipinMin));
    t.ipinMax = Given(Amps(in.ipinMax));

    // A stock list takes the place of the series; the file name is taken as typed.
    const QString values = in.values.trimmed();
    if (values.isEmpty()) {
        t.series = WithoutBlanks(in.series).toStdString();
    } else {
        t.values = values.toStdString();
    }
    const QString lo = Ohms(in.rangeLo);
    const QString hi = Ohms(in.rangeHi);
    // One end alone is enough: an upper end of 97.6k by itself goes out as ":97.6k".
    if (!lo.isEmpty() || !hi.isEmpty()) t.range = (lo + ':' + hi).toStdString();
    t.exclude = Given(WithoutBlanks(in.exclude));
    // In a class search the typed tolerances are left out.
    if (!in.findClass) {
        t.tol1 = Given(Percent(in.tol1));
        t.tol2 = Given(Percent(in.tol2));
    }

    t.idivMin = Given(Amps(in.idivMin));
    t.idivMax = Given(Amps(in.idivMax));
    t.rtotMin = Given(Ohms(in.rtotMin));
    t.rtotMax = Given(Ohms(in.rtotMax));
    t.biasRatio = Given(WithoutBlanks(in.biasRatio));
    t.sort = Given(WithoutBlanks(in.sort));
    t.targetCurrent = Given(Amps(in.targetCurrent));
    t.top = Given(WithoutBlanks(in.top));
    t.distinctRatios = in.distinctRatios;

    // One resistor a leg is the engine's default; the forms go with legs of two alone.
    const QString legs = WithoutBlanks(in.legs);
    if (!legs.isEmpty() && legs != QLatin1String("1")) {
        // Builds the one-character text "2". A choice other than "1" or "2" names the forms, and
        // still needs two legs set beside it.
        t.legs.emplace(1, '2');
        if (legs != QLatin1String("2")) t.legForms = legs.toStdString();
    }
    // The board's list goes as typed, line by line, so that a message names its line.
    if (!in.boardValues.trimmed().isEmpty()) t.bomText = in.boardValues.toStdString();
    t.maxNew = Given(WithoutBlanks(in.maxNew));
    return t;
}

// Blanks and letter case do not matter; both ToStatisticsTexts and the choice of its sampling
// options rest on this test.
bool DrawsSamples(const DesignerInputs& inputs) {
    return WithoutBlanks(inputs.accept).compare(QLatin1String("yield"), Qt::CaseInsensitive) == 0;
}

rezmora::design::StatisticsOptionTexts ToStatisticsTexts(const DesignerInputs& in) {
    rezmora::design::StatisticsOptionTexts t;
    if (DrawsSamples(in)) {
        // The percentage goes after the method, as on the command line: yield:99.
        QString minimum = WithoutBlanks(in.minYield);
        // "99%" and "99" both end up as "yield:99".
        if (minimum.endsWith('%')) minimum.chop(1);
        t.accept = (QStringLiteral("yield:") + minimum).toStdString();
        t.samples = WithoutBlanks(in.samples).toStdString();
        t.seed = WithoutBlanks(in.seed).toStdString();
        t.dist = WithoutBlanks(in.dist).toStdString();
    } else {
        t.accept = WithoutBlanks(in.accept).toStdString();
    }
    t.tcr1 = Given(Ppm(in.tcr1));
    t.tcr2 = Given(Ppm(in.tcr2));
    const QString lo = Celsius(in.tempLo);
    const QString hi = Celsius(in.tempHi);
    if (!lo.isEmpty() || !hi.isEmpty()) t.temp = (lo + ':' + hi).toStdString();
    t.findClass = in.findClass;
    return t;
}

namespace {

// A fraction as a percentage text that parses back to the very same double: its shortest exact
// digits with the exponent moved by two places ("0.0025" -> "0.0025e2%").
std::string ExactPercent(double fraction) { return rezmora::design::ToChars(fraction) + "e2%"; }

// A value typed with the tera prefix, which the engine's numbers stop short of though its
// resistances reach it: "1T" becomes "1e12", "1T5" (T for the point) "1.5e12".
QString WithTera(QString ohms) {
    const qsizetype t = ohms.indexOf(QLatin1Char('T'));
    // Without a T, with nothing before it or with a second one, the text is no tera value and is
    // passed on unchanged.
    if (t <= 0 || ohms.indexOf(QLatin1Char('T'), t + 1) >= 0) return ohms;
    const QString whole = ohms.left(t);
    const QString after = ohms.mid(t + 1);
    const auto digits = [](const QString& text) {
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    };
    if (!digits(after)) return ohms;
    // The part before the T may hold a point here, so "1.5T" becomes "1.5e12".
    if (after.isEmpty()) return whole + QStringLiteral("e12");
    // A T standing for the point needs plain digits before it: "1.5T5" would otherwise get two
    // points.
    if (!digits(whole)) return ohms;
    return whole + QLatin1Char('.') + after + QStringLiteral("e12");
}

// A tolerance typed for the pair wins; failing that, the value is looked up through the callback
// with its place, 1 or 2. If the value is unreadable, or there is no callback or no answer from
// it, the option is left out.
std::optional<std::string> PairTolerance(const QString& typed, const QString& value, int place,
                                         const ListedTolerance& listed) {
    if (!WithoutBlanks(typed).isEmpty()) return Percent(typed).toStdString();
    const std::optional<double> ohms = Number(WithTera(Ohms(value)));
    if (!ohms || !listed) return std::nullopt;
    const std::optional<double> tolerance = listed(*ohms, place);
    if (!tolerance) return std::nullopt;
    return ExactPercent(*tolerance);
}

}  // namespace

// The tolerances come from the pair, not from the inputs' own tolerance fields, which
// ToOptionTexts drops in a class search.
rezmora::design::AnalyzeOptionTexts ToAnalyzeTexts(const DesignerInputs& in, const PairTexts& pair,
                                                   const ListedTolerance& listed) {
    rezmora::design::AnalyzeOptionTexts t;
    t.r1 = WithTera(Ohms(pair.r1)).toStdString();
    t.r2 = WithTera(Ohms(pair.r2)).toStdString();
    // The model, the target and the window as the listing reads them; what chooses the values
    // (series, stock list, filters, order) is the listing's own.
    const rezmora::design::DesignOptionTexts listing = ToOptionTexts(in);
    rezmora::design::DesignOptionTexts& model = t.model;
    model.vout = listing.vout;
    model.window = listing.window;
    model.topology = listing.topology;
    model.vsense = listing.vsense;
    model.vsenseMin = listing.vsenseMin;
    model.vsenseMax = listing.vsenseMax;
    model.ipin = listing.ipin;
    model.ipinMin = listing.ipinMin;
    model.ipinMax = listing.ipinMax;
    model.tol1 = PairTolerance(pair.tol1, pair.r1, 1, listed);
    model.tol2 = PairTolerance(pair.tol2, pair.r2, 2, listed);

    const rezmora::design::StatisticsOptionTexts statistics = ToStatisticsTexts(in);
    t.tcr1 = statistics.tcr1;
    t.tcr2 = statistics.tcr2;
    t.temp = statistics.temp;
    // An empty field is the analysis's default, as an option left out.
    t.dist = Given(WithoutBlanks(in.dist));
    // Read from the inputs directly, because ToStatisticsTexts fills samples, seed and
    // distribution only when the listing accepts by yield.
    t.samples = Given(WithoutBlanks(in.samples));
    t.seed = Given(WithoutBlanks(in.seed));
    QString minimum = WithoutBlanks(in.minYield);
    if (minimum.endsWith('%')) minimum.chop(1);
    // The bare number goes out here, without the "yield:" that the listing's accept option
    // carries.
    t.minYield = Given(minimum);
    return t;
}

}  // namespace rezmora::designer
