#include "app/designer/ExportButtons.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <utility>

#include "app/designer/DesignTableModel.h"
#include "app/designer/DesignerStatus.h"
#include "app/designer/DesignerWidgets.h"
#include "app/designer/PairDetailsView.h"

namespace rezmora::designer {

ExportButtons::ExportButtons(const DesignerWidgets& widgets, DesignerExport& exporter,
                             QWidget* window, Report report)
    : w_(widgets) {
    const auto act = [window, report = std::move(report)](QPushButton* button, auto exportNow) {
        QObject::connect(button, &QPushButton::clicked, window,
                         [report, exportNow] { report(exportNow()); });
    };
    act(w_.copyButton, [&exporter] { return exporter.copySelectedRows(); });
    act(w_.saveRowsButton, [&exporter, window] { return exporter.chooseRowsFile(window); });
    act(w_.savePictureButton, [&exporter, window] { return exporter.choosePictureFile(window); });
    act(w_.saveReportButton, [&exporter, window] { return exporter.chooseReportFile(window); });
    act(w_.printButton, [&exporter, window] { return exporter.printReport(window); });
}

void ExportButtons::update(const DesignSortProxy& proxy, const DesignerStatus& status) const {
    const bool rows = proxy.rowCount() > 0;
    const bool current = rows && !status.stale() && !status.error();
    const QString why = !rows            ? tr("There are no rows to export.")
                        : status.error() ? tr("The inputs hold an error: put it right first.")
                        : !current       ? DesignerStatus::staleText()
                                         : QString();
    const bool selected = w_.table->selectionModel()->hasSelection();
    w_.copyButton->setEnabled(current && selected);
    w_.copyButton->setToolTip(
        !current    ? why
        : !selected ? tr("Select rows in the table to copy them (Ctrl+A selects all).")
                    : tr("Copy the selected rows, tab-separated, for a spreadsheet"));
    w_.saveRowsButton->setEnabled(current);
    w_.saveRowsButton->setToolTip(
        current ? tr("Save every row as CSV, a JSON document or JSON lines") : why);
    w_.savePictureButton->setEnabled(current);
    w_.savePictureButton->setToolTip(current ? tr("Save the band picture as PNG or SVG") : why);
    // The report needs the chosen pair's details as well as current rows.
    const bool pair = w_.details->details().has_value() && !w_.details->computing();
    const QString reportWhy =
        !current ? why : tr("Choose a row or type a pair: the report shows its details.");
    for (QPushButton* button : {w_.saveReportButton, w_.printButton}) {
        button->setEnabled(current && pair);
    }
    w_.saveReportButton->setToolTip(
        current && pair
            ? tr("Save a PDF report: the conditions, the chosen pair's details and pictures, and "
                 "the first rows")
            : reportWhy);
    w_.printButton->setToolTip(current && pair ? tr("Print the report") : reportWhy);
}

}  // namespace rezmora::designer
