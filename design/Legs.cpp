#include "design/Legs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <vector>

namespace rezmora::design {

double LegOhms(LegForm form, double a, double b) {
    switch (form) {
        case LegForm::Single: return a;
        case LegForm::Series: return a + b;
        case LegForm::Parallel: return a * b / (a + b);
    }
    return a;
}

LegBounds LegExtremes(LegForm form, double a, double ta, double b, double tb) {
    if (form == LegForm::Single) return {a * (1 - ta), a * (1 + ta)};
    if (ta == tb) {
        const double ohms = LegOhms(form, a, b);
        return {ohms * (1 - ta), ohms * (1 + ta)};
    }
    return {LegOhms(form, a * (1 - ta), b * (1 - tb)), LegOhms(form, a * (1 + ta), b * (1 + tb))};
}

std::vector<LegShape> BuildLegs(const DesignRequest& request,
                                const std::vector<Candidate>& values) {
    std::vector<LegShape> legs;
    const std::size_t n = values.size();
    const bool bothForms = request.legForms == LegForms::Both || request.legForms == LegForms::All;
    const std::size_t forms = request.legs == 2 && bothForms ? 2 : 1;
    // Legs of two over thousands of values are millions of legs: room for all of them at
    // once, as a vector that doubles holds half as many again while it moves.
    legs.reserve(n + (request.legs == 2 ? forms * (n * (n + 1) / 2) : 0));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto index = static_cast<std::uint32_t>(i);
        legs.push_back({values[i].ohms, index, index, LegForm::Single});
    }
    if (request.legs == 2) {
        const bool series = request.legForms != LegForms::Parallel;
        const bool parallel = request.legForms != LegForms::Series;
        const bool keepTwins = request.legForms == LegForms::All;
        const auto band = [](const Candidate& c, bool r1) {
            return LegExtremes(LegForm::Single, c.ohms, r1 ? c.tolR1 : c.tolR2, 0, 0);
        };
        // Whether a single value of the leg's nominal value serves wherever the leg would: its
        // band within the leg's in both places (so every worst case and filter the leg passes,
        // it passes), one resistor instead of two, and no more new values on the board. A new
        // single value is one more value, which the leg's parts may not be: none of them new,
        // or (for a board's rail) shared with another rail's pair.
        const auto servedBySingle = [&](LegForm form, std::size_t a, std::size_t b, double ohms) {
            const Candidate& x = values[a];
            const Candidate& y = values[b];
            const LegBounds r1 = LegExtremes(form, x.ohms, x.tolR1, y.ohms, y.tolR1);
            const LegBounds r2 = LegExtremes(form, x.ohms, x.tolR2, y.ohms, y.tolR2);
            const bool partsAddValues = !x.onBoard || !y.onBoard;
            // values ascend: the singles of the leg's value lie together
            auto it = std::lower_bound(values.begin(), values.end(), ohms * (1 - 2e-9),
                                       [](const Candidate& c, double v) { return c.ohms < v; });
            for (; it != values.end() && it->ohms <= ohms * (1 + 2e-9); ++it) {
                if (!SameOhms(ohms, it->ohms)) continue;
                const LegBounds s1 = band(*it, true);
                const LegBounds s2 = band(*it, false);
                const bool within =
                    s1.lo >= r1.lo && s1.hi <= r1.hi && s2.lo >= r2.lo && s2.hi <= r2.hi;
                const bool noMoreNew = it->onBoard || (!request.keepNewTwins && partsAddValues);
                if (within && noMoreNew) return true;
            }
            return false;
        };
        const auto add = [&](LegForm form, std::size_t a, std::size_t b) {
            const double ohms = LegOhms(form, values[a].ohms, values[b].ohms);
            if (!keepTwins && servedBySingle(form, a, b, ohms)) return;
            legs.push_back(
                {ohms, static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), form});
        };
        for (std::size_t a = 0; a < values.size(); ++a) {
            if (request.interrupt && request.interrupt()) return {};
            for (std::size_t b = a; b < values.size(); ++b) {
                if (series) add(LegForm::Series, a, b);
                if (parallel) add(LegForm::Parallel, a, b);
            }
        }
    }
    if (request.interrupt && request.interrupt()) return {};
    std::sort(legs.begin(), legs.end(), [](const LegShape& x, const LegShape& y) {
        return std::tie(x.ohms, x.form, x.a, x.b) < std::tie(y.ohms, y.form, y.a, y.b);
    });
    return legs;
}

LegParts PartsOf(const LegShape& leg, const std::vector<Candidate>& values) {
    LegParts parts;
    parts.a_ohm = values[leg.a].ohms;
    parts.form = leg.form;
    parts.a_on_board = values[leg.a].onBoard;
    if (leg.form != LegForm::Single) {
        parts.b_ohm = values[leg.b].ohms;
        parts.b_on_board = values[leg.b].onBoard;
    }
    return parts;
}

}  // namespace rezmora::design
