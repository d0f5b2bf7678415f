/*
 * Sends what the designer shows to files, a printer and the clipboard. setListing first supplies
 * the request and the counts of a listing; rows and statistics are read from the table model when
 * an export runs, in the order of the sort proxy, and the pair for a report comes from the details
 * view. The choose methods ask for a file name, settle its suffix and pass it to the save methods,
 * which write the file and remember its folder through saved. The result goes back as an Outcome
 * with a flag and a message, or a default one when the user cancels.
 */
#include "app/designer/DesignerExport.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QStringList>
#include <QTableView>
#include <algorithm>
#include <sstream>
#include <string>
#include <utility>

#include "app/designer/BandPicture.h"
#include "app/designer/DesignTableModel.h"
#include "app/designer/DesignerSettings.h"
#include "app/designer/DesignerWidgets.h"
#include "app/designer/PairDetailsView.h"
#include "design/Acceptance.h"
#include "design/DesignDocument.h"

namespace rezmora::designer {

namespace rd = rezmora::design;

namespace {

const QString ExportFolderKey = QStringLiteral("export/folder");

QString ExportPath(const QString& fileName) {
    // The home folder serves until a first successful save has stored another.
    const QString folder = DesignerSettings().value(ExportFolderKey, QDir::homePath()).toString();
    return QDir(folder).filePath(fileName);
}

}  // namespace

// A known suffix outranks the filter: "pairs.json" under the CSV filter is written as JSON. A bare
// "pairs" gets the filter's suffix and becomes "pairs.csv", while an unknown one, as in
// "pairs.txt", stays and takes the filter's format.
RowsFile RowsFileFor(QString path, rd::RowFormat filterFormat) {
    static const struct {
        QLatin1String suffix;
        rd::RowFormat format;
    } Suffixes[] = {{QLatin1String("csv"), rd::RowFormat::Csv},
                    {QLatin1String("json"), rd::RowFormat::Json},
                    {QLatin1String("jsonl"), rd::RowFormat::JsonLines}};
    // Lowered for the comparison only; the path keeps the letter case the user typed.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const auto& s : Suffixes) {
        if (suffix == s.suffix) return {path, s.format};
    }
    if (suffix.isEmpty()) {
        for (const auto& s : Suffixes) {
            // The formats in the list differ from one another, so no more than one suffix is
            // added.
            if (s.format == filterFormat) path += QLatin1Char('.') + s.suffix;
        }
    }
    return {path, filterFormat};
}

// The proxy and the model are QObjects and cannot be copied: they are held by reference and have
// to outlive this object.
DesignerExport::DesignerExport(const DesignerWidgets& widgets, const DesignSortProxy& proxy,
                               const DesignTableModel& model)
    : w_(widgets), proxy_(proxy), model_(model) {}

// Has to go with the model's setRows for each new listing. Only the counts are taken from the
// result, not its rows, so a missed call would export new rows under an older request.
void DesignerExport::setListing(rd::StatisticsRequest request, std::optional<double> toleranceClass,
                                const rd::DesignResult& listed) {
    request_ = std::move(request);
    toleranceClass_ = toleranceClass;
    feasibleCount_ = listed.feasibleCount;
    valueCount_ = listed.valueCount;
    legCount_ = listed.legCount;
    ratioCount_ = listed.ratioCount;
}

// The result holds source rows, which index the model and its statistics. If the view shows source
// rows 4, 0, 2 from the top, it is 4, 0, 2.
std::vector<int> DesignerExport::sourceRowsInViewOrder(bool selectedOnly) const {
    std::vector<int> proxyRows;
    if (selectedOnly) {
        // selectedRows gives the rows whose columns are all selected; a row with only some cells
        // marked is left out.
        for (const QModelIndex& index : w_.table->selectionModel()->selectedRows()) {
            proxyRows.push_back(index.row());
        }
        // The selection model promises no order from top to bottom. Sorting has to come before the
        // mapping, while the numbers are still positions on screen.
        std::sort(proxyRows.begin(), proxyRows.end());
    } else {
        proxyRows.resize(static_cast<std::size_t>(proxy_.rowCount()));
        for (std::size_t k = 0; k < proxyRows.size(); ++k) proxyRows[k] = static_cast<int>(k);
    }
    std::vector<int> sourceRows;
    sourceRows.reserve(proxyRows.size());
    for (int row : proxyRows) sourceRows.push_back(proxy_.mapToSource(proxy_.index(row, 0)).row());
    return sourceRows;
}

// The command line's writer, with the RSS band, yield and other decades' columns the table
// shows.
void DesignerExport::writeRows(std::ostream& out, rd::RowFormat format, bool selectedOnly) const {
    std::vector<rd::DesignRow> rows;
    std::vector<rd::RssBand> bands;
    std::vector<double> yields;
    for (int source : sourceRowsInViewOrder(selectedOnly)) {
        const auto k = static_cast<std::size_t>(source);
        rows.push_back(model_.row(source));
        // The statistics are indexed by source row, but the new vectors grow in step with the
        // rows, so entry 0 of each belongs to the first row written.
        if (model_.hasRss()) bands.push_back(model_.statistics().rss[k]);
        if (model_.hasYield()) yields.push_back(model_.statistics().yieldPct[k]);
    }
    // A null pointer stands for a statistic the table does not have, in place of an empty vector
    // that would not match the rows.
    rd::WriteListedRows(out, format, rows, model_.hasRss() ? &bands : nullptr,
                        model_.hasYield() ? &yields : nullptr, request_.design.distinctRatios);
}

// The rows on show in the table's order, as the listing's rows or, when none fits, its closest
// misses.
rd::AcceptanceResult DesignerExport::shownListing() const {
    rd::AcceptanceResult shown;
    // The counts are those kept by setListing; they are not worked out from the rows on show.
    shown.design.feasibleCount = feasibleCount_;
    shown.design.valueCount = valueCount_;
    shown.design.legCount = legCount_;
    shown.design.ratioCount = ratioCount_;
    const bool misses = model_.showsMisses();
    // The three references pick the destination once, so the loop fills either the listing's
    // fields or those of the misses, and the other set stays empty.
    std::vector<rd::DesignRow>& rows = misses ? shown.design.closestMisses : shown.design.rows;
    std::vector<rd::RssBand>& bands = misses ? shown.missRss : shown.rss;
    std::vector<double>& yields = misses ? shown.missYieldPct : shown.yieldPct;
    for (int source : sourceRowsInViewOrder(false)) {
        const auto k = static_cast<std::size_t>(source);
        rows.push_back(model_.row(source));
        if (model_.hasRss()) bands.push_back(model_.statistics().rss[k]);
        if (model_.hasYield()) yields.push_back(model_.statistics().yieldPct[k]);
    }
    return shown;
}

void DesignerExport::writeDocument(std::ostream& out) const {
    // The document takes the full view, whatever is selected, because shownListing asks for all
    // rows.
    rd::WriteDesignDocument(out, request_, shownListing(), toleranceClass_);
}

std::optional<report::ReportInput> DesignerExport::reportInput() const {
    const std::optional<rd::PairDetails>& details = w_.details->details();
    // The details have to be present and their computation finished: a result still held while
    // another is being computed is not reported.
    if (!details || w_.details->computing()) return std::nullopt;
    report::ReportInput input;
    input.request = request_;
    input.result = shownListing();
    // The report carries two requests: request_ for the listing and the details view's own for the
    // pair.
    input.pairRequest = w_.details->request();
    input.details = *details;
    input.made = QDateTime::currentDateTime();
    input.toleranceClass = toleranceClass_;
    return input;
}

DesignerExport::Outcome DesignerExport::saveReport(const QString& path) const {
    const std::optional<report::ReportInput> input = reportInput();
    if (!input) return {false, tr("There is no pair on the details tab to report.")};
    QString error;
    if (!report::WriteReportPdf(path, *input, QLocale(), &error)) {
        return {false, tr("Could not write %1: %2").arg(QDir::toNativeSeparators(path), error)};
    }
    // Reached only after a successful write, so a failed one leaves the remembered folder alone.
    return saved(path);
}

DesignerExport::Outcome DesignerExport::chooseReportFile(QWidget* parent) const {
    QString path = QFileDialog::getSaveFileName(parent, tr("Save report"),
                                                ExportPath(QStringLiteral("design-report.pdf")),
                                                tr("PDF documents (*.pdf)"));
    if (path.isEmpty()) return {};
    // Only a name without a suffix is completed: "divider" becomes "divider.pdf".
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    return saveReport(path);
}

DesignerExport::Outcome DesignerExport::printReport(QWidget* parent) const {
    // Built here only to find out whether there is a pair before a dialog opens. printReportOn
    // builds it again, since the dialog runs its own event loop and the details can change
    // meanwhile.
    const std::optional<report::ReportInput> input = reportInput();
    if (!input) return {false, tr("There is no pair on the details tab to report.")};
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog, which works on this same printer object and so starts from the
    // report's page size.
    printer.setPageSize(QPageSize(report::ReportPageSize(QLocale())));
    printer.setDocName(tr("Design report"));
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return {};
    return printReportOn(printer);
}

DesignerExport::Outcome DesignerExport::printReportOn(QPrinter& printer) const {
    const std::optional<report::ReportInput> input = reportInput();
    if (!input) return {false, tr("There is no pair on the details tab to report.")};
    report::PaintReport(printer, *input);
    // Output without a printer name, as when printing to a PDF file, is reported by its file name.
    return {true, tr("Report sent to %1")
                      .arg(printer.printerName().isEmpty() ? printer.outputFileName()
                                                           : printer.printerName())};
}

DesignerExport::Outcome DesignerExport::copySelectedRows() const {
    const std::size_t count = w_.table->selectionModel()->selectedRows().size();
    // With no full row selected, the clipboard keeps what it holds.
    if (count == 0) return {};
    // The CSV writer's exact numbers, with tabs for a spreadsheet; no field holds a comma.
    std::ostringstream out;
    writeRows(out, rd::RowFormat::Csv, true);
    std::string text = out.str();
    // The replacement does not look at quotes, so a new column whose text can hold a comma would
    // be split in two here.
    std::replace(text.begin(), text.end(), ',', '\t');
    QApplication::clipboard()->setText(QString::fromStdString(text));
    return {true, tr("Rows copied: %1").arg(count)};
}

// A save dialog opens next time in the folder of this file.
DesignerExport::Outcome DesignerExport::saved(const QString& path) const {
    // Stored as an absolute path, since a relative one would depend on the working folder. Rows,
    // pictures and reports share this one key.
    DesignerSettings().setValue(ExportFolderKey, QFileInfo(path).absolutePath());
    return {true, tr("Saved %1").arg(QDir::toNativeSeparators(path))};
}

DesignerExport::Outcome DesignerExport::saveRows(const QString& path, rd::RowFormat format) const {
    std::ostringstream out;
    // JSON is tested before the misses because its document can hold them; in the other order, a
    // listing where nothing fits would leave the JSON file empty.
    if (format == rd::RowFormat::Json) {
        writeDocument(out);
    } else if (model_.showsMisses()) {
        // A closest miss is no design: a table of designs gets none of them, as the command
        // line's does (its header alone), and the JSON document keeps them under their own key.
        if (format == rd::RowFormat::Csv) {
            // Only CSV has a header to write. For JSON lines the text stays empty, and an empty
            // file is saved.
            out << rd::ListingCsvHeader(rd::ListsParts(request_.design), model_.hasRss(),
                                        model_.hasYield(), request_.design.distinctRatios)
                << '\n';
        }
    } else {
        writeRows(out, format, false);
    }
    const std::string text = out.str();
    // QSaveFile writes to a temporary file and replaces the target in commit(). The conditions
    // stop at the first failure, and without a commit an existing file stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size()) ||
        !file.commit()) {
        return {
            false,
            tr("Could not write %1: %2").arg(QDir::toNativeSeparators(path), file.errorString())};
    }
    return saved(path);
}

DesignerExport::Outcome DesignerExport::savePicture(const QString& path) const {
    QString error;
    // The suffix alone picks the writer, in any letter case; a path that does not end in .svg goes
    // to savePng.
    const bool svg = path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    if (!(svg ? w_.picture->saveSvg(path, &error) : w_.picture->savePng(path, &error))) {
        return {false, tr("Could not write %1: %2").arg(QDir::toNativeSeparators(path), error)};
    }
    return saved(path);
}

DesignerExport::Outcome DesignerExport::chooseRowsFile(QWidget* parent) const {
    const std::pair<QString, rd::RowFormat> filters[] = {
        {tr("CSV files (*.csv)"), rd::RowFormat::Csv},
        {tr("JSON documents (*.json)"), rd::RowFormat::Json},
        {tr("JSON lines (*.jsonl)"), rd::RowFormat::JsonLines},
    };
    QStringList names;
    for (const auto& f : filters) names << f.first;
    // Passed to the dialog as the preselected filter and overwritten with the user's choice.
    QString filter = names.front();
    const QString path = QFileDialog::getSaveFileName(parent, tr("Save rows"),
                                                      ExportPath(QStringLiteral("pairs.csv")),
                                                      names.join(QStringLiteral(";;")), &filter);
    if (path.isEmpty()) return {};
    rd::RowFormat chosen = rd::RowFormat::Csv;
    for (const auto& f : filters) {
        // The choice comes back as translated text, so it is matched against the same strings the
        // dialog was given. CSV stands if none matches.
        if (f.first == filter) chosen = f.second;
    }
    const RowsFile file = RowsFileFor(path, chosen);
    // RowsFileFor may have changed both the path and the format, so its result is used and not the
    // dialog's.
    return saveRows(file.path, file.format);
}

DesignerExport::Outcome DesignerExport::choosePictureFile(QWidget* parent) const {
    const QString pngFilter = tr("PNG pictures (*.png)");
    const QString svgFilter = tr("SVG pictures (*.svg)");
    QString filter = pngFilter;
    QString path = QFileDialog::getSaveFileName(
        parent, tr("Save picture"), ExportPath(QStringLiteral("bands.png")),
        pngFilter + QStringLiteral(";;") + svgFilter, &filter);
    if (path.isEmpty()) return {};
    if (QFileInfo(path).suffix().isEmpty()) {
        // The suffix has to be in place before savePicture, which goes by it: "bands" under the
        // SVG filter becomes "bands.svg". Once a suffix is typed, the filter has no effect.
        path += filter == svgFilter ? QStringLiteral(".svg") : QStringLiteral(".png");
    }
    return savePicture(path);
}

}  // namespace rezmora::designer
