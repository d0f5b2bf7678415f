// The designer window's size: the inputs take the height their rows need, up to a share of the
// window that leaves the table its first rows; the window's geometry and the splitter between
// the table and the picture are kept between runs, with the inputs of the last use.

#include <QHeaderView>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <algorithm>

#include "app/designer/DesignerSettings.h"
#include "app/designer/DesignerWindow.h"
#include "app/designer/InputTable.h"

namespace rezmora::designer {

int DesignerWindow::heightBesideInputs() const {
    // The table's header, its first rows and its scroll bar, the buttons and the status bar.
    const QTableView* table = w_.table;
    const int tableHeight = table->horizontalHeader()->sizeHint().height() +
                            MinTableRows * table->verticalHeader()->defaultSectionSize() +
                            table->horizontalScrollBar()->sizeHint().height() +
                            2 * table->frameWidth();
    const QLayout* outer = centralWidget()->layout();
    const QMargins m = outer->contentsMargins();
    return tableHeight + w_.resetButton->sizeHint().height() + statusBar()->sizeHint().height() +
           menuBar()->sizeHint().height() + m.top() + m.bottom() + 2 * outer->spacing();
}

void DesignerWindow::fitInputsHeight() {
    // The rows the groups need at this width, up to half the window and never so far that the
    // table shows fewer than its first rows; three lines of inputs at least, scrolling.
    const QWidget* inputs = inputsArea_->widget();
    const int width = inputsArea_->width();
    const int needed = inputs->layout()->heightForWidth(width);
    const int share =
        std::max(std::min(std::max(height() / 2, 120), height() - heightBesideInputs()),
                 3 * fontMetrics().height());
    if (needed <= share) {
        inputsArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        inputsArea_->setFixedHeight(needed);
    } else {
        inputsArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        inputsArea_->setFixedHeight(share);
    }
}

void DesignerWindow::loadGeometry() {
    DesignerSettings settings;
    settings.beginGroup(QStringLiteral("window"));
    const bool restored = restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
    splitter_->restoreState(settings.value(QStringLiteral("splitter")).toByteArray());
    settings.endGroup();
    if (restored) return;
    const QScreen* screen = this->screen();
    const QRect available =
        screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // The inputs take their share once the window has its size: fitted to the default size
    // first, they would hold a small screen's window taller than the screen.
    inputsArea_->setFixedHeight(3 * fontMetrics().height());
    // Wide enough on a full-HD screen for the five input groups to stand in one row; a smaller
    // screen wraps them under each other. A laptop's screen (1366 x 768) is taken whole, as its
    // user would: every input and ten rows of the table need all of it.
    if (available.width() < 1600 || available.height() < 900) {
        resize(available.size() - QSize(0, TitleBarAllowance));
        move(available.topLeft());
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        resize(std::min(1720, available.width() * 9 / 10),
               std::min(900, available.height() * 9 / 10));
        move(available.center() - rect().center());
    }
    // The table's twelve columns want the larger share; the picture stays legible in the
    // rest.
    splitter_->setSizes({width() * 62 / 100, width() * 38 / 100});
}

void DesignerWindow::saveSettings() const {
    DesignerSettings settings;
    SaveInputs(settings, inputs());
    settings.beginGroup(QStringLiteral("window"));
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("splitter"), splitter_->saveState());
    settings.endGroup();
}

}  // namespace rezmora::designer
