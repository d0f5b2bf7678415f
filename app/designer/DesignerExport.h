#pragma once
// The designer's export: the selected rows to the clipboard, every row to a CSV or JSON lines
// file, and the band picture to PNG or SVG. Rows go out in the table's current order, written
// by the command line's writer; save dialogs open in the folder of the last file saved.

#include <QCoreApplication>
#include <QString>
#include <ostream>
#include <vector>

#include "design/Design.h"

class QWidget;

namespace designer {

struct DesignerWidgets;
class DesignSortProxy;
class DesignTableModel;

class DesignerExport {
    // Its texts are the window's own.
    Q_DECLARE_TR_FUNCTIONS(designer::DesignerWindow)

public:
    // What an export did, for the status bar; no notice when nothing was done.
    struct Outcome {
        bool done = false;
        QString notice;
    };

    DesignerExport(const DesignerWidgets& widgets, const DesignSortProxy& proxy,
                   const DesignTableModel& model);

    Outcome copySelectedRows() const;
    Outcome saveRows(const QString& path, rezmora::design::RowFormat format) const;
    Outcome savePicture(const QString& path) const;
    // Ask for the file first; nothing is done when the user cancels.
    Outcome chooseRowsFile(QWidget* parent) const;
    Outcome choosePictureFile(QWidget* parent) const;

private:
    // The source rows in the table's current order, all or the selected ones.
    std::vector<int> sourceRowsInViewOrder(bool selectedOnly) const;
    void writeRows(std::ostream& out, rezmora::design::RowFormat format, bool selectedOnly) const;
    Outcome saved(const QString& path) const;

    const DesignerWidgets& w_;
    const DesignSortProxy& proxy_;
    const DesignTableModel& model_;
};

}  // namespace designer
