#pragma once
// The design report a reviewer files: the title and the date, the conditions the pairs were
// listed under (every input, the method, the tolerances after drift), the chosen pair's details
// with its schematic, RSS shares and Monte Carlo histogram, the band picture of the first pairs
// and the first rows of the listing in its order. Painted with QPainter onto any paged device,
// so that the designer's PDF, its printout and the command line's PDF are the same pages.

#include <QDateTime>
#include <QPageSize>
#include <QString>
#include <optional>

#include "design/Acceptance.h"
#include "design/Analysis.h"
#include "design/PairDetails.h"

class QLocale;
class QPagedPaintDevice;

namespace rezmora::report {

struct ReportInput {
    rezmora::design::StatisticsRequest request;   // the listing's inputs
    rezmora::design::AcceptanceResult result;     // its rows, in the table's order
    rezmora::design::AnalyzeRequest pairRequest;  // the chosen pair under the same inputs
    rezmora::design::PairDetails details;         // and its details
    QDateTime made;                               // when the report was made
    // With a search for the loosest tolerance class: the class it settled on, none without one.
    std::optional<double> toleranceClass;
};

// How many of the listing's first rows the report's table holds.
inline constexpr int ReportRows = 20;

// Letter where the locale's territory uses it (the United States, Canada, Mexico and the other
// Letter territories), A4 elsewhere.
QPageSize::PageSizeId ReportPageSize(const QLocale& locale);

// Paints the report's pages onto the device (a QPdfWriter or a QPrinter), starting a new page
// as each fills. The texts are in the language of the translators installed.
void PaintReport(QPagedPaintDevice& device, const ReportInput& input);

// Writes the report as a PDF, its page size chosen by the locale: a regular file is replaced
// only once the whole report is written, a device or a named pipe is written to as it stands
// (a named pipe that no program reads is refused). False with the reason in *error when the
// file cannot be written.
bool WriteReportPdf(const QString& path, const ReportInput& input, const QLocale& locale,
                    QString* error = nullptr);

}  // namespace rezmora::report
