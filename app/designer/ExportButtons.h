#pragma once
// The designer's export buttons: copy, save rows, save the picture, save or print the report,
// each carried out by DesignerExport with what it did on the status bar. A button that cannot
// act is disabled, and its tip says why.

#include <QCoreApplication>
#include <functional>

#include "app/designer/DesignerExport.h"

class QWidget;

namespace rezmora::designer {

struct DesignerWidgets;
class DesignerStatus;
class DesignSortProxy;

class ExportButtons {
    // Its texts are the window's own.
    Q_DECLARE_TR_FUNCTIONS(rezmora::designer::DesignerWindow)

public:
    // What an export did goes to `report`, which says so on the status bar.
    using Report = std::function<bool(const DesignerExport::Outcome&)>;

    // Connects the buttons of `window` to `exporter`.
    ExportButtons(const DesignerWidgets& widgets, DesignerExport& exporter, QWidget* window,
                  Report report);

    // Rows to export, rows that answer the inputs, a selection, the chosen pair's details.
    void update(const DesignSortProxy& proxy, const DesignerStatus& status) const;

private:
    const DesignerWidgets& w_;
};

}  // namespace rezmora::designer
