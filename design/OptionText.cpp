#include "design/OptionText.h"

#include <algorithm>
#include <cmath>

#include "design/SiNumber.h"
#include "design/TextFormat.h"

namespace rezmora::design::optiontext {

double Number(const char* option, const std::string& text) {
    const std::optional<double> value = ParseSiNumber(text);
    if (!value) {
        FailText(option, text, "is not a number such as 3.3, 800m, 100n or 4k7",
                 {.problem = OptionProblem::NotNumber});
    }
    return *value;
}

double Percent(const char* option, const std::string& text) {
    const std::optional<double> value = ParsePercent(text);
    if (!value) {
        FailText(option, text, "is not a percentage such as 1% or 0.5%",
                 {.problem = OptionProblem::NotPercent});
    }
    return *value;
}

std::optional<std::pair<double, double>> Interval(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto lo = ParseSiNumber(text.substr(0, colon));
    const auto hi = ParseSiNumber(text.substr(colon + 1));
    if (!lo || !hi) return std::nullopt;
    return std::pair{*lo, *hi};
}

OptionFault IntervalFault(std::string_view text,
                          std::optional<double> (*number)(std::string_view)) {
    const std::size_t colon = text.find(':');
    const bool lowRead = colon != std::string_view::npos && number(text.substr(0, colon));
    const IntervalEnd end = colon == std::string_view::npos ? IntervalEnd::None
                            : lowRead                       ? IntervalEnd::High
                                                            : IntervalEnd::Low;
    return EndFault(OptionProblem::NotInterval, text, end);
}

void RefuseEmpty(const char* option, const std::optional<std::string>& text) {
    if (!text || !text->empty()) return;
    const std::string_view name(option);
    std::string give = "a value, or leave " + std::string(name) + " out";
    if (name == "--vout") give = "the target output voltage, such as --vout 3.3";
    if (name == "--window") {
        give =
            "the output window as LO:HI in volts or as a percentage of --vout, such as "
            "3.168:3.432 or 4%";
    }
    if (name == "--vsense") give = "the regulator's reference voltage, such as --vsense 0.8";
    Fail(option, "empty: give " + give, {OptionProblem::Empty});
}

void RefuseEmptyTexts(const DesignOptionTexts& texts) {
    using Field = std::optional<std::string> DesignOptionTexts::*;
    const std::pair<const char*, Field> fields[] = {
        {"--vout", &DesignOptionTexts::vout},
        {"--window", &DesignOptionTexts::window},
        {"--vsense", &DesignOptionTexts::vsense},
        {"--vsense-min", &DesignOptionTexts::vsenseMin},
        {"--vsense-max", &DesignOptionTexts::vsenseMax},
        {"--ipin", &DesignOptionTexts::ipin},
        {"--ipin-min", &DesignOptionTexts::ipinMin},
        {"--ipin-max", &DesignOptionTexts::ipinMax},
        {"--topology", &DesignOptionTexts::topology},
        {"--regulator", &DesignOptionTexts::regulator},
        {"--series", &DesignOptionTexts::series},
        {"--values", &DesignOptionTexts::values},
        {"--range", &DesignOptionTexts::range},
        {"--exclude", &DesignOptionTexts::exclude},
        {"--tol", &DesignOptionTexts::tol},
        {"--tol1", &DesignOptionTexts::tol1},
        {"--tol2", &DesignOptionTexts::tol2},
        {"--idiv-min", &DesignOptionTexts::idivMin},
        {"--idiv-max", &DesignOptionTexts::idivMax},
        {"--rtot-min", &DesignOptionTexts::rtotMin},
        {"--rtot-max", &DesignOptionTexts::rtotMax},
        {"--bias-ratio", &DesignOptionTexts::biasRatio},
        {"--sort", &DesignOptionTexts::sort},
        {"--target-current", &DesignOptionTexts::targetCurrent},
        {"--top", &DesignOptionTexts::top},
        {"--legs", &DesignOptionTexts::legs},
        {"--leg-forms", &DesignOptionTexts::legForms},
        {"--bom", &DesignOptionTexts::bom},
        {"--max-new", &DesignOptionTexts::maxNew},
    };
    for (const auto& [option, field] : fields) RefuseEmpty(option, texts.*field);
}

OutputWindow WindowFromText(const std::string& text, double centre) {
    if (!text.empty() && text.back() == '%') {
        const double p = Percent("--window", text);
        CheckTolerance("--window", text, p);
        const double below = centre * (1 - p);
        const double above = centre * (1 + p);
        return {std::min(below, above), std::max(below, above)};
    }
    const auto interval = Interval(text);
    if (!interval) {
        FailText("--window", text,
                 "is not LO:HI in volts or a percentage of --vout, such as 3.168:3.432 or 4%",
                 IntervalFault(text, ParseSiNumber));
    }
    return {interval->first, interval->second};
}

}  // namespace rezmora::design::optiontext
