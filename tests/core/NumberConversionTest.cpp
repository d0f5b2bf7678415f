/*
 * Pins down the two conversions between text and double. StrToFloat takes a limited set of decimal
 * forms and throws ConversionError, quoting the text, for the rest. FloatToStr writes at most 15
 * significant digits and changes between plain and exponent form by the size of the rounded value.
 * Both are driven by tables of cases, so a new form needs only a new row.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "core/FrameworkError.h"
#include "core/NumberConversion.h"

using namespace rezmora;

namespace {

struct TextValue {
    const char* text;
    double value;
};

class StrToFloatAccepts : public ::testing::TestWithParam<TextValue> {};

TEST_P(StrToFloatAccepts, converts_the_forms_the_fields_can_hold) {
    EXPECT_EQ(StrToFloat(GetParam().text), GetParam().value) << GetParam().text;
}

// The edges are deliberate entries: a lone point reads as 0, spaces around the number are skipped,
// a value too small for a double becomes 0, and the largest double is still accepted.
INSTANTIATE_TEST_SUITE_P(Forms, StrToFloatAccepts,
                         ::testing::Values(TextValue{"1", 1}, TextValue{"0.8", 0.8},
                                           TextValue{"1.", 1}, TextValue{".5", 0.5},
                                           TextValue{".", 0}, TextValue{"007.50", 7.5},
                                           TextValue{"  -2.5e3 ", -2500}, TextValue{"+4", 4},
                                           TextValue{"1E-2", 0.01}, TextValue{"3.3", 3.3},
                                           TextValue{"1e-400", 0},
                                           TextValue{"1.7976931348623157e308", DBL_MAX}));

class StrToFloatRejects : public ::testing::TestWithParam<const char*> {};

TEST_P(StrToFloatRejects, names_the_text_in_the_conversion_error) {
    const std::string text = GetParam();
    try {
        StrToFloat(text);
        FAIL() << "converted '" << text << "'";
    } catch (const ConversionError& e) {
        // The text must appear in the message untouched, spaces included.
        EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid floating point value");
    }
}

// Too large is an error, although too small is not. A tab is refused where a space is accepted, a
// comma is no decimal point, and a K suffix is not understood at this level.
INSTANTIATE_TEST_SUITE_P(Forms, StrToFloatRejects,
                         ::testing::Values("", " ", "abc", "4K", "4K7", "1,5", "1..2", "1e", "1e+",
                                           "-", "0x10", "inf", "nan", "1 2", "1e400", "-1e309",
                                           "\t1"));

TEST(FloatToStr, writes_table_values_in_general_format_without_trailing_zeros) {
    // Rounding to 15 digits hides binary residue: 0.1 + 0.2 is stored as 0.30000000000000004 and
    // must read 0.3.
    const std::pair<double, const char*> cases[] = {{1, "1"},
                                                    {1.02, "1.02"},
                                                    {97.6, "97.6"},
                                                    {2, "2"},
                                                    {10, "10"},
                                                    {0.5, "0.5"},
                                                    {-3.25, "-3.25"},
                                                    {0.0001, "0.0001"},
                                                    {0.1 + 0.2, "0.3"},
                                                    {1.0 / 3, "0.333333333333333"},
                                                    {0, "0"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(FloatToStr(value), text) << text;
}

// The form is chosen after rounding to 15 digits: a value that rounds up to 1E15 has 16
// integer digits, and one that rounds up to 1E-5 is no longer below it.
TEST(FloatToStr, switches_to_exponent_form_at_16_integer_digits_and_below_1e_minus_5) {
    // 999999999999999.875 has 15 integer digits, but rounding carries it to 1E15. In the same way
    // 9.999999999999999e-6 has 16 nines and rounds to 0.00001, while 9.99999e-6 keeps its digits
    // and its exponent. Exponents carry no plus sign or padding.
    const std::pair<double, const char*> cases[] = {
        {123456789012345, "123456789012345"},
        {999999999999999, "999999999999999"},
        {999999999999999.875, "1E15"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {0.00001, "0.00001"},
        {9.999999999999999e-6, "0.00001"},
        {9.99999e-6, "9.99999E-6"},
        {0.0000015, "1.5E-6"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(FloatToStr(value), text) << text;
}

}  // namespace
