#pragma once
// The designer's export: the selected rows to the clipboard, every row to a CSV file, a JSON
// document (the listing's conditions with the rows, as rezmora-calc design --format json writes
// it) or a JSON lines file, the band picture to PNG or SVG, and the design report to a PDF or a
// printer. Rows go out in the table's
// current order, written by the command line's writers; save dialogs open in the folder of the
// last file saved.

#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <optional>
#include <ostream>
#include <vector>

#include "design/Acceptance.h"
#include "design/Design.h"
#include "report/DesignReport.h"

class QPrinter;
class QWidget;

namespace rezmora::designer {

struct DesignerWidgets;
class DesignSortProxy;
class DesignTableModel;

// Where a rows file goes and how it is written: its suffix decides (.csv, .json, .jsonl in any
// letter case); a name without a suffix takes the chosen filter's format and suffix, and a
// suffix the window does not write takes the filter's format as it is.
struct RowsFile {
    QString path;
    rezmora::design::RowFormat format;
};
RowsFile RowsFileFor(QString path, rezmora::design::RowFormat filterFormat);

class DesignerExport {
    // Its texts are the window's own.
    Q_DECLARE_TR_FUNCTIONS(rezmora::designer::DesignerWindow)

public:
    // What an export did, for the status bar; no notice when nothing was done.
    struct Outcome {
        bool done = false;
        QString notice;
    };

    DesignerExport(const DesignerWidgets& widgets, const DesignSortProxy& proxy,
                   const DesignTableModel& model);

    // What the rows on show were listed for, for the JSON document: the request as the engine
    // ran it, the class a class search settled on, and the counts.
    void setListing(rezmora::design::StatisticsRequest request,
                    std::optional<double> toleranceClass,
                    const rezmora::design::DesignResult& listed);

    Outcome copySelectedRows() const;
    Outcome saveRows(const QString& path, rezmora::design::RowFormat format) const;
    Outcome savePicture(const QString& path) const;
    // Ask for the file first; nothing is done when the user cancels.
    Outcome chooseRowsFile(QWidget* parent) const;
    Outcome choosePictureFile(QWidget* parent) const;

    // The report of the pair on the details tab with the rows in the table's order: as a PDF,
    // or through the print dialog onto a printer. Without details on show there is none.
    std::optional<report::ReportInput> reportInput() const;
    Outcome saveReport(const QString& path) const;
    Outcome chooseReportFile(QWidget* parent) const;
    Outcome printReport(QWidget* parent) const;
    // Paints the report onto a printer already set up.
    Outcome printReportOn(QPrinter& printer) const;

private:
    // The source rows in the table's current order, all or the selected ones.
    std::vector<int> sourceRowsInViewOrder(bool selectedOnly) const;
    void writeRows(std::ostream& out, rezmora::design::RowFormat format, bool selectedOnly) const;
    Outcome saved(const QString& path) const;

    void writeDocument(std::ostream& out) const;
    // The rows on show in the table's order, with their bands and yields.
    rezmora::design::AcceptanceResult shownListing() const;

    const DesignerWidgets& w_;
    const DesignSortProxy& proxy_;
    const DesignTableModel& model_;
    rezmora::design::StatisticsRequest request_;
    std::optional<double> toleranceClass_;
    std::size_t feasibleCount_ = 0;
    std::size_t valueCount_ = 0;
    std::size_t legCount_ = 0;
    std::size_t ratioCount_ = 0;
};

}  // namespace rezmora::designer
