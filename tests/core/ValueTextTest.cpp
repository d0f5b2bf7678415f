#include <gtest/gtest.h>

#include <string>

#include "core/FrameworkError.h"
#include "core/ValueText.h"

using namespace rezmora;

namespace {

TEST(ParseOhms, reads_numbers_with_an_optional_trailing_k) {
    const std::pair<const char*, double> cases[] = {
        {"10", 10},  {"10K", 10000}, {"0.5K", 500}, {"K", 0},   {"", 0},
        {"1.", 1},   {".", 0},       {".5K", 500},  {".K", 0},  {"4.7K", 4700},
        {"22", 22},  {"1KK", 1e6}};
    for (const auto& [text, value] : cases) EXPECT_EQ(ParseOhms(text), value) << text;
}

TEST(ParseOhms, a_k_inside_the_text_fails_on_the_next_prefix) {
    try {
        ParseOhms("4K7");
        FAIL();
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'4K7' is not a valid floating point value");
    }
    // Each prefix is converted on its own, so an exponent fails at its bare 'e'.
    EXPECT_THROW(ParseOhms("1e5"), ConversionError);
    EXPECT_THROW(ParseOhms(std::string(300, '9') + "KKK"), OverflowError);
}

TEST(FormatFixed4, rounds_half_up_to_four_fraction_digits) {
    const std::pair<double, const char*> cases[] = {
        {3.3, "3.3000"},       {1.23456, "1.2346"}, {0.5, "0.5000"},   {12, "12.0000"},
        {2.99996, "3.0000"},   {0.99995, "1.0000"}, {0, "0.0000"},     {9.99997, "10.0000"},
        {1.00004, "1.0000"},   {1001, "1001.0000"}, {214748.3647, "214748.3647"},
        // Beyond a 32-bit scaled value the text stays exact instead of wrapping.
        {1000001, "1000001.0000"}, {1e15, "1000000000000000.0000"},
        {-1.5, "-1.5000"},     {-0.00001, "0.0000"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(FormatFixed4(value), text) << text;
    EXPECT_EQ(FormatFixed4(1e300).size(), 301u + 5u);
}

TEST(TextPredicates, point_and_k_suffix) {
    EXPECT_FALSE(HasPoint("12"));
    EXPECT_TRUE(HasPoint("1.2"));
    EXPECT_FALSE(HasPoint(""));
    EXPECT_TRUE(KSuffixState("47K").hasK);
    EXPECT_EQ(KSuffixState("47K").length, 3u);
    EXPECT_FALSE(KSuffixState("47").hasK);
    EXPECT_EQ(KSuffixState("47").length, 0u);
    EXPECT_FALSE(KSuffixState("47k").hasK);
    EXPECT_EQ(KSuffixState("4K.").length, 3u);
}

}  // namespace
