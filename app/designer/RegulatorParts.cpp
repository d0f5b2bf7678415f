/*
 * Carries a regulator's numbers from its library entry into the input fields, and compares the
 * fields with an entry later. WithPart writes the numbers as text; FieldsOffPart parses the texts
 * and tests them for equal doubles, with no tolerance. So what is written must read back as the
 * same double, which ExactSiText makes sure of by parsing its own candidates.
 */
#include "app/designer/RegulatorParts.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "design/Analysis.h"
#include "design/DesignOptions.h"
#include "design/TextFormat.h"

namespace rezmora::designer {

namespace rd = rezmora::design;

namespace {

// A missing text and one that is no number both come out empty, so CompareSpread tests for a
// missing text first.
std::optional<double> NumberOf(const std::optional<std::string>& text) {
    return text ? rd::ParseSiNumber(*text) : std::nullopt;
}

// A typical value and its two limits as the engine takes them from three fields.
struct Fields {
    std::optional<std::string> typ, min, max;
    const char* options[3];
};

void CompareSpread(const Fields& f, const rd::Spread& part, std::vector<const char*>& off) {
    // A missing typical value counts as 0 and a missing limit as the typical value: typ 1.25 with
    // no min compares 1.25 with the part's min. A typ that does not parse stays empty, differs
    // from every number and takes missing limits with it.
    const std::optional<double> typ = f.typ ? NumberOf(f.typ) : std::optional(0.0);
    const std::optional<double> min = f.min ? NumberOf(f.min) : typ;
    const std::optional<double> max = f.max ? NumberOf(f.max) : typ;
    if (typ != part.typ) off.push_back(f.options[0]);
    if (min != part.min) off.push_back(f.options[1]);
    if (max != part.max) off.push_back(f.options[2]);
}

}  // namespace

QString ExactSiText(double value) {
    // Zero, infinities and NaN fit no prefix below, whose mantissa must lie from 1 up to 1000.
    if (value == 0 || !std::isfinite(value)) return QString::fromStdString(rd::ToChars(value));
    struct Prefix {
        const char* text;
        double scale;
    };
    static constexpr Prefix Prefixes[] = {{"T", 1e12}, {"G", 1e9},  {"M", 1e6},
                                          {"k", 1e3},  {"", 1},     {"m", 1e-3},
                                          {"u", 1e-6}, {"n", 1e-9}, {"p", 1e-12}};
    for (const Prefix& prefix : Prefixes) {
        const double mantissa = value / prefix.scale;
        // For 2500 the mantissa is below 1 down to "k", where it is 2.5; no decimals fail to read
        // back, one gives "2.5k".
        if (std::fabs(mantissa) < 1 || std::fabs(mantissa) >= 1000) continue;
        // The fewest decimals that read back as the value: 50u rather than 50.000000000000007u.
        for (int decimals = 0; decimals <= 15; ++decimals) {
            std::string text = rd::ToChars(mantissa, std::chars_format::fixed, decimals);
            text += prefix.text;
            if (rd::ParseSiNumber(text) == value) return QString::fromStdString(text);
        }
        break;
    }
    return QString::fromStdString(rd::ToChars(value));
}

DesignerInputs WithPart(DesignerInputs inputs, const rd::Regulator& part) {
    inputs.regulator = QString::fromStdString(part.name);
    inputs.topology = QString::fromLatin1(rd::TopologyName(part.topology));
    inputs.vsense = QString::fromStdString(rd::ToChars(part.vref.typ));
    inputs.vsenseMin = QString::fromStdString(rd::ToChars(part.vref.min));
    inputs.vsenseMax = QString::fromStdString(rd::ToChars(part.vref.max));
    inputs.ipin = ExactSiText(part.ipin.typ);
    inputs.ipinMin = ExactSiText(part.ipin.min);
    inputs.ipinMax = ExactSiText(part.ipin.max);
    return inputs;
}

std::vector<const char*> FieldsOffPart(const DesignerInputs& inputs, const rd::Regulator& part) {
    // The texts as the engine gets them, units and blanks taken off.
    const rd::DesignOptionTexts texts = ToOptionTexts(inputs);
    std::vector<const char*> off;
    if (!texts.topology || !rd::SameText(*texts.topology, rd::TopologyName(part.topology))) {
        off.push_back("--topology");
    }
    // A reference field left empty has no typical value at all: never the part's.
    CompareSpread({texts.vsense ? texts.vsense : std::optional<std::string>("none"),
                   texts.vsenseMin,
                   texts.vsenseMax,
                   {"--vsense", "--vsense-min", "--vsense-max"}},
                  part.vref, off);
    // Unlike the reference, an empty typical pin current stays missing and so counts as 0.
    CompareSpread(
        {texts.ipin, texts.ipinMin, texts.ipinMax, {"--ipin", "--ipin-min", "--ipin-max"}},
        part.ipin, off);
    return off;
}

QString PartSearchText(const rd::Regulator& part) {
    QString text = QString::fromStdString(part.name);
    for (const std::string& alias : part.aliases)
        text += QLatin1Char(' ') + QString::fromStdString(alias);
    text += QLatin1Char(' ') + QString::fromStdString(part.maker);
    text += QLatin1Char(' ') + QString::fromStdString(part.kind);
    return text;
}

}  // namespace rezmora::designer
