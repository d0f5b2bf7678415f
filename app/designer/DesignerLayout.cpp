// The designer window's controls and where they stand: the input groups in their flowing row,
// the table beside the band picture with the export buttons below, and the status bar.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <initializer_list>

#include "app/designer/BandPicture.h"
#include "app/designer/DesignTableModel.h"
#include "app/designer/DesignerWindow.h"
#include "app/designer/GroupFlowLayout.h"
#include "app/designer/PairDetailsView.h"
#include "app/designer/RegulatorPicker.h"

namespace rezmora::designer {

namespace {

// Tests and style sheets find every control by the name it has in DesignerWidgets.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLineEdit* NumberEdit(QWidget* parent, const char* name, int chars = 7) {
    auto* edit = Named(new QLineEdit(parent), name);
    const QFontMetrics fm(edit->font());
    edit->setMinimumWidth(fm.horizontalAdvance(QString(chars, QLatin1Char('0'))) + 12);
    edit->setMaximumWidth(fm.horizontalAdvance(QString(chars + 4, QLatin1Char('0'))) + 12);
    return edit;
}

// A list of choices that holds each choice's option text as its data; the texts come with
// the window's language.
QComboBox* Choices(QWidget* parent, const char* name, std::initializer_list<const char*> data) {
    auto* combo = Named(new QComboBox(parent), name);
    for (const char* d : data) combo->addItem(QString(), QString::fromLatin1(d));
    return combo;
}

QLabel* Fixed(QWidget* parent, const QString& text) { return new QLabel(text, parent); }

}  // namespace

DesignerWindow::InputGroup DesignerWindow::addGroup(GroupFlowLayout* row, const char* title) {
    auto* box = new QGroupBox(row->parentWidget());
    groups_.emplace_back(box, title);
    row->addWidget(box);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    return {box, grid};
}

QLabel* DesignerWindow::addLabel(QWidget* parent, const char* text) {
    auto* label = new QLabel(parent);
    labels_.emplace_back(label, text);
    return label;
}

// A labelled "from – to" row with its unit: the range and the two limits share this shape.
void DesignerWindow::addBoundsRow(const InputGroup& group, int row, const char* text, QLineEdit* lo,
                                  QLineEdit* hi, const QString& unit) {
    group.grid->addWidget(addLabel(group.box, text), row, 0);
    group.grid->addWidget(lo, row, 1);
    group.grid->addWidget(Fixed(group.box, QStringLiteral("–")), row, 2, Qt::AlignHCenter);
    group.grid->addWidget(hi, row, 3);
    group.grid->addWidget(Fixed(group.box, unit), row, 4);
}

QWidget* DesignerWindow::createInputs(QWidget* parent) {
    // The input groups stand in one row on a wide window and wrap onto more rows on a narrow
    // one, rather than pushing the window wider than the screen. Where the rows would take
    // more than their share of the height, they scroll.
    inputsArea_ = new QScrollArea(parent);
    inputsArea_->setFrameShape(QFrame::NoFrame);
    inputsArea_->setWidgetResizable(true);
    inputsArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* inputs = new QWidget(inputsArea_);
    auto* row = new GroupFlowLayout(inputs);
    createOutputGroup(row);
    createRegulatorGroup(row);
    createResistorsGroup(row);
    createLimitsGroup(row);
    createStatisticsGroup(row);
    inputsArea_->setWidget(inputs);
    // The area learns its final width only once the window's layout has placed it.
    inputsArea_->installEventFilter(this);
    return inputsArea_;
}

// The output: target, window and topology.
void DesignerWindow::createOutputGroup(GroupFlowLayout* row) {
    const InputGroup g = addGroup(row, QT_TR_NOOP("Output"));
    w_.voutEdit = NumberEdit(g.box, "voutEdit");
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("Target")), 0, 0);
    g.grid->addWidget(w_.voutEdit, 0, 1);
    g.grid->addWidget(Fixed(g.box, QStringLiteral("V")), 0, 2);

    w_.windowModeCombo = Choices(g.box, "windowModeCombo", {"percent", "volts"});
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("Window")), 1, 0);
    g.grid->addWidget(w_.windowModeCombo, 1, 1, 1, 4);

    // The percentage or the two voltages, whichever the mode asks for, on one line.
    w_.windowPercentEdit = NumberEdit(g.box, "windowPercentEdit");
    w_.windowPercentUnit = Fixed(g.box, QStringLiteral("%"));
    w_.windowLoEdit = NumberEdit(g.box, "windowLoEdit");
    w_.windowDash = Fixed(g.box, QStringLiteral("–"));
    w_.windowHiEdit = NumberEdit(g.box, "windowHiEdit");
    w_.windowVoltsUnit = Fixed(g.box, QStringLiteral("V"));
    auto* windowRow = new QHBoxLayout();
    windowRow->setSpacing(6);
    for (QWidget* w : std::initializer_list<QWidget*>{w_.windowPercentEdit, w_.windowPercentUnit,
                                                      w_.windowLoEdit, w_.windowDash,
                                                      w_.windowHiEdit, w_.windowVoltsUnit}) {
        windowRow->addWidget(w);
    }
    windowRow->addStretch();
    g.grid->addLayout(windowRow, 2, 1, 1, 4);

    w_.topologyCombo = Choices(g.box, "topologyCombo", {"fb", "adj"});
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("Topology")), 3, 0);
    g.grid->addWidget(w_.topologyCombo, 3, 1, 1, 4);
}

// The regulator: a part of the library, or reference voltage and pin current typed, each
// typical, lowest and highest.
void DesignerWindow::createRegulatorGroup(GroupFlowLayout* row) {
    const InputGroup g = addGroup(row, QT_TR_NOOP("Regulator"));
    w_.regulatorPicker = Named(new RegulatorPicker(g.box), "regulatorPicker");
    // Alt+P reaches the part from the keyboard.
    QLabel* part = addLabel(g.box, QT_TR_NOOP("&Part"));
    part->setBuddy(w_.regulatorPicker);
    g.grid->addWidget(part, 0, 0);
    g.grid->addWidget(w_.regulatorPicker, 0, 1, 1, 4);
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("typ")), 1, 1, Qt::AlignHCenter);
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("min")), 1, 2, Qt::AlignHCenter);
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("max")), 1, 3, Qt::AlignHCenter);
    w_.vsEdit = NumberEdit(g.box, "vsEdit");
    w_.vsMinEdit = NumberEdit(g.box, "vsMinEdit");
    w_.vsMaxEdit = NumberEdit(g.box, "vsMaxEdit");
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("Vsense")), 2, 0);
    g.grid->addWidget(w_.vsEdit, 2, 1);
    g.grid->addWidget(w_.vsMinEdit, 2, 2);
    g.grid->addWidget(w_.vsMaxEdit, 2, 3);
    g.grid->addWidget(Fixed(g.box, QStringLiteral("V")), 2, 4);
    w_.ipinEdit = NumberEdit(g.box, "ipinEdit");
    w_.ipinMinEdit = NumberEdit(g.box, "ipinMinEdit");
    w_.ipinMaxEdit = NumberEdit(g.box, "ipinMaxEdit");
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("Pin current")), 3, 0);
    g.grid->addWidget(w_.ipinEdit, 3, 1);
    g.grid->addWidget(w_.ipinMinEdit, 3, 2);
    g.grid->addWidget(w_.ipinMaxEdit, 3, 3);
    g.grid->addWidget(Fixed(g.box, QStringLiteral("A")), 3, 4);
}

// The values: series or stock list, range, tolerances (or the search for their class) and
// exclusions.
void DesignerWindow::createResistorsGroup(GroupFlowLayout* row) {
    const InputGroup g = addGroup(row, QT_TR_NOOP("Resistors"));
    w_.seriesCombo = Named(new QComboBox(g.box), "seriesCombo");
    w_.seriesCombo->setEditable(true);
    w_.seriesCombo->setInsertPolicy(QComboBox::NoInsert);
    for (const char* s :
         {"E3", "E6", "E12", "E24", "E48", "E96", "E192", "E96+E24", "E48+E24", "E192+E96+E24"}) {
        w_.seriesCombo->addItem(QString::fromLatin1(s));
    }
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("Series")), 0, 0);
    g.grid->addWidget(w_.seriesCombo, 0, 1, 1, 3);

    w_.valuesEdit = Named(new QLineEdit(g.box), "valuesEdit");
    w_.valuesButton = Named(new QToolButton(g.box), "valuesButton");
    w_.valuesButton->setText(QStringLiteral("…"));
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("Stock list")), 1, 0);
    g.grid->addWidget(w_.valuesEdit, 1, 1, 1, 3);
    g.grid->addWidget(w_.valuesButton, 1, 4);

    w_.rangeLoEdit = NumberEdit(g.box, "rangeLoEdit");
    w_.rangeHiEdit = NumberEdit(g.box, "rangeHiEdit");
    addBoundsRow(g, 2, QT_TR_NOOP("Range"), w_.rangeLoEdit, w_.rangeHiEdit, QStringLiteral("Ω"));

    w_.tol1Edit = NumberEdit(g.box, "tol1Edit");
    w_.tol2Edit = NumberEdit(g.box, "tol2Edit");
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("Tolerance R1, R2")), 3, 0);
    g.grid->addWidget(w_.tol1Edit, 3, 1);
    g.grid->addWidget(w_.tol2Edit, 3, 3);
    g.grid->addWidget(Fixed(g.box, QStringLiteral("%")), 3, 4);

    w_.excludeEdit = Named(new QLineEdit(g.box), "excludeEdit");
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("Exclude")), 4, 0);
    g.grid->addWidget(w_.excludeEdit, 4, 1, 1, 3);
    // The class search sets the two tolerances above in their place.
    w_.findClassCheck = Named(new QCheckBox(g.box), "findClassCheck");
    g.grid->addWidget(w_.findClassCheck, 5, 0, 1, 5);

    // Legs of two and the board's values below, where the group's column has room beside the
    // taller groups.
    w_.legsCombo = Choices(g.box, "legsCombo", {"1", "both", "series", "parallel", "all"});
    // Alt+L reaches the legs from the keyboard.
    QLabel* legs = addLabel(g.box, QT_TR_NOOP("&Legs"));
    legs->setBuddy(w_.legsCombo);
    g.grid->addWidget(legs, 6, 0);
    g.grid->addWidget(w_.legsCombo, 6, 1, 1, 4);
    w_.boardEdit = Named(new QPlainTextEdit(g.box), "boardEdit");
    // Tab goes on to the next field, as from every other input.
    w_.boardEdit->setTabChangesFocus(true);
    w_.boardEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Four lines in view; a longer list scrolls.
    const QFontMetrics fm(w_.boardEdit->font());
    w_.boardEdit->setFixedHeight(4 * fm.lineSpacing() + 2 * w_.boardEdit->frameWidth() +
                                 2 * static_cast<int>(w_.boardEdit->document()->documentMargin()));
    QLabel* board = addLabel(g.box, QT_TR_NOOP("Values on the bo&ard"));
    board->setBuddy(w_.boardEdit);
    g.grid->addWidget(board, 7, 0, Qt::AlignTop);
    g.grid->addWidget(w_.boardEdit, 7, 1, 1, 3);
}

// Limits on the divider, and the order of the rows.
void DesignerWindow::createLimitsGroup(GroupFlowLayout* row) {
    const InputGroup g = addGroup(row, QT_TR_NOOP("Limits and order"));
    w_.idivMinEdit = NumberEdit(g.box, "idivMinEdit");
    w_.idivMaxEdit = NumberEdit(g.box, "idivMaxEdit");
    addBoundsRow(g, 0, QT_TR_NOOP("Divider current"), w_.idivMinEdit, w_.idivMaxEdit,
                 QStringLiteral("A"));
    w_.rtotMinEdit = NumberEdit(g.box, "rtotMinEdit");
    w_.rtotMaxEdit = NumberEdit(g.box, "rtotMaxEdit");
    addBoundsRow(g, 1, QT_TR_NOOP("R1 + R2"), w_.rtotMinEdit, w_.rtotMaxEdit, QStringLiteral("Ω"));
    w_.biasRatioEdit = NumberEdit(g.box, "biasRatioEdit");
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("Bias ratio")), 2, 0);
    g.grid->addWidget(w_.biasRatioEdit, 2, 1);
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("× largest |Ipin|")), 2, 2, 1, 3);

    w_.sortCombo = Choices(g.box, "sortCombo",
                           {"margin", "error", "current", "table", "yield", "new", "parts"});
    // Alt+O reaches the order from the keyboard.
    QLabel* order = addLabel(g.box, QT_TR_NOOP("&Order"));
    order->setBuddy(w_.sortCombo);
    g.grid->addWidget(order, 3, 0);
    g.grid->addWidget(w_.sortCombo, 3, 1, 1, 4);
    w_.targetCurrentEdit = NumberEdit(g.box, "targetCurrentEdit");
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("Target current")), 4, 0);
    g.grid->addWidget(w_.targetCurrentEdit, 4, 1);
    g.grid->addWidget(Fixed(g.box, QStringLiteral("A")), 4, 2);
    w_.topEdit = NumberEdit(g.box, "topEdit");
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("Keep first")), 5, 0);
    g.grid->addWidget(w_.topEdit, 5, 1);
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("rows")), 5, 2, 1, 3);
    // How many values a pair may add to the board's.
    w_.maxNewEdit = NumberEdit(g.box, "maxNewEdit");
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("Max new values")), 6, 0);
    g.grid->addWidget(w_.maxNewEdit, 6, 1);
    w_.distinctRatiosCheck = Named(new QCheckBox(g.box), "distinctRatiosCheck");
    g.grid->addWidget(w_.distinctRatiosCheck, 7, 0, 1, 5);
}

// How a pair is accepted, and what widens or samples its tolerances.
void DesignerWindow::createStatisticsGroup(GroupFlowLayout* row) {
    const InputGroup g = addGroup(row, QT_TR_NOOP("Statistics"));
    w_.acceptCombo = Choices(g.box, "acceptCombo", {"worst", "rss", "yield"});
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("Accept by")), 0, 0);
    g.grid->addWidget(w_.acceptCombo, 0, 1, 1, 4);
    w_.minYieldEdit = NumberEdit(g.box, "minYieldEdit");
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("Least yield")), 1, 0);
    g.grid->addWidget(w_.minYieldEdit, 1, 1);
    g.grid->addWidget(Fixed(g.box, QStringLiteral("%")), 1, 2);
    w_.samplesEdit = NumberEdit(g.box, "samplesEdit");
    w_.seedEdit = NumberEdit(g.box, "seedEdit");
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("Samples, seed")), 2, 0);
    g.grid->addWidget(w_.samplesEdit, 2, 1);
    g.grid->addWidget(w_.seedEdit, 2, 3);
    w_.distCombo = Choices(g.box, "distCombo", {"uniform", "normal"});
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("Distribution")), 3, 0);
    g.grid->addWidget(w_.distCombo, 3, 1, 1, 4);
    w_.tcr1Edit = NumberEdit(g.box, "tcr1Edit");
    w_.tcr2Edit = NumberEdit(g.box, "tcr2Edit");
    g.grid->addWidget(addLabel(g.box, QT_TR_NOOP("TCR R1, R2")), 4, 0);
    g.grid->addWidget(w_.tcr1Edit, 4, 1);
    g.grid->addWidget(w_.tcr2Edit, 4, 3);
    g.grid->addWidget(Fixed(g.box, QStringLiteral("ppm/K")), 4, 4);
    w_.tempLoEdit = NumberEdit(g.box, "tempLoEdit");
    w_.tempHiEdit = NumberEdit(g.box, "tempHiEdit");
    addBoundsRow(g, 5, QT_TR_NOOP("Temperature"), w_.tempLoEdit, w_.tempHiEdit,
                 QStringLiteral("°C"));
}

// The table, and beside it the picture or the chosen pair's details: one at a time, so that each
// has the whole height the table has, and the table keeps its width.
QWidget* DesignerWindow::createTable(QWidget* parent) {
    splitter_ = new QSplitter(Qt::Horizontal, parent);
    w_.table = Named(new QTableView(splitter_), "table");
    w_.table->setModel(proxy_);
    w_.table->setSelectionBehavior(QAbstractItemView::SelectRows);
    w_.table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    w_.table->setAlternatingRowColors(true);
    w_.table->setWordWrap(false);
    // Tab leaves the table for the next control; the arrow keys move inside it.
    w_.table->setTabKeyNavigation(false);
    w_.table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Rows of one fixed height keep scrolling through many thousands of rows smooth.
    QHeaderView* rowsHeader = w_.table->verticalHeader();
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowsHeader->setDefaultSectionSize(w_.table->fontMetrics().height() + 6);
    QHeaderView* header = w_.table->horizontalHeader();
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    w_.table->setSortingEnabled(true);
    auto* copyAction = new QAction(w_.table);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    w_.table->addAction(copyAction);
    connect(copyAction, &QAction::triggered, this, [this] { copySelectedRows(); });

    w_.sideTabs = Named(new QTabWidget(splitter_), "sideTabs");
    w_.sideTabs->setDocumentMode(true);
    w_.picture = Named(new BandPicture(w_.sideTabs), "picture");
    w_.details = Named(new PairDetailsView(w_.sideTabs), "details");
    w_.sideTabs->addTab(w_.picture, QString());
    w_.sideTabs->addTab(w_.details, QString());
    splitter_->addWidget(w_.table);
    splitter_->addWidget(w_.sideTabs);
    splitter_->setStretchFactor(0, 3);
    splitter_->setStretchFactor(1, 2);
    return splitter_;
}

// Export on the left, reset on the right.
QLayout* DesignerWindow::createButtons(QWidget* parent) {
    auto* buttons = new QHBoxLayout();
    w_.copyButton = Named(new QPushButton(parent), "copyButton");
    w_.saveRowsButton = Named(new QPushButton(parent), "saveRowsButton");
    w_.savePictureButton = Named(new QPushButton(parent), "savePictureButton");
    w_.saveReportButton = Named(new QPushButton(parent), "saveReportButton");
    w_.printButton = Named(new QPushButton(parent), "printButton");
    w_.resetButton = Named(new QPushButton(parent), "resetButton");
    buttons->addWidget(w_.copyButton);
    buttons->addWidget(w_.saveRowsButton);
    buttons->addWidget(w_.savePictureButton);
    buttons->addWidget(w_.saveReportButton);
    buttons->addWidget(w_.printButton);
    buttons->addStretch();
    buttons->addWidget(w_.resetButton);
    return buttons;
}

// What the last run found or why it failed, and while yields are worked out, how far they are
// with a button to stop them.
void DesignerWindow::createStatusBar() {
    w_.statusLabel = Named(new QLabel(this), "statusLabel");
    w_.statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    w_.countLabel = Named(new QLabel(this), "countLabel");
    w_.progressBar = Named(new QProgressBar(this), "progressBar");
    w_.progressBar->setMaximumWidth(fontMetrics().horizontalAdvance(QString(24, QLatin1Char('0'))));
    w_.stopButton = Named(new QPushButton(this), "stopButton");
    statusBar()->addWidget(w_.statusLabel, 1);
    statusBar()->addPermanentWidget(w_.progressBar);
    statusBar()->addPermanentWidget(w_.stopButton);
    statusBar()->addPermanentWidget(w_.countLabel);
    w_.progressBar->hide();
    w_.stopButton->hide();
}

void DesignerWindow::buildLayout() {
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->addWidget(createInputs(central));
    outer->addWidget(createTable(central), 1);
    outer->addLayout(createButtons(central));
    setCentralWidget(central);
    createStatusBar();
}

}  // namespace rezmora::designer
