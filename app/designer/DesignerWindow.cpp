#include "app/designer/DesignerWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <algorithm>
#include <exception>
#include <initializer_list>
#include <new>

#include "app/designer/BandPicture.h"
#include "app/designer/DesignTableModel.h"
#include "app/designer/DesignerLanguage.h"
#include "app/designer/DesignerSettings.h"
#include "app/designer/DesignerStatus.h"
#include "app/designer/ExportButtons.h"
#include "app/designer/InputTable.h"
#include "app/designer/ListingTable.h"
#include "app/designer/OptionMessage.h"
#include "app/designer/PairDetailsView.h"
#include "app/designer/RegulatorParts.h"
#include "app/designer/RegulatorPicker.h"
#include "design/DesignOptions.h"
#include "design/PairDetails.h"
#include "design/RegulatorLibrary.h"
#include "report/Colors.h"

namespace rezmora::designer {

namespace rd = rezmora::design;

namespace {

bool PercentWindow(const DesignerWidgets& w) {
    return w.windowModeCombo->currentData().toString() == QLatin1String("percent");
}

bool YieldAccepted(const DesignerWidgets& w) {
    return w.acceptCombo->currentData().toString() == QLatin1String("yield");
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
        if (listed_.setFoundClass(found)) w_.details->refresh();
        showOutcome(outcome, listed_.request(), runLimitedHere_);
        emit resultsChanged();
    });
    proxy_->setSourceModel(model_);
    export_ = std::make_unique<DesignerExport>(w_, *proxy_, *model_);
    table_ = std::make_unique<ListingTable>(w_, *model_, *proxy_);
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

DesignerWindow::~DesignerWindow() {
    saveSettings();
    // The window's parts go before its controls and models: nothing those send as they go may
    // reach a part that is gone.
    for (QObject* sender : std::initializer_list<QObject*>{
             runner_, proxy_, w_.table->selectionModel(), w_.table, w_.details, w_.picture}) {
        sender->disconnect(this);
    }
}

// The buttons, and the picture and the table following each other.
void DesignerWindow::connectControls() {
    exportButtons_ = std::make_unique<ExportButtons>(
        w_, *export_, this, [this](const DesignerExport::Outcome& done) { return report(done); });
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
            return listed_.tolerance(ohms, place);
        });
    });
    connect(w_.picture, &BandPicture::rowClicked, this,
            [this](int row) { table_->selectRow(row); });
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

bool DesignerWindow::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == w_.table || watched == w_.table->viewport()) &&
        event->type() == QEvent::ContextMenu) {
        return table_->openMenu(this, watched, static_cast<QContextMenuEvent*>(event),
                                [this] { copySelectedRows(); });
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
    connect(w_.sortCombo, &QComboBox::currentIndexChanged, this,
            [this] { table_->showEngineOrder(); });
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
    table_->showEngineOrder();
    runNow();
}

void DesignerWindow::restoreLastUse() {
    DesignerSettings settings;
    setInputs(LoadInputs(settings));
    runNow();
}

void DesignerWindow::startFrom(const DesignerInputs& inputs) {
    setInputs(inputs);
    table_->showEngineOrder();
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
    marks_.clear();
    status_.setNotice(QString());
    // A field that must hold a value and is empty gets a plain word rather than the parser's
    // "'' is not a number".
    const DesignerInputs in = inputs();
    for (const InputField& input : InputFields()) {
        if (!input.required || !InUse(input, in)) continue;
        auto* field = qobject_cast<QLineEdit*>(ControlOf(input, w_));
        if (field != nullptr && field->text().trimmed().isEmpty()) {
            showError(tr("%1: empty, type a value").arg(FieldLabel(input.option)), {field});
            listed_.clear();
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
        listed_.start(request);
        runLimitedHere_ = limitedHere;
        status_.setListing(request.acceptance.method == rd::AcceptMethod::Yield);
        runner_->start(std::move(request));
        setRunning(true);
        w_.details->refresh();
        return;
    } catch (...) {
        // Inputs that cannot be read list nothing: no tolerance is the listed one.
        listed_.clear();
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
    const std::optional<rd::DesignRow> pair = table_->selectedListedRow();

    const bool misses = result.rows.empty() && !result.closestMisses.empty();
    // With one row per ratio the rows stand for the ratios, not for every pair.
    std::optional<std::size_t> ratios;
    if (request.distinctRatios) ratios = result.ratioCount;
    const std::size_t listable = ratios.value_or(result.feasibleCount);
    status_.setResult(result.feasibleCount, result.rows.size(),
                      limitedHere && listable > result.rows.size(), ratios);
    status_.setLegCount(request.legs == 2 ? std::optional(result.legCount) : std::nullopt);
    table_->setWindow(request.window.lo, request.window.hi, request.vout);
    DesignTableModel::RowStatistics statistics;
    statistics.rss = std::move(misses ? accepted.missRss : accepted.rss);
    statistics.yieldPct = std::move(misses ? accepted.missYieldPct : accepted.yieldPct);
    model_->setRows(misses ? std::move(result.closestMisses) : std::move(result.rows), misses,
                    std::move(statistics));
    table_->showFilledColumns();
    updateStatusBar();
    table_->fitColumns();
    restoringSelection_ = true;
    if (pair) table_->selectPair(*pair);
    restoringSelection_ = false;
    // A pair of legs shows the figures of the new listing; a pair of single values has its
    // details worked out again already.
    showLegDetails();
    updatePicture();
}

bool DesignerWindow::showLegDetails() {
    const std::optional<rd::DesignRow> row = table_->selectedListedRow();
    if (!row || !row->parts ||
        (row->parts->r1.form == rd::LegForm::Single &&
         row->parts->r2.form == rd::LegForm::Single)) {
        return false;
    }
    // A leg of two is never shown as one resistor of its value, whatever happens here.
    if (!listed_.listed()) return true;
    // Each resistor at the tolerance the listing gave it, the class a search found included.
    const rd::DesignRequest request = listed_.designRequest();
    try {
        w_.details->showLegRow(*row, rd::LegsOfRow(request, *row->parts));
    } catch (const rd::DesignOptionError&) {
        return true;  // the listing's own request, read before it listed: never refused
    }
    return true;
}

void DesignerWindow::showError(const QString& message, const std::vector<QWidget*>& fields) {
    status_.setError(message);
    // The rows stay, but they no longer answer the inputs.
    markStale();
    marks_.mark(fields, message);
    updateStatusBar();
}

void DesignerWindow::setNotice(const QString& notice) {
    status_.setNotice(notice);
    updateStatusBar();
}

void DesignerWindow::updateStatusBar() {
    w_.statusLabel->setText(statusText());
    // An input error is written in red until a result replaces it.
    const QString sheet =
        status_.error() ? QStringLiteral("color: %1;").arg(report::MissRed.name()) : QString();
    if (w_.statusLabel->styleSheet() != sheet) w_.statusLabel->setStyleSheet(sheet);
    w_.countLabel->setText(countText());
    updateExportButtons();
}

QString DesignerWindow::statusText() const {
    return status_.statusText(runner_->running(), *model_);
}

QString DesignerWindow::countText() const { return status_.countText(); }

std::vector<QWidget*> DesignerWindow::fieldsOf(const std::string& option) const {
    return FieldsOf(option, w_, inputs());
}

void DesignerWindow::showSelectedDetails() {
    if (restoringSelection_) return;
    if (showLegDetails()) return;
    const std::optional<rd::DesignRow> row = table_->selectedListedRow();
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

void DesignerWindow::updatePicture() {
    w_.picture->setScene(table_->scene(status_.feasibleCount()));
    updateExportButtons();
}

void DesignerWindow::updateExportButtons() { exportButtons_->update(*proxy_, status_); }

void DesignerWindow::selectPair(const rd::DesignRow& pair) { table_->selectPair(pair); }

bool DesignerWindow::isMarked(const QWidget* field) const { return marks_.isMarked(field); }

std::optional<double> DesignerWindow::listedTolerance(double ohms, int place) const {
    return listed_.tolerance(ohms, place);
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
