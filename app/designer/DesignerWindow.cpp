#include "app/designer/DesignerWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <new>

#include "app/designer/BandPicture.h"
#include "app/designer/DesignTableModel.h"
#include "app/designer/DesignerLanguage.h"
#include "app/designer/DesignerSettings.h"
#include "app/designer/DesignerStatus.h"
#include "app/designer/GroupFlowLayout.h"
#include "app/designer/InputTable.h"
#include "app/designer/OptionMessage.h"
#include "app/designer/PairDetailsView.h"
#include "app/designer/RegulatorParts.h"
#include "app/designer/RegulatorPicker.h"
#include "design/Candidates.h"
#include "design/DesignOptions.h"
#include "design/PairDetails.h"
#include "design/RegulatorLibrary.h"
#include "design/WindowEdges.h"
#include "forms/Colors.h"
#include "report/EngineeringText.h"

namespace rezmora::designer {

namespace rd = rezmora::design;
using report::YieldText;

namespace {

bool PercentWindow(const DesignerWidgets& w) {
    return w.windowModeCombo->currentData().toString() == QLatin1String("percent");
}

bool YieldAccepted(const DesignerWidgets& w) {
    return w.acceptCombo->currentData().toString() == QLatin1String("yield");
}

// A row that names no parts is a pair of single resistors.
bool SinglesOnly(const rd::DesignRow& row) {
    return !row.parts ||
           (row.parts->r1.form == rd::LegForm::Single && row.parts->r2.form == rd::LegForm::Single);
}

// The same pair in two listings, whether or not both rows name their parts.
bool SamePair(const rd::DesignRow& a, const rd::DesignRow& b) {
    if (a.r1_ohm != b.r1_ohm || a.r2_ohm != b.r2_ohm) return false;
    if (a.parts && b.parts) return a.parts->r1 == b.parts->r1 && a.parts->r2 == b.parts->r2;
    return SinglesOnly(a) && SinglesOnly(b);
}

}  // namespace

DesignerWindow::DesignerWindow(QWidget* parent) : QMainWindow(parent) {
    EnsureDesignerLanguage();
    if (parent != nullptr) setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("DesignerWindow"));
    model_ = new DesignTableModel(this);
    proxy_ = new DesignSortProxy(this);
    runner_ = new ListingRunner(this);
    connect(runner_, &ListingRunner::progressed, this,
            [this](const ListingRunner::Progress& progress) { showProgress(progress); });
    connect(runner_, &ListingRunner::finished, this, [this](const DesignOutcome& outcome) {
        setRunning(false);
        // A class search sets the tolerances the details take where none is typed.
        const std::optional<double> found =
            outcome.classSearched
                ? std::optional(outcome.toleranceClass.value_or(std::end(rd::ToleranceClasses)[-1]))
                : std::nullopt;
        if (found != classTolerance_) {
            classTolerance_ = found;
            w_.details->refresh();
        }
        showOutcome(outcome, runRequest_, runLimitedHere_);
        emit resultsChanged();
    });
    proxy_->setSourceModel(model_);
    export_ = std::make_unique<DesignerExport>(w_, *proxy_, *model_);
    buildLayout();
    createMenuBar();
    loadRegulatorLibrary();
    connectControls();
    retranslate();
    setInputs(DesignerInputs{});
    connectInputs();
    debounce_.setSingleShot(true);
    debounce_.setInterval(DebounceMs);
    connect(&debounce_, &QTimer::timeout, this, [this] { runNow(); });
    loadGeometry();
}

DesignerWindow::~DesignerWindow() { saveSettings(); }

// The buttons, and the picture and the table following each other.
void DesignerWindow::connectControls() {
    connect(w_.copyButton, &QPushButton::clicked, this, [this] { copySelectedRows(); });
    connect(w_.saveRowsButton, &QPushButton::clicked, this,
            [this] { report(export_->chooseRowsFile(this)); });
    connect(w_.savePictureButton, &QPushButton::clicked, this,
            [this] { report(export_->choosePictureFile(this)); });
    connect(w_.saveReportButton, &QPushButton::clicked, this,
            [this] { report(export_->chooseReportFile(this)); });
    connect(w_.printButton, &QPushButton::clicked, this,
            [this] { report(export_->printReport(this)); });
    // The report buttons wait for the chosen pair's details.
    connect(w_.details, &PairDetailsView::shown, this, [this] { updateExportButtons(); });
    connect(w_.resetButton, &QPushButton::clicked, this, [this] { resetInputs(); });
    connect(w_.stopButton, &QPushButton::clicked, this, [this] { stopRun(); });
    connect(w_.valuesButton, &QToolButton::clicked, this, [this] { chooseValuesFile(); });

    // The picture follows the table's order and selection, and selects in the table.
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, [this] { updatePicture(); });
    connect(proxy_, &QAbstractItemModel::modelReset, this, [this] { updatePicture(); });
    connect(w_.table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        updateExportButtons();
        updatePicture();
        showSelectedDetails();
    });
    connect(w_.table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        updatePicture();
        showSelectedDetails();
    });
    // A double click or Enter on a row asks why this pair: its details come forward.
    connect(w_.table, &QAbstractItemView::activated, this, [this] { showDetailsTab(); });
    w_.details->setTextsSource([this](const PairTexts& pair) {
        return ToAnalyzeTexts(inputs(), pair, [this](double ohms, int place) {
            return listedTolerance(ohms, place);
        });
    });
    connect(w_.picture, &BandPicture::rowClicked, this, [this](int row) { selectRow(row); });
    // Escape stops a listing from anywhere in the window; while none runs, Escape is left to
    // the controls (a list's popup, a dialog).
    stopAction_ = new QAction(this);
    stopAction_->setShortcut(QKeySequence(Qt::Key_Escape));
    stopAction_->setShortcutContext(Qt::WindowShortcut);
    stopAction_->setEnabled(false);
    addAction(stopAction_);
    connect(stopAction_, &QAction::triggered, this, [this] { stopRun(); });
    // The table's menu sorts by a column from the keyboard as a header click does.
    w_.table->installEventFilter(this);
    w_.table->viewport()->installEventFilter(this);
}

void DesignerWindow::retranslate() {
    retranslateMenuBar();
    for (auto& [box, title] : groups_) box->setTitle(tr(title));
    for (auto& [label, text] : labels_) label->setText(tr(text));
    retranslateChoices();
    w_.regulatorPicker->retranslate();
    updatePartMark();
    updateRangePlaceholders();
    // Every button and the order's label carry a mnemonic (Alt and the underlined letter); the
    // Chinese texts put it after the word, "复制行(&C)", as Chinese Windows programs do.
    w_.findClassCheck->setText(tr("Find t&he loosest tolerance class"));
    w_.distinctRatiosCheck->setText(tr("One row per rat&io"));
    w_.stopButton->setText(tr("S&top"));
    w_.stopButton->setToolTip(tr("Stop the listing; the last results stay"));
    for (const InputField& input : InputFields()) {
        QWidget* field = ControlOf(input, w_);
        if (input.tip != nullptr && !isMarked(field)) field->setToolTip(tr(input.tip));
        if (auto* edit = qobject_cast<QLineEdit*>(field); edit && input.placeholder) {
            edit->setPlaceholderText(tr(input.placeholder));
        }
        if (auto* edit = qobject_cast<QPlainTextEdit*>(field); edit && input.placeholder) {
            edit->setPlaceholderText(tr(input.placeholder));
        }
    }
    w_.valuesButton->setToolTip(
        tr("Choose a stock list: one value per line, optionally with its tolerance"));
    w_.copyButton->setText(tr("&Copy rows"));
    w_.saveRowsButton->setText(tr("&Save rows…"));
    w_.savePictureButton->setText(tr("Sa&ve picture…"));
    w_.saveReportButton->setText(tr("Save r&eport…"));
    w_.printButton->setText(tr("Pri&nt…"));
    w_.resetButton->setText(tr("&Reset"));
    w_.resetButton->setToolTip(tr("Put every input back to its default"));
    w_.sideTabs->setTabText(0, tr("&Bands"));
    w_.sideTabs->setTabText(1, tr("Pair &details"));
    w_.sideTabs->setTabToolTip(1, tr("Why this pair: the selected row's details, or a pair you "
                                     "type"));
    updateStatusBar();
    w_.picture->update();
    // Texts of another length may change how the groups wrap.
    inputsArea_->widget()->layout()->activate();
    fitInputsHeight();
}

// The texts of the lists of choices, each list as wide as its longest choice.
void DesignerWindow::retranslateChoices() {
    w_.windowModeCombo->setItemText(0, tr("target ± %"));
    w_.windowModeCombo->setItemText(1, tr("from – to"));
    w_.topologyCombo->setItemText(0, tr("feedback pin (fb)"));
    w_.topologyCombo->setItemText(1, tr("three-pin adjustable (adj)"));
    w_.sortCombo->setItemText(0, tr("largest margin first"));
    w_.sortCombo->setItemText(1, tr("smallest error first"));
    w_.sortCombo->setItemText(2, tr("current nearest the target"));
    w_.sortCombo->setItemText(3, tr("table order (R1, then R2)"));
    w_.sortCombo->setItemText(4, tr("highest yield first"));
    w_.sortCombo->setItemText(5, tr("fewest new values first"));
    w_.sortCombo->setItemText(6, tr("fewest parts first"));
    w_.legsCombo->setItemText(0, tr("one resistor"));
    w_.legsCombo->setItemText(1, tr("two, in series or parallel"));
    w_.legsCombo->setItemText(2, tr("two in series"));
    w_.legsCombo->setItemText(3, tr("two in parallel"));
    w_.legsCombo->setItemText(4, tr("two, every form"));
    w_.acceptCombo->setItemText(0, tr("worst case"));
    w_.acceptCombo->setItemText(1, tr("RSS band"));
    w_.acceptCombo->setItemText(2, tr("yield"));
    w_.distCombo->setItemText(0, tr("uniform"));
    w_.distCombo->setItemText(1, tr("normal, σ = t/3"));
    // A combo box is as wide as its longest choice, so that each stays readable in full.
    for (QComboBox* combo : {w_.windowModeCombo, w_.topologyCombo, w_.sortCombo, w_.acceptCombo,
                             w_.distCombo, w_.legsCombo}) {
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i) {
            widest = std::max(widest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
        }
        combo->setMinimumWidth(widest + 2 * combo->fontMetrics().height());
    }
}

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

bool DesignerWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == w_.table || watched == w_.table->viewport()) &&
        event->type() == QEvent::ContextMenu) {
        return openTableMenu(watched, static_cast<QContextMenuEvent*>(event));
    }
    if (watched == inputsArea_ && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        if (resize->size().width() != resize->oldSize().width()) fitInputsHeight();
    }
    return QMainWindow::eventFilter(watched, event);
}

void DesignerWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    fitInputsHeight();
}

void DesignerWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    fitInputsHeight();
    // The window opens ready for typing the target, the first thing an engineer changes: it has
    // the keyboard and its text (whatever case the window was opened with) is selected, so
    // typing replaces it.
    if (!shownBefore_) {
        shownBefore_ = true;
        w_.voutEdit->setFocus(Qt::OtherFocusReason);
        w_.voutEdit->selectAll();
    }
}

void DesignerWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QMainWindow::changeEvent(event);
}

void DesignerWindow::connectInputs() {
    ConnectEdits(w_, this, [this] {
        scheduleRun();
        updatePartMark();
        setWindowModified(caseModified());
    });
    connect(w_.regulatorPicker, &RegulatorPicker::partChosen, this,
            [this](int index) { fillPart(index); });
    connect(w_.acceptCombo, &QComboBox::currentIndexChanged, this,
            [this] { updateStatisticsFields(); });
    connect(w_.findClassCheck, &QCheckBox::toggled, this, [this] { updateStatisticsFields(); });
    connect(w_.windowModeCombo, &QComboBox::currentIndexChanged, this, [this] {
        convertWindow();
        updateWindowMode();
    });
    connect(w_.valuesEdit, &QLineEdit::textChanged, this, [this] { stockListChanged(); });
    // A new ranking puts the table back into the engine's order.
    connect(w_.sortCombo, &QComboBox::currentIndexChanged, this, [this] { showEngineOrder(); });
}

void DesignerWindow::updateStatisticsFields() {
    // Only the yield method draws samples; the class search sets the tolerances itself.
    const bool yield = YieldAccepted(w_);
    for (QWidget* w :
         {static_cast<QWidget*>(w_.minYieldEdit), static_cast<QWidget*>(w_.samplesEdit),
          static_cast<QWidget*>(w_.seedEdit), static_cast<QWidget*>(w_.distCombo)}) {
        w->setEnabled(yield);
    }
    const bool findClass = w_.findClassCheck->isChecked();
    w_.tol1Edit->setEnabled(!findClass);
    w_.tol2Edit->setEnabled(!findClass);
}

// The user switched the window's mode: the window stays the one designed for, now in the other
// fields, rather than the other fields' older values taking its place.
void DesignerWindow::convertWindow() {
    const WindowMode mode = PercentWindow(w_) ? WindowMode::Percent : WindowMode::Volts;
    if (fillingInputs_ || mode == windowMode_) return;
    DesignerInputs in = inputs();
    in.windowMode = windowMode_;
    const DesignerInputs converted = WithWindowMode(in, mode);
    if (mode == WindowMode::Percent) {
        w_.windowPercentEdit->setText(converted.windowPercent);
    } else {
        w_.windowLoEdit->setText(converted.windowLo);
        w_.windowHiEdit->setText(converted.windowHi);
    }
}

void DesignerWindow::updateWindowMode() {
    const bool percent = PercentWindow(w_);
    windowMode_ = percent ? WindowMode::Percent : WindowMode::Volts;
    w_.windowPercentEdit->setVisible(percent);
    w_.windowPercentUnit->setVisible(percent);
    for (QWidget* w :
         {static_cast<QWidget*>(w_.windowLoEdit), static_cast<QWidget*>(w_.windowDash),
          static_cast<QWidget*>(w_.windowHiEdit), static_cast<QWidget*>(w_.windowVoltsUnit)}) {
        w->setVisible(!percent);
    }
}

void DesignerWindow::stockListChanged() {
    const bool stock = !w_.valuesEdit->text().trimmed().isEmpty();
    w_.seriesCombo->setEnabled(!stock);
    // The range was the series'; a stock list is meant whole until the user bounds it.
    if (stock && !stockList_) {
        w_.rangeLoEdit->clear();
        w_.rangeHiEdit->clear();
    }
    stockList_ = stock;
    updateRangePlaceholders();
}

// An empty range is the series' default, or the whole stock list.
void DesignerWindow::updateRangePlaceholders() {
    w_.rangeLoEdit->setPlaceholderText(stockList_ ? tr("whole list") : QStringLiteral("1k"));
    w_.rangeHiEdit->setPlaceholderText(stockList_ ? tr("whole list") : QStringLiteral("1M"));
}

DesignerInputs DesignerWindow::inputs() const { return ReadInputs(w_); }

void DesignerWindow::setInputs(const DesignerInputs& in) {
    fillingInputs_ = true;
    WriteInputs(w_, in);
    fillingInputs_ = false;
    // The inputs' own range stands, with a stock list too.
    stockList_ = !in.values.trimmed().isEmpty();
    w_.seriesCombo->setEnabled(!stockList_);
    updateRangePlaceholders();
    updateWindowMode();
    updateStatisticsFields();
    updatePartMark();
}

void DesignerWindow::loadRegulatorLibrary() {
    // A user's library that does not read leaves the list empty and says why in its tip; the
    // window and every typed number work as before.
    try {
        w_.regulatorPicker->setLibrary(rd::LoadRegulatorLibrary());
    } catch (const std::exception& e) {
        w_.regulatorPicker->setLibrary({}, QString::fromStdString(e.what()));
    }
}

// The part's topology, reference and pin current, each field at once, and a run after them.
void DesignerWindow::fillPart(int index) {
    const rd::Regulator& part = w_.regulatorPicker->library()[static_cast<std::size_t>(index)];
    const DesignerInputs in = WithPart(inputs(), part);
    fillingPart_ = true;
    const int topology = w_.topologyCombo->findData(in.topology);
    if (topology >= 0) w_.topologyCombo->setCurrentIndex(topology);
    w_.vsEdit->setText(in.vsense);
    w_.vsMinEdit->setText(in.vsenseMin);
    w_.vsMaxEdit->setText(in.vsenseMax);
    w_.ipinEdit->setText(in.ipin);
    w_.ipinMinEdit->setText(in.ipinMin);
    w_.ipinMaxEdit->setText(in.ipinMax);
    fillingPart_ = false;
    updatePartMark();
    setWindowModified(caseModified());
}

// The part list says when the fields no longer hold the part's numbers, and which do not.
void DesignerWindow::updatePartMark() {
    if (fillingPart_) return;
    QStringList off;
    if (const rd::Regulator* part = w_.regulatorPicker->currentPart()) {
        for (const char* option : FieldsOffPart(inputs(), *part)) off << FieldLabel(option);
    }
    w_.regulatorPicker->setFieldsOffPart(off);
}

void DesignerWindow::resetInputs() {
    setInputs(DesignerInputs{});
    showEngineOrder();
    runNow();
}

// Copy, and the sort of a header click for the column of the cell; the rows can go back to the
// order the Order input chose.
void DesignerWindow::showTableMenu(const QModelIndex& index, const QPoint& global) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("tableMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(tr("&Copy rows"), this, [this] { copySelectedRows(); });
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(w_.table->selectionModel()->hasSelection());
    menu->addSeparator();
    if (index.isValid()) {
        const int column = index.column();
        const QString name = proxy_->headerData(column, Qt::Horizontal).toString();
        menu->addAction(tr("Sort by %1, &ascending").arg(name), this,
                        [this, column] { w_.table->sortByColumn(column, Qt::AscendingOrder); });
        menu->addAction(tr("Sort by %1, &descending").arg(name), this,
                        [this, column] { w_.table->sortByColumn(column, Qt::DescendingOrder); });
    }
    menu->addAction(tr("&Back to the chosen order"), this, [this] { showEngineOrder(); });
    menu->popup(global);
}

// The table's menu from the mouse (on the cell under it) or from the keyboard, the menu key or
// Shift+F10 (on the current cell, where the menu then stands).
bool DesignerWindow::openTableMenu(QObject* watched, QContextMenuEvent* event) {
    QWidget* viewport = w_.table->viewport();
    if (event->reason() != QContextMenuEvent::Keyboard) {
        const QPoint at =
            watched == viewport ? event->pos() : viewport->mapFrom(w_.table, event->pos());
        showTableMenu(w_.table->indexAt(at), event->globalPos());
        return true;
    }
    const QModelIndex current = w_.table->currentIndex();
    const QPoint global = current.isValid()
                              ? viewport->mapToGlobal(w_.table->visualRect(current).center())
                              : event->globalPos();
    showTableMenu(current, global);
    return true;
}

void DesignerWindow::showEngineOrder() {
    w_.table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    proxy_->sort(-1);
}

void DesignerWindow::restoreLastUse() {
    DesignerSettings settings;
    setInputs(LoadInputs(settings));
    runNow();
}

void DesignerWindow::startFrom(const DesignerInputs& inputs) {
    setInputs(inputs);
    showEngineOrder();
    runNow();
}

void DesignerWindow::scheduleRun() {
    // A newer input makes the run still going worthless: it stops at once.
    cancelRun();
    debounce_.start();
}

void DesignerWindow::stopRun() {
    if (!cancelRun()) return;
    markStale();
    setNotice(tr("Stopped: the results of the last complete listing stay."));
}

void DesignerWindow::markStale() {
    model_->setStale(true);
    status_.setStale(true);
    updatePicture();
}

bool DesignerWindow::cancelRun() {
    if (!runner_->running()) return false;
    runner_->stop();
    setRunning(false);
    return true;
}

void DesignerWindow::setRunning(bool running) {
    stopAction_->setEnabled(running);
    w_.progressBar->setVisible(running);
    w_.stopButton->setVisible(running);
    if (running) {
        w_.progressBar->setRange(0, 0);  // busy until the first count of pairs arrives
        w_.progressBar->setValue(0);
    }
    updateStatusBar();
}

void DesignerWindow::showProgress(const ListingRunner::Progress& progress) {
    if (!runner_->running()) return;
    if (progress.total > 0) {
        // A progress bar counts in int; the pair counts are scaled into its range.
        constexpr std::size_t Steps = 1000;
        w_.progressBar->setRange(0, static_cast<int>(Steps));
        w_.progressBar->setValue(static_cast<int>(progress.done * Steps / progress.total));
    }
    w_.statusLabel->setText(status_.progressText(progress));
}

void DesignerWindow::runNow() {
    debounce_.stop();
    clearMarks();
    status_.setNotice(QString());
    // A field that must hold a value and is empty gets a plain word rather than the parser's
    // "'' is not a number".
    const DesignerInputs in = inputs();
    for (const InputField& input : InputFields()) {
        if (!input.required || !InUse(input, in)) continue;
        auto* field = qobject_cast<QLineEdit*>(ControlOf(input, w_));
        if (field != nullptr && field->text().trimmed().isEmpty()) {
            showError(tr("%1: empty, type a value").arg(FieldLabel(input.option)), {field});
            listed_ = false;
            w_.details->refresh();
            emit resultsChanged();
            return;
        }
    }
    try {
        rd::StatisticsRequest request =
            rd::ParseStatisticsOptions(ToOptionTexts(in), ToStatisticsTexts(in));
        // The table holds a bounded number of rows; the count found stays the full one.
        const bool limitedHere = !request.design.top.has_value();
        if (limitedHere) request.design.top = DisplayLimit;
        // Every listing goes to the worker: a wide one takes seconds by any method, and the
        // window keeps answering meanwhile. Its outcome arrives through the runner.
        runRequest_ = request;
        listed_ = true;
        if (!request.findClass) classTolerance_.reset();
        runLimitedHere_ = limitedHere;
        status_.setListing(request.acceptance.method == rd::AcceptMethod::Yield);
        runner_->start(std::move(request));
        setRunning(true);
        w_.details->refresh();
        return;
    } catch (...) {
        // Inputs that cannot be read list nothing: no tolerance is the listed one.
        listed_ = false;
        showFailure(std::current_exception());
    }
    w_.details->refresh();
    emit resultsChanged();
}

void DesignerWindow::showFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const rd::DesignOptionError& e) {
        std::vector<QWidget*> fields = fieldsOf(e.option());
        // A from-to pair (listed low end first) whose one end is at fault marks that end alone.
        const rd::IntervalEnd end = e.fault().end;
        if (fields.size() == 2 && end != rd::IntervalEnd::None) {
            fields.erase(end == rd::IntervalEnd::Low ? fields.begin() + 1 : fields.begin());
        }
        showError(OptionMessage::Describe(e, w_), fields);
    } catch (const std::bad_alloc&) {
        showError(tr("Not enough memory for so many pairs: narrow the range or keep fewer rows"),
                  {});
    } catch (const std::exception& e) {
        showError(QString::fromStdString(e.what()), {});
    }
}

void DesignerWindow::showOutcome(DesignOutcome outcome, const rd::StatisticsRequest& listed,
                                 bool limitedHere) {
    if (outcome.error) {
        showFailure(outcome.error);
        return;
    }
    export_->setListing(listed, outcome.toleranceClass, outcome.result.design);
    const rd::DesignRequest& request = listed.design;
    status_.setClassSearch(outcome);
    status_.setLimits(LimitsSet(request), std::move(outcome.limitsLeavingNone));
    status_.setMaxNew(request.maxNew);
    std::size_t leftOut = 0;
    if (request.range) {
        leftOut = static_cast<std::size_t>(
            std::count_if(request.stock.begin(), request.stock.end(), [&](const rd::StockValue& v) {
                return v.ohms < request.range->lo || v.ohms > request.range->hi;
            }));
    }
    status_.setRangeLeftOut(leftOut, request.stock.size());
    showResult(std::move(outcome.result), request, limitedHere);
}

void DesignerWindow::showResult(rd::AcceptanceResult accepted, const rd::DesignRequest& request,
                                bool limitedHere) {
    rd::DesignResult& result = accepted.design;
    // Keep the selected pair selected when it is still listed.
    const std::optional<rd::DesignRow> pair = selectedListedRow();

    const bool misses = result.rows.empty() && !result.closestMisses.empty();
    // With one row per ratio the rows stand for the ratios, not for every pair.
    std::optional<std::size_t> ratios;
    if (request.distinctRatios) ratios = result.ratioCount;
    const std::size_t listable = ratios.value_or(result.feasibleCount);
    status_.setResult(result.feasibleCount, result.rows.size(),
                      limitedHere && listable > result.rows.size(), ratios);
    status_.setLegCount(request.legs == 2 ? std::optional(result.legCount) : std::nullopt);
    windowLo_ = request.window.lo;
    windowHi_ = request.window.hi;
    target_ = request.vout;
    DesignTableModel::RowStatistics statistics;
    statistics.rss = std::move(misses ? accepted.missRss : accepted.rss);
    statistics.yieldPct = std::move(misses ? accepted.missYieldPct : accepted.yieldPct);
    model_->setRows(misses ? std::move(result.closestMisses) : std::move(result.rows), misses,
                    std::move(statistics));
    w_.table->setColumnHidden(DesignTableModel::RssLo, !model_->hasRss());
    w_.table->setColumnHidden(DesignTableModel::RssHi, !model_->hasRss());
    w_.table->setColumnHidden(DesignTableModel::Yield, !model_->hasYield());
    w_.table->setColumnHidden(DesignTableModel::OtherDecades, !model_->hasRatios());
    w_.table->setColumnHidden(DesignTableModel::Parts, !model_->hasParts());
    w_.table->setColumnHidden(DesignTableModel::NewValues, !model_->hasParts());
    updateStatusBar();
    fitColumns();
    restoringSelection_ = true;
    if (pair) selectPair(*pair);
    restoringSelection_ = false;
    // A pair of legs shows the figures of the new listing; a pair of single values has its
    // details worked out again already.
    showLegDetails();
    updatePicture();
}

std::optional<rd::DesignRow> DesignerWindow::selectedListedRow() const {
    const int selected = selectedRow();
    if (selected < 0) return std::nullopt;
    return model_->row(proxy_->mapToSource(proxy_->index(selected, 0)).row());
}

// The same pair again: the same values, and the same legs where the rows name them.
void DesignerWindow::selectPair(const rd::DesignRow& pair) {
    const auto& rows = model_->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (SamePair(rows[i], pair)) {
            selectRow(proxy_->mapFromSource(model_->index(static_cast<int>(i), 0)).row());
            return;
        }
    }
}

bool DesignerWindow::showLegDetails() {
    const std::optional<rd::DesignRow> row = selectedListedRow();
    if (!row || !row->parts ||
        (row->parts->r1.form == rd::LegForm::Single &&
         row->parts->r2.form == rd::LegForm::Single)) {
        return false;
    }
    // A leg of two is never shown as one resistor of its value, whatever happens here.
    if (!listed_) return true;
    // Each resistor at the tolerance the listing gave it, the class a search found included.
    const rd::DesignRequest request =
        classTolerance_ ? rd::WithToleranceClass(runRequest_.design, *classTolerance_)
                        : runRequest_.design;
    try {
        w_.details->showLegRow(*row, rd::LegsOfRow(request, *row->parts));
    } catch (const rd::DesignOptionError&) {
        return true;  // the listing's own request, read before it listed: never refused
    }
    return true;
}

// A column takes the width of the first rows it shows; later rows may widen it but never
// narrow it, so that a width the user gave it stays. A column first shown later (the parts of
// legs of two) is sized when it first shows.
void DesignerWindow::fitColumns() {
    QHeaderView* header = w_.table->horizontalHeader();
    header->setResizeContentsPrecision(60);
    if (model_->rowCount() == 0) return;
    const QAbstractItemView* view = w_.table;  // QTableView hides the public measure
    for (int c = 0; c < DesignTableModel::ColumnCount; ++c) {
        if (w_.table->isColumnHidden(c)) continue;
        const int wanted = std::max(view->sizeHintForColumn(c), header->sectionSizeHint(c));
        const bool sized = columnsSized_.contains(c);
        if (!sized || wanted > header->sectionSize(c)) header->resizeSection(c, wanted);
        columnsSized_.insert(c);
    }
}

void DesignerWindow::showError(const QString& message, const std::vector<QWidget*>& fields) {
    status_.setError(message);
    // The rows stay, but they no longer answer the inputs.
    markStale();
    for (QWidget* field : fields) {
        forms::SetColor(field, forms::FieldPink);
        field->setToolTip(message);
        marked_.push_back(field);
    }
    updateStatusBar();
}

void DesignerWindow::clearMarks() {
    for (QWidget* field : marked_) {
        field->setPalette(QPalette());
        setHelpTip(field);
    }
    marked_.clear();
}

void DesignerWindow::setHelpTip(QWidget* field) {
    for (const InputField& input : InputFields()) {
        if (input.tip != nullptr && ControlOf(input, w_) == field) field->setToolTip(tr(input.tip));
    }
}

void DesignerWindow::setNotice(const QString& notice) {
    status_.setNotice(notice);
    updateStatusBar();
}

void DesignerWindow::updateStatusBar() {
    w_.statusLabel->setText(statusText());
    // An input error is written in red until a result replaces it.
    const QString sheet = status_.error() ? QStringLiteral("color: #b02020;") : QString();
    if (w_.statusLabel->styleSheet() != sheet) w_.statusLabel->setStyleSheet(sheet);
    w_.countLabel->setText(countText());
    updateExportButtons();
}

// A button that cannot act is disabled, and its tip says why.
void DesignerWindow::updateExportButtons() {
    const bool rows = proxy_->rowCount() > 0;
    const bool current = rows && !status_.stale() && !status_.error();
    const QString why = !rows             ? tr("There are no rows to export.")
                        : status_.error() ? tr("The inputs hold an error: put it right first.")
                        : !current        ? DesignerStatus::staleText()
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

bool DesignerWindow::isMarked(const QWidget* field) const {
    return std::find(marked_.begin(), marked_.end(), field) != marked_.end();
}

QString DesignerWindow::statusText() const {
    return status_.statusText(runner_->running(), *model_);
}

QString DesignerWindow::countText() const { return status_.countText(); }

std::vector<QWidget*> DesignerWindow::fieldsOf(const std::string& option) const {
    return FieldsOf(option, w_, inputs());
}

void DesignerWindow::selectRow(int proxyRow) {
    if (proxyRow < 0 || proxyRow >= proxy_->rowCount()) return;
    w_.table->selectRow(proxyRow);
    w_.table->scrollTo(proxy_->index(proxyRow, 0));
}

Band DesignerWindow::bandOf(int proxyRow) const {
    const int source = proxy_->mapToSource(proxy_->index(proxyRow, 0)).row();
    const auto at = static_cast<std::size_t>(source);
    const rd::DesignRow& r = model_->row(source);
    const DesignTableModel::RowStatistics& statistics = model_->statistics();
    Band b;
    b.label = PairLabel(r);
    if (model_->hasYield()) b.label += QStringLiteral("  ") + YieldText(statistics.yieldPct[at]);
    if (model_->hasRss()) {
        b.rssLo = statistics.rss[at].lo;
        b.rssHi = statistics.rss[at].hi;
    }
    b.vmin = r.vmin_v;
    b.vmax = r.vmax_v;
    b.vnom = r.vnom_v;
    // By RSS or by yield a pair is accepted whose worst case still leaves the window: its bar
    // says so, as the worst-case method's closest misses do, by the engine's own edges.
    const bool worstInside =
        windowLo_ && windowHi_ && rd::WithinWindow(r.vmin_v, r.vmax_v, {*windowLo_, *windowHi_});
    const bool byStatistics = model_->hasRss() || model_->hasYield();
    b.fits = !model_->showsMisses() && (!byStatistics || worstInside);
    b.row = proxyRow;
    return b;
}

void DesignerWindow::showSelectedDetails() {
    if (restoringSelection_) return;
    if (showLegDetails()) return;
    const std::optional<rd::DesignRow> row = selectedListedRow();
    if (!row) return;
    // The same pair again (the current row moving within a selection) keeps what is shown.
    const PairTexts shown = w_.details->pair();
    if (!w_.details->legRow() && shown.tol1.isEmpty() && shown.tol2.isEmpty() &&
        rd::ParseSiNumber(shown.r1.toStdString()) == row->r1_ohm &&
        rd::ParseSiNumber(shown.r2.toStdString()) == row->r2_ohm) {
        return;
    }
    w_.details->showRow(row->r1_ohm, row->r2_ohm);
}

void DesignerWindow::showDetailsTab() { w_.sideTabs->setCurrentWidget(w_.details); }

void DesignerWindow::checkPair(const PairTexts& pair) {
    showDetailsTab();
    w_.details->checkPair(pair);
}

std::optional<double> DesignerWindow::listedTolerance(double ohms, int place) const {
    if (!listed_) return std::nullopt;
    const rd::DesignRequest request =
        classTolerance_ ? rd::WithToleranceClass(runRequest_.design, *classTolerance_)
                        : runRequest_.design;
    const std::optional<double>& typed = place == 1 ? request.tol1 : request.tol2;
    // A value of the board that the list lacks joins it with its line's tolerance.
    for (const rd::StockValue& v : request.bom) {
        if (!v.tolerance || !rd::SameOhms(v.ohms, ohms)) continue;
        bool inList = false;
        if (!request.stock.empty()) {
            inList =
                std::any_of(request.stock.begin(), request.stock.end(),
                            [&](const rd::StockValue& s) { return rd::SameOhms(s.ohms, ohms); });
        } else {
            const rd::OhmRange range = request.range.value_or(rd::DefaultRange);
            const std::vector<double> values = rd::SeriesValues(request.series, range.lo, range.hi);
            inList = std::any_of(values.begin(), values.end(),
                                 [&](double x) { return rd::SameOhms(x, ohms); });
        }
        if (!inList) return v.tolerance;
    }
    if (!request.stock.empty()) {
        // A value of the stock list with its own tolerance has it in either place.
        for (const rd::StockValue& v : request.stock) {
            if (v.ohms == ohms && v.tolerance) return v.tolerance;
        }
        return typed.value_or(0);
    }
    if (typed) return typed;
    // The finest series' own, as for every value of a union.
    double finest = 1;
    for (rezmora::ESeries s : request.series) finest = std::min(finest, rd::SeriesTolerance(s));
    return finest;
}

int DesignerWindow::selectedRow() const {
    const QModelIndex current = w_.table->selectionModel()->currentIndex();
    if (!current.isValid() ||
        !w_.table->selectionModel()->isRowSelected(current.row(), QModelIndex())) {
        return -1;
    }
    return current.row();
}

void DesignerWindow::updatePicture() {
    BandScene scene;
    scene.windowLo = windowLo_;
    scene.windowHi = windowHi_;
    scene.target = target_;
    scene.total = proxy_->rowCount();
    scene.stale = model_->stale();
    // One row per ratio lists ratios, not the pairs the count found.
    if (!model_->showsMisses() && !model_->hasRatios()) scene.found = status_.feasibleCount();
    const int first = std::min(scene.total, BandPicture::MaxBands);
    for (int row = 0; row < first; ++row) scene.bands.push_back(bandOf(row));
    // A selected row further down joins the picture in the last place.
    const int selected = selectedRow();
    if (selected >= 0) {
        if (selected >= first) scene.bands.push_back(bandOf(selected));
        for (std::size_t i = 0; i < scene.bands.size(); ++i) {
            if (scene.bands[i].row == selected) scene.selected = static_cast<int>(i);
        }
    }
    w_.picture->setScene(std::move(scene));
    updateExportButtons();
}

void DesignerWindow::copySelectedRows() { report(export_->copySelectedRows()); }

bool DesignerWindow::saveRows(const QString& path, rd::RowFormat format) {
    return report(export_->saveRows(path, format));
}

bool DesignerWindow::savePicture(const QString& path) { return report(export_->savePicture(path)); }

bool DesignerWindow::saveReport(const QString& path) { return report(export_->saveReport(path)); }

bool DesignerWindow::printReport(QPrinter& printer) {
    return report(export_->printReportOn(printer));
}

bool DesignerWindow::report(const DesignerExport::Outcome& outcome) {
    if (!outcome.notice.isEmpty()) setNotice(outcome.notice);
    return outcome.done;
}

void DesignerWindow::chooseValuesFile() {
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Stock list"), w_.valuesEdit->text(),
                                     tr("Text files (*.txt *.csv);;All files (*)"));
    if (!path.isEmpty()) w_.valuesEdit->setText(path);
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

void DesignerWindow::closeEvent(QCloseEvent* event) {
    // Unsaved changes to an open case are saved or dropped as the user says, or the window stays.
    if (!settleUnsavedCase()) {
        event->ignore();
        return;
    }
    // A closed window needs no yields; it lists again when it is next opened.
    cancelRun();
    saveSettings();
    QMainWindow::closeEvent(event);
}

}  // namespace rezmora::designer
