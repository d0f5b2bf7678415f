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
#include "design/Candidates.h"
#include "design/DesignRequest.h"
#include "design/Model.h"

namespace rezmora::design {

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

// Validates the request (ValidateDesignRequest, which throws DesignOptionError) and lists the
// pairs. Bisects the run of candidate partners of each value instead of trying every pair, with the
// same comparisons, so the rows equal WalkDesign's bit for bit.
DesignResult RunDesign(const DesignRequest& request);

// The same result by trying every ordered pair: the reference the engine is tested and
// benchmarked against.
DesignResult WalkDesign(const DesignRequest& request);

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
