/*
 * Refuses a design request at its first problem by throwing DesignOptionError, which carries a
 * sentence for the reader and an OptionFault with the same facts as data. The free functions judge
 * one value, spread or window and are handed the text to quote. Checker applies them to a whole
 * request: Run takes its checks in a fixed order, and Raw picks the text for a message. Later
 * checks rely on what earlier ones have ruled out, so the order in Run is part of the logic. Range
 * tests are often written as the negation of what is accepted, because a NaN fails such a test and
 * is refused.
 */
#include "design/DesignValidation.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "core/SeriesDigits.h"
#include "design/Candidates.h"
#include "design/TextFormat.h"

namespace rezmora::design::optiontext {

// Ends in a throw on every path, so the checks below carry on after a call without a return and
// may treat the condition they tested as settled.
void Fail(const std::string& option, const std::string& problem, OptionFault fault) {
    throw DesignOptionError(option, problem, std::move(fault));
}

// Takes views and copies them into the exception, so the caller's text need not outlive the throw.
// The quoted text and the reason are joined with one space.
void FailText(std::string_view option, std::string_view text, std::string_view why,
              OptionFault fault) {
    // Has to come before the throw, which moves the fault away. A caller that has already set a
    // text, such as one end of an interval, keeps it.
    if (fault.text.empty()) fault.text = std::string(text);
    throw DesignOptionError(std::string(option), QuotedInput(text) + " " + std::string(why),
                            std::move(fault));
}

// Tolerances are held as fractions: 1% is 0.01 and passes, 100% is 1 and does not. NaN gives
// false, as both comparisons fail.
bool Fraction(double value) { return value >= 0 && value < 1; }

// Splits at the first colon: "3.2:3.4" with the low end gives endText "3.2", with the high end
// "3.4". The whole text is kept in either case, so a message can quote the interval and still
// point at one side of it.
OptionFault EndFault(OptionProblem problem, std::string_view text, IntervalEnd end) {
    OptionFault fault{.problem = problem, .text = std::string(text)};
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || end == IntervalEnd::None) return fault;
    fault.end = end;
    fault.endText =
        std::string(end == IntervalEnd::Low ? text.substr(0, colon) : text.substr(colon + 1));
    return fault;
}

// Three tests in turn, each with its own problem. Zero, negatives and NaN stop at the first,
// infinity and anything over 1e6 at the second, so the last meets nothing but small positive
// values: 5e-7 is refused there, 1e-6 passes.
void CheckVolts(const char* option, const std::string& raw, double value) {
    const std::string shown = QuotedInput(raw);
    if (!(value > 0))
        Fail(option, shown + " must be above zero", {OptionProblem::NotAboveZero, raw});
    if (!(value <= MaxVolts)) {
        Fail(option, shown + " must be at most 1M",
             {.problem = OptionProblem::AboveMost, .text = raw, .high = MaxVolts});
    }
    if (value < MinVolts) {
        Fail(option, shown + " is too small: it must be at least 1u",
             {.problem = OptionProblem::BelowLeast, .text = raw, .low = MinVolts});
    }
}

// The sign is free, since the current may flow either way, so both tests look at the magnitude.
void CheckPinAmps(const char* option, const std::string& raw, double value) {
    const std::string shown = QuotedInput(raw);
    if (!(std::fabs(value) <= MaxPinAmps)) {
        Fail(option, shown + " must lie within -1 to 1 A",
             {.problem = OptionProblem::OutsideRange,
              .text = raw,
              .low = -MaxPinAmps,
              .high = MaxPinAmps});
    }
    // Zero is let through as a current of its own, and it is the values between it and MinAmps
    // that are refused: 0 and -1e-15 pass, 1e-16 does not.
    if (value != 0 && std::fabs(value) < MinAmps) {
        Fail(option, shown + " is too small: it must be 0 or at least 1e-15 A in magnitude",
             {.problem = OptionProblem::NearZero, .text = raw, .low = MinAmps});
    }
}

// Unlike a pin current, zero is refused here, and there is no upper bound beyond being finite.
// Infinity and NaN are turned away by the first test.
void CheckAmps(const char* option, const std::string& raw, double value) {
    const std::string shown = QuotedInput(raw);
    if (!(value > 0 && std::isfinite(value))) {
        Fail(option, shown + " must be above zero", {OptionProblem::NotAboveZero, raw});
    }
    if (value < MinAmps) {
        Fail(option, shown + " is too small: it must be at least 1e-15 A",
             {.problem = OptionProblem::BelowLeast, .text = raw, .low = MinAmps});
    }
}

void CheckOhms(const char* option, const std::string& raw, double value) {
    // One test covers both bounds, so the fault carries the two of them and does not say which was
    // crossed. Both ends are accepted.
    if (!(value >= MinOhms && value <= MaxOhms)) {
        Fail(
            option, QuotedInput(raw) + " must lie within 1m to 1000G ohms",
            {.problem = OptionProblem::OutsideRange, .text = raw, .low = MinOhms, .high = MaxOhms});
    }
}

void CheckTolerance(const char* option, const std::string& raw, double fraction) {
    if (!Fraction(fraction)) {
        Fail(option, QuotedInput(raw) + " must be at least 0% and below 100%",
             {OptionProblem::NotBelowHundred, raw});
    }
}

// Equal values pass, so a spread with min, typ and max all the same is valid. The minimum is
// looked at first, and the blame goes to the bound's option, with the typical value quoted as what
// it clashes with.
void CheckSpreadOrder(const Spread& spread, const SpreadShown& shown) {
    if (!(spread.min <= spread.typ)) {
        Fail(shown.minName,
             QuotedInput(shown.minRaw) + " is above " + shown.typName + " (" + shown.typRaw + ")",
             {.problem = OptionProblem::AboveOther,
              .text = shown.minRaw,
              .other = shown.typName,
              .otherText = shown.typRaw});
    }
    if (!(spread.max >= spread.typ)) {
        Fail(shown.maxName,
             QuotedInput(shown.maxRaw) + " is below " + shown.typName + " (" + shown.typRaw + ")",
             {.problem = OptionProblem::BelowOther,
              .text = shown.maxRaw,
              .other = shown.typName,
              .otherText = shown.typRaw});
    }
}

// Bounds each end by magnitude, so an end may be negative. When both ends are out, the low one is
// named: with -2e6:3e6 lowIn is false and the fault points at the low end.
void CheckWindowRange(const std::string& raw, OutputWindow window) {
    const bool lowIn = std::fabs(window.lo) <= MaxVolts;
    if (!(lowIn && std::fabs(window.hi) <= MaxVolts)) {
        OptionFault fault = EndFault(OptionProblem::OutsideRange, raw,
                                     lowIn ? IntervalEnd::High : IntervalEnd::Low);
        fault.low = -MaxVolts;
        fault.high = MaxVolts;
        Fail("--window", QuotedInput(raw) + " must lie within -1M to 1M", std::move(fault));
    }
}

void CheckWindowHolds(const std::string& raw, OutputWindow window, double vout,
                      const std::string& voutRaw) {
    // Both ends belong to the window, so --vout may equal either. With lo above hi no value can
    // satisfy both comparisons, which means a reversed window ends up here whatever --vout is:
    // 3.4:3.2 with 3.3 fails as Reversed, while 3.4:3.6 with 3.3 fails as MissesTarget.
    if (!(window.lo <= vout && vout <= window.hi)) {
        // A window the wrong way round holds nothing: that is what to put right.
        const bool reversed = window.lo > window.hi;
        Fail("--window", QuotedInput(raw) + " does not hold --vout (" + voutRaw + ")",
             {.problem = reversed ? OptionProblem::Reversed : OptionProblem::MissesTarget,
              .text = raw,
              .low = window.lo,
              .high = window.hi,
              .other = "--vout",
              .otherText = voutRaw,
              .number = vout});
    }
}

void FailLegs(const std::string& raw) {
    Fail(
        "--legs",
        QuotedInput(raw) + " is not 1 or 2: a leg is one resistor, or two in series or in parallel",
        {OptionProblem::NotChoice, raw});
}

// The sentence spells out the 4 that the fault takes from MaxNewValues, so a change to that
// constant has to be made in this text as well.
void FailMaxNew(const std::string& raw) {
    Fail("--max-new", QuotedInput(raw) + " is not a whole number from 0 to 4",
         {.problem = OptionProblem::NotWholeNumber, .text = raw, .low = 0, .high = MaxNewValues});
}

// The fault names both halves of the pair: 'yield' as the text given to --sort, and --accept with
// 'yield' as what it depends on.
void FailSortByYield() {
    throw DesignOptionError("--sort", "'yield' needs --accept yield:P, which works the yields out",
                            {.problem = OptionProblem::Needs,
                             .text = "yield",
                             .other = "--accept",
                             .otherText = "yield"});
}

}  // namespace rezmora::design::optiontext

namespace rezmora::design {

namespace {

using namespace optiontext;

using TextField = std::optional<std::string> DesignOptionTexts::*;

// Why the listing by ratio refuses rows that name their parts.
constexpr const char* RatiosWithParts = ": rows that name their parts are not grouped by ratio";

// Legs of two grow with the square of the values: 3000 values build some nine million legs a
// side, which take half a gigabyte and seconds to list; a stock list of thousands more would
// exhaust the memory.
constexpr std::size_t MaxLegValues = 3000;

// The checks that need the values converted, shared by the option texts and requests built in
// code. A message quotes the option's text where there is one, else the value's shortest form.
class Checker {
public:
    // Copies nothing: the request and the texts have to outlive the checker. Null texts stand for
    // a request built in code.
    Checker(const DesignRequest& request, const DesignOptionTexts* texts)
        : r_(request), texts_(texts) {}

    // The first check that throws decides what the user sees. CheckSource leaves exactly one
    // source of values, which FailNoValue counts on when it words its message. Values are bounded
    // before repeats are looked for, because a NaN would break the ordering that the sort there
    // needs. CheckCandidates and CheckLegs call BuildCandidates, so they follow the checks of the
    // range, lists, tolerances, exclusions and drifts.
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
    // The null test comes first, which lets every caller ask about a field without knowing whether
    // there are texts. A true result also means that texts_ and the field may be dereferenced.
    bool Typed(TextField field) const { return texts_ != nullptr && (texts_->*field).has_value(); }
    // Returns the option's whole text, not the part that `value` came from. For an option that
    // holds a list, such as --exclude, the message therefore quotes the full list.
    std::string Raw(TextField field, double value) const {
        return Typed(field) ? *(texts_->*field) : ToChars(value);
    }
    // The percent counterpart of Raw: the request holds a fraction, so an untyped 0.01 has to be
    // turned into a percentage before it is shown.
    std::string RawPercent(TextField field, double fraction) const {
        return Typed(field) ? *(texts_->*field) : PercentText(fraction, PercentDigits::Shortest);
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

    // --vout is checked before the window, so a bad target is reported under its own name and not
    // as one the window misses. In the same way the three sense voltages are bounded one by one
    // before their order is compared.
    void CheckVoltages() const {
        Positive("--vout", &DesignOptionTexts::vout, r_.vout);
        // Rebuilt in the LO:HI form when nothing was typed, because EndFault looks for the colon
        // to pick out the end at fault.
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
        // All three currents are bounded before the order is checked, so an out-of-range bound is
        // reported as such even where it also lies on the wrong side of the typical value.
        for (const auto& c : currents) CheckPinAmps(c.option, Raw(c.field, c.value), c.value);
        Ordered(r_.ipin, "--ipin", &DesignOptionTexts::ipin, "--ipin-min",
                &DesignOptionTexts::ipinMin, "--ipin-max", &DesignOptionTexts::ipinMax);
    }

    void CheckToleranceOf(const char* option, TextField field,
                          const std::optional<double>& t) const {
        // A tolerance that is not set is no problem here: CheckListValues decides later whether
        // some value is left without one.
        if (t) CheckTolerance(option, RawPercent(field, *t), *t);
    }

    // A list of values as the messages about its lines name it: the stock list (--values) or
    // the board's values (--bom).
    struct ValueList {
        // Holds references into the request, so a ValueList is cheap to build for each call but
        // must not outlive the request.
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
    // A stock value brings no typed text along, so the fault's text is its shortest form. The file
    // name is passed on as it is and may be empty, where ListPlace would show the list's own name.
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
        // Also guards FailNoValue, which takes an empty stock to mean that the values came from
        // the series.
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

    // An unset range is left alone. The low end is compared with MinOhms and the high end with
    // MaxOhms, and the order test settles the rest: once lo <= hi holds, both ends lie within both
    // bounds. A range of 1e13:1e6 passes the first test and is refused as reversed by the second.
    // Equal ends are accepted, as a range of one value.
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
        // No stock value is excused: each one without a tolerance of its own needs both tol1 and
        // tol2 from the design.
        CheckListValues(Stock(), [](const StockValue&) { return false; });
    }

    // Each value within the bounds, its own tolerance too, and a tolerance for every value
    // that takes none from the design. `listed` says which values need none of their own.
    template <typename Listed>
    void CheckListValues(const ValueList& list, Listed listed) const {
        for (const StockValue& v : list.values) {
            // Comes first because the later messages quote the resistance. It also keeps NaN out
            // of the sort in CheckListRepeats, which runs after this for both lists.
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
                // Replaces the resistance that ListFault put there, as the tolerance is what is
                // wrong: 1.5 becomes "150%".
                fault.text = ToChars(*v.tolerance * 100) + "%";
                Fail(list.option,
                     ListPlace(list, v) + "a tolerance of " + ToChars(*v.tolerance * 100) +
                         "% must be at least 0% and below 100%",
                     std::move(fault));
            }
            // One missing design tolerance is enough to refuse the value, since a candidate
            // carries a tolerance for R1 and another for R2. `listed` is asked last, so its search
            // runs just for values that would otherwise be refused.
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

    // Sorts indices and leaves the request's list untouched. Equal values end up side by side, so
    // comparing neighbours is enough: if a run of equals holds two tolerances, some pair of
    // neighbours in it differs. Exact repeats pass. A value with a tolerance and the same value
    // without one count as different and are refused.
    void CheckListRepeats(const ValueList& list) const {
        const std::vector<StockValue>& values = list.values;
        std::vector<std::size_t> order(values.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return values[a].ohms < values[b].ohms;
        });
        // Starting at 1 and comparing upwards means an empty list or a single value skips the loop
        // with no special case.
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
        // The function passed in is asked about a board value just when it has no tolerance and
        // tol1 or tol2 is missing. CheckStockValues has run by then with the same tol1 and tol2,
        // so every stock value is known to have its own tolerance, and a match has one to lend.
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

    // Asks for positive and finite, without the MinOhms and MaxOhms bounds: an excluded value that
    // lies outside them is accepted.
    void CheckExclude() const {
        for (double ohms : r_.exclude) {
            if (!(ohms > 0 && std::isfinite(ohms))) {
                const std::string raw = Raw(&DesignOptionTexts::exclude, ohms);
                Fail("--exclude", QuotedInput(raw) + " must hold values above zero",
                     {OptionProblem::NotAboveZero, raw});
            }
        }
    }

    // The message is built from the drift as a fraction and not from an option's text, so it reads
    // the same for typed requests and those built in code: 1.25 is shown as 125%.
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
                // Blames R1's drift whenever R1's tolerance is the one at 1 or above, and R2's
                // otherwise. The fault's `other` follows the same test, so the two have to be
                // changed together.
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
            // front() has an element here: with nothing excluded, the copy would equal the request
            // and would have come out empty as well.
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

    // Both bounds are optional and are tested alone before they are compared, so the comparison at
    // the end meets finite positive numbers. `amps` adds the MinAmps floor, which makes sense for
    // the divider current but not for the total resistance. Equal bounds pass.
    void Limits(const char* minName, TextField minField, const std::optional<double>& min,
                const char* maxName, TextField maxField, const std::optional<double>& max,
                bool amps) const {
        if (min && !(*min > 0 && std::isfinite(*min))) FailNotAboveZero(minName, minField, *min);
        if (max && !(*max > 0 && std::isfinite(*max))) FailNotAboveZero(maxName, maxField, *max);
        // The value is already known to be positive and finite, so what CheckAmps can still refuse
        // is one below MinAmps.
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
        // A target without the sort is accepted; it is the sort that cannot work without a target
        // to measure against.
        if (r_.sort == SortOrder::Current && !r_.targetCurrent) {
            Fail("--sort", "'current' needs --target-current, the divider current to aim for",
                 {.problem = OptionProblem::Needs, .text = "current", .other = "--target-current"});
        }
        // An unset `top` is allowed and is not the same as 0. Past the null test, Raw can be given
        // a literal 0 as the value.
        if (r_.top && *r_.top == 0) {
            const std::string raw = Raw(&DesignOptionTexts::top, 0);
            Fail("--top", QuotedInput(raw) + " must be at least 1",
                 {.problem = OptionProblem::BelowLeast, .text = raw, .low = 1});
        }
        if (r_.rowLimit == 0) Fail("--top", "a row limit of 0 lists nothing");
    }

    void CheckLegs() const {
        // From here on legs is 1 or 2, so the tests below need look for nothing but 2.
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
        // An unset maxNew sets no limit to check. Zero is a valid choice, since the range runs
        // from 0 to MaxNewValues with both ends included.
        if (r_.maxNew && !(*r_.maxNew >= 0 && *r_.maxNew <= MaxNewValues)) {
            FailMaxNew(Raw(&DesignOptionTexts::maxNew, *r_.maxNew));
        }
        if (r_.legs == 2) {
            // Counts the values left after the range and the exclusions, so narrowing either
            // brings a large stock list under the limit. Exactly 3000 values pass and 3001 are
            // refused, before any legs are built.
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
        // The last check of Run, which is why it can return early. A new check added to this
        // method has to go above this line or it will be skipped for most requests.
        if (!r_.distinctRatios || !ListsParts(r_)) return;
        // The option that makes the listing name its parts.
        OptionFault fault{.problem = OptionProblem::CannotCombine};
        // Names one cause when several hold, the first in this order. The last branch takes
        // --max-new without testing it, so if ListsParts gains another reason to be true, it needs
        // a branch of its own here.
        if (r_.legs == 2) {
            fault.other = "--legs", fault.otherText = "2";
        } else if (!r_.bom.empty()) {
            fault.other = "--bom";
        } else if (r_.sort == SortOrder::New) {
            fault.other = "--sort", fault.otherText = "new";
        } else {
            fault.other = "--max-new";
        }
        // Joins the option with its value where it has one: "--legs 2" or "--sort new", but plain
        // "--bom".
        const std::string named =
            fault.other + (fault.otherText.empty() ? "" : " " + fault.otherText);
        Fail("--distinct-ratios", "cannot be combined with " + named + RatiosWithParts,
             std::move(fault));
    }

    const DesignRequest& r_;
    const DesignOptionTexts* texts_;
};

}  // namespace

// With null texts, Typed is false for every field, so messages quote shortest forms, tolerances go
// by --tol1 and --tol2, and the --leg-forms check does not apply.
void ValidateDesignRequest(const DesignRequest& request) { Checker(request, nullptr).Run(); }

// The values judged are the request's; the texts affect the wording, the option named and the
// --leg-forms check. They should be the texts this request was read from, or a message would quote
// something other than the value refused.
void ValidateDesignRequest(const DesignRequest& request, const DesignOptionTexts& texts) {
    Checker(request, &texts).Run();
}

}  // namespace rezmora::design
