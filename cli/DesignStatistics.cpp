/*
 * Carries out design runs that involve acceptance methods, temperature drift or a tolerance class
 * search, and supplies the wording and report helpers that the plain design run uses too.
 * RunStatisticsDesign is the way through: the option texts become a request, RunWithProgress lets
 * the engine work while a ProgressLine reports, WriteListing prints rows or closest misses, and
 * WithReport adds the report when asked. The progress line must be wiped before a listing starts,
 * as both may share a terminal. The report writer is state shared by the whole process and has to
 * be set before a run that wants a report.
 */
#include "cli/DesignStatistics.h"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "cli/CalcCommand.h"
#include "cli/TextOption.h"
#include "design/DesignDocument.h"
#include "design/TextFormat.h"

namespace rezmora::cli {

using namespace rezmora::design;

namespace {

// Ten significant digits: enough to tell the bounds apart, short enough to read.
std::string Volts(double value) { return ToChars(value, std::chars_format::general, 10); }

// Takes a fraction: 0.01 reads 1%. The qualified call is needed because this function hides the
// engine's function of the same name.
std::string PercentText(double fraction) {
    return design::PercentText(fraction, PercentDigits::Significant6);
}

// Leaves out maxNew on purpose: the callers word that limit separately through AtMostNew.
bool Limited(const DesignRequest& r) {
    return r.idivMin || r.idivMax || r.rtotMin || r.rtotMax || r.biasRatio;
}

// Starts with a verb so that it can follow "No pair" or "and". One gives "1 value"; zero takes the
// plural, "0 values".
std::string AtMostNew(int count) {
    return "adds at most " + std::to_string(count) + (count == 1 ? " value" : " values") +
           " to the board";
}

// What the listing fails to do when nothing is accepted, for the note.
std::string Requirement(const StatisticsRequest& r) {
    const OutputWindow& w = r.design.window;
    const std::string window = Volts(w.lo) + " to " + Volts(w.hi) + " V";
    switch (r.acceptance.method) {
        case AcceptMethod::Worst: return "keeps the worst case inside " + window;
        case AcceptMethod::Rss: return "keeps its RSS band inside " + window;
        case AcceptMethod::Yield: {
            // Without a precision to_chars gives the shortest text that reads back exactly, so
            // 99.0 prints as 99 and 99.5 as 99.5. That form of a double fits well within 32
            // characters.
            char text[32];
            const auto end = std::to_chars(text, text + sizeof text, r.acceptance.minYieldPct).ptr;
            return "keeps " + std::string(text, end) + "% of its samples inside " + window;
        }
    }
    // Reached only for a value outside the enumeration. The switch has no default, so compilers
    // can warn when a new method lacks its case.
    return {};
}

// Each method ranks misses by its own measure, so the heading has to say which one. Under rss the
// margin_v column still shows the worst case, which would mislead without the remark.
const char* MissesNote(AcceptMethod method) {
    switch (method) {
        case AcceptMethod::Worst:
            return "Closest misses (a negative margin_v is how far the worst case leaves the "
                   "window):\n";
        case AcceptMethod::Rss:
            return "Closest misses (their RSS band leaves the window by the least; margin_v is "
                   "the worst case's):\n";
        case AcceptMethod::Yield: return "Closest misses (the highest yields):\n";
    }
    return "";
}

}  // namespace

// Opens with a line break because it is appended straight to the design footer. The widening in
// numbers: with 100 ppm and -40:85 the farthest temperature from 25 is -40, a distance of 65, so
// 100 x 1e-6 x 65 = 0.65% is added and a 1% part counts as 1.65%.
const char* const StatisticsFooter = R"(

Acceptance, temperature and tolerance class:
  --accept worst lists the pairs whose worst case stays inside the window (the
  default). For --accept rss and --accept yield:P the candidates are the pairs
  whose nominal output lies inside the window: rss keeps those whose RSS band
  (each input's one-sided contribution added in quadrature) stays inside it,
  yield:P those with at least P percent of their Monte Carlo samples inside it,
  and their rows add rss_lo_v and rss_hi_v (yield:P then yield_pct last).
  --tcr and --temp widen every tolerance to t + TCR x 1e-6 x the largest
  distance of --temp from 25 degrees C, in every method. --find-class tries 5, 2, 1, 0.5, 0.25 and 0.1% for both
  resistors (a stock list's own tolerances included), names the loosest class
  with an accepted pair and lists its pairs; exit status 1 if even 0.1% has
  none. A run that takes longer than half a second shows its progress on a
  terminal's standard error.

  $ rezmora-calc design --vout 3.3 --window 3% --vsense 0.8 --vsense-min 0.788 --vsense-max 0.812 --series E96 --accept yield:99 --sort yield --top 10
        The ten E96 pairs with the highest yield in 3.3 V +-3%, each with at
        least 99% of 20000 samples inside.

  $ rezmora-calc design --vout 5 --window 2% --vsense 1.25 --series E24 --tcr 100 --temp -40:85 --find-class
        The loosest tolerance class of 100 ppm E24 parts that keeps 5 V +-2%
        from -40 to 85 degrees C, and its pairs.)";

// Registers references to the members of texts, which must therefore stay in place until the
// command line has been parsed.
void AddStatisticsOptions(CLI::App& command, StatisticsOptionTexts& texts) {
    const auto add = [&](const char* name, std::optional<std::string>& text, const char* type,
                         const char* help) { AddTextOption(command, name, text, type, help); };
    add("--accept", texts.accept, "worst|rss|yield:P",
        "How a pair is accepted: its worst case inside the window (default); or, among the "
        "pairs whose nominal output lies inside the window, its RSS band inside it, or at least "
        "P percent of its Monte Carlo samples inside it (rows then carry yield_pct)");
    add("--tcr", texts.tcr, "PPM", "Temperature coefficient of both resistors, default 0");
    add("--tcr1", texts.tcr1, "PPM", "Temperature coefficient of R1, default --tcr");
    add("--tcr2", texts.tcr2, "PPM", "Temperature coefficient of R2, default --tcr");
    add("--temp", texts.temp, "LO:HI", "Operating temperatures in degrees C, default 25:25");
    add("--dist", texts.dist, "uniform|normal",
        "With --accept yield: resistor distribution, default uniform");
    add("--samples", texts.samples, "N",
        "With --accept yield: Monte Carlo samples a pair, default 20000, at most 10000000");
    add("--seed", texts.seed, "S", "With --accept yield: Monte Carlo seed, default 1");
    // The search supplies the tolerance of both resistors itself, one class after another, which
    // leaves no role for a tolerance given by hand.
    command.add_flag("--find-class", texts.findClass,
                     "Find the loosest tolerance class (5, 2, 1, 0.5, 0.25, 0.1%) with an "
                     "accepted pair and list its pairs; not with --tol, --tol1 or --tol2");
}

// A sort by yield counts even without --accept, because the yields it orders by come only from the
// statistics run. The test for an absent sort has to precede the dereference.
bool NeedsStatistics(const DesignOptionTexts& design, const StatisticsOptionTexts& statistics) {
    // The engine's own rule for the letter case of keywords.
    return statistics.Any() || (design.sort && SameText(*design.sort, "yield"));
}

std::string FitCountText(const DesignResult& result, bool distinctRatios, bool legsOfTwo) {
    const std::size_t fit = result.feasibleCount;
    const std::size_t shown = result.rows.size();
    std::string text = std::to_string(fit) + (fit == 1 ? " pair fits" : " pairs fit");
    if (legsOfTwo && result.legCount > 0) {
        text += " from " + std::to_string(result.legCount) +
                (result.legCount == 1 ? " leg a side" : " legs a side");
    }
    // The number of rows a full listing would have. With one row per ratio, 328 pairs of 130
    // ratios make at most 130 rows; comparing the rows with 328 would call a complete listing cut
    // short.
    const std::size_t listable = distinctRatios ? result.ratioCount : fit;
    if (distinctRatios) {
        text += ", " + std::to_string(listable) +
                (listable == 1 ? " distinct ratio" : " distinct ratios");
    }
    // Says nothing about the first rows when everything is shown, so 12 fits in 12 rows read "12
    // pairs fit."
    if (shown < listable) {
        text += shown == 1 ? "; the first is shown"
                           : "; the first " + std::to_string(shown) + " are shown";
    }
    return text + '.';
}

// For E96 from 1k to 1M the count is 96 values in each of three decades plus the closing 1M, 96 x
// 3 + 1 = 289. A leg count of zero falls back to the plain wording.
std::string ValuesText(const DesignResult& result, bool legsOfTwo) {
    const std::string values = "the " + std::to_string(result.valueCount) + " values";
    if (!legsOfTwo || result.legCount == 0) return values;
    return "legs built from " + values + " (" + std::to_string(result.legCount) + " a side)";
}

// Each part begins with a space, so the result is appended right after the window's "V" and an
// empty result leaves no gap. With only maxNew = 1 the sentence ends "... V and adds at most 1
// value to the board".
std::string FiltersText(const DesignRequest& request, bool rail) {
    std::string text;
    if (Limited(request)) {
        text += rail ? " within its current and resistance limits"
                     : " within the current and resistance limits";
    }
    if (request.maxNew) text += " and " + AtMostNew(*request.maxNew);
    return text;
}

// Collects what was asked first, then builds the sentence around it. Resistance limits together
// with maxNew 0 give "No pair meets the current and resistance limits and adds at most 0 values to
// the board at all".
std::string NoPairPassesText(const DesignRequest& request, AcceptMethod method, bool rail) {
    std::string asked;
    if (Limited(request)) {
        asked = rail ? "meets its current and resistance limits"
                     : "meets the current and resistance limits";
    }
    if (request.maxNew) asked += (asked.empty() ? "" : " and ") + AtMostNew(*request.maxNew);
    std::string text;
    // Worst-case acceptance has no nominal-output condition to name, so with no filters set the
    // values themselves are the only explanation left. The other methods name the nominal output
    // first and add the filters to it.
    if (method == AcceptMethod::Worst) {
        text = asked.empty() ? "No pair can be formed from the values"
                             : "No pair " + asked + " at all";
    } else {
        text = "No pair has its nominal output inside the window" +
               (asked.empty() ? "" : " and " + asked);
    }
    // With an empty board list the limit on new values can rule out every pair, so the sentence
    // gives that as the reason.
    if (request.maxNew && request.bom.empty()) {
        text += rail ? ": with no board values (bom), every value of a pair is new"
                     : ": with no board values (--bom), every value of a pair is new";
    }
    return text + ".\n";
}

// Compares addresses: a string stream, or any stream object other than std::cerr, gives false
// without asking the system. This keeps control characters out of captured output.
bool IsTerminal(const std::ostream& err) {
    return &err == &std::cerr && isatty(STDERR_FILENO) == 1;
}

namespace {

// What a run of the statistics came to.
struct Listing {
    AcceptanceResult result;
    std::optional<double> found;  // with --find-class: the loosest class with a pair
};

// Runs the engine and returns with the progress line already wiped. The callbacks hold a reference
// to the local line and so must not be used after this call. The line's delay counts from its
// construction, which is why it comes first.
Listing RunWithProgress(const StatisticsRequest& request, std::ostream& err,
                        bool progressToTerminal) {
    ProgressLine line(err, progressToTerminal);
    const AcceptanceProgress progress = [&line](std::size_t done, std::size_t total) {
        line.Update(done, total);
    };
    // The bound is worked out only when a line may be drawn and samples will be taken. Two
    // decimals in scientific form turn 9600000 into 9.60e+06.
    if (progressToTerminal && request.acceptance.method == AcceptMethod::Yield) {
        line.Estimate("at most " +
                      ToChars(YieldDrawBound(request.design, request.acceptance, request.findClass),
                              std::chars_format::scientific, 2) +
                      " samples in all");
    }
    Listing listing;
    if (request.findClass) {
        // The second callback puts the class now being tried in front of the counts, as in "class
        // 1%: yields of 120 of 480 pairs".
        ClassSearch search = FindToleranceClass(
            request.design, request.acceptance, progress,
            [&line](double tolerance) { line.Stage("class " + PercentText(tolerance) + ": "); });
        listing.result = std::move(search.result);
        listing.found = search.tolerance;
    } else {
        listing.result = RunAcceptance(request.design, request.acceptance, progress);
    }
    // Wipes the line before the caller prints. If the engine throws, the destructor does the same
    // during unwinding, so the error message also starts on a clean line.
    line.Finish();
    return listing;
}

// Writes the listing in the format and returns the exit status.
int WriteListing(const StatisticsRequest& request, const Listing& listing, RowFormat format,
                 std::ostream& out, std::ostream& err) {
    const AcceptanceResult& result = listing.result;
    // Yield acceptance shows both extras, the bands and the yields; rss shows the bands alone;
    // worst shows neither.
    const bool yields = request.acceptance.method == AcceptMethod::Yield;
    const bool bands = request.acceptance.method != AcceptMethod::Worst;
    const bool ratios = request.design.distinctRatios;
    const DesignResult& listed = result.design;
    // One document, whatever was found: the notes that go with it stay on stderr.
    if (format == RowFormat::Json) WriteDesignDocument(out, request, result, listing.found);
    // Tables stay clean for scripts: notes go to stderr there.
    std::ostream& note = format == RowFormat::Text ? out : err;
    if (listed.feasibleCount > 0) {
        // found is set only by a class search. The line goes to note, so it heads the text table
        // but stays out of csv, json and jsonl on stdout.
        if (listing.found) {
            note << "Loosest tolerance class with a pair: " << PercentText(*listing.found)
                 << " for both resistors.\n";
            if (format == RowFormat::Text) out << '\n';
        }
        // The document was written above; returning here keeps rows from following it.
        if (format == RowFormat::Json) return ExitResults;
        WriteListedRows(out, format, listed.rows, bands ? &result.rss : nullptr,
                        yields ? &result.yieldPct : nullptr, ratios);
        if (format == RowFormat::Text) {
            out << '\n' << FitCountText(listed, ratios, request.design.legs == 2) << '\n';
        }
        return ExitResults;
    }

    // The header alone is written, with the same columns that rows would have had.
    if (format == RowFormat::Csv) {
        out << ListingCsvHeader(ListsParts(request.design), bands, yields, ratios) << '\n';
    }
    // The sentence is put together from helpers. A class search for 99% yield in 3.3 V +-3% could
    // read "Not even at 0.1%: no pair of the 289 values keeps 99% of its samples inside 3.201 to
    // 3.399 V."
    note << (request.findClass ? "Not even at 0.1%: no" : "No") << " pair of "
         << ValuesText(listed, request.design.legs == 2) << ' ' << Requirement(request)
         << FiltersText(request.design) << ".\n";
    if (listed.closestMisses.empty()) {
        note << NoPairPassesText(request.design, request.acceptance.method);
    } else {
        note << MissesNote(request.acceptance.method);
        // The misses come with bands and yields of their own, separate from those of the accepted
        // rows; mixing the two would label rows with the wrong numbers.
        WriteListedRows(note, RowFormat::Text, listed.closestMisses,
                        bands ? &result.missRss : nullptr, yields ? &result.missYieldPct : nullptr,
                        ratios);
    }
    return ExitNoFit;
}

}  // namespace

// A local static is built on first use, so the writer can be set even while other globals are
// still being initialized. It is empty until SetReportWriter is called.
ReportWriter& TheReportWriter() {
    static ReportWriter writer;
    return writer;
}

// Replaces any earlier writer; an empty one turns reports off again. Nothing synchronizes the
// access, so set it before runs start.
void SetReportWriter(ReportWriter writer) { TheReportWriter() = std::move(writer); }

int WithReport(int status, const std::optional<std::string>& reportPath,
               const StatisticsRequest& request, const AcceptanceResult& result,
               std::optional<double> toleranceClass, std::ostream& err) {
    // Without a fitting pair there is no first row to report on, so the listing's own status
    // passes through unchanged.
    if (!reportPath || status != ExitResults) return status;
    // Calling an empty std::function would throw, so a missing writer is caught first and becomes
    // a message.
    if (!TheReportWriter()) {
        err << "rezmora-calc: --report " << *reportPath
            << ": this build of rezmora-calc writes no reports\n";
        return ExitBadInput;
    }
    // The writer may fail without giving a reason; the message then ends after "could not be
    // written".
    std::string error;
    if (TheReportWriter()(*reportPath, request, result, toleranceClass, &error)) return status;
    // The listing went out whole, but a script must not take the report for written.
    err << "rezmora-calc: --report " << *reportPath << ": the report could not be written"
        << (error.empty() ? "" : ": " + error) << '\n';
    return ExitWriteFailed;
}

int RunStatisticsDesign(const DesignOptionTexts& design, const StatisticsOptionTexts& statistics,
                        std::string_view formatText, std::ostream& out, std::ostream& err,
                        bool progressToTerminal, const std::optional<std::string>& reportPath) {
    try {
        const RowFormat format = ParseRowFormat(formatText);
        const StatisticsRequest request = ParseStatisticsOptions(design, statistics);
        const Listing listing = RunWithProgress(request, err, progressToTerminal);
        // WriteListing is an argument, so the listing is complete before WithReport begins, and
        // its status decides whether a report is attempted.
        return WithReport(WriteListing(request, listing, format, out, err), reportPath, request,
                          listing.result, listing.found, err);
    } catch (const DesignOptionError& e) {
        out.flush();
        err << "rezmora-calc: " << e.what() << '\n';
        return ExitBadInput;
    }
}

// Sets start_ to the moment of construction, from which Update measures the delay.
ProgressLine::ProgressLine(std::ostream& err, bool enabled, Clock::duration delay)
    : err_(err), enabled_(enabled), start_(Clock::now()), delay_(delay) {}

// Has no effect after an explicit Finish, which resets width_ to 0.
ProgressLine::~ProgressLine() { Finish(); }

// Called as often as the engine likes; most of the work here is deciding not to draw.
void ProgressLine::Update(std::size_t done, std::size_t total) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    // Until the delay has passed width_ stays 0, so a short run leaves err untouched.
    if (now - start_ < delay_) return;
    // Three cases get through: the first drawing, the final count where done equals total, and any
    // update at least 100 ms after the last one. Without the middle case the line could stop short
    // of the full count.
    if (width_ > 0 && done < total && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
    lastDrawn_ = now;
    const std::string text = "rezmora-calc: " + stage_ + "yields of " + std::to_string(done) +
                             " of " + std::to_string(total) + " pairs" +
                             (estimate_.empty() ? "" : " (" + estimate_ + ")");
    // Blanks over whatever a longer line left behind.
    const std::size_t blanks = width_ > text.size() ? width_ - text.size() : 0;
    err_ << '\r' << text << std::string(blanks, ' ') << std::flush;
    // Blanks count as part of the line, so the width never shrinks between wipes and Finish clears
    // everything drawn.
    width_ = text.size() + blanks;
}

void ProgressLine::Finish() {
    // Makes repeated calls harmless and writes nothing when no line was drawn.
    if (width_ == 0) return;
    // The second carriage return puts the cursor back at the start, where the next output begins.
    err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    width_ = 0;
}

}  // namespace rezmora::cli
