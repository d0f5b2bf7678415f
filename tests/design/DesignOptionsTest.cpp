/*
 * Checks how option texts for a resistor divider design become a typed request, and how unusable
 * ones are refused. Most cases take a fresh copy of the worked regulator's texts, change one or a
 * few fields, parse them and compare either the typed values or the DesignOptionError. The error
 * is checked both as a sentence and as a structured fault, so wording and data are pinned
 * together. Stock lists and board lists share one reader, tested through streams, through text and
 * through files in the temporary folder. Requests filled in directly skip the text stage and go to
 * ValidateDesignRequest, which has to give the same refusals. The cases share no state except the
 * file paths they write, and each of those removes its files as it goes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <ios>
#include <limits>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "design/DesignOptions.h"
#include "tests/support/WorkedExamples.h"

using namespace rezmora;
using namespace rezmora::design;

namespace {

// Every case starts from the worked regulator's texts and changes what it tests.
DesignOptionTexts Valid() { return rezmora::testsupport::Regulator3V3Texts(); }

// Turns the outcome of a parse into a string, so that a case can compare success and refusal with
// a single EXPECT_EQ. The parsed request is dropped. An exception of another type is not caught
// here and fails the test that called it.
std::string ErrorOf(const DesignOptionTexts& texts) {
    try {
        ParseDesignOptions(texts);
    } catch (const DesignOptionError& e) {
        return e.what();
    }
    return "no error";
}

// Accepted texts must give exactly the double that the compiler makes of the decimal literal, not
// merely one close to it. A parser that multiplied a rounded 0.1 by a rounded 1e-6 could miss by
// the last bit, and the comparison would show it.
TEST(DesignOptions, si_numbers_read_prefixes_and_the_prefix_as_point) {
    // A prefix may stand where the decimal point would: 4k7 is 4.7 times 1000, so 4700, and 4R7 is
    // 4.7 with a factor of one. Case matters for m and M, as 800m is 0.8 and 1M is 1e6, while k
    // and K mean the same. The last bytes of the micro row are the UTF-8 form of the micro sign.
    const struct {
        const char* text;
        double value;
    } good[] = {
        {"3.3", 3.3},  {"4k7", 4700},  {"4.7k", 4700},   {"4700", 4700},      {"2.2M", 2.2e6},
        {"1M", 1e6},   {"100n", 1e-7}, {"-50u", -50e-6}, {"0.1u", 1e-7},      {"1e-7", 1e-7},
        {"+5", 5},     {"800m", 0.8},  {"4R7", 4.7},     {"10R", 10},         {".5", 0.5},
        {"5.", 5},     {"1G", 1e9},    {"22p", 22e-12},  {"1\xC2\xB5", 1e-6}, {"2K2", 2200},
        {"1E3", 1000}, {"1T", 1e12},   {"2T2", 2.2e12},
    };
    for (const auto& g : good) {
        const auto value = ParseSiNumber(g.text);
        // Stops the test before the next line reads an empty optional.
        ASSERT_TRUE(value.has_value()) << g.text;
        EXPECT_EQ(*value, g.value) << g.text;  // the same double as the decimal literal
    }
    // The whole text has to be one number. Refused are a second prefix, digits after a prefix when
    // a point was already used (4.7k5), an exponent together with a prefix (1e3k), an exponent
    // without digits, a decimal comma and blanks at either end. The list also holds forms that
    // strtod would take, such as 0x10, inf and nan, and 1e400, which overflows a double.
    for (const char* bad :
         {"",   "k",  "4k7k", "4.7k5", "1e",    "1e+",  "1e3k", "abc", "3,3",  " 3",
          "3 ", "1x", "--1",  ".",     "1e400", "0x10", "inf",  "nan", "4k.7", "1.2.3"}) {
        EXPECT_FALSE(ParseSiNumber(bad).has_value()) << bad;
    }
    // Too small for a double is still a number, the smallest of its sign, for the checks to
    // refuse as too small.
    EXPECT_EQ(ParseSiNumber("1e-400"), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(ParseSiNumber("-1e-400"), -std::numeric_limits<double>::denorm_min());
    // Percentages come back as fractions, so 1% is 0.01. The rest of the program compares and
    // multiplies with the fraction.
    EXPECT_EQ(ParsePercent("1%"), 0.01);
    EXPECT_EQ(ParsePercent("0.1%"), 0.001);
    EXPECT_EQ(ParsePercent("0.7%"), 0.007);  // the double nearest 0.007, which 0.7 / 100 is not
    EXPECT_EQ(ParsePercent("0.5%"), 0.005);
    // The sign is required, exactly once and straight after the number, and prefixes are not
    // allowed before it. A bare 0.01 is refused rather than taken as a fraction, which keeps 1 and
    // 1% from being confused.
    for (const char* bad : {"1", "%", "1k%", "1 %", "1%%", "0.01"}) {
        EXPECT_FALSE(ParsePercent(bad).has_value()) << bad;
    }
}

// Covers two ends of the same path: a request with many options set, and one with nothing but the
// three texts it cannot do without.
TEST(DesignOptions, valid_texts_become_the_typed_request) {
    DesignOptionTexts t = Valid();
    // The bounds lie on both sides of the nominal pin current, which is 0 here. That order,
    // minimum up to nominal up to maximum, is what the parser insists on.
    t.ipinMin = "-100n";
    t.ipinMax = "100n";
    t.topology = "ADJ";
    // The list is split at commas and each item is read as a number with an optional prefix, so
    // 1k1 becomes 1100.
    t.exclude = "910,1k1";
    t.tol2 = "0.5%";
    t.idivMin = "20u";
    t.sort = "margin";
    t.top = "20";
    const DesignRequest r = ParseDesignOptions(t);
    EXPECT_EQ(r.vout, 3.3);
    // The window is 4% to either side of 3.3 V: 3.3 times 0.96 is 3.168 and 3.3 times 1.04 is
    // 3.432.
    EXPECT_EQ(r.window.lo, 3.168);
    EXPECT_EQ(r.window.hi, 3.432);
    EXPECT_EQ(r.vs.min, 0.788);
    EXPECT_EQ(r.ipin.typ, 0);
    EXPECT_EQ(r.ipin.min, -1e-7);
    EXPECT_EQ(r.topology, Topology::Adj);
    EXPECT_EQ(r.series, std::vector{ESeries::E96});
    // The case does not touch the range, so this is the upper end from the worked regulator's
    // texts.
    EXPECT_EQ(r.range->hi, 1e6);
    EXPECT_EQ(r.exclude, (std::vector{910.0, 1100.0}));
    // Setting tol2 leaves tol1 alone: tol1 keeps the 1% of the worked regulator while tol2 becomes
    // 0.5%.
    EXPECT_EQ(r.tol1, 0.01);
    EXPECT_EQ(r.tol2, 0.005);
    EXPECT_EQ(r.idivMin, 20e-6);
    EXPECT_EQ(r.sort, SortOrder::Margin);
    EXPECT_EQ(r.top, 20u);

    // Defaults: reference bounds follow the nominal, no pin current, E24 from 1k to 1M.
    DesignOptionTexts minimal;
    // These three have no default. Everything read from the request below, apart from them, has to
    // be filled in or left unset by the parser.
    minimal.vout = "5";
    minimal.window = "2%";
    minimal.vsense = "1.25";
    const DesignRequest d = ParseDesignOptions(minimal);
    EXPECT_EQ(d.vs.min, 1.25);
    EXPECT_EQ(d.vs.max, 1.25);
    EXPECT_EQ(d.ipin.max, 0);
    // Written as the same arithmetic instead of 4.9, because the comparison is exact and the
    // product may differ from the literal in the last bit.
    EXPECT_EQ(d.window.lo, 5 * (1 - 0.02));
    EXPECT_EQ(d.window.hi, 5 * (1 + 0.02));
    EXPECT_EQ(d.series, std::vector{ESeries::E24});
    // An omitted range stays unset in the request, as does an omitted tolerance. Code that reads
    // either has to test for a value first.
    EXPECT_FALSE(d.range.has_value());
    EXPECT_FALSE(d.tol1.has_value());
}

// Each row spoils one option of an otherwise valid set, so a refusal can come from that option
// alone. The full sentence is compared, which makes this table the reference for the wording:
// changing a message means changing its row.
TEST(DesignOptions, each_bad_value_alone_is_refused_naming_its_option_and_text) {
    using Field = std::optional<std::string> DesignOptionTexts::*;
    // Many rows sit just beyond a limit. 999n is just under the 1u floor for voltages, 3.2999 just
    // misses the 3.3 V target, and 1.55k:1.57k falls between the neighbouring E96 values 1.54k and
    // 1.58k. A pin current may be exactly 0, but 1e-400 is refused as too small, since it is read
    // as the smallest double and not as zero.
    const struct {
        // A pointer to a member, so that one loop can write to whichever option the row names.
        Field field;
        // No value means the option was not given at all, while an empty string means it was given
        // without content. The two lead to different sentences, "missing" and "empty".
        std::optional<std::string> text;
        const char* option;
        const char* message;
    } cases[] = {
        {&DesignOptionTexts::vout, std::nullopt, "--vout",
         "--vout: missing: give the target output voltage, such as --vout 3.3"},
        {&DesignOptionTexts::vout, "3,3", "--vout",
         "--vout: '3,3' is not a number such as 3.3, 800m, 100n or 4k7"},
        {&DesignOptionTexts::vout, "0", "--vout", "--vout: '0' must be above zero"},
        {&DesignOptionTexts::vout, "2M", "--vout", "--vout: '2M' must be at most 1M"},
        {&DesignOptionTexts::vout, "1e-307", "--vout",
         "--vout: '1e-307' is too small: it must be at least 1u"},
        {&DesignOptionTexts::vout, "", "--vout",
         "--vout: empty: give the target output voltage, such as --vout 3.3"},
        {&DesignOptionTexts::window, "", "--window",
         "--window: empty: give the output window as LO:HI in volts or as a percentage of "
         "--vout, such as 3.168:3.432 or 4%"},
        {&DesignOptionTexts::vsense, "1e-300", "--vsense",
         "--vsense: '1e-300' is too small: it must be at least 1u"},
        {&DesignOptionTexts::vsense, "", "--vsense",
         "--vsense: empty: give the regulator's reference voltage, such as --vsense 0.8"},
        {&DesignOptionTexts::vsenseMin, "999n", "--vsense-min",
         "--vsense-min: '999n' is too small: it must be at least 1u"},
        {&DesignOptionTexts::ipin, "1e-400", "--ipin",
         "--ipin: '1e-400' is too small: it must be 0 or at least 1e-15 A in magnitude"},
        {&DesignOptionTexts::ipinMin, "-1e-16", "--ipin-min",
         "--ipin-min: '-1e-16' is too small: it must be 0 or at least 1e-15 A in magnitude"},
        {&DesignOptionTexts::idivMin, "1e-20", "--idiv-min",
         "--idiv-min: '1e-20' is too small: it must be at least 1e-15 A"},
        {&DesignOptionTexts::targetCurrent, "1e-16", "--target-current",
         "--target-current: '1e-16' is too small: it must be at least 1e-15 A"},
        {&DesignOptionTexts::top, "", "--top", "--top: empty: give a value, or leave --top out"},
        {&DesignOptionTexts::window, "3.168", "--window",
         "--window: '3.168' is not LO:HI in volts or a percentage of --vout, such as "
         "3.168:3.432 or 4%"},
        {&DesignOptionTexts::window, "3.4:3.5", "--window",
         "--window: '3.4:3.5' does not hold --vout (3.3)"},
        {&DesignOptionTexts::window, "3.168:3.2999", "--window",
         "--window: '3.168:3.2999' does not hold --vout (3.3)"},
        {&DesignOptionTexts::window, "100%", "--window",
         "--window: '100%' must be at least 0% and below 100%"},
        {&DesignOptionTexts::vsense, "-0.8", "--vsense", "--vsense: '-0.8' must be above zero"},
        {&DesignOptionTexts::vsenseMin, "0.9", "--vsense-min",
         "--vsense-min: '0.9' is above --vsense (0.8)"},
        {&DesignOptionTexts::vsenseMin, "0", "--vsense-min",
         "--vsense-min: '0' must be above zero"},
        {&DesignOptionTexts::vsenseMax, "0.7999", "--vsense-max",
         "--vsense-max: '0.7999' is below --vsense (0.8)"},
        {&DesignOptionTexts::ipinMin, "1u", "--ipin-min", "--ipin-min: '1u' is above --ipin (0)"},
        {&DesignOptionTexts::ipinMax, "-1n", "--ipin-max", "--ipin-max: '-1n' is below --ipin (0)"},
        {&DesignOptionTexts::ipinMax, "2", "--ipin-max",
         "--ipin-max: '2' must lie within -1 to 1 A"},
        {&DesignOptionTexts::topology, "buck", "--topology", "--topology: 'buck' is not fb or adj"},
        {&DesignOptionTexts::series, "E97", "--series",
         "--series: 'E97' is not a series: E3, E6, E12, E24, E48, E96 or E192, or a union such as "
         "E96+E24"},
        {&DesignOptionTexts::series, "E96+", "--series",
         "--series: 'E96+' is not a series: E3, E6, E12, E24, E48, E96 or E192, or a union such as "
         "E96+E24"},
        {&DesignOptionTexts::values, "stock.txt", "--values",
         "--values: cannot be combined with --series: the pairs come from one or the other"},
        {&DesignOptionTexts::range, "1M:1k", "--range",
         "--range: '1M:1k' is empty: its low end is above its high end"},
        {&DesignOptionTexts::range, "0:1k", "--range",
         "--range: '0:1k' must lie within 1m to 1000G ohms"},
        {&DesignOptionTexts::range, "1.55k:1.57k", "--range",
         "--range: '1.55k:1.57k' holds no E96 value"},
        {&DesignOptionTexts::range, "1k-1M", "--range",
         "--range: '1k-1M' is not LO:HI in ohms, such as 1k:1M"},
        {&DesignOptionTexts::exclude, "910,,1k", "--exclude",
         "--exclude: '' is not a value; list them as 910,1.1k"},
        {&DesignOptionTexts::tol, "1", "--tol",
         "--tol: '1' is not a percentage such as 1% or 0.5%"},
        {&DesignOptionTexts::tol, "100%", "--tol",
         "--tol: '100%' must be at least 0% and below 100%"},
        {&DesignOptionTexts::tol2, "-1%", "--tol2",
         "--tol2: '-1%' must be at least 0% and below 100%"},
        {&DesignOptionTexts::idivMin, "0", "--idiv-min", "--idiv-min: '0' must be above zero"},
        {&DesignOptionTexts::rtotMax, "-5k", "--rtot-max", "--rtot-max: '-5k' must be above zero"},
        {&DesignOptionTexts::biasRatio, "0", "--bias-ratio",
         "--bias-ratio: '0' must be above zero"},
        {&DesignOptionTexts::sort, "size", "--sort",
         "--sort: 'size' is not table, error, margin, current, new or parts"},
        {&DesignOptionTexts::sort, "current", "--sort",
         "--sort: 'current' needs --target-current, the divider current to aim for"},
        {&DesignOptionTexts::targetCurrent, "-1m", "--target-current",
         "--target-current: '-1m' must be above zero"},
        {&DesignOptionTexts::top, "0", "--top", "--top: '0' is not a whole number of at least 1"},
        {&DesignOptionTexts::top, "2.5", "--top",
         "--top: '2.5' is not a whole number of at least 1"},
        {&DesignOptionTexts::top, "99999999999999999999999", "--top",
         "--top: '99999999999999999999999' is not a whole number of at least 1"},
    };
    for (const auto& c : cases) {
        DesignOptionTexts t = Valid();
        // Replaces the valid text, or clears it when the row holds no value. The other options
        // keep their valid texts.
        t.*c.field = c.text;
        try {
            ParseDesignOptions(t);
            // Reached if the parser did not throw. The failure is not fatal, so the remaining rows
            // still run.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const DesignOptionError& e) {
            EXPECT_STREQ(e.what(), c.message);
            // The option name is also carried on its own, so a caller can point at the offending
            // field without taking the sentence apart.
            EXPECT_EQ(e.option(), c.option);
        }
    }
}

// What went wrong, as data for a face with its own words; the sentences stay as above.
TEST(DesignOptions, each_refusal_carries_its_problem_and_values_as_data) {
    using Field = std::optional<std::string> DesignOptionTexts::*;
    using P = OptionProblem;
    using E = IntervalEnd;
    // Members that a row leaves out keep their defaults, and the loop compares them too, so a row
    // also states what must not be reported. For example, a reversed window carries both ends and
    // the target it was meant to hold, while a reversed range carries nothing but its text. For a
    // list such as 910,x the text is the failing item, x, not the whole list. Designated
    // initializers have to follow the declaration order of the struct.
    const struct {
        Field field;
        const char* text;
        OptionFault fault;
    } cases[] = {
        {&DesignOptionTexts::vout, "3.3.3", {.problem = P::NotNumber, .text = "3.3.3"}},
        {&DesignOptionTexts::vout, "", {P::Empty}},
        {&DesignOptionTexts::vout, "2M", {.problem = P::AboveMost, .text = "2M", .high = 1e6}},
        {&DesignOptionTexts::vsense,
         "1e-300",
         {.problem = P::BelowLeast, .text = "1e-300", .low = 1e-6}},
        {&DesignOptionTexts::vsense, "-0.8", {P::NotAboveZero, "-0.8"}},
        {&DesignOptionTexts::ipinMax,
         "2",
         {.problem = P::OutsideRange, .text = "2", .low = -1, .high = 1}},
        {&DesignOptionTexts::ipin,
         "1e-16",
         {.problem = P::NearZero, .text = "1e-16", .low = 1e-15}},
        {&DesignOptionTexts::window, "3.168", {P::NotInterval, "3.168"}},
        {&DesignOptionTexts::window, ":3.432", {P::NotInterval, ":3.432", E::Low, ""}},
        {&DesignOptionTexts::window, "3.168:x", {P::NotInterval, "3.168:x", E::High, "x"}},
        {&DesignOptionTexts::window, "4", {P::NotInterval, "4"}},
        {&DesignOptionTexts::window, "x%", {P::NotPercent, "x%"}},
        {&DesignOptionTexts::window, "100%", {P::NotBelowHundred, "100%"}},
        {&DesignOptionTexts::window,
         "3.4:3.5",
         {.problem = P::MissesTarget,
          .text = "3.4:3.5",
          .low = 3.4,
          .high = 3.5,
          .other = "--vout",
          .otherText = "3.3",
          .number = 3.3}},
        {&DesignOptionTexts::window,
         "3.432:3.168",
         {.problem = P::Reversed,
          .text = "3.432:3.168",
          .low = 3.432,
          .high = 3.168,
          .other = "--vout",
          .otherText = "3.3",
          .number = 3.3}},
        {&DesignOptionTexts::window,
         "-2M:3.4",
         {P::OutsideRange, "-2M:3.4", E::Low, "-2M", -1e6, 1e6}},
        {&DesignOptionTexts::vsenseMin,
         "0.9",
         {.problem = P::AboveOther, .text = "0.9", .other = "--vsense", .otherText = "0.8"}},
        {&DesignOptionTexts::vsenseMax,
         "0.7",
         {.problem = P::BelowOther, .text = "0.7", .other = "--vsense", .otherText = "0.8"}},
        {&DesignOptionTexts::range, "abc:1M", {P::NotInterval, "abc:1M", E::Low, "abc"}},
        {&DesignOptionTexts::range, "1k:", {P::NotInterval, "1k:", E::High, ""}},
        {&DesignOptionTexts::range, "1M:1k", {P::Reversed, "1M:1k"}},
        {&DesignOptionTexts::range, "1k:2T", {P::OutsideRange, "1k:2T", E::High, "2T", 1e-3, 1e12}},
        {&DesignOptionTexts::range,
         "1.55k:1.57k",
         {.problem = P::HoldsNoValue, .text = "1.55k:1.57k", .other = "E96"}},
        {&DesignOptionTexts::series, "E97", {P::NotChoice, "E97"}},
        {&DesignOptionTexts::exclude, "910,x", {P::NotNumber, "x"}},
        {&DesignOptionTexts::tol2, "1", {P::NotPercent, "1"}},
        {&DesignOptionTexts::idivMin,
         "2m",
         {.problem = P::AboveOther, .text = "2m", .other = "--idiv-max", .otherText = "1m"}},
        {&DesignOptionTexts::sort,
         "current",
         {.problem = P::Needs, .text = "current", .other = "--target-current"}},
        {&DesignOptionTexts::top, "0", {.problem = P::NotWholeNumber, .text = "0", .low = 1}},
    };
    for (const auto& c : cases) {
        // The rows have no names, so the text is added to any failure message to show which one
        // broke.
        SCOPED_TRACE(c.text);
        DesignOptionTexts t = Valid();
        t.*c.field = c.text;
        // The row's 2m breaks no rule by itself. It needs a maximum to exceed, and 1m supplies
        // one, so the fault names --idiv-max as the other option.
        if (c.field == &DesignOptionTexts::idivMin) t.idivMax = "1m";
        try {
            ParseDesignOptions(t);
            ADD_FAILURE() << "accepted";
        } catch (const DesignOptionError& e) {
            // The reference belongs to the exception and may be used while this handler runs. Code
            // that wants to keep the fault has to copy it.
            const OptionFault& f = e.fault();
            // The sentence is printed as well, because a bare enumerator would say little about
            // which check fired.
            EXPECT_EQ(f.problem, c.fault.problem) << e.what();
            EXPECT_EQ(f.text, c.fault.text);
            // Says which end of a LO:HI pair was at fault. When the pair as a whole is wrong, as
            // in 3.4:3.5 missing 3.3, the rows leave it at its default.
            EXPECT_EQ(f.end, c.fault.end);
            EXPECT_EQ(f.endText, c.fault.endText);
            EXPECT_EQ(f.low, c.fault.low);
            EXPECT_EQ(f.high, c.fault.high);
            EXPECT_EQ(f.other, c.fault.other);
            EXPECT_EQ(f.otherText, c.fault.otherText);
            EXPECT_EQ(f.number, c.fault.number);
        }
    }

    // A bad line of a stock list names its file and line.
    std::istringstream in("10k\n10k 1\n");
    try {
        ParseStockList(in, "stock.txt");
        ADD_FAILURE();
    } catch (const DesignOptionError& e) {
        EXPECT_EQ(e.fault().problem, P::NotStockLine);
        EXPECT_EQ(e.fault().file, "stock.txt");
        // Lines count from 1. The first line, 10k, is fine; the second gives a tolerance without
        // its percent sign.
        EXPECT_EQ(e.fault().line, 2u);
        EXPECT_EQ(e.fault().text, "10k 1");
    }
}

// The tera prefix reaches the largest resistance a range may hold.
TEST(DesignOptions, tera_reaches_the_top_of_the_range) {
    DesignOptionTexts t = Valid();
    t.range = "100G:1T";
    // The range must also hold at least one value of the series. E3 has 100G, 220G and 470G in it,
    // so that check passes and the upper limit is what is tested.
    t.series = "E3";
    // 1T equals the 1000G named in the refusal of too large values, so the limit itself is
    // allowed.
    EXPECT_EQ(ParseDesignOptions(t).range->hi, 1e12);
}

// These faults need two options to show up: each text is acceptable alone and the refusal comes
// from comparing them. The message quotes both as they were typed, not as converted numbers.
TEST(DesignOptions, pair_limits_and_exclusions_that_leave_nothing_are_refused) {
    DesignOptionTexts t = Valid();
    t.ipin = "300n";
    t.ipinMax = "200n";
    EXPECT_EQ(ErrorOf(t), "--ipin-max: '200n' is below --ipin (300n)");
    // Starts again from valid texts. Otherwise the pin current fault above would still be present
    // and could be reported in place of the next one.
    t = Valid();
    // 1m is 1000u, ten times the maximum of 100u. The refusal is filed under the minimum, with the
    // maximum in brackets.
    t.idivMin = "1m";
    t.idivMax = "100u";
    EXPECT_EQ(ErrorOf(t), "--idiv-min: '1m' is above --idiv-max (100u)");
    t = Valid();
    t.rtotMin = "10k";
    t.rtotMax = "9.99k";
    EXPECT_EQ(ErrorOf(t), "--rtot-min: '10k' is above --rtot-max (9.99k)");
    t = Valid();
    // E96 has just 1k and 1.02k in this range, the next value being 1.05k. Excluding both leaves
    // nothing to build a divider from.
    t.range = "1k:1.02k";
    t.exclude = "1k,1.02k";
    EXPECT_EQ(ErrorOf(t), "--exclude: '1k,1.02k' leaves no value");
    t.exclude = "1k";
    // One remaining value is enough, as both resistors of a divider may have the same value.
    EXPECT_EQ(ErrorOf(t), "no error");
    // A percentage window must lie within the limits too.
    t = Valid();
    // This is a well formed percentage, so it gets past the reading of the number and is stopped
    // by its limits. A text such as x% fails earlier with a different problem.
    t.window = "-1%";
    EXPECT_EQ(ErrorOf(t), "--window: '-1%' must be at least 0% and below 100%");
}

// A request filled in by code has no texts to quote, so the messages have to write the numbers out
// themselves. The option names stay those of the command line.
TEST(DesignOptions, requests_built_in_code_get_the_same_checks_with_values_shown) {
    DesignRequest r;
    r.vout = 3.3;
    r.window = {3.168, 3.432};
    // The order is nominal, minimum, maximum. The minimum of 0.9 lies above the nominal 0.8, which
    // is the first fault to be found.
    r.vs = {0.8, 0.9, 0.812};
    r.series = {ESeries::E96};
    try {
        ValidateDesignRequest(r);
        ADD_FAILURE();
    } catch (const DesignOptionError& e) {
        EXPECT_STREQ(e.what(), "--vsense-min: '0.9' is above --vsense (0.8)");
    }
    // Repairs the first fault so that validation gets as far as the next one.
    r.vs.min = 0.788;
    // Tolerances are fractions in the request, so 1.5 is 150% and is shown that way in the
    // message.
    r.tol1 = 1.5;
    try {
        ValidateDesignRequest(r);
        ADD_FAILURE();
    } catch (const DesignOptionError& e) {
        EXPECT_STREQ(e.what(), "--tol1: '150%' must be at least 0% and below 100%");
    }
    // Clears the previous fault first, so the exception expected below comes from the empty series
    // and not from the tolerance.
    r.tol1.reset();
    // No stock is given either, so the request has no source of resistor values left.
    r.series.clear();
    EXPECT_THROW(ValidateDesignRequest(r), DesignOptionError);
}

TEST(DesignOptions, stock_list_reads_values_tolerances_comments_and_blank_lines) {
    std::istringstream in(
        "# resistors on the reel\n10k 1%\n\n  4k7\t0.1%  # spare\r\n2.2M\n10k 1%\n");
    const auto values = ParseStockList(in, "stock.txt");
    // Fatal on purpose, as the lines below index into the result. The count of 4 also shows that
    // the second 10k 1% is kept by the reader and not merged with the first.
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[0].ohms, 10e3);
    EXPECT_EQ(values[0].tolerance, 0.01);
    // Comments and blank lines count, so a later message points at the line an editor shows.
    EXPECT_EQ(values[0].line, 2u);
    EXPECT_EQ(values[1].ohms, 4700);
    EXPECT_EQ(values[1].tolerance, 0.001);
    EXPECT_EQ(values[1].line, 4u);
    // A missing tolerance is left unset here. Whether a common --tol fills the gap is decided
    // later, when the options are put together.
    EXPECT_FALSE(values[2].tolerance.has_value());
}

TEST(DesignOptions, a_bad_stock_line_names_the_file_the_line_and_its_text) {
    // The message quotes the part at fault: the whole line when its form is wrong, but just -10k
    // or 100% when one number is out of its limits. A control character is shown as a question
    // mark, so it does not reach the terminal. A list with comments alone is refused without a
    // line number, since no single line is to blame.
    const struct {
        const char* content;
        const char* message;
    } cases[] = {
        {"10k\n10k 1\n",
         "--values: 'stock.txt' line 2: '10k 1' is not a value with an optional "
         "tolerance, such as 10k or 10k 1%"},
        {"10k 1% 2%\n",
         "--values: 'stock.txt' line 1: '10k 1% 2%' is not a value with an optional "
         "tolerance, such as 10k or 10k 1%"},
        {"# none\n\n", "--values: 'stock.txt' lists no value"},
        {"-10k\n", "--values: 'stock.txt' line 1: '-10k' must lie within 1m to 1000G ohms"},
        {"1k 100%\n", "--values: 'stock.txt' line 1: '100%' must be at least 0% and below 100%"},
        {"1k\x01\n",
         "--values: 'stock.txt' line 1: '1k?' is not a value with an optional "
         "tolerance, such as 10k or 10k 1%"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.content);
        try {
            ParseStockList(in, "stock.txt");
            ADD_FAILURE() << c.content;
        } catch (const DesignOptionError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // One line of 5000 digits without a line end. The reader has to give up on overlong lines
    // instead of collecting input without limit, as a file or device with no line ends would
    // otherwise fill the memory.
    std::istringstream endless(std::string(5000, '1'));
    EXPECT_THROW(ParseStockList(endless, "zeros"), DesignOptionError);
}

// A buffer that fails part way, as a file buffer does on a read error: it throws.
class FailingBuffer : public std::streambuf {
protected:
    // The buffer has no characters stored, so the first read already calls this. The reading
    // functions of std::istream catch the exception and set badbit, which a loop that merely stops
    // on failure would mistake for the end of the list.
    int_type underflow() override { throw std::ios_base::failure("read error"); }
};

TEST(DesignOptions, a_stock_list_that_cannot_be_read_part_way_is_refused) {
    FailingBuffer buffer;
    std::istream in(&buffer);
    try {
        // The reader has to tell a broken stream from a finished one. Taking it as finished would
        // give a list cut short, or here the wrong message that it has no value.
        ParseStockList(in, "stock.txt");
        ADD_FAILURE() << "a failed read was taken";
    } catch (const DesignOptionError& e) {
        EXPECT_STREQ(e.what(), "--values: cannot read 'stock.txt'");
    }
    // The same through the file itself, where the system has one that fails to read.
    if (std::ifstream("/proc/self/mem")) {
        DesignOptionTexts t = Valid();
        // A stock list and a series exclude each other, and that refusal would hide the read
        // error.
        t.series.reset();
        t.values = "/proc/self/mem";
        // Opening by path adds the system's own reason after the file name. The stream version
        // above has no such reason to report.
        EXPECT_EQ(ErrorOf(t), "--values: cannot read '/proc/self/mem': Input/output error");
    }
}

TEST(DesignOptions, a_byte_order_mark_before_the_first_value_is_skipped) {
    // The literal is split after the mark because a hex escape takes all the hex digits that
    // follow: in one piece, the 10 of 10k would be swallowed into the last escape.
    std::istringstream in(
        "\xEF\xBB\xBF"
        "10k 1%\n4k7\n");
    const auto values = ParseStockList(in, "stock.txt");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].ohms, 10e3);
    // Only at the start of the list.
    std::istringstream later(
        "10k\n\xEF\xBB\xBF"
        "4k7\n");
    // On the second line the three bytes are part of the text in front of 4k7, which makes it
    // unreadable as a number.
    EXPECT_THROW(ParseStockList(later, "stock.txt"), DesignOptionError);
}

TEST(DesignOptions, stock_file_problems_stop_the_listing) {
    const std::string path = ::testing::TempDir() + "design_stock.txt";
    // Writes a stock list, points the options at it and returns the outcome. A null tol stands for
    // --tol not being given, which is different from an empty text.
    const auto run = [&](const std::string& content, const char* tol) {
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before the parser opens it. Opening also empties the file, so nothing is left
        // of the previous call's content.
        std::ofstream(path) << content;
        DesignOptionTexts t = Valid();
        t.series.reset();
        // The range is dropped too, so that it plays no part in which stock values are accepted.
        t.range.reset();
        t.values = path;
        t.tol = tol ? std::optional<std::string>(tol) : std::nullopt;
        return ErrorOf(t);
    };
    // The list need not be sorted, and --tol covers both values because neither has a tolerance of
    // its own.
    EXPECT_EQ(run("33k\n10k\n", "1%"), "no error");
    EXPECT_EQ(run("33k 1%\n10k\n", nullptr),
              "--values: '" + path +
                  "' line 2: 10000 has no tolerance: write one after the value "
                  "(10k 1%) or give --tol");
    EXPECT_EQ(run("10k 1%\n33k\n10k 5%\n", "1%"),
              "--values: '" + path +
                  "' line 3: 10000 repeats the value of line 1 with another "
                  "tolerance");
    // From here on the path names a file that does not exist, which the next check relies on.
    std::remove(path.c_str());
    DesignOptionTexts missing = Valid();
    missing.series.reset();
    missing.values = path;
    EXPECT_EQ(ErrorOf(missing), "--values: cannot read '" + path + "': No such file or directory");
    // On some systems a folder can be opened as a stream and fails just on reading, so it needs
    // its own check to get a clear message.
    missing.values = ::testing::TempDir();
    EXPECT_EQ(ErrorOf(missing),
              "--values: '" + ::testing::TempDir() + "' is a folder, not a stock list");
}

// Each format has one accepted word. A near miss such as json-lines is refused instead of being
// matched by its beginning.
TEST(DesignOptions, format_names_are_text_csv_json_and_jsonl) {
    EXPECT_EQ(ParseRowFormat("csv"), RowFormat::Csv);
    EXPECT_EQ(ParseRowFormat("JSON"), RowFormat::Json);
    EXPECT_EQ(ParseRowFormat("jsonl"), RowFormat::JsonLines);
    EXPECT_EQ(ParseRowFormat("text"), RowFormat::Text);
    EXPECT_THROW(ParseRowFormat("xml"), DesignOptionError);
    EXPECT_THROW(ParseRowFormat("json-lines"), DesignOptionError);
}

// One rule for every keyword option: its words in either letter case; another word is refused.
TEST(DesignOptions, every_keyword_option_reads_its_words_in_either_letter_case) {
    EXPECT_EQ(ParseTopology("FB"), Topology::Fb);
    EXPECT_EQ(ParseTopology("Adj"), Topology::Adj);
    EXPECT_EQ(ParseDistribution("--dist", "Normal"), Distribution::Normal);
    EXPECT_EQ(ParseDistribution("--dist", "UNIFORM"), Distribution::Uniform);
    EXPECT_EQ(ParseAcceptMethod("--accept", "RSS").method, AcceptMethod::Rss);
    // The keyword is followed by a colon and the smallest yield, kept as a percentage: 99.5 stays
    // 99.5 and does not become 0.995, unlike tolerances.
    EXPECT_EQ(ParseAcceptMethod("--accept", "Yield:99.5").minYieldPct, 99.5);
    EXPECT_EQ(ParseRowFormat("Csv"), RowFormat::Csv);

    DesignOptionTexts texts = Valid();
    // The two series are kept in the order they were written, which the comparison below depends
    // on.
    texts.series = "e96+E24";
    texts.sort = "Margin";
    const DesignRequest request = ParseDesignOptions(texts);
    EXPECT_EQ(request.series, (std::vector<ESeries>{ESeries::E96, ESeries::E24}));
    EXPECT_EQ(request.sort, SortOrder::Margin);

    // Yield is not among the words that the refusal of a bad --sort lists for the plain options.
    // It is read together with the statistics texts and ends up as the flag sortByYield beside the
    // acceptance settings.
    texts.sort = "YIELD";
    StatisticsOptionTexts statistics;
    statistics.accept = "yield:99";
    statistics.dist = "Normal";
    const StatisticsRequest withYields = ParseStatisticsOptions(texts, statistics);
    EXPECT_TRUE(withYields.acceptance.sortByYield);
    EXPECT_EQ(withYields.acceptance.monteCarlo.distribution, Distribution::Normal);

    // The lambda is called on the spot to change one field within the argument itself, which
    // leaves the texts used above untouched.
    EXPECT_EQ(ErrorOf([] {
                  DesignOptionTexts t = Valid();
                  t.topology = "feedback";
                  return t;
              }()),
              "--topology: 'feedback' is not fb or adj");
    EXPECT_THROW(ParseDistribution("--dist", "gauss"), DesignOptionError);
}

}  // namespace

namespace {

// ---- Legs of two and the board's values ----------------------------------------------------

using TextsChange = std::function<void(DesignOptionTexts&)>;

// Follows the options for legs of two, the board and the limit on new values from text to typed
// field, including what they are when left out.
TEST(DesignOptions, legs_their_forms_the_board_and_the_new_values_limit_become_the_request) {
    // Each row pairs a change to the texts with the checks on the resulting request. A limit of 0
    // must arrive as a set value, which differs from no limit at all. The sort words are given in
    // mixed case to pass through the same keyword rule as elsewhere.
    const struct {
        TextsChange change;
        // Returns nothing, as the ASSERT macros need: a failed one returns from the enclosing
        // function, here the row's lambda, and the loop goes on with the next row.
        std::function<void(const DesignRequest&)> check;
    } cases[] = {
        {[](DesignOptionTexts&) {},
         [](const DesignRequest& r) {
             EXPECT_EQ(r.legs, 1);
             EXPECT_EQ(r.legForms, LegForms::Both);
             EXPECT_TRUE(r.bom.empty());
             EXPECT_FALSE(r.maxNew.has_value());
             EXPECT_FALSE(ListsParts(r));
         }},
        {[](DesignOptionTexts& t) { t.legs = "2", t.legForms = "SERIES"; },
         [](const DesignRequest& r) {
             EXPECT_EQ(r.legs, 2);
             EXPECT_EQ(r.legForms, LegForms::Series);
         }},
        {[](DesignOptionTexts& t) {
             t.legs = "2", t.legForms = "all", t.maxNew = "0", t.sort = "New";
         },
         [](const DesignRequest& r) {
             EXPECT_EQ(r.legForms, LegForms::All);
             EXPECT_EQ(r.maxNew, 0);
             EXPECT_EQ(r.sort, SortOrder::New);
         }},
        {[](DesignOptionTexts& t) { t.maxNew = "4", t.sort = "PARTS"; },
         [](const DesignRequest& r) {
             EXPECT_EQ(r.maxNew, 4);
             EXPECT_EQ(r.sort, SortOrder::Parts);
         }},
        // The board's values as a list's text: the stock list's syntax, named by nobody's file.
        {[](DesignOptionTexts& t) { t.bomText = "# on the board\n10k\n\n4.7k 1%\n"; },
         [](const DesignRequest& r) {
             // Guards the indexing below. The list has four lines, of which the comment and the
             // blank one give no entry but still count, hence the line numbers 2 and 4.
             ASSERT_EQ(r.bom.size(), 2u);
             EXPECT_EQ(r.bom[0].ohms, 10e3);
             EXPECT_FALSE(r.bom[0].tolerance.has_value());
             EXPECT_EQ(r.bom[0].line, 2u);
             EXPECT_EQ(r.bom[1].ohms, 4700);
             EXPECT_EQ(r.bom[1].tolerance, 0.01);
             EXPECT_EQ(r.bom[1].line, 4u);
             EXPECT_EQ(r.bomName, "");
         }},
        // A list left empty is no board.
        {[](DesignOptionTexts& t) { t.bomText = ""; },
         [](const DesignRequest& r) { EXPECT_TRUE(r.bom.empty()); }},
        {[](DesignOptionTexts& t) { t.bomText = "  # none yet\n"; },
         [](const DesignRequest& r) { EXPECT_TRUE(r.bom.empty()); }},
    };
    // Runs by index because the rows hold functions and have no text to identify them. The index
    // goes into the trace instead.
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(n);
        DesignOptionTexts t = Valid();
        cases[n].change(t);
        // The request is a temporary that lives until the check returns, so the checks may refer
        // to it but must not keep a reference.
        cases[n].check(ParseDesignOptions(t));
    }
}

// The counterpart of the case above: what these options refuse, with sentence, option name and
// fault compared for each row.
TEST(DesignOptions, bad_legs_forms_limits_and_board_values_are_refused_naming_their_option) {
    using P = OptionProblem;
    // Whole numbers are judged by their text, so 2.0 is refused although it equals 2. Messages
    // quote the typed form, as with Parallel, but a repeated value is given as the number 10000.
    // Lists passed as text have no file name, so the sentences say 'board values' in its place. An
    // empty file name for the board is refused, although an empty list of board values is accepted
    // as no board.
    const struct {
        TextsChange change;
        const char* option;
        const char* message;
        // For --max-new the limits 0 and 4 travel with the fault, so a caller can word the allowed
        // range itself.
        OptionFault fault;
    } cases[] = {
        {[](DesignOptionTexts& t) { t.legs = "3"; },
         "--legs",
         "--legs: '3' is not 1 or 2: a leg is one resistor, or two in series or in parallel",
         {P::NotChoice, "3"}},
        {[](DesignOptionTexts& t) { t.legs = "2.0"; },
         "--legs",
         "--legs: '2.0' is not 1 or 2: a leg is one resistor, or two in series or in parallel",
         {P::NotChoice, "2.0"}},
        {[](DesignOptionTexts& t) { t.legs = ""; },
         "--legs",
         "--legs: empty: give a value, or leave --legs out",
         {P::Empty}},
        {[](DesignOptionTexts& t) { t.legForms = "trio"; },
         "--leg-forms",
         "--leg-forms: 'trio' is not series, parallel, both or all",
         {P::NotChoice, "trio"}},
        // The forms choose among legs of two: without them a form would be taken and ignored.
        {[](DesignOptionTexts& t) { t.legForms = "all"; },
         "--leg-forms",
         "--leg-forms: 'all' needs --legs 2, which builds legs of two",
         {.problem = P::Needs, .text = "all", .other = "--legs", .otherText = "2"}},
        {[](DesignOptionTexts& t) { t.legs = "1", t.legForms = "Parallel"; },
         "--leg-forms",
         "--leg-forms: 'Parallel' needs --legs 2, which builds legs of two",
         {.problem = P::Needs, .text = "Parallel", .other = "--legs", .otherText = "2"}},
        {[](DesignOptionTexts& t) { t.maxNew = "5"; },
         "--max-new",
         "--max-new: '5' is not a whole number from 0 to 4",
         {.problem = P::NotWholeNumber, .text = "5", .low = 0, .high = 4}},
        {[](DesignOptionTexts& t) { t.maxNew = "-1"; },
         "--max-new",
         "--max-new: '-1' is not a whole number from 0 to 4",
         {.problem = P::NotWholeNumber, .text = "-1", .low = 0, .high = 4}},
        {[](DesignOptionTexts& t) { t.maxNew = "1.5"; },
         "--max-new",
         "--max-new: '1.5' is not a whole number from 0 to 4",
         {.problem = P::NotWholeNumber, .text = "1.5", .low = 0, .high = 4}},
        {[](DesignOptionTexts& t) { t.maxNew = ""; },
         "--max-new",
         "--max-new: empty: give a value, or leave --max-new out",
         {P::Empty}},
        {[](DesignOptionTexts& t) { t.bom = ""; },
         "--bom",
         "--bom: empty: give a value, or leave --bom out",
         {P::Empty}},
        {[](DesignOptionTexts& t) { t.sort = "size"; },
         "--sort",
         "--sort: 'size' is not table, error, margin, current, new or parts",
         {P::NotChoice, "size"}},
        // The board's values as a text: the stock list's messages, naming --bom.
        {[](DesignOptionTexts& t) { t.bomText = "10k\n4k7 x\n"; },
         "--bom",
         "--bom: 'board values' line 2: '4k7 x' is not a value with an optional tolerance, "
         "such as 10k or 10k 1%",
         {P::NotStockLine, "4k7 x"}},
        {[](DesignOptionTexts& t) { t.bomText = "0"; },
         "--bom",
         "--bom: 'board values' line 1: '0' must lie within 1m to 1000G ohms",
         {.problem = P::OutsideRange, .text = "0", .low = 1e-3, .high = 1e12}},
        {[](DesignOptionTexts& t) { t.bomText = "10k 1%\n10k 5%\n"; },
         "--bom",
         "--bom: 'board values' line 2: 10000 repeats the value of line 1 with another "
         "tolerance",
         {P::RepeatsValue, "10000"}},
        {[](DesignOptionTexts& t) { t.bom = "board.txt", t.bomText = "10k"; },
         "--bom",
         "--bom: cannot be combined with the board values given as a list: give one or the "
         "other",
         {.problem = P::CannotCombine, .other = "board values"}},
        // One row per ratio groups pairs of single values: whatever names the parts is refused.
        {[](DesignOptionTexts& t) { t.distinctRatios = true, t.legs = "2"; },
         "--distinct-ratios",
         "--distinct-ratios: cannot be combined with --legs 2: rows that name their parts are "
         "not grouped by ratio",
         {.problem = P::CannotCombine, .other = "--legs", .otherText = "2"}},
        {[](DesignOptionTexts& t) { t.distinctRatios = true, t.bomText = "10k"; },
         "--distinct-ratios",
         "--distinct-ratios: cannot be combined with --bom: rows that name their parts are not "
         "grouped by ratio",
         {.problem = P::CannotCombine, .other = "--bom"}},
        {[](DesignOptionTexts& t) { t.distinctRatios = true, t.sort = "new"; },
         "--distinct-ratios",
         "--distinct-ratios: cannot be combined with --sort new: rows that name their parts "
         "are not grouped by ratio",
         {.problem = P::CannotCombine, .other = "--sort", .otherText = "new"}},
        {[](DesignOptionTexts& t) { t.distinctRatios = true, t.maxNew = "1"; },
         "--distinct-ratios",
         "--distinct-ratios: cannot be combined with --max-new: rows that name their parts are "
         "not grouped by ratio",
         {.problem = P::CannotCombine, .other = "--max-new"}},
    };
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        SCOPED_TRACE(c.message);
        DesignOptionTexts t = Valid();
        c.change(t);
        try {
            ParseDesignOptions(t);
            ADD_FAILURE() << "accepted";
        } catch (const DesignOptionError& e) {
            EXPECT_STREQ(e.what(), c.message);
            EXPECT_EQ(e.option(), c.option);
            EXPECT_EQ(e.fault().problem, c.fault.problem);
            EXPECT_EQ(e.fault().text, c.fault.text);
            // Rows without limits compare against the defaults, which shows that a refused word
            // does not bring stray numbers with it.
            EXPECT_EQ(e.fault().low, c.fault.low);
            EXPECT_EQ(e.fault().high, c.fault.high);
            EXPECT_EQ(e.fault().other, c.fault.other);
            EXPECT_EQ(e.fault().otherText, c.fault.otherText);
            EXPECT_EQ(e.fault().file, "");  // no file: the values came as a text
        }
    }
    // --sort parts alone ranks pairs of single values, two parts each: their rows name no
    // parts, and one row per ratio still groups them.
    DesignOptionTexts parts = Valid();
    parts.sort = "parts";
    // The same flag with --sort new is refused in the table above, so the sort order itself
    // decides, not the mere presence of --sort.
    parts.distinctRatios = true;
    EXPECT_EQ(ErrorOf(parts), "no error");
}

// The board's file goes through the stock list's reader: the same refusals, naming --bom.
TEST(DesignOptions, a_board_file_is_read_and_refused_as_a_stock_list_naming_bom) {
    const std::string path = ::testing::TempDir() + "design_board.txt";
    // Writes the board file, applies the extra change last and returns the outcome. As the change
    // comes after the board is set, it may override anything, and the file stays on disk for later
    // use within this test.
    const auto run = [&](
                         const std::string& content,
                         std::function<void(DesignOptionTexts&)> more = [](DesignOptionTexts&) {}) {
        std::ofstream(path) << content;
        DesignOptionTexts t = Valid();
        t.bom = path;
        more(t);
        return ErrorOf(t);
    };
    EXPECT_EQ(run("10k\n2.2k\n4.7k 1%\n"), "no error");
    DesignOptionTexts read = Valid();
    // Reads the file that the call above left behind, since run returns a message and not the
    // request.
    read.bom = path;
    const DesignRequest r = ParseDesignOptions(read);
    // The path is kept in the request, so that a later refusal can name the file. For a board
    // given as text this name is empty.
    EXPECT_EQ(r.bomName, path);
    ASSERT_EQ(r.bom.size(), 3u);
    EXPECT_EQ(r.bom[2].tolerance, 0.01);

    EXPECT_EQ(run("10k\n10k 1\n"), "--bom: '" + path +
                                       "' line 2: '10k 1' is not a value with an optional "
                                       "tolerance, such as 10k or 10k 1%");
    // A file that holds just comments is refused, whereas the same content given as text means no
    // board. Naming a file says that a board is expected.
    EXPECT_EQ(run("# nothing yet\n"), "--bom: '" + path + "' lists no value");
    EXPECT_EQ(run("1k 100%\n"),
              "--bom: '" + path + "' line 1: '100%' must be at least 0% and below 100%");
    // The limit is 1000 characters a line. The message does not quote the line, which would be as
    // long as the input.
    EXPECT_EQ(run(std::string(2000, '1')),
              "--bom: '" + path + "' line 1: longer than 1000 characters");

    // With a stock list, a board value the list lacks needs a tolerance of its own or --tol; one
    // the list holds keeps the list's.
    const std::string stock = ::testing::TempDir() + "design_board_stock.txt";
    std::ofstream(stock) << "10k 1%\n33k 1%\n";
    // Switches the texts from a series to the stock file. The common tolerance is cleared as well,
    // so each tolerance has to come from one of the two files.
    const auto fromStock = [&](DesignOptionTexts& t) {
        t.series.reset();
        t.range.reset();
        t.tol.reset();
        t.values = stock;
    };
    // 10k has no tolerance on the board but takes the 1% of the stock list. 4.7k is not in stock
    // and brings its own 5%.
    EXPECT_EQ(run("10k\n4.7k 5%\n", fromStock), "no error");
    EXPECT_EQ(run("10k\n4.7k\n", fromStock),
              "--bom: '" + path +
                  "' line 2: 4700 has no tolerance: write one after the value (10k 1%) or give "
                  "--tol");
    EXPECT_EQ(run("10k\n4.7k\n",
                  [&](DesignOptionTexts& t) {
                      // Has to come first, because it clears --tol. In the opposite order the 2%
                      // set on the next line would be lost.
                      fromStock(t);
                      t.tol = "2%";
                  }),
              "no error");
    std::remove(stock.c_str());

    // Makes the path name a missing file for the check that follows.
    std::remove(path.c_str());
    DesignOptionTexts missing = Valid();
    missing.bom = path;
    EXPECT_EQ(ErrorOf(missing), "--bom: cannot read '" + path + "': No such file or directory");
    missing.bom = ::testing::TempDir();
    EXPECT_EQ(ErrorOf(missing),
              "--bom: '" + ::testing::TempDir() + "' is a folder, not a stock list");
}

// The limits on legs and board values must also hold for requests that no parser has seen, so each
// row changes typed fields and goes directly to the validator.
TEST(DesignOptions, requests_with_legs_built_in_code_get_the_same_checks) {
    // Here the changes act on the request itself, and the expected sentences show values as the
    // validator formats them.
    const struct {
        std::function<void(DesignRequest&)> change;
        const char* message;
    } cases[] = {
        {[](DesignRequest& r) { r.legs = 3; },
         "--legs: '3' is not 1 or 2: a leg is one resistor, or two in series or in parallel"},
        {[](DesignRequest& r) { r.maxNew = 5; },
         "--max-new: '5' is not a whole number from 0 to 4"},
        {[](DesignRequest& r) {
             // The entry is ohms, tolerance and line. A line of 0 means the value did not come
             // from a list, so the message leaves out the line and speaks of the board values in
             // general.
             r.bom = {{0, std::nullopt, 0}};
         },
         "--bom: 'board values': 0 ohms must lie within 1m to 1000G ohms"},
        {[](DesignRequest& r) {
             // With a line and a name the message can point at the place in the file. The
             // tolerance of 1.5 is a fraction and is shown as 150%.
             r.bom = {{4700, 1.5, 2}};
             r.bomName = "board.txt";
         },
         "--bom: 'board.txt' line 2: a tolerance of 150% must be at least 0% and below 100%"},
        // Legs of two grow with the square of the values: a long list would exhaust the memory.
        {[](DesignRequest& r) {
             r.legs = 2;
             r.series.clear();
             r.range.reset();
             // Gives 3001 different values, from 1001 to 4001 ohms, which is one more than the
             // limit of 3000. Each has a tolerance, so that its absence cannot be the reason for
             // the refusal.
             for (int k = 1; k <= 3001; ++k) r.stock.push_back({1e3 + k, 0.01, 0});
         },
         "--legs: '2' would build legs of two from 3001 values, more than 3000: narrow --range "
         "or the stock list"},
        {[](DesignRequest& r) {
             r.distinctRatios = true;
             // A limit of 0 still counts as a limit. A check that tested the number instead of its
             // presence would let this combination through.
             r.maxNew = 0;
         },
         "--distinct-ratios: cannot be combined with --max-new: rows that name their parts are "
         "not grouped by ratio"},
    };
    for (const auto& c : cases) {
        // Each row gets a new valid request, so the change of one row does not carry over to the
        // next.
        DesignRequest r = rezmora::testsupport::Regulator3V3();
        c.change(r);
        try {
            // Validation is expected to throw here, before any search for dividers could start
            // from the request.
            ValidateDesignRequest(r);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const DesignOptionError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

}  // namespace
