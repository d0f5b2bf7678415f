// Stand-in for the few engine functions the statistics need until the design engine's own
// implementation is merged; it is removed then.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "design/DesignOptions.h"
#include "design/Model.h"

namespace rezmora::design {

double Vout(Topology topology, double r1, double r2, double vs, double i) {
    if (topology == Topology::Fb) return vs * (1 + r1 / r2) + i * r1;
    return vs * (1 + r2 / r1) + i * r2;
}

WorstCase WorstCaseOf(const ModelInputs& model, double r1, double r2) {
    return WorstCaseOf(model, r1, model.t1, r2, model.t2);
}

WorstCase WorstCaseOf(const ModelInputs& model, double r1, double t1, double r2, double t2) {
    const double r1s[] = {r1 * (1 - t1), r1 * (1 + t1)};
    const double r2s[] = {r2 * (1 - t2), r2 * (1 + t2)};
    const double vss[] = {model.vs.min, model.vs.max};
    const double is[] = {model.ipin.min, model.ipin.max};
    WorstCase worst{INFINITY, -INFINITY};
    for (double a : r1s)
        for (double b : r2s)
            for (double v : vss)
                for (double i : is) {
                    const double out = Vout(model.topology, a, b, v, i);
                    worst.vmin = std::min(worst.vmin, out);
                    worst.vmax = std::max(worst.vmax, out);
                }
    return worst;
}

double NominalVout(const ModelInputs& model, double r1, double r2) {
    return Vout(model.topology, r1, r2, model.vs.typ, model.ipin.typ);
}

DesignOptionError::DesignOptionError(std::string option, const std::string& problem)
    : std::runtime_error(option + ": " + problem), option_(std::move(option)) {}

std::optional<double> ParseSiNumber(std::string_view text) {
    struct Prefix {
        std::string_view name;
        double scale;
    };
    static constexpr Prefix prefixes[] = {{"p", 1e-12}, {"n", 1e-9}, {"u", 1e-6}, {"\xC2\xB5", 1e-6},
                                          {"m", 1e-3},  {"k", 1e3},  {"K", 1e3},  {"M", 1e6},
                                          {"G", 1e9},   {"R", 1}};
    std::string number(text);
    double scale = 1;
    for (const Prefix& prefix : prefixes) {
        const std::size_t at = number.find(prefix.name);
        if (at == std::string::npos) continue;
        const bool last = at + prefix.name.size() == number.size();
        const std::string after = number.substr(at + prefix.name.size());
        if (!last && (after.find_first_not_of("0123456789") != std::string::npos ||
                      number.find('.') != std::string::npos)) {
            return std::nullopt;
        }
        number = number.substr(0, at) + (last ? "" : "." + after);
        scale = prefix.scale;
        break;
    }
    double value = 0;
    const char* end = number.data() + number.size();
    const auto [stop, error] = std::from_chars(number.data(), end, value);
    if (number.empty() || error != std::errc() || stop != end) return std::nullopt;
    value *= scale;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> ParsePercent(std::string_view text) {
    if (!text.ends_with('%')) return std::nullopt;
    text.remove_suffix(1);
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value / 100;
}

RowFormat ParseRowFormat(std::string_view text) {
    if (text == "text") return RowFormat::Text;
    if (text == "csv") return RowFormat::Csv;
    if (text == "json") return RowFormat::Json;
    throw DesignOptionError("--format", "'" + std::string(text) + "' is not text, csv or json");
}

}  // namespace rezmora::design
