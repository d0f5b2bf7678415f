/*
 * Tests the reading of resistor values typed as text and the writing of numbers with four
 * decimals. Refusals matter as much as results here: the error must quote the text up to the
 * character at which it stopped being a number. The limits of a double and very long inputs are
 * covered as well.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <string>

#include "core/FrameworkError.h"
#include "core/ValueText.h"

using namespace rezmora;

namespace {

TEST(ParseOhms, reads_numbers_with_an_optional_trailing_k) {
    // Every K multiplies by 1000, so 1KK is 1e6. Missing digits count as zero, which makes an
    // empty text, a lone point and a lone K read as 0. Spaces may follow the number, even before
    // the K.
    const std::pair<const char*, double> cases[] = {
        {"10", 10}, {"10K", 10000}, {"0.5K", 500}, {"K", 0},  {"", 0},
        {"1.", 1},  {".", 0},       {".5K", 500},  {".K", 0}, {"4.7K", 4700},
        {"22", 22}, {"1KK", 1e6},   {"007", 7},    {"5 ", 5}, {"5  K", 5000}};
    for (const auto& [text, value] : cases) EXPECT_EQ(ParseOhms(text), value) << text;
}

std::string Refused(const std::string& text) {
    return "'" + text + "' is not a valid floating point value";
}

TEST(ParseOhms, the_error_quotes_the_first_prefix_that_is_no_number_with_its_whole_last_character) {
    // In 4K7K the prefix 4K still reads, 4K7 does not, so the rest is never quoted. A character of
    // several UTF-8 bytes is quoted whole, not cut after its first byte. The last literal is split
    // in two because \xC3 followed directly by 5 would be taken as one longer hex escape.
    const std::pair<const char*, const char*> cases[] = {
        {"4K7", "4K7"},
        {"4K7K", "4K7"},
        {"K.", "K."},
        {" 5", " "},
        {"-5", "-"},
        {"+5", "+"},
        {"1e5", "1e"},
        {"1.2.3", "1.2."},
        {"5 6", "5 6"},
        {"5x9", "5x"},
        {"é", "é"},
        {"1é2", "1é"},
        {"1K€", "1K€"},
        {"𝟙0", "𝟙"},
        // A lead byte without its continuation is quoted as it stands.
        {"1\xC3"
         "5",
         "1\xC3"},
    };
    for (const auto& [text, quoted] : cases) {
        try {
            ParseOhms(text);
            ADD_FAILURE() << "read " << text;
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.what(), Refused(quoted)) << text;
        }
    }
}

// The integer digits of a whole number held in extended precision.
std::string Digits(long double whole) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0Lf", whole);
    return buffer;
}

TEST(ParseOhms, a_number_too_large_for_a_double_fails_at_the_first_prefix_beyond_the_largest) {
    // The limit, 2^1024 - 2^970, needs 54 significant bits, one more than a double holds, hence
    // the extended precision.
    const std::string largest = Digits(DBL_MAX);
    // Halfway between the largest double and the next power of two: a tie that rounds up.
    std::string limit = Digits(0x1p1024L - 0x1p970L);
    ASSERT_EQ(largest.size(), 309u);
    ASSERT_EQ(limit.back(), '2');
    EXPECT_EQ(ParseOhms(largest), DBL_MAX);
    EXPECT_EQ(ParseOhms("000" + largest + ".99 "), DBL_MAX);
    // The digits alone fit; only the factor 1000 overflows, and that is reported by a different
    // exception.
    EXPECT_THROW(ParseOhms(largest + "K"), OverflowError);

    // 1 with 308 zeros still fits a double and 309 zeros do not, so the quote ends there. For a
    // leading 2 it already ends after 308 zeros, as 2e308 is above the largest double, about
    // 1.8e308.
    const std::pair<std::string, std::string> refused[] = {
        {limit + "5", limit},
        {"2" + std::string(310, '0'), "2" + std::string(308, '0')},
        {"1" + std::string(310, '0'), "1" + std::string(309, '0')},
        {"00" + std::string(310, '9') + "K", "00" + std::string(309, '9')},
    };
    for (const auto& [text, quoted] : refused) {
        try {
            ParseOhms(text);
            ADD_FAILURE() << "read " << text.size() << " characters";
        } catch (const ConversionError& e) {
            EXPECT_EQ(e.what(), Refused(quoted)) << text.size() << " characters";
        }
    }
    // Just below the tie, no fraction lifts it across.
    limit.back() = '1';
    EXPECT_EQ(ParseOhms(limit + ".9999"), DBL_MAX);
}

TEST(ParseOhms, a_pasted_mebibyte_reads_as_its_short_form) {
    // Trying every prefix of such a text from its start would read about 2^39 characters, so the
    // parser has to find the failing prefix in far fewer steps.
    const std::size_t size = std::size_t{1} << 20;
    EXPECT_EQ(ParseOhms("4." + std::string(size, '0') + "7K"), 4000);
    EXPECT_EQ(ParseOhms(std::string(size, '0') + "47"), 47);
    EXPECT_EQ(ParseOhms("5" + std::string(size, ' ') + "KK"), 5e6);
    const std::string refused = std::string(size, '0') + "x";
    try {
        ParseOhms(refused);
        ADD_FAILURE() << "read the text";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.what(), Refused(refused));
    }
}

TEST(FormatFixed4, rounds_half_up_to_four_fraction_digits) {
    // 2.99996 scales to 29999.6, rounds to 30000 and carries into 3.0000. 214748.3647 scales to
    // 2^31 - 1, the largest 32-bit signed value. A negative number that rounds to zero loses its
    // sign.
    const std::pair<double, const char*> cases[] = {
        {3.3, "3.3000"},
        {1.23456, "1.2346"},
        {0.5, "0.5000"},
        {12, "12.0000"},
        {2.99996, "3.0000"},
        {0.99995, "1.0000"},
        // Stored just below the tie: the product with 10000 keeps that only in extended precision.
        {2.50005, "2.5000"},
        {0, "0.0000"},
        {9.99997, "10.0000"},
        {1.00004, "1.0000"},
        {1001, "1001.0000"},
        {214748.3647, "214748.3647"},
        // Beyond a 32-bit scaled value the text stays exact instead of wrapping.
        {1000001, "1000001.0000"},
        {1e15, "1000000000000000.0000"},
        {-1.5, "-1.5000"},
        {-0.00001, "0.0000"}};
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
