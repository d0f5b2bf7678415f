#pragma once
// What a design asks for and what it gives back: the request, the rows and the result, which
// every part of the engine shares. The engine that lists them is Design.h.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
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
// How many closest misses are shown when nothing fits.
inline constexpr std::size_t ClosestMissCount = 5;

}  // namespace rezmora::design
