#include "app/designer/CaseInputs.h"

#include <optional>
#include <string>
#include <utility>

#include "app/designer/RegulatorParts.h"
#include "design/DesignOptions.h"
#include "design/FileRead.h"

namespace rezmora::designer {

namespace rd = rezmora::design;

namespace {

QString Text(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text).trimmed() : QString();
}

QString TextOr(const std::optional<std::string>& text, const QString& otherwise) {
    return text ? Text(text) : otherwise;
}

// A choice as the lists of the window hold it: the command line takes any letter case.
QString Choice(const std::optional<std::string>& text, const QString& otherwise) {
    return text ? Text(text).toLower() : otherwise;
}

// A percentage as its field holds it: the sign is the field's unit.
QString Percentage(const std::optional<std::string>& text) {
    QString t = Text(text);
    if (t.endsWith(QLatin1Char('%'))) t.chop(1);
    return t;
}

// LO:HI as its two fields.
std::pair<QString, QString> Bounds(const std::optional<std::string>& text) {
    const QString t = Text(text);
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    if (colon < 0) return {t, QString()};
    return {t.left(colon).trimmed(), t.mid(colon + 1).trimmed()};
}

// The board's values as their file holds them, read by the engine's own rules: a named pipe or
// a device in its place never blocks the window, and shows nothing.
QString FileText(const std::string& path) {
    const rd::FileRead read = rd::ReadRegularFile(path, rd::MaxStockListBytes);
    if (read.problem != rd::FileReadProblem::None) return QString();
    return QString::fromUtf8(read.text).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

}  // namespace

rd::CaseTexts ToCaseTexts(const DesignerInputs& inputs) {
    rd::CaseTexts texts{ToOptionTexts(inputs), ToStatisticsTexts(inputs)};
    const QString regulator = inputs.regulator.trimmed();
    if (!regulator.isEmpty()) texts.design.regulator = regulator.toStdString();
    return texts;
}

namespace {

// The window as the case gives it, a percentage or two voltages, in both of the window's forms.
void ReadWindow(DesignerInputs& in, const rd::DesignOptionTexts& d) {
    const QString window = Text(d.window);
    if (window.endsWith(QLatin1Char('%'))) {
        in.windowMode = WindowMode::Percent;
        in.windowPercent = Percentage(d.window);
        const DesignerInputs volts = WithWindowMode(in, WindowMode::Volts);
        in.windowLo = volts.windowLo;
        in.windowHi = volts.windowHi;
    } else {
        in.windowMode = WindowMode::Volts;
        std::tie(in.windowLo, in.windowHi) = Bounds(d.window);
        in.windowPercent = WithWindowMode(in, WindowMode::Percent).windowPercent;
    }
}

// `own` is the case as written, `d` with the part's numbers where the case gives none.
void ReadRegulator(DesignerInputs& in, const rd::DesignOptionTexts& own,
                   const rd::DesignOptionTexts& d) {
    in.regulator = Text(own.regulator);
    in.topology = Choice(d.topology, QStringLiteral("fb"));
    in.vsense = Text(d.vsense);
    in.vsenseMin = Text(d.vsenseMin);
    in.vsenseMax = Text(d.vsenseMax);
    // A pin current of the part reads as the part list writes it: 50u rather than 5e-05.
    const bool partsCurrent = own.regulator && !own.ipin && !own.ipinMin && !own.ipinMax;
    const auto current = [&](const std::optional<std::string>& text) {
        const std::optional<double> amps = text ? rd::ParseSiNumber(*text) : std::nullopt;
        return partsCurrent && amps ? ExactSiText(*amps) : Text(text);
    };
    in.ipin = current(d.ipin);
    in.ipinMin = current(d.ipinMin);
    in.ipinMax = current(d.ipinMax);
}

void ReadResistors(DesignerInputs& in, const rd::DesignOptionTexts& d) {
    in.series = TextOr(d.series, in.series);
    in.values = Text(d.values);
    std::tie(in.rangeLo, in.rangeHi) = Bounds(d.range);
    in.exclude = Text(d.exclude);
    in.tol1 = Percentage(d.tol1 ? d.tol1 : d.tol);
    in.tol2 = Percentage(d.tol2 ? d.tol2 : d.tol);
    if (d.legs && Text(d.legs) == QLatin1String("2")) {
        in.legs = Choice(d.legForms, QStringLiteral("both"));
    } else {
        in.legs = QStringLiteral("1");
    }
    if (d.bomText) {
        in.boardValues = QString::fromStdString(*d.bomText);
    } else if (d.bom) {
        in.boardValues = FileText(*d.bom);
    }
    in.maxNew = Text(d.maxNew);
}

void ReadLimits(DesignerInputs& in, const rd::DesignOptionTexts& d) {
    in.idivMin = Text(d.idivMin);
    in.idivMax = Text(d.idivMax);
    in.rtotMin = Text(d.rtotMin);
    in.rtotMax = Text(d.rtotMax);
    in.biasRatio = Text(d.biasRatio);
    in.sort = Choice(d.sort, QStringLiteral("table"));
    in.targetCurrent = Text(d.targetCurrent);
    in.top = Text(d.top);
    in.distinctRatios = d.distinctRatios;
}

void ReadStatistics(DesignerInputs& in, const rd::StatisticsOptionTexts& s) {
    const QString accept = Choice(s.accept, QStringLiteral("worst"));
    if (accept.startsWith(QLatin1String("yield"))) {
        in.accept = QStringLiteral("yield");
        const qsizetype colon = accept.indexOf(QLatin1Char(':'));
        if (colon >= 0) in.minYield = Percentage(accept.mid(colon + 1).toStdString());
    } else {
        in.accept = accept;
    }
    in.samples = TextOr(s.samples, in.samples);
    in.seed = TextOr(s.seed, in.seed);
    in.dist = Choice(s.dist, in.dist);
    in.tcr1 = Text(s.tcr1 ? s.tcr1 : s.tcr);
    in.tcr2 = Text(s.tcr2 ? s.tcr2 : s.tcr);
    std::tie(in.tempLo, in.tempHi) = Bounds(s.temp);
    in.findClass = s.findClass;
}

}  // namespace

DesignerInputs FromCaseTexts(const rd::CaseTexts& texts) {
    // The part's numbers where the case gives none of its own: the fields show what runs.
    const rd::DesignOptionTexts d = rd::WithRegulator(texts.design);
    DesignerInputs in;
    in.vout = Text(d.vout);
    ReadWindow(in, d);
    ReadRegulator(in, texts.design, d);
    ReadResistors(in, d);
    ReadLimits(in, d);
    ReadStatistics(in, texts.statistics);
    return in;
}

}  // namespace rezmora::designer
