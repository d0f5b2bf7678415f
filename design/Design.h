#pragma once
// The design engine: every ordered pair of resistor values whose worst-case output stays inside
// an output window, with the divider's current, total resistance and power, filtered, ranked and
// written as text, CSV or JSON. `rezmora-calc design`, the designer window and the Python module
// all run it through RunDesign and write its rows with WriteRows.

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/SeriesDigits.h"
#include "design/Model.h"

namespace rezmora::design {

struct OutputWindow {
    double lo = 0;  // volts, inclusive
    double hi = 0;
};

struct OhmRange {
    double lo = 0;  // ohms, inclusive
    double hi = 0;
};

// One line of a stock list: a value and, where the line gives one, its own tolerance, which
// then holds in both places instead of tol1 and tol2.
struct StockValue {
    double ohms = 0;
    std::optional<double> tolerance;  // fraction
    std::size_t line = 0;             // its line in the list, for messages; 0 when built in code
};

enum class SortOrder {
    Table,    // R1 ascending, then R2
    Error,    // |error| ascending, then margin, then table order
    Margin,   // margin descending, then |error|, then table order
    Current,  // |log(Idiv / target current)| ascending, then |error|, then table order
    New,      // new values ascending, then parts, then as Margin
    Parts,    // parts ascending, then as Margin
};

// Which legs of two a design may build (--leg-forms). Series, Parallel and Both leave out a
// leg of two whose nominal value a single value of the set gives (10k + 10k when 20k is there)
// where that single value serves at least as well: its band lies within the leg's in both
// places, and it adds no more values to the board (it is on the board, or the leg's parts add
// one or more). All keeps every such twin.
enum class LegForms {
    Series,
    Parallel,
    Both,
    All,
};

// What one leg of a listed pair is made of.
enum class LegForm {
    Single,    // one resistor, a
    Series,    // a + b
    Parallel,  // a in parallel with b
};

// Everything `rezmora-calc design` takes, typed; DesignOptions.h turns the option texts into it.
// Fractions are plain numbers (0.01 for 1 %), currents in amps, resistances in ohms.
struct DesignRequest {
    double vout = 0;                   // --vout: the target
    OutputWindow window;               // --window
    Topology topology = Topology::Fb;  // --topology
    Spread vs;                         // --vsense, --vsense-min, --vsense-max
    Spread ipin;                       // --ipin, --ipin-min, --ipin-max
    // --regulator as typed, which filled in the three above where they were not given; only
    // for the record (the JSON document's conditions), empty without it.
    std::string regulator;

    // The values: the union of these series over the range, or else the stock list.
    std::vector<ESeries> series;    // --series (E96+E24 is {E96, E24})
    std::vector<StockValue> stock;  // --values
    std::string stockName;          // the stock list's file name, for messages
    std::optional<OhmRange> range;  // --range; 1k to 1M for series, everything for a stock list
    std::vector<double> exclude;    // --exclude

    // Tolerances; without them each series' own (the finest series' own for a union).
    std::optional<double> tol1;  // --tol1 (or --tol)
    std::optional<double> tol2;  // --tol2 (or --tol)
    // Added to every tolerance of R1 and of R2, wherever it comes from: the resistors' drift
    // over the operating temperatures (see TemperatureDrift in Statistics.h).
    double drift1 = 0;
    double drift2 = 0;

    // Filters, each a bound that a listed pair meets.
    std::optional<double> idivMin;    // --idiv-min, amps
    std::optional<double> idivMax;    // --idiv-max
    std::optional<double> rtotMin;    // --rtot-min, ohms
    std::optional<double> rtotMax;    // --rtot-max
    std::optional<double> biasRatio;  // --bias-ratio: lowest divider current >= N x largest |I|

    SortOrder sort = SortOrder::Table;    // --sort
    std::optional<double> targetCurrent;  // --target-current, amps, for SortOrder::Current
    std::optional<std::size_t> top;       // --top: keep the first N
    // --distinct-ratios: one row per ratio, the one the order ranks first, with the R1 values
    // of its ratio's other rows in other_r1_ohm; top counts these rows.
    bool distinctRatios = false;

    // Legs of two (--legs 2): each of R1 and R2 is one value, two in series or two in parallel,
    // drawn from the same values, every resistor at its own tolerance.
    int legs = 1;                        // --legs: 1 or 2
    LegForms legForms = LegForms::Both;  // --leg-forms
    // --bom: the values already on the board. They join the values the pairs are drawn from
    // (with their line's tolerance, or else the design's), and every row counts the distinct
    // values it adds to the board.
    std::vector<StockValue> bom;
    std::string bomName;        // the board's file name, for messages
    std::optional<int> maxNew;  // --max-new: keep rows adding at most this many values
    // For a board's rail: a twin is left out only where its single value is on the board. A
    // twin's new parts may be those another rail's pair uses, where a new single value would be
    // one more value on the board.
    bool keepNewTwins = false;

    // A listing of more rows than this without top is refused rather than held in memory.
    std::size_t rowLimit = 1'000'000;

    // Asked between one value (or leg) of the outer place and the next: once it answers true the
    // listing ends there, with the rows found so far, and says so (DesignResult::interrupted).
    // For a caller with a time limit or a stop of its own; none lists to the end.
    std::function<bool()> interrupt;
};

// One leg of a listed pair: a alone, or a and b (a <= b) in series or in parallel.
struct LegParts {
    double a_ohm = 0;
    std::optional<double> b_ohm;
    LegForm form = LegForm::Single;
    // Whether each part is the board's own (--bom) at the board's tolerance, rather than a new
    // part of the list, which may hold the same value at a finer tolerance.
    bool a_on_board = false;
    bool b_on_board = false;

    bool operator==(const LegParts&) const = default;
};

// What a pair is built from, listed with legs of two or the board's values.
struct RowParts {
    LegParts r1;
    LegParts r2;
    int parts = 2;       // resistors in all, 2 to 4
    int new_values = 0;  // distinct values the pair adds to the board, 0 to 4

    bool operator==(const RowParts&) const = default;
};

// One pair, with the CLI's columns in their order.
struct DesignRow {
    double r1_ohm = 0;
    double r2_ohm = 0;
    std::string code1;  // marking codes, empty where a value has none
    std::string code2;
    double vnom_v = 0;  // output with every input nominal
    double vmin_v = 0;  // worst case over the 16 corners
    double vmax_v = 0;
    double error_pct = 0;  // (vnom - vout) / vout x 100
    double margin_v = 0;   // min(vmin - window lo, window hi - vmax); negative for a miss
    double idiv_a = 0;     // nominal current through the resistor that holds the reference
    double rtot_ohm = 0;   // r1 + r2
    double power_w = 0;    // vnom^2 / rtot
    // With one row per ratio: R1 of each other row of the same ratio at another decade that the
    // listing holds too (that fits, for a miss: that misses), ascending; nothing otherwise.
    std::optional<std::vector<double>> other_r1_ohm;
    // With legs of two or the board's values (ListsParts): what each leg is made of. r1_ohm and
    // r2_ohm then hold the legs' nominal values, and code1 and code2 their parts' codes ("103 +
    // 222", "103 ∥ 473"), empty where any part has none.
    std::optional<RowParts> parts;

    bool operator==(const DesignRow&) const = default;
};

struct DesignResult {
    std::vector<DesignRow> rows;           // the listed pairs, in the requested order, top applied
    std::size_t feasibleCount = 0;         // every pair that fits and passes the filters
    std::vector<DesignRow> closestMisses;  // only when none fits: the pairs (within the
                                           // filters) that leave the window by the least
    std::size_t valueCount = 0;            // values the pairs were drawn from
    std::size_t legCount = 0;              // legs a side built from them (the values alone
                                           // without legs of two)
    std::size_t ratioCount = 0;            // with one row per ratio: the distinct ratios among
                                           // the feasible pairs, before top
    // The request's interrupt ended the listing early: the rows and counts are those of the
    // pairs tried before it, and no closest misses were looked for.
    bool interrupted = false;
};

// Whether a request lists what its pairs are made of (legs of two, the board's values, or an
// order or a filter by the values a pair adds): its rows then carry parts and its writers the
// part columns.
inline bool ListsParts(const DesignRequest& request) {
    return request.legs == 2 || !request.bom.empty() || request.sort == SortOrder::New ||
           request.maxNew.has_value();
}

// "single", "series", "parallel".
std::string_view LegFormName(LegForm form);

// A resistance as people write it, exactly: 4.7k, 10.2k, 1M, 0.47. The point of the exact
// decimal text moves; the value is never divided, which could change its last digit.
std::string OhmText(double ohms);

// A leg as the text table shows it: "10k", "10k + 2.2k", "10k ∥ 47k" (U+2225).
std::string LegText(const LegParts& leg);

// The places of a row's parts that are the board's own (LegParts::a_on_board, b_on_board),
// R1's first: "R1" for a single leg, "R1a" and "R1b" for a leg of two, the same for R2, as a
// board's bill of materials names them.
std::vector<std::string> BoardPlaces(const RowParts& parts);

// The same separated by blanks ("R1a R2"), empty for none: the on_board column.
std::string BoardPlacesText(const RowParts& parts);

// The part columns, after ColumnNames (and before any statistics or ratio columns). on_board
// holds BoardPlacesText.
inline constexpr std::array<std::string_view, 9> PartColumnNames = {
    "r1a_ohm", "r1b_ohm", "r1_form",    "r2a_ohm", "r2b_ohm",
    "r2_form", "parts",   "new_values", "on_board"};

// How many closest misses are shown when nothing fits.
inline constexpr std::size_t ClosestMissCount = 5;

// Validates the request (throwing DesignOptionError from DesignOptions.h) and lists the pairs.
// Bisects the run of candidate partners of each value instead of trying every pair, with the
// same comparisons, so the rows equal WalkDesign's bit for bit.
DesignResult RunDesign(const DesignRequest& request);

// The same result by trying every ordered pair: the reference the engine is tested and
// benchmarked against.
DesignResult WalkDesign(const DesignRequest& request);

// The values of a union of series from lo to hi ohms inclusive, ascending, each once; every
// value is the double nearest its decimal value.
std::vector<double> SeriesValues(std::span<const ESeries> series, double lo, double hi);

// A series' own tolerance as a fraction (E3 40 %, E6 20 %, E12 10 %, E24 5 %, E48 2 %, E96 1 %,
// E192 0.5 %).
double SeriesTolerance(ESeries series);

enum class RowFormat {
    Text,
    Csv,
    Json,       // one JSON document (for a design: WriteDesignDocument in DesignDocument.h)
    JsonLines,  // one JSON object per line
};

inline constexpr std::array<std::string_view, 12> ColumnNames = {
    "r1_ohm", "r2_ohm",    "code1",    "code2",  "vnom_v",   "vmin_v",
    "vmax_v", "error_pct", "margin_v", "idiv_a", "rtot_ohm", "power_w"};

// Writes rows: Text as an aligned table under a header of the column names (values in
// engineering notation, voltages to five decimals); Csv as the header line of ColumnNames and
// one line per row; JsonLines as one object per line with the same keys; Json as one array of
// those objects, an object a line. Csv and JSON write the voltages with 17 significant digits and
// every other number in its shortest exact form, so that reading them back gives the very doubles
// the comparisons saw. Rows with parts (all of a listing's rows have them, or none) add
// PartColumnNames after ColumnNames: CSV leaves a single leg's second part empty, JSON writes
// null there; on_board is BoardPlacesText ("R1a R2", or empty) in both. Text shows the legs in
// the r1 and r2 columns ("10k + 2.2k", "10k ∥ 47k") and adds the columns parts, new and board
// (the places, "-" for none), every column as wide as its widest cell.
void WriteRows(std::ostream& out, RowFormat format, std::span<const DesignRow> rows);

// The CSV header line, without its end: ColumnNames, then with parts PartColumnNames.
std::string CsvHeader(bool parts);

// The columns one row per ratio adds after every other: other_decades, how many other decades
// the ratio is listed at, and other_r1_ohm, R1 at each.
inline constexpr std::array<std::string_view, 2> RatioColumnNames = {"other_decades",
                                                                     "other_r1_ohm"};

// Appends the ratio columns to `table`, which a row writer (WriteRows, WriteAcceptedRows) wrote
// for the same rows in the same format, and writes the result: Text as one column of the other
// rows' scales ("x10,x100", "x0.1"), Csv as the count and the values separated by blanks, Json
// and JsonLines as the last members of each row's object (WithRatioMembers). A row without
// other_r1_ohm gets 0 and none.
void WriteRatioColumns(std::ostream& out, RowFormat format, std::span<const DesignRow> rows,
                       std::string_view table);

// A row's JSON object as a row writer gives it (JsonLine, AcceptedJsonLine), with the ratio
// columns as its last members: "other_decades", the count, and "other_r1_ohm", an array of R1.
std::string WithRatioMembers(std::string object, const DesignRow& row);

// The scales of a row's other rows as the Text column shows them: "x10,x100", "x0.1".
std::string OtherDecadesText(const DesignRow& row);

// One row as WriteRows writes it, without the line end.
std::string CsvLine(const DesignRow& row);
std::string JsonLine(const DesignRow& row);

}  // namespace rezmora::design
