#include "design/DesignOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <numeric>
#include <sstream>
#include <stdexcept>
#include <string>

#include "design/Candidates.h"
#include "design/FileRead.h"
#include "design/OptionText.h"
#include "design/RegulatorLibrary.h"
#include "design/Text.h"

namespace rezmora::design {

namespace {

using namespace optiontext;

constexpr std::size_t MaxStockValues = 100'000;
constexpr std::size_t MaxStockLine = 1000;

using TextField = std::optional<std::string> DesignOptionTexts::*;

// Stock values come from one place or the other.
constexpr const char* ValuesWithSeries =
    "cannot be combined with --series: the pairs come from one or the other";

// What the messages call the board's values given as a list rather than a file.
constexpr const char* BoardValues = "board values";

// Why the listing by ratio refuses rows that name their parts.
constexpr const char* RatiosWithParts = ": rows that name their parts are not grouped by ratio";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Prefix {
    std::string_view text;
    int power;
};
constexpr Prefix Prefixes[] = {
    {"p", -12}, {"n", -9}, {"u", -6}, {"\xC2\xB5", -6}, {"\xCE\xBC", -6}, {"m", -3}, {"k", 3},
    {"K", 3},   {"M", 6},  {"G", 9},  {"T", 12},        {"R", 0},         {"r", 0},
};

// Sign, digits with an optional point, then an exponent or (where allowed) an SI prefix that
// may also stand for the point ("4k7"). The digits are handed to from_chars as one decimal
// text with the prefix folded into its exponent, so 4k7 and 4700 give the same double.
std::optional<double> ParseDecimal(std::string_view text, bool allowPrefix, int extraExponent) {
    std::size_t p = 0;
    const std::size_t n = text.size();
    std::string decimal;
    if (p < n && (text[p] == '+' || text[p] == '-')) {
        if (text[p] == '-') decimal += '-';
        ++p;
    }
    const std::size_t wholeStart = p;
    while (p < n && IsDigit(text[p])) ++p;
    const std::string_view whole = text.substr(wholeStart, p - wholeStart);
    bool point = false;
    std::string_view fraction;
    if (p < n && text[p] == '.') {
        point = true;
        const std::size_t start = ++p;
        while (p < n && IsDigit(text[p])) ++p;
        fraction = text.substr(start, p - start);
    }
    if (whole.empty() && fraction.empty()) return std::nullopt;

    long exponent = 0;
    bool hasExponent = false;
    if (p < n && (text[p] == 'e' || text[p] == 'E')) {
        std::size_t q = p + 1;
        bool negative = false;
        if (q < n && (text[q] == '+' || text[q] == '-')) negative = text[q++] == '-';
        if (q >= n || !IsDigit(text[q])) return std::nullopt;
        // Far beyond any double: from_chars then reports the overflow or underflow.
        constexpr long Cap = 100'000;
        while (q < n && IsDigit(text[q]))
            exponent = std::min(Cap, exponent * 10 + (text[q++] - '0'));
        if (negative) exponent = -exponent;
        hasExponent = true;
        p = q;
    }

    std::string_view afterPrefix;
    if (allowPrefix && p < n && !hasExponent) {
        const auto prefix =
            std::find_if(std::begin(Prefixes), std::end(Prefixes),
                         [&](const Prefix& x) { return text.substr(p).starts_with(x.text); });
        if (prefix == std::end(Prefixes)) return std::nullopt;
        p += prefix->text.size();
        exponent += prefix->power;
        if (!point) {
            const std::size_t start = p;
            while (p < n && IsDigit(text[p])) ++p;
            afterPrefix = text.substr(start, p - start);
        }
    }
    if (p != n) return std::nullopt;

    decimal += whole.empty() ? std::string_view("0") : whole;
    if (!fraction.empty() || !afterPrefix.empty()) {
        decimal += '.';
        decimal += fraction;
        decimal += afterPrefix;
    }
    decimal += 'e';
    decimal += std::to_string(exponent + extraExponent);
    double value = 0;
    const auto [end, error] =
        std::from_chars(decimal.data(), decimal.data() + decimal.size(), value);
    // A number too small for a double is still a number: the smallest one of its sign, which
    // the checks then refuse as too small instead of calling 1e-400 no number at all.
    if (error == std::errc::result_out_of_range && end == decimal.data() + decimal.size() &&
        exponent + extraExponent < 0) {
        const double tiny = std::numeric_limits<double>::denorm_min();
        return decimal.front() == '-' ? -tiny : tiny;
    }
    if (error != std::errc() || end != decimal.data() + decimal.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// The most values a pair of legs of two adds to the board.
constexpr int MaxNewValues = 4;
// Legs of two grow with the square of the values: 3000 values build some nine million legs a
// side, which take half a gigabyte and seconds to list; a stock list of thousands more would
// exhaust the memory.
constexpr std::size_t MaxLegValues = 3000;

[[noreturn]] void FailLegs(const std::string& raw) {
    Fail(
        "--legs",
        QuotedInput(raw) + " is not 1 or 2: a leg is one resistor, or two in series or in parallel",
        {OptionProblem::NotChoice, raw});
}

[[noreturn]] void FailMaxNew(const std::string& raw) {
    Fail("--max-new", QuotedInput(raw) + " is not a whole number from 0 to 4",
         {.problem = OptionProblem::NotWholeNumber, .text = raw, .low = 0, .high = MaxNewValues});
}

// The checks that need the values converted, shared by the option texts and requests built in
// code. A message quotes the option's text where there is one, else the value's shortest form.
class Checker {
public:
    Checker(const DesignRequest& request, const DesignOptionTexts* texts)
        : r_(request), texts_(texts) {}

    void Run() const {
        CheckVoltages();
        CheckPinCurrent();
        CheckSource();
        CheckTolerances();
        CheckRange();
        CheckStockValues();
        CheckStockRepeats();
        CheckBoardValues();
        CheckExclude();
        CheckDrifts();
        CheckCandidates();
        CheckFilters();
        CheckOrder();
        CheckLegs();
    }

private:
    bool Typed(TextField field) const { return texts_ != nullptr && (texts_->*field).has_value(); }
    std::string Raw(TextField field, double value) const {
        return Typed(field) ? *(texts_->*field) : ToChars(value);
    }
    std::string RawPercent(TextField field, double fraction) const {
        return Typed(field) ? *(texts_->*field) : ToChars(fraction * 100) + "%";
    }

    void Positive(const char* option, TextField field, double value) const {
        CheckVolts(option, Raw(field, value), value);
    }

    // min <= typ <= max, each bound named with its own option.
    void Ordered(const Spread& s, const char* typName, TextField typ, const char* minName,
                 TextField min, const char* maxName, TextField max) const {
        CheckSpreadOrder(
            s, {typName, Raw(typ, s.typ), minName, Raw(min, s.min), maxName, Raw(max, s.max)});
    }

    // "must be above zero", quoting the text as typed or the value's shortest form.
    [[noreturn]] void FailNotAboveZero(const char* option, TextField field, double value) const {
        const std::string raw = Raw(field, value);
        Fail(option, QuotedInput(raw) + " must be above zero", {OptionProblem::NotAboveZero, raw});
    }

    void CheckVoltages() const {
        Positive("--vout", &DesignOptionTexts::vout, r_.vout);
        const std::string window = Typed(&DesignOptionTexts::window)
                                       ? *texts_->window
                                       : ToChars(r_.window.lo) + ":" + ToChars(r_.window.hi);
        CheckWindowRange(window, r_.window);
        CheckWindowHolds(window, r_.window, r_.vout, Raw(&DesignOptionTexts::vout, r_.vout));
        Positive("--vsense", &DesignOptionTexts::vsense, r_.vs.typ);
        Positive("--vsense-min", &DesignOptionTexts::vsenseMin, r_.vs.min);
        Positive("--vsense-max", &DesignOptionTexts::vsenseMax, r_.vs.max);
        Ordered(r_.vs, "--vsense", &DesignOptionTexts::vsense, "--vsense-min",
                &DesignOptionTexts::vsenseMin, "--vsense-max", &DesignOptionTexts::vsenseMax);
    }

    void CheckPinCurrent() const {
        const struct {
            const char* option;
            TextField field;
            double value;
        } currents[] = {{"--ipin", &DesignOptionTexts::ipin, r_.ipin.typ},
                        {"--ipin-min", &DesignOptionTexts::ipinMin, r_.ipin.min},
                        {"--ipin-max", &DesignOptionTexts::ipinMax, r_.ipin.max}};
        for (const auto& c : currents) CheckPinAmps(c.option, Raw(c.field, c.value), c.value);
        Ordered(r_.ipin, "--ipin", &DesignOptionTexts::ipin, "--ipin-min",
                &DesignOptionTexts::ipinMin, "--ipin-max", &DesignOptionTexts::ipinMax);
    }

    void CheckToleranceOf(const char* option, TextField field,
                          const std::optional<double>& t) const {
        if (t) CheckTolerance(option, RawPercent(field, *t), *t);
    }

    // A list of values as the messages about its lines name it: the stock list (--values) or
    // the board's values (--bom).
    struct ValueList {
        const char* option;
        const std::vector<StockValue>& values;
        const std::string& file;
        const char* unnamed;  // what a list without a file is called
    };
    ValueList Stock() const { return {"--values", r_.stock, r_.stockName, "stock list"}; }
    ValueList Board() const { return {"--bom", r_.bom, r_.bomName, BoardValues}; }

    static std::string ListPlace(const ValueList& list, const StockValue& v) {
        std::string place = QuotedInput(list.file.empty() ? list.unnamed : list.file);
        if (v.line > 0) place += " line " + std::to_string(v.line);
        return place + ": ";
    }
    static OptionFault ListFault(const ValueList& list, OptionProblem problem,
                                 const StockValue& v) {
        return {.problem = problem, .text = ToChars(v.ohms), .file = list.file, .line = v.line};
    }
    std::string StockPlace(const StockValue& v) const { return ListPlace(Stock(), v); }
    OptionFault StockFault(OptionProblem problem, const StockValue& v) const {
        return ListFault(Stock(), problem, v);
    }

    // The pairs come from the series or from a stock list, never both.
    void CheckSource() const {
        if (!r_.stock.empty() && !r_.series.empty()) {
            Fail("--values", ValuesWithSeries,
                 {.problem = OptionProblem::CannotCombine, .other = "--series"});
        }
        if (r_.stock.empty() && r_.series.empty()) {
            Fail("--series", "no series and no stock list (--values) to draw the pairs from",
                 {OptionProblem::Missing});
        }
    }

    void CheckTolerances() const {
        // --tol stands for both; each of --tol1 and --tol2 overrides it.
        const bool tolTyped = texts_ != nullptr && texts_->tol && !texts_->tol1;
        CheckToleranceOf(tolTyped ? "--tol" : "--tol1",
                         tolTyped ? &DesignOptionTexts::tol : &DesignOptionTexts::tol1, r_.tol1);
        const bool tol2Typed = texts_ != nullptr && texts_->tol && !texts_->tol2;
        CheckToleranceOf(tol2Typed ? "--tol" : "--tol2",
                         tol2Typed ? &DesignOptionTexts::tol : &DesignOptionTexts::tol2, r_.tol2);
    }

    // The range as typed, else as given in code, else the default one.
    std::string RangeRaw() const {
        if (Typed(&DesignOptionTexts::range)) return *texts_->range;
        const OhmRange range = r_.range.value_or(DefaultRange);
        return ToChars(range.lo) + ":" + ToChars(range.hi);
    }
    std::string RangeShown() const { return QuotedInput(RangeRaw()); }

    void CheckRange() const {
        if (!r_.range) return;
        const bool lowIn = r_.range->lo >= MinOhms;
        if (!(lowIn && r_.range->hi <= MaxOhms)) {
            OptionFault fault = EndFault(OptionProblem::OutsideRange, RangeRaw(),
                                         lowIn ? IntervalEnd::High : IntervalEnd::Low);
            fault.low = MinOhms;
            fault.high = MaxOhms;
            Fail("--range", RangeShown() + " must lie within 1m to 1000G ohms", std::move(fault));
        }
        if (!(r_.range->lo <= r_.range->hi)) {
            Fail("--range", RangeShown() + " is empty: its low end is above its high end",
                 {OptionProblem::Reversed, RangeRaw()});
        }
    }

    void CheckStockValues() const {
        CheckListValues(Stock(), [](const StockValue&) { return false; });
    }

    // Each value within the bounds, its own tolerance too, and a tolerance for every value
    // that takes none from the design. `listed` says which values need none of their own.
    template <typename Listed>
    void CheckListValues(const ValueList& list, Listed listed) const {
        for (const StockValue& v : list.values) {
            if (!(v.ohms >= MinOhms && v.ohms <= MaxOhms)) {
                OptionFault fault = ListFault(list, OptionProblem::OutsideRange, v);
                fault.low = MinOhms;
                fault.high = MaxOhms;
                Fail(
                    list.option,
                    ListPlace(list, v) + ToChars(v.ohms) + " ohms must lie within 1m to 1000G ohms",
                    std::move(fault));
            }
            if (v.tolerance && !Fraction(*v.tolerance)) {
                OptionFault fault = ListFault(list, OptionProblem::NotBelowHundred, v);
                fault.text = ToChars(*v.tolerance * 100) + "%";
                Fail(list.option,
                     ListPlace(list, v) + "a tolerance of " + ToChars(*v.tolerance * 100) +
                         "% must be at least 0% and below 100%",
                     std::move(fault));
            }
            if (!v.tolerance && (!r_.tol1 || !r_.tol2) && !listed(v)) {
                Fail(list.option,
                     ListPlace(list, v) + ToChars(v.ohms) +
                         " has no tolerance: write one after the value (10k 1%) or give --tol",
                     ListFault(list, OptionProblem::NoTolerance, v));
            }
        }
    }

    // The same value twice is one value; with two tolerances it would be two different parts
    // that the listing could not tell apart.
    void CheckStockRepeats() const { CheckListRepeats(Stock()); }

    void CheckListRepeats(const ValueList& list) const {
        const std::vector<StockValue>& values = list.values;
        std::vector<std::size_t> order(values.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return values[a].ohms < values[b].ohms;
        });
        for (std::size_t k = 1; k < order.size(); ++k) {
            const StockValue& a = values[order[k - 1]];
            const StockValue& b = values[order[k]];
            if (a.ohms == b.ohms && a.tolerance != b.tolerance) {
                const std::string first = a.line > 0 ? " of line " + std::to_string(a.line) : "";
                OptionFault fault = ListFault(list, OptionProblem::RepeatsValue, b);
                fault.otherLine = a.line;
                Fail(list.option,
                     ListPlace(list, b) + ToChars(b.ohms) + " repeats the value" + first +
                         " with another tolerance",
                     std::move(fault));
            }
        }
    }

    // The board's values as the stock list's. A value the design's series gives a tolerance,
    // and so does a value of the stock list that the range takes, which keeps its own; an
    // excluded one is not used. Any other takes its line's or --tol.
    void CheckBoardValues() const {
        CheckListValues(Board(), [&](const StockValue& v) {
            const auto kept = [&](const StockValue& s) {
                // a value the range leaves out still takes its line's own tolerance
                return SameOhms(s.ohms, v.ohms) &&
                       (s.tolerance || !r_.range ||
                        (s.ohms >= r_.range->lo && s.ohms <= r_.range->hi));
            };
            return r_.stock.empty() ||
                   std::find(r_.exclude.begin(), r_.exclude.end(), v.ohms) != r_.exclude.end() ||
                   std::any_of(r_.stock.begin(), r_.stock.end(), kept);
        });
        CheckListRepeats(Board());
    }

    void CheckExclude() const {
        for (double ohms : r_.exclude) {
            if (!(ohms > 0 && std::isfinite(ohms))) {
                const std::string raw = Raw(&DesignOptionTexts::exclude, ohms);
                Fail("--exclude", QuotedInput(raw) + " must hold values above zero",
                     {OptionProblem::NotAboveZero, raw});
            }
        }
    }

    void CheckDrifts() const {
        const struct {
            const char* option;
            double drift;
        } drifts[] = {{"--tcr1", r_.drift1}, {"--tcr2", r_.drift2}};
        for (const auto& d : drifts) {
            if (!(d.drift >= 0 && d.drift < 1)) {
                Fail(d.option,
                     "a temperature drift of " + ToChars(d.drift * 100) +
                         "% must be at least 0% and below 100%",
                     {OptionProblem::NotBelowHundred, ToChars(d.drift * 100) + "%"});
            }
        }
    }

    // At least one value, and none whose tolerance the drift widens to 100 % or more.
    void CheckCandidates() const {
        const std::vector<Candidate> candidates = BuildCandidates(r_, false);
        for (const Candidate& c : candidates) {
            if (!(c.tolR1 < 1 && c.tolR2 < 1)) {
                const double widened = std::max(c.tolR1, c.tolR2) * 100;
                Fail(c.tolR1 < 1 ? "--tcr2" : "--tcr1",
                     "the drift widens a tolerance of " + ToChars(c.ohms) + " ohms to " +
                         ToChars(widened) + "%, 100% or more",
                     {.problem = OptionProblem::WidensTolerance,
                      .text = ToChars(c.ohms),
                      .other = c.tolR1 < 1 ? "R2" : "R1",
                      .number = widened});
            }
        }
        if (candidates.empty()) FailNoValue();
    }

    // Names what left no value: the excluded values, else the range.
    [[noreturn]] void FailNoValue() const {
        DesignRequest unexcluded = r_;
        unexcluded.exclude.clear();
        if (!BuildCandidates(unexcluded, false).empty()) {
            const std::string raw = Raw(&DesignOptionTexts::exclude, r_.exclude.front());
            Fail("--exclude", QuotedInput(raw) + " leaves no value",
                 {OptionProblem::LeavesNoValue, raw});
        }
        const OptionFault fault{.problem = OptionProblem::HoldsNoValue, .text = RangeRaw()};
        if (r_.stock.empty()) {
            std::string names;
            for (ESeries s : r_.series)
                names += (names.empty() ? "" : "+") + std::string(SeriesName(s));
            OptionFault series = fault;
            series.other = names;
            Fail("--range", RangeShown() + " holds no " + names + " value", std::move(series));
        }
        OptionFault stock = fault;
        stock.file = r_.stockName;
        Fail("--range",
             RangeShown() + " holds none of the values of " +
                 QuotedInput(r_.stockName.empty() ? "the stock list" : r_.stockName),
             std::move(stock));
    }

    void Limits(const char* minName, TextField minField, const std::optional<double>& min,
                const char* maxName, TextField maxField, const std::optional<double>& max,
                bool amps) const {
        if (min && !(*min > 0 && std::isfinite(*min))) FailNotAboveZero(minName, minField, *min);
        if (max && !(*max > 0 && std::isfinite(*max))) FailNotAboveZero(maxName, maxField, *max);
        if (amps && min) CheckAmps(minName, Raw(minField, *min), *min);
        if (amps && max) CheckAmps(maxName, Raw(maxField, *max), *max);
        if (min && max && !(*min <= *max)) {
            const std::string raw = Raw(minField, *min);
            Fail(minName,
                 QuotedInput(raw) + " is above " + maxName + " (" + Raw(maxField, *max) + ")",
                 {.problem = OptionProblem::AboveOther,
                  .text = raw,
                  .other = maxName,
                  .otherText = Raw(maxField, *max)});
        }
    }

    void CheckFilters() const {
        Limits("--idiv-min", &DesignOptionTexts::idivMin, r_.idivMin, "--idiv-max",
               &DesignOptionTexts::idivMax, r_.idivMax, true);
        Limits("--rtot-min", &DesignOptionTexts::rtotMin, r_.rtotMin, "--rtot-max",
               &DesignOptionTexts::rtotMax, r_.rtotMax, false);
        if (r_.biasRatio && !(*r_.biasRatio > 0 && std::isfinite(*r_.biasRatio))) {
            FailNotAboveZero("--bias-ratio", &DesignOptionTexts::biasRatio, *r_.biasRatio);
        }
    }

    void CheckOrder() const {
        if (r_.targetCurrent && !(*r_.targetCurrent > 0 && std::isfinite(*r_.targetCurrent))) {
            FailNotAboveZero("--target-current", &DesignOptionTexts::targetCurrent,
                             *r_.targetCurrent);
        }
        if (r_.targetCurrent) {
            CheckAmps("--target-current", Raw(&DesignOptionTexts::targetCurrent, *r_.targetCurrent),
                      *r_.targetCurrent);
        }
        if (r_.sort == SortOrder::Current && !r_.targetCurrent) {
            Fail("--sort", "'current' needs --target-current, the divider current to aim for",
                 {.problem = OptionProblem::Needs, .text = "current", .other = "--target-current"});
        }
        if (r_.top && *r_.top == 0) {
            const std::string raw = Raw(&DesignOptionTexts::top, 0);
            Fail("--top", QuotedInput(raw) + " must be at least 1",
                 {.problem = OptionProblem::BelowLeast, .text = raw, .low = 1});
        }
        if (r_.rowLimit == 0) Fail("--top", "a row limit of 0 lists nothing");
    }

    void CheckLegs() const {
        if (r_.legs != 1 && r_.legs != 2) FailLegs(Raw(&DesignOptionTexts::legs, r_.legs));
        // The forms choose among legs of two: without them the choice would be taken and
        // ignored. A request built in code cannot tell a form given from the default.
        if (Typed(&DesignOptionTexts::legForms) && r_.legs != 2) {
            const std::string& forms = *texts_->legForms;
            Fail("--leg-forms", QuotedInput(forms) + " needs --legs 2, which builds legs of two",
                 {.problem = OptionProblem::Needs,
                  .text = forms,
                  .other = "--legs",
                  .otherText = "2"});
        }
        if (r_.maxNew && !(*r_.maxNew >= 0 && *r_.maxNew <= MaxNewValues)) {
            FailMaxNew(Raw(&DesignOptionTexts::maxNew, *r_.maxNew));
        }
        if (r_.legs == 2) {
            const std::size_t values = BuildCandidates(r_, false).size();
            if (values > MaxLegValues) {
                const std::string raw = Raw(&DesignOptionTexts::legs, r_.legs);
                Fail("--legs",
                     QuotedInput(raw) + " would build legs of two from " + std::to_string(values) +
                         " values, more than " + std::to_string(MaxLegValues) +
                         ": narrow --range or the stock list",
                     {.problem = OptionProblem::TooMany,
                      .text = raw,
                      .number = static_cast<double>(MaxLegValues)});
            }
        }
        if (!r_.distinctRatios || !ListsParts(r_)) return;
        // The option that makes the listing name its parts.
        OptionFault fault{.problem = OptionProblem::CannotCombine};
        if (r_.legs == 2) {
            fault.other = "--legs", fault.otherText = "2";
        } else if (!r_.bom.empty()) {
            fault.other = "--bom";
        } else if (r_.sort == SortOrder::New) {
            fault.other = "--sort", fault.otherText = "new";
        } else {
            fault.other = "--max-new";
        }
        const std::string named =
            fault.other + (fault.otherText.empty() ? "" : " " + fault.otherText);
        Fail("--distinct-ratios", "cannot be combined with " + named + RatiosWithParts,
             std::move(fault));
    }

    const DesignRequest& r_;
    const DesignOptionTexts* texts_;
};

std::vector<ESeries> ParseSeries(const std::string& text) {
    std::vector<ESeries> series;
    std::string_view rest = text;
    for (;;) {
        const std::size_t plus = rest.find('+');
        const auto found = SeriesFromName(rest.substr(0, plus));
        if (!found) {
            Fail("--series",
                 QuotedInput(text) +
                     " is not a series: E3, E6, E12, E24, E48, E96 or E192, or a union such as "
                     "E96+E24",
                 {OptionProblem::NotChoice, text});
        }
        if (std::find(series.begin(), series.end(), *found) == series.end())
            series.push_back(*found);
        if (plus == std::string_view::npos) return series;
        rest.remove_prefix(plus + 1);
    }
}

std::vector<double> ParseExclude(const std::string& text) {
    std::vector<double> values;
    std::string_view rest = text;
    for (;;) {
        const std::size_t comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        const auto value = ParseSiNumber(item);
        if (!value) {
            Fail("--exclude", QuotedInput(item) + " is not a value; list them as 910,1.1k",
                 {OptionProblem::NotNumber, std::string(item)});
        }
        values.push_back(*value);
        if (comma == std::string_view::npos) return values;
        rest.remove_prefix(comma + 1);
    }
}

std::size_t ParseTop(const std::string& text) {
    std::size_t top = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), top);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || top == 0) {
        Fail("--top", QuotedInput(text) + " is not a whole number of at least 1",
             {.problem = OptionProblem::NotWholeNumber, .text = text, .low = 1});
    }
    return top;
}

// One line, at most MaxStockLine characters; false at the end of the input. A read that fails
// (a file buffer throws then, as on /proc/self/mem) ends the input with failed set.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong, bool& failed) {
    line.clear();
    tooLong = false;
    std::streambuf* buffer = in.rdbuf();
    if (buffer == nullptr) return false;
    for (;;) {
        int c = 0;
        try {
            c = buffer->sbumpc();
        } catch (const std::exception&) {
            failed = true;
            return false;
        }
        if (c == std::char_traits<char>::eof()) return !line.empty();
        if (c == '\n') return true;
        if (line.size() == MaxStockLine) {
            tooLong = true;
            return true;
        }
        line += static_cast<char>(c);
    }
}

// Where a stock list comes from, for the messages about it: the option that gave it (--values,
// --bom), the name the messages show, and the file the faults name (none for a list given as
// text).
struct StockSource {
    const char* option;
    std::string_view shown;
    std::string_view file;
};

// A line of a stock list, and where it is for the messages about it.
struct StockLine {
    const StockSource& source;
    std::size_t number;
    std::string_view text;

    std::string Place() const {
        return QuotedInput(source.shown) + " line " + std::to_string(number) + ": ";
    }
    OptionFault Fault(OptionProblem problem, std::string_view value) const {
        return {.problem = problem,
                .text = std::string(value),
                .file = std::string(source.file),
                .line = number};
    }
};

// The words of a line before its comment.
std::vector<std::string_view> StockWords(std::string_view line) {
    const std::string_view content = line.substr(0, line.find('#'));
    std::vector<std::string_view> words;
    for (std::size_t p = 0; p < content.size();) {
        if (content[p] == ' ' || content[p] == '\t' || content[p] == '\r') {
            ++p;
            continue;
        }
        const std::size_t end = content.find_first_of(" \t\r", p);
        words.push_back(content.substr(p, end - p));
        p = end == std::string_view::npos ? content.size() : end;
    }
    return words;
}

// A value with its optional tolerance, each within its bounds.
StockValue ReadStockValue(const StockLine& line, const std::vector<std::string_view>& words) {
    const std::optional<double> ohms = ParseSiNumber(words[0]);
    std::optional<double> tolerance;
    if (words.size() == 2) tolerance = ParsePercent(words[1]);
    if (!ohms || words.size() > 2 || (words.size() == 2 && !tolerance)) {
        Fail(line.source.option,
             line.Place() + QuotedInput(line.text) +
                 " is not a value with an optional tolerance, such as 10k or 10k 1%",
             line.Fault(OptionProblem::NotStockLine, line.text));
    }
    if (!(*ohms >= MinOhms && *ohms <= MaxOhms)) {
        OptionFault fault = line.Fault(OptionProblem::OutsideRange, words[0]);
        fault.low = MinOhms;
        fault.high = MaxOhms;
        Fail(line.source.option,
             line.Place() + QuotedInput(words[0]) + " must lie within 1m to 1000G ohms",
             std::move(fault));
    }
    if (tolerance && !Fraction(*tolerance)) {
        Fail(line.source.option,
             line.Place() + QuotedInput(words[1]) + " must be at least 0% and below 100%",
             line.Fault(OptionProblem::NotBelowHundred, words[1]));
    }
    return {*ohms, tolerance, line.number};
}

// The stock list syntax from any source; a list without a value is refused unless mayBeEmpty.
std::vector<StockValue> ReadStockList(std::istream& in, const StockSource& source,
                                      bool mayBeEmpty) {
    std::vector<StockValue> values;
    std::string line;
    std::size_t number = 0;
    bool tooLong = false;
    bool failed = false;
    const std::string file(source.file);
    while (ReadLine(in, line, tooLong, failed)) {
        ++number;
        // Editors on some systems start a UTF-8 file with a byte-order mark.
        if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        const StockLine place{source, number, line};
        if (tooLong) {
            OptionFault fault = place.Fault(OptionProblem::LineTooLong, "");
            fault.number = MaxStockLine;
            Fail(source.option,
                 place.Place() + "longer than " + std::to_string(MaxStockLine) + " characters",
                 std::move(fault));
        }
        const std::vector<std::string_view> words = StockWords(line);
        if (words.empty()) continue;
        const StockValue value = ReadStockValue(place, words);
        if (values.size() == MaxStockValues) {
            Fail(source.option,
                 QuotedInput(source.shown) + " holds more than " + std::to_string(MaxStockValues) +
                     " values",
                 {.problem = OptionProblem::TooMany, .number = MaxStockValues, .file = file});
        }
        values.push_back(value);
    }
    if (failed || in.bad()) {
        Fail(source.option, "cannot read " + QuotedInput(source.shown),
             {.problem = OptionProblem::CannotRead, .file = file});
    }
    if (values.empty() && !mayBeEmpty) {
        Fail(source.option, QuotedInput(source.shown) + " lists no value",
             {.problem = OptionProblem::ListsNoValue, .file = file});
    }
    return values;
}

// A stock list file named by `option`, read whole within MaxStockListBytes and refused as a
// folder, a device or a named pipe or when it cannot be read.
std::vector<StockValue> ReadStockFile(const char* option, const std::string& path) {
    // The system would read the name only up to the NUL: another file than the one named.
    if (path.find('\0') != std::string::npos) {
        Fail(option, QuotedInput(path) + " holds a NUL character, which no file name does",
             {.problem = OptionProblem::CannotRead, .file = path});
    }
    const FileRead read = ReadRegularFile(path, MaxStockListBytes);
    switch (read.problem) {
        case FileReadProblem::None: break;
        case FileReadProblem::Folder:
            Fail(option, QuotedInput(path) + " is a folder, not a stock list",
                 {.problem = OptionProblem::IsFolder, .file = path});
        case FileReadProblem::NotRegular:
        case FileReadProblem::TooLarge:
            Fail(option, QuotedInput(path) + " " + FileReadProblemText(read, "a stock list"),
                 {.problem = OptionProblem::CannotRead, .file = path});
        case FileReadProblem::CannotOpen:
        case FileReadProblem::CannotRead:
            Fail(option, "cannot read " + QuotedInput(path),
                 {.problem = OptionProblem::CannotRead, .file = path});
    }
    std::istringstream text(read.text);
    return ReadStockList(text, {option, path, path}, false);
}

}  // namespace

std::optional<double> ParseSiNumber(std::string_view text) { return ParseDecimal(text, true, 0); }

std::optional<double> ParsePercent(std::string_view text) {
    if (text.empty() || text.back() != '%') return std::nullopt;
    return ParseDecimal(text.substr(0, text.size() - 1), false, -2);
}

std::vector<StockValue> ParseStockList(std::istream& in, std::string_view fileName) {
    return ReadStockList(in, {"--values", fileName, fileName}, false);
}

namespace {

// Where the values come from (a stock list or the series) and which of them are taken.
void ParseValues(const DesignOptionTexts& texts, DesignRequest& r) {
    if (texts.series && texts.values) {
        Fail("--values", ValuesWithSeries,
             {.problem = OptionProblem::CannotCombine, .other = "--series"});
    }
    if (texts.values) {
        r.stock = ReadStockFile("--values", *texts.values);
        r.stockName = *texts.values;
    } else {
        r.series = ParseSeries(texts.series.value_or("E24"));
    }
    if (texts.range) {
        const auto interval = Interval(*texts.range);
        if (!interval) {
            Fail("--range", QuotedInput(*texts.range) + " is not LO:HI in ohms, such as 1k:1M",
                 IntervalFault(*texts.range, ParseSiNumber));
        }
        r.range = OhmRange{interval->first, interval->second};
    }
    if (texts.exclude) r.exclude = ParseExclude(*texts.exclude);
}

SortOrder ParseSort(const std::string& text) {
    static constexpr std::pair<std::string_view, SortOrder> Orders[] = {
        {"table", SortOrder::Table},     {"error", SortOrder::Error}, {"margin", SortOrder::Margin},
        {"current", SortOrder::Current}, {"new", SortOrder::New},     {"parts", SortOrder::Parts}};
    const auto found = std::find_if(std::begin(Orders), std::end(Orders),
                                    [&](const auto& o) { return SameText(text, o.first); });
    if (found == std::end(Orders)) {
        Fail("--sort", QuotedInput(text) + " is not table, error, margin, current, new or parts",
             {OptionProblem::NotChoice, text});
    }
    return found->second;
}

int ParseLegs(const std::string& text) {
    if (text == "1") return 1;
    if (text == "2") return 2;
    FailLegs(text);
}

LegForms ParseLegForms(const std::string& text) {
    static constexpr std::pair<std::string_view, LegForms> Forms[] = {
        {"series", LegForms::Series},
        {"parallel", LegForms::Parallel},
        {"both", LegForms::Both},
        {"all", LegForms::All}};
    const auto found = std::find_if(std::begin(Forms), std::end(Forms),
                                    [&](const auto& f) { return SameText(text, f.first); });
    if (found == std::end(Forms)) {
        Fail("--leg-forms", QuotedInput(text) + " is not series, parallel, both or all",
             {OptionProblem::NotChoice, text});
    }
    return found->second;
}

int ParseMaxNew(const std::string& text) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > MaxNewValues) {
        FailMaxNew(text);
    }
    return value;
}

// The board's values, from a file (--bom) or as the text of such a list. A list without a value
// is no board at all, as when a window's list of them is left empty; a file must list one.
void ParseBoard(const DesignOptionTexts& texts, DesignRequest& r) {
    if (texts.bom && texts.bomText) {
        Fail("--bom",
             std::string("cannot be combined with the ") + BoardValues +
                 " given as a list: give one or the other",
             {.problem = OptionProblem::CannotCombine, .other = BoardValues});
    }
    if (texts.bom) {
        r.bom = ReadStockFile("--bom", *texts.bom);
        r.bomName = *texts.bom;
    } else if (texts.bomText) {
        std::istringstream in(*texts.bomText);
        r.bom = ReadStockList(in, {"--bom", BoardValues, ""}, true);
    }
}

}  // namespace

void optiontext::RefuseEmptyTexts(const DesignOptionTexts& texts) {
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

DesignOptionTexts WithRegulator(DesignOptionTexts texts) {
    if (!texts.regulator) return texts;
    RefuseEmpty("--regulator", texts.regulator);
    RegulatorLibrary library;
    try {
        library = LoadRegulatorLibrary();
    } catch (const RegulatorLibraryError& e) {
        OptionFault fault{OptionProblem::CannotRead};
        fault.file = e.file();
        fault.line = e.line();
        Fail("--regulator", e.what(), fault);
    }
    const Regulator* part = FindRegulator(library, *texts.regulator);
    if (!part) {
        std::string problem = QuotedInput(*texts.regulator) + " is no regulator of the library";
        const std::vector<std::string> near = CloseRegulatorNames(library, *texts.regulator);
        for (std::size_t k = 0; k < near.size(); ++k) {
            problem += k == 0 ? "; did you mean " : (k + 1 == near.size() ? " or " : ", ");
            problem += near[k];
        }
        problem += near.empty() ? "" : "?";
        problem += " (rezmora-calc regulators lists them)";
        Fail("--regulator", problem, {OptionProblem::NotChoice, *texts.regulator});
    }
    if (!texts.vsense && !texts.vsenseMin && !texts.vsenseMax) {
        texts.vsense = ToChars(part->vref.typ);
        texts.vsenseMin = ToChars(part->vref.min);
        texts.vsenseMax = ToChars(part->vref.max);
    }
    if (!texts.ipin && !texts.ipinMin && !texts.ipinMax) {
        texts.ipin = ToChars(part->ipin.typ);
        texts.ipinMin = ToChars(part->ipin.min);
        texts.ipinMax = ToChars(part->ipin.max);
    }
    if (!texts.topology) texts.topology = TopologyName(part->topology);
    return texts;
}

DesignRequest ParseDesignOptions(const DesignOptionTexts& given) {
    RefuseEmptyTexts(given);
    const DesignOptionTexts texts = WithRegulator(given);
    DesignRequest r;
    if (!texts.vout) {
        Fail("--vout", "missing: give the target output voltage, such as --vout 3.3",
             {OptionProblem::Missing});
    }
    r.vout = Number("--vout", *texts.vout);
    if (!texts.window) {
        Fail("--window",
             "missing: give the output window as LO:HI in volts or as a percentage "
             "of --vout, such as 3.168:3.432 or 4%",
             {OptionProblem::Missing});
    }
    r.window = WindowFromText(*texts.window, r.vout);

    if (!texts.vsense) Fail("--vsense", MissingVsense, {OptionProblem::Missing});
    r.vs.typ = Number("--vsense", *texts.vsense);
    r.vs.min = texts.vsenseMin ? Number("--vsense-min", *texts.vsenseMin) : r.vs.typ;
    r.vs.max = texts.vsenseMax ? Number("--vsense-max", *texts.vsenseMax) : r.vs.typ;
    r.ipin.typ = texts.ipin ? Number("--ipin", *texts.ipin) : 0;
    r.ipin.min = texts.ipinMin ? Number("--ipin-min", *texts.ipinMin) : r.ipin.typ;
    r.ipin.max = texts.ipinMax ? Number("--ipin-max", *texts.ipinMax) : r.ipin.typ;
    if (texts.topology) r.topology = ParseTopology(*texts.topology);
    r.regulator = texts.regulator.value_or("");

    ParseValues(texts, r);

    const std::optional<double> both =
        texts.tol ? std::optional<double>(Percent("--tol", *texts.tol)) : std::nullopt;
    r.tol1 = texts.tol1 ? std::optional<double>(Percent("--tol1", *texts.tol1)) : both;
    r.tol2 = texts.tol2 ? std::optional<double>(Percent("--tol2", *texts.tol2)) : both;

    const auto optionalNumber = [](const char* option, const std::optional<std::string>& text) {
        return text ? std::optional<double>(Number(option, *text)) : std::nullopt;
    };
    r.idivMin = optionalNumber("--idiv-min", texts.idivMin);
    r.idivMax = optionalNumber("--idiv-max", texts.idivMax);
    r.rtotMin = optionalNumber("--rtot-min", texts.rtotMin);
    r.rtotMax = optionalNumber("--rtot-max", texts.rtotMax);
    r.biasRatio = optionalNumber("--bias-ratio", texts.biasRatio);

    if (texts.sort) r.sort = ParseSort(*texts.sort);
    r.targetCurrent = optionalNumber("--target-current", texts.targetCurrent);
    if (texts.top) r.top = ParseTop(*texts.top);
    r.distinctRatios = texts.distinctRatios;
    if (texts.legs) r.legs = ParseLegs(*texts.legs);
    if (texts.legForms) r.legForms = ParseLegForms(*texts.legForms);
    ParseBoard(texts, r);
    if (texts.maxNew) r.maxNew = ParseMaxNew(*texts.maxNew);

    Checker(r, &texts).Run();
    return r;
}

void ValidateDesignRequest(const DesignRequest& request) { Checker(request, nullptr).Run(); }

Topology ParseTopology(std::string_view text) {
    if (SameText(text, "fb")) return Topology::Fb;
    if (SameText(text, "adj")) return Topology::Adj;
    Fail("--topology", QuotedInput(text) + " is not fb or adj",
         {OptionProblem::NotChoice, std::string(text)});
}

RowFormat ParseRowFormat(std::string_view text) {
    if (SameText(text, "text")) return RowFormat::Text;
    if (SameText(text, "csv")) return RowFormat::Csv;
    if (SameText(text, "json")) return RowFormat::Json;
    if (SameText(text, "jsonl")) return RowFormat::JsonLines;
    Fail("--format", QuotedInput(text) + " is not text, csv, json or jsonl",
         {OptionProblem::NotChoice, std::string(text)});
}

}  // namespace rezmora::design
