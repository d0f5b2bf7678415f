#pragma once
// How the engine writes numbers and user text into its messages and files, and how it compares
// the words it reads.

#include <charconv>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

namespace rezmora::design {

// The shortest text that reads back as the same double ("0.8", "1e+06").
std::string ToChars(double value);
// The double in a format, with a precision unless it is negative (then the shortest).
std::string ToChars(double value, std::chars_format format, int precision = -1);
// The same appended to a text, without a string of its own: a listing writes a dozen numbers a
// row.
void AppendChars(std::string& out, double value, std::chars_format format, int precision = -1);

// How an engineering text is written: the designer's windows and report put a blank before the
// prefix, the micro sign and an exponent past the prefixes; listings write 80u and 1000T.
struct EngineeringStyle {
    std::string_view beforePrefix;
    std::string_view micro = "u";
    // Past femto and tera: 1e15 rather than 1000T.
    bool exponentBeyondPrefixes = false;
};
// Engineering notation with the given significant digits and an SI prefix: 80u, 275u, 43k.
// The digits come from one correctly rounded conversion of the value itself (a tie rounds to
// even), and only the point moves, so 9999.5 ohms at four digits is 10k, never 9.999k. Zero and
// values that are not finite are written as they are ("0", "inf").
std::string EngineeringText(double value, int significant, const EngineeringStyle& style = {});

// How a fraction reads in percent. Each writer keeps the digits its readers have always seen.
enum class PercentDigits {
    // The shortest text of fraction x 100: 0.01 -> "1", 0.07 -> "7.000000000000001".
    Shortest,
    // The fraction's own shortest digits with the point moved: 0.07 -> "7", 1e-7 -> "0.00001".
    MovedPoint,
    // Six significant digits of fraction x 100: 0.0123456789 -> "1.23457".
    Significant6,
    // Fraction x 100 to four decimals, without trailing zeros: 0.0125 -> "1.25".
    AtMost4Decimals,
};
// The fraction in percent, `unit` after the digits ("%", " %" or nothing).
std::string PercentText(double fraction, PercentDigits digits, std::string_view unit = "%");

// Text from the user as a message quotes it: in single quotes, cut short after 60 characters,
// and with control characters that could garble a terminal replaced by '?'.
std::string QuotedInput(std::string_view text);

// The letters one word needs changed, added or dropped to become another: how a mistyped
// command or part name finds the names it may have meant.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The same letters, upper or lower case alike (ASCII): how option words such as "fb" are read.
bool SameText(std::string_view a, std::string_view b);

// ---- Exact numbers and texts for CSV and JSON ------------------------------------------------
// Each number reads back as the very double written, so that a script compares what the
// engine compared.

// The shortest form (0.8, 1e-07).
void AppendShortest(std::string& out, double value);
// Resistances are decimal values: written out without an exponent (4700, 10.2).
void AppendOhms(std::string& out, double value);
// Voltages carry all 17 significant digits, whatever their shortest form would be.
void AppendVolts(std::string& out, double value);
// A number as one of the above writes it, or null where JSON has no number for it (infinity,
// NaN): a reader gets null rather than a broken document.
void AppendJsonNumber(std::string& out, double value,
                      void (*append)(std::string& out, double value) = AppendShortest);
// count items as a JSON array, each on a line of its own after `indent` and two more blanks and
// the closing bracket after `indent`; [] when there are none. item(k) gives the text of item k.
template <typename Item>
void WriteJsonArray(std::ostream& out, std::size_t count, std::string_view indent, Item item) {
    if (count == 0) {
        out << "[]";
        return;
    }
    out << "[\n";
    for (std::size_t k = 0; k < count; ++k) {
        out << indent << "  " << item(k) << (k + 1 < count ? ",\n" : "\n");
    }
    out << indent << ']';
}

// A CSV cell (RFC 4180): as it is unless it holds a comma, a quote or a line break, else in
// quotes with each quote doubled.
std::string CsvField(std::string_view text);

// A JSON string in quotes: quotes, backslashes and control characters escaped, and bytes that
// are not UTF-8 (a file name may hold any) replaced by U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace rezmora::design
