/*
 * Turns the option texts of a divider design into one typed DesignRequest, or throws at the first
 * text that does not fit. ParseDesignOptions drives it: empty texts are refused, WithRegulator
 * fills gaps from the regulator library, each field is converted in turn, and
 * ValidateDesignRequest sees the finished request last. Stock lists from a file, a stream or plain
 * text share one path, ReadStockList, which takes lines from ReadLine, splits them with StockWords
 * and converts them with ReadStockValue. A StockSource travels along that path so that a fault
 * names the option and the list it came from. The order of the conversions decides which of
 * several bad texts is reported.
 */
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
#include "design/TextFormat.h"

namespace rezmora::design {

namespace {

using namespace optiontext;

// Both limits are inclusive: a list of exactly 100,000 values and a line of exactly 1000
// characters are accepted, one more of either is refused.
constexpr std::size_t MaxStockValues = 100'000;
constexpr std::size_t MaxStockLine = 1000;

// Cuts the text at each '+'. Without one, find gives npos and substr takes the whole rest as the
// last name. The result holds at least one series, since the loop returns only after a name was
// recognised.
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
        // A series named twice counts once, in the place of its first mention: "E96+E24+E96" gives
        // {E96, E24}.
        if (std::find(series.begin(), series.end(), *found) == series.end())
            series.push_back(*found);
        if (plus == std::string_view::npos) return series;
        rest.remove_prefix(plus + 1);
    }
}

// Walks the commas as ParseSeries walks the plus signs, so "910,1.1k" gives {910, 1100}. Repeated
// values are kept, and a fault quotes just the bad item rather than the whole list.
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
    // from_chars stops at the first character it cannot use and still reports success, so end must
    // be compared with the end of the text: "10x" would otherwise pass as 10. It takes no leading
    // space or plus sign, and a number too large for size_t comes back as an error.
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
    // The line and tooLong start afresh on each call, but failed is only ever set here, so the
    // caller must start it as false.
    line.clear();
    tooLong = false;
    // Characters come straight from the buffer, past the stream's own functions, so the stream's
    // flags do not record an end or an exception met here. That is why failure is reported through
    // its own flag.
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
        // A last line without a newline still counts, while a newline at the very end adds no
        // empty line: "a\nb" and "a\nb\n" both give two lines.
        if (c == std::char_traits<char>::eof()) return !line.empty();
        if (c == '\n') return true;
        // Tested after the newline and before the append, so a line of exactly MaxStockLine
        // characters passes. The rest of a longer line stays unread in the buffer, so reading on
        // after tooLong would take that rest for a new line.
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
    // The source is held by reference and the text as a view, so a StockLine is valid only while
    // both the source and the line buffer stay unchanged.
    const StockSource& source;
    std::size_t number;
    std::string_view text;

    std::string Place() const {
        return QuotedInput(source.shown) + " line " + std::to_string(number) + ": ";
    }
    // Copies the value and the file name into strings, because the fault travels in an exception
    // that outlives the line buffer.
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
        // A carriage return counts as blank because ReadLine cuts at '\n' alone, so a list with
        // CRLF line ends leaves one on each line.
        if (content[p] == ' ' || content[p] == '\t' || content[p] == '\r') {
            ++p;
            continue;
        }
        const std::size_t end = content.find_first_of(" \t\r", p);
        // For the last word end is npos, and substr limits the oversized count to what is left.
        // "10k 1% # spare" gives {"10k", "1%"}.
        words.push_back(content.substr(p, end - p));
        p = end == std::string_view::npos ? content.size() : end;
    }
    return words;
}

// A value with its optional tolerance, each within its bounds.
StockValue ReadStockValue(const StockLine& line, const std::vector<std::string_view>& words) {
    // Needs at least one word; ReadStockList skips lines without any before it calls this.
    const std::optional<double> ohms = ParseSiNumber(words[0]);
    std::optional<double> tolerance;
    if (words.size() == 2) tolerance = ParsePercent(words[1]);
    if (!ohms || words.size() > 2 || (words.size() == 2 && !tolerance)) {
        Fail(line.source.option,
             line.Place() + QuotedInput(line.text) +
                 " is not a value with an optional tolerance, such as 10k or 10k 1%",
             line.Fault(OptionProblem::NotStockLine, line.text));
    }
    // Written as a negated "within" so that a NaN, for which both comparisons are false, is
    // refused as well.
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
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the one an editor shows.
        ++number;
        // Editors on some systems start a UTF-8 file with a byte-order mark.
        if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        // Built after the byte-order mark is erased, since it views the line and the erase would
        // shift the characters under it.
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
        // Checked once the line has proved good, so a faulty line past the limit is reported for
        // its own fault rather than for the count.
        if (values.size() == MaxStockValues) {
            Fail(source.option,
                 QuotedInput(source.shown) + " holds more than " + std::to_string(MaxStockValues) +
                     " values",
                 {.problem = OptionProblem::TooMany, .number = MaxStockValues, .file = file});
        }
        values.push_back(value);
    }
    // ReadLine returns false both at the end and on a failure, so the two are told apart here.
    // This comes before the check for an empty list; otherwise an unreadable file would be
    // reported as listing no value. A stream without a buffer has its bad bit set and ends here
    // too.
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
    // Each case but None ends in Fail, which throws, so no case falls through into the next and
    // the code below runs only with a text that was read.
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
            // The system's words tell a missing file from a symbolic link that loops.
            Fail(option, "cannot read " + QuotedInput(path) + ": " + read.detail,
                 {.problem = OptionProblem::CannotRead, .file = path});
    }
    std::istringstream text(read.text);
    return ReadStockList(text, {option, path, path}, false);
}

}  // namespace

// The entry for a caller that already holds a stream: ReadStockFile's checks on the path and the
// size do not apply, and faults name --values whatever the stream holds.
std::vector<StockValue> ParseStockList(std::istream& in, std::string_view fileName) {
    return ReadStockList(in, {"--values", fileName, fileName}, false);
}

namespace {

// Where the values come from (a stock list or the series) and which of them are taken.
void ParseValues(const DesignOptionTexts& texts, DesignRequest& r) {
    // Checked before either source is read, so the request ends up with a stock list or with
    // series, not both. With neither option the series is E24.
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
    // Applies to a stock list as well as to series. Left out, r.range stays empty, which
    // DesignRequest treats differently for the two sources.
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

// The words in the message repeat the table by hand, so a new order has to be added to both.
// "yield" is not among them and is refused here.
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

// Compares the exact text, so "01" or "+2" is refused. The missing return at the end relies on
// FailLegs not returning.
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

// Unlike --top, 0 is accepted and keeps the rows that add nothing to the board. The type is signed
// so that "-1" is read as a number and then refused by the range check, which includes
// MaxNewValues itself.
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
        // A text without values leaves r.bom empty, and ListsParts then sees no board. bomName
        // stays empty as well, since no file is involved, and the empty file name in the source
        // keeps one out of the faults.
        std::istringstream in(*texts.bomText);
        r.bom = ReadStockList(in, {"--bom", BoardValues, ""}, true);
    }
}

}  // namespace

// Works on its own copy of the texts and fills only what was not given, so a typed option wins
// over the library. The values go in as text and pass through the same parsing as typed ones.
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
    // Points into the local library, so what is taken from the part must be copied into texts
    // before this function returns.
    const Regulator* part = FindRegulator(library, *texts.regulator);
    if (!part) {
        std::string problem = QuotedInput(*texts.regulator) + " is no regulator of the library";
        const std::vector<std::string> near = CloseRegulatorNames(library, *texts.regulator);
        // Joins the names as a sentence would: three names give "; did you mean A, B or C?", one
        // gives "; did you mean A?", and none adds nothing.
        for (std::size_t k = 0; k < near.size(); ++k) {
            problem += k == 0 ? "; did you mean " : (k + 1 == near.size() ? " or " : ", ");
            problem += near[k];
        }
        problem += near.empty() ? "" : "?";
        problem += " (rezmora-calc regulators lists them)";
        Fail("--regulator", problem, {OptionProblem::NotChoice, *texts.regulator});
    }
    // The three are filled together or not at all, so the library's limits are not mixed with a
    // typed typical value. With just --vsense 0.8 given, both limits later become 0.8; with just
    // --vsense-min given, the typical value stays absent and ParseDesignOptions refuses it as
    // missing.
    if (!texts.vsense && !texts.vsenseMin && !texts.vsenseMax) {
        texts.vsense = ToChars(part->vref.typ);
        texts.vsenseMin = ToChars(part->vref.min);
        texts.vsenseMax = ToChars(part->vref.max);
    }
    // Grouped like the reference voltage, with one difference: when just a limit is typed, the
    // typical current is not refused as missing but becomes 0.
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
    // Comes before the checks for missing options, because a regulator can supply --vsense.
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
    // Needs r.vout already converted, since a percentage is taken of it: 4% of 3.3 V is 0.132 V,
    // which gives 3.168 to 3.432.
    r.window = WindowFromText(*texts.window, r.vout);

    if (!texts.vsense) Fail("--vsense", MissingVsense, {OptionProblem::Missing});
    r.vs.typ = Number("--vsense", *texts.vsense);
    // A limit that was not given equals the typical value, so the spread has no width on that
    // side.
    r.vs.min = texts.vsenseMin ? Number("--vsense-min", *texts.vsenseMin) : r.vs.typ;
    r.vs.max = texts.vsenseMax ? Number("--vsense-max", *texts.vsenseMax) : r.vs.typ;
    r.ipin.typ = texts.ipin ? Number("--ipin", *texts.ipin) : 0;
    r.ipin.min = texts.ipinMin ? Number("--ipin-min", *texts.ipinMin) : r.ipin.typ;
    r.ipin.max = texts.ipinMax ? Number("--ipin-max", *texts.ipinMax) : r.ipin.typ;
    if (texts.topology) r.topology = ParseTopology(*texts.topology);
    r.regulator = texts.regulator.value_or("");

    ParseValues(texts, r);

    // --tol is converted even when --tol1 and --tol2 both override it, so a bad one is still
    // refused. With --tol 1% --tol2 0.5%, tol1 is 0.01 and tol2 is 0.005. With none of the three
    // both stay empty, and the series' own tolerances apply.
    const std::optional<double> both =
        texts.tol ? std::optional<double>(Percent("--tol", *texts.tol)) : std::nullopt;
    r.tol1 = texts.tol1 ? std::optional<double>(Percent("--tol1", *texts.tol1)) : both;
    r.tol2 = texts.tol2 ? std::optional<double>(Percent("--tol2", *texts.tol2)) : both;

    // An absent text stays an empty optional, which leaves that filter off, rather than becoming a
    // bound of 0.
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

    // Stays last because it takes the whole request along with the texts; a field set after it
    // would go unchecked.
    ValidateDesignRequest(r, texts);
    return r;
}

// Also reads the text that WithRegulator gets from TopologyName, so the names that function gives
// must be among those accepted here.
Topology ParseTopology(std::string_view text) {
    if (SameText(text, "fb")) return Topology::Fb;
    if (SameText(text, "adj")) return Topology::Adj;
    Fail("--topology", QuotedInput(text) + " is not fb or adj",
         {OptionProblem::NotChoice, std::string(text)});
}

// ParseDesignOptions does not call this, as the request has no format field; a caller that offers
// --format converts it separately.
RowFormat ParseRowFormat(std::string_view text) {
    if (SameText(text, "text")) return RowFormat::Text;
    if (SameText(text, "csv")) return RowFormat::Csv;
    if (SameText(text, "json")) return RowFormat::Json;
    if (SameText(text, "jsonl")) return RowFormat::JsonLines;
    Fail("--format", QuotedInput(text) + " is not text, csv, json or jsonl",
         {OptionProblem::NotChoice, std::string(text)});
}

}  // namespace rezmora::design
