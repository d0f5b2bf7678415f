/*
 * Reduces each value to its decimal digits and exponent, so that pairs a whole number of decades
 * apart can be matched by integer comparison instead of by quotient. The constructor numbers the
 * distinct digit strings and indexes the values by form; Key packs a pair's two classes and
 * exponent difference, and Siblings shifts both exponents together to look up the pairs that share
 * that key.
 */
#include "design/internal/RatioGroups.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace rezmora::design {

namespace {

struct DecimalForm {
    std::string digits;  // without the point and without trailing zeros: "357" for 35.7k
    std::int32_t exponent = 0;
};

DecimalForm FormOf(double ohms) {
    // Without a precision, to_chars writes the shortest text that reads back as the same double:
    // 35700 gives "3.57e+04", so digits "357" and exponent 4.
    char text[64];
    const char* end =
        std::to_chars(text, text + sizeof text, ohms, std::chars_format::scientific).ptr;
    const std::string_view scientific(text, static_cast<std::size_t>(end - text));
    const std::size_t e = scientific.find('e');
    DecimalForm form;
    for (char c : scientific.substr(0, e)) {
        if (c != '.') form.digits += c;
    }
    while (form.digits.size() > 1 && form.digits.back() == '0') form.digits.pop_back();
    const std::string_view exponent = scientific.substr(e + 1);
    // from_chars accepts a minus sign but no plus, so a leading '+' is stepped over.
    std::from_chars(exponent.data() + (exponent.front() == '+'), exponent.data() + exponent.size(),
                    form.exponent);
    return form;
}

// Exponents of positive finite doubles lie far inside these 16 bits.
constexpr std::int32_t ExponentBias = 1 << 15;

std::uint64_t FormKey(std::uint32_t digits, std::int32_t exponent) {
    return (std::uint64_t{digits} << 32) | static_cast<std::uint32_t>(exponent + ExponentBias);
}

}  // namespace

RatioKeys::RatioKeys(const std::vector<Candidate>& values) {
    std::unordered_map<std::string, std::uint32_t> classes;
    digits_.reserve(values.size());
    exponent_.reserve(values.size());
    lowest_ = std::numeric_limits<std::int32_t>::max();
    highest_ = std::numeric_limits<std::int32_t>::min();
    for (std::size_t i = 0; i < values.size(); ++i) {
        DecimalForm form = FormOf(values[i].ohms);
        // The next class number is the map's size before insertion; a digit string already present
        // keeps its number.
        const auto found =
            classes.try_emplace(std::move(form.digits), static_cast<std::uint32_t>(classes.size()))
                .first;
        digits_.push_back(found->second);
        exponent_.push_back(form.exponent);
        // For equal values emplace keeps the first index.
        byForm_.emplace(FormKey(found->second, form.exponent), static_cast<std::uint32_t>(i));
        lowest_ = std::min(lowest_, form.exponent);
        highest_ = std::max(highest_, form.exponent);
    }
}

std::uint64_t RatioKeys::Key(std::size_t i1, std::size_t i2) const {
    // A stock list holds at most 100000 values, so a digit class fits in 24 bits.
    return (std::uint64_t{digits_[i1]} << 40) | (std::uint64_t{digits_[i2]} << 16) |
           static_cast<std::uint16_t>(exponent_[i1] - exponent_[i2] + ExponentBias);
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> RatioKeys::Siblings(std::size_t i1,
                                                                         std::size_t i2) const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> siblings;
    for (std::int32_t e1 = lowest_; e1 <= highest_; ++e1) {
        if (e1 == exponent_[i1]) continue;
        // Moving R2 by as many decades as R1 keeps the difference: from 35.7k/1.15k, e1 = 5 gives
        // e2 = 4.
        const std::int32_t e2 = exponent_[i2] + (e1 - exponent_[i1]);
        const auto r1 = byForm_.find(FormKey(digits_[i1], e1));
        const auto r2 = byForm_.find(FormKey(digits_[i2], e2));
        if (r1 != byForm_.end() && r2 != byForm_.end())
            siblings.emplace_back(r1->second, r2->second);
    }
    return siblings;
}

}  // namespace rezmora::design
