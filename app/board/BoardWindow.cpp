/*
 * Shows a board file in a window: reads it, has its rails designed in the background, then fills
 * two tables, a summary and a warning box. Control runs from openFile through designBoard to the
 * runner, whose signal leads to showOutcome and, on success, showBoard. One set of fields
 * describes the board being designed and another the board in the tables; the first moves into the
 * second when a design succeeds, so a failed run leaves the previous board whole. From a rail in
 * the table the user can open a separate designer window.
 */
#include "app/board/BoardWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "app/board/BoardModels.h"
#include "app/board/BoardRunner.h"
#include "app/board/BoardSummary.h"
#include "app/designer/CaseInputs.h"
#include "app/designer/DesignTableModel.h"
#include "app/designer/DesignerLanguage.h"
#include "app/designer/DesignerSettings.h"
#include "app/designer/DesignerWindow.h"
#include "app/designer/RecentFiles.h"
#include "design/OptionError.h"
#include "report/Colors.h"

// The translations are compiled into this static library, whose resource initialiser the
// linker would otherwise drop. The macro declares a function, so it stays outside namespaces.
static void InitTranslationResources() { Q_INIT_RESOURCE(board_translations); }

namespace rezmora::board {

namespace rd = rezmora::design;
using designer::DesignerInputs;
using designer::DesignerSettings;
using designer::DesignerWindow;
using designer::DesignSortProxy;
using designer::FromCaseTexts;
using designer::RecentFiles;

namespace {

const QString RecentKey = QStringLiteral("boards/recent");
const QString GeometryKey = QStringLiteral("boards/geometry");
const QString SplitterKey = QStringLiteral("boards/splitter");

// A cell as one field of a line: tabs and line breaks would split it.
QString Field(QString text) {
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// The board's texts speak the designer's language.
void EnsureBoardLanguage() {
    // The resource has to be registered before the translation file inside it can be found by its
    // path.
    InitTranslationResources();
    designer::FollowDesignerLanguage(QStringLiteral(":/i18n/board_zh.qm"));
    designer::EnsureDesignerLanguage();
}

}  // namespace

void OpenBoardWindow(const QString& path) {
    auto* board = new BoardWindow;
    board->setAttribute(Qt::WA_DeleteOnClose);
    board->show();
    // A file refused has been named in a warning: no empty window stays behind.
    if (!board->openFile(path)) board->close();
}

// Models, proxies and the runner are children of the window, so Qt deletes them with it. The order
// of the build steps matters: retranslate and updateActions use the widgets, the menus and the
// runner, and loadGeometry restores the splitter that buildLayout creates.
BoardWindow::BoardWindow(QWidget* parent) : QMainWindow(parent) {
    EnsureBoardLanguage();
    if (parent != nullptr) setWindowFlag(Qt::Window);
    setObjectName(QStringLiteral("BoardWindow"));
    railsModel_ = new BoardRailsModel(this);
    bomModel_ = new BoardBomModel(this);
    railsProxy_ = new DesignSortProxy(this);
    bomProxy_ = new DesignSortProxy(this);
    railsProxy_->setSourceModel(railsModel_);
    bomProxy_->setSourceModel(bomModel_);
    runner_ = new BoardRunner(this);
    connect(runner_, &BoardRunner::finished, this,
            [this](const BoardOutcome& outcome) { showOutcome(outcome); });
    buildLayout();
    buildMenus();
    retranslate();
    updateActions();
    loadGeometry();
}

BoardWindow::~BoardWindow() = default;

QTableView* BoardWindow::createTable(QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSortingEnabled(true);
    view->sortByColumn(-1, Qt::AscendingOrder);  // the engine's order until a header is clicked
    view->setAlternatingRowColors(true);
    view->setWordWrap(false);
    // The context menu consists of the view's own actions, which connectTables adds.
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->horizontalHeader()->setHighlightSections(false);
    return view;
}

// The file and the summary above the tables, the rails no pair fits, the rails over the bill of
// materials, and the status bar.
void BoardWindow::buildLayout() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    QFont bold = font();
    bold.setBold(true);
    createHead(central, layout, bold);
    layout->addWidget(createMissingBox(central));
    layout->addWidget(createTables(central, bold), 1);
    setCentralWidget(central);
    createStatusBar();
    connectTables();
}

void BoardWindow::createHead(QWidget* central, QVBoxLayout* layout, const QFont& bold) {
    fileLabel_ = new QLabel(central);
    fileLabel_->setFont(bold);
    fileLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path is cut at the window's edge rather than widening the window past the screen.
    fileLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    summaryLabel_ = new QLabel(central);
    summaryLabel_->setWordWrap(true);
    summaryLabel_->setTextFormat(Qt::PlainText);
    summaryLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(fileLabel_);
    layout->addWidget(summaryLabel_);
}

// The rails no pair fits: a warning above the tables, besides their red rows.
QWidget* BoardWindow::createMissingBox(QWidget* central) {
    missingBox_ = new QWidget(central);
    auto* missingLayout = new QHBoxLayout(missingBox_);
    missingLayout->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel(missingBox_);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop);
    missingLabel_ = new QLabel(missingBox_);
    missingLabel_->setWordWrap(true);
    missingLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette red = missingLabel_->palette();
    red.setColor(QPalette::WindowText, rezmora::report::MissRed);
    missingLabel_->setPalette(red);
    missingLayout->addWidget(icon);
    missingLayout->addWidget(missingLabel_, 1);
    missingBox_->hide();
    return missingBox_;
}

QSplitter* BoardWindow::createTables(QWidget* central, const QFont& bold) {
    splitter_ = new QSplitter(Qt::Vertical, central);
    splitter_->setChildrenCollapsible(false);

    auto* railsPane = new QWidget(splitter_);
    auto* railsLayout = new QVBoxLayout(railsPane);
    railsLayout->setContentsMargins(0, 0, 0, 0);
    auto* railsHead = new QHBoxLayout;
    railsTitle_ = new QLabel(railsPane);
    railsTitle_->setFont(bold);
    openRailButton_ = new QPushButton(railsPane);
    railsHead->addWidget(railsTitle_);
    railsHead->addStretch(1);
    railsHead->addWidget(openRailButton_);
    railsLayout->addLayout(railsHead);
    railsView_ = createTable(railsPane);
    railsView_->setModel(railsProxy_);
    railsLayout->addWidget(railsView_);

    auto* bomPane = new QWidget(splitter_);
    auto* bomLayout = new QVBoxLayout(bomPane);
    bomLayout->setContentsMargins(0, 0, 0, 0);
    bomTitle_ = new QLabel(bomPane);
    bomTitle_->setFont(bold);
    bomLayout->addWidget(bomTitle_);
    bomView_ = createTable(bomPane);
    bomView_->setModel(bomProxy_);
    bomView_->horizontalHeader()->setStretchLastSection(true);
    bomLayout->addWidget(bomView_);

    splitter_->addWidget(railsPane);
    splitter_->addWidget(bomPane);
    splitter_->setStretchFactor(0, 3);
    splitter_->setStretchFactor(1, 2);
    return splitter_;
}

void BoardWindow::createStatusBar() {
    busy_ = new QProgressBar(this);
    busy_->setRange(0, 0);  // the search says nothing of how far it has come
    busy_->setMaximumWidth(160);
    busy_->hide();
    statusLabel_ = new QLabel(this);
    statusBar()->addWidget(statusLabel_, 1);
    statusBar()->addPermanentWidget(busy_);
}

// Runs at the end of buildLayout, because it needs both views and the button, and the views'
// models already set.
void BoardWindow::connectTables() {
    // The rail's pairs in the designer: Enter or a double click on the row, the button, the menu.
    openRailAction_ = new QAction(this);
    connect(openRailAction_, &QAction::triggered, this, [this] { openCurrentRail(); });
    connect(openRailButton_, &QPushButton::clicked, this, [this] { openCurrentRail(); });
    connect(railsView_, &QAbstractItemView::activated, this, [this] { openCurrentRail(); });
    railsView_->addAction(openRailAction_);
    // setModel gives a view a new selection model, so a later call of it would leave this
    // connection on the old one.
    connect(railsView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { updateActions(); });

    // Ctrl+C on the table that has the focus.
    copyRailsAction_ = new QAction(this);
    copyBomAction_ = new QAction(this);
    for (auto [action, view] :
         {std::pair{copyRailsAction_, railsView_}, {copyBomAction_, bomView_}}) {
        action->setShortcut(QKeySequence::Copy);
        // Two actions in this window share one shortcut; with a window-wide context Qt would find
        // it ambiguous and trigger neither.
        action->setShortcutContext(Qt::WidgetShortcut);
        view->addAction(action);
        // The pointer is copied into the lambda, since the loop's own variable is gone by the time
        // the action fires.
        connect(action, &QAction::triggered, this, [this, view = view] { copyRows(*view); });
    }
}

// Titles stay empty here: retranslate sets them, at the start and again when the language changes.
void BoardWindow::buildMenus() {
    fileMenu_ = menuBar()->addMenu(QString());
    openAction_ = fileMenu_->addAction(QString(), this, [this] { chooseFile(); });
    openAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    recentMenu_ = fileMenu_->addMenu(QString());
    connect(recentMenu_, &QMenu::aboutToShow, this, [this] { fillRecentMenu(); });
    reloadAction_ = fileMenu_->addAction(QString(), this, [this] { reload(); });
    reloadAction_->setShortcut(QKeySequence(Qt::Key_F5));
    fileMenu_->addSeparator();
    closeAction_ = fileMenu_->addAction(QString(), this, [this] { close(); });
    closeAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
}

// Sets the fixed texts of menus, buttons and titles in the current language, then has
// updateSummary word the ones that depend on the board. Since changeEvent calls it too, a text set
// elsewhere would keep the old language after a change.
void BoardWindow::retranslate() {
    fileMenu_->setTitle(tr("&File"));
    openAction_->setText(tr("&Open Board…"));
    recentMenu_->setTitle(tr("Open &Recent"));
    reloadAction_->setText(tr("&Reload"));
    reloadAction_->setToolTip(tr("Read the board file again, after editing it"));
    closeAction_->setText(tr("&Close"));
    openRailAction_->setText(tr("Open in &Designer"));
    openRailButton_->setText(tr("Open in Designer"));
    openRailButton_->setToolTip(tr("The selected rail's pairs in the designer, on its own inputs"));
    copyRailsAction_->setText(tr("&Copy rows"));
    copyBomAction_->setText(tr("&Copy rows"));
    railsTitle_->setText(tr("Rails"));
    bomTitle_->setText(tr("Bill of materials"));
    updateSummary();
}

void BoardWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) retranslate();
    QMainWindow::changeEvent(event);
}

// Reads the whole file before touching the board's fields, so a refused file leaves the window
// with the board it had, shown or still being designed. A true result means that the design has
// started; whether the board can be designed is learned later, in showOutcome. The path is made
// absolute so that a reload finds the same file even if the working directory changes.
bool BoardWindow::openFile(const QString& path) {
    const QString full = QFileInfo(path).absoluteFilePath();
    std::vector<rd::CaseTexts> cases;
    rd::BoardRequest request;
    try {
        request = rd::ReadBoardFile(QFile::encodeName(full).toStdString(), &cases);
    } catch (const std::bad_alloc&) {
        warn(tr("The board file cannot be opened: there is not enough memory."));
        return false;
    } catch (const std::exception& e) {
        // A CaseFileError names the file, the line, the rail and the key.
        warn(tr("The board file cannot be opened.\n\n%1").arg(QString::fromStdString(e.what())));
        return false;
    }
    remember(full);
    designBoard(std::move(request), std::move(cases), full);
    return true;
}

// Reads the last file that could be read, even if its design then failed, so F5 after correcting
// that file picks up the correction. Before any file has been read it does nothing and returns
// false.
bool BoardWindow::reload() {
    if (filePath_.isEmpty()) return false;
    return openFile(filePath_);
}

// Records what the run is about, then starts it. filePath_ is what reload reads, while the run
// fields wait for showOutcome. They may be overwritten while an earlier run still works, because
// the runner drops that run's outcome and the one that arrives belongs to the latest values.
void BoardWindow::designBoard(rd::BoardRequest request, std::vector<rd::CaseTexts> railCases,
                              const QString& path) {
    filePath_ = path;
    runPath_ = path;
    // Copied, because the request itself is moved to the runner below and the window still needs
    // its rails and limits.
    runRequest_ = request;
    runCases_ = std::move(railCases);
    runner_->start(std::move(request));
    // Comes after start, so that running() is already true when the summary and the actions are
    // updated.
    setRunning(true);
}

bool BoardWindow::running() const { return runner_->running(); }

// Changes the display alone; running() asks the runner. The status text has to be set before
// updateSummary, which copies it into the summary while the first board is being designed.
void BoardWindow::setRunning(bool running) {
    busy_->setVisible(running);
    // The tables keep the last board, greyed, until the new one is in.
    railsView_->setEnabled(!running);
    bomView_->setEnabled(!running);
    statusLabel_->setText(running ? tr("Designing %1: %2 rails…")
                                        .arg(QFileInfo(runPath_).fileName())
                                        .arg(runRequest_.rails.size())
                                  : QString());
    updateSummary();
    updateActions();
}

// Ends a run either way. On an error the shown fields stay as they are, so the previous board
// keeps its tables, path and summary. On success the run fields move into the shown ones.
// boardShown is emitted in both cases, after an error only once the warning has been dismissed.
void BoardWindow::showOutcome(const BoardOutcome& outcome) {
    setRunning(false);
    if (outcome.error) {
        QString message;
        // An exception_ptr does not tell its type, so the error is thrown again and sorted by the
        // handlers, the general ones last.
        try {
            std::rethrow_exception(outcome.error);
        } catch (const rd::DesignOptionError& e) {
            // The engine's message already names the board's own keys.
            message = QString::fromStdString(e.what());
        } catch (const std::bad_alloc&) {
            message = tr("There is not enough memory for this board.");
        } catch (const std::exception& e) {
            message = QString::fromStdString(e.what());
        } catch (...) {
            message = tr("An unknown error stopped the design.");
        }
        // The engine's message names the rail it refuses ("rail 5V: per-rail-limit: ...").
        warn(tr("The board %1 cannot be designed.\n\n%2")
                 .arg(QFileInfo(runPath_).fileName(), message));
        updateSummary();
        emit boardShown();
        return;
    }
    shownPath_ = runPath_;
    // These change together with the tables: a source row has to mean the same rail in request_,
    // railCases_ and railsModel_.
    request_ = std::move(runRequest_);
    railCases_ = std::move(runCases_);
    result_ = outcome.result;
    seconds_ = outcome.seconds;
    showBoard();
    emit boardShown();
}

void BoardWindow::showBoard() {
    railsModel_->setBoard(request_, *result_);
    bomModel_->setBom(result_->bom);
    // A new board stands in the engine's order.
    railsView_->sortByColumn(-1, Qt::AscendingOrder);
    bomView_->sortByColumn(-1, Qt::AscendingOrder);
    // Sorting a proxy by column -1 restores the source model's order, which for the rails is that
    // of the request.
    railsProxy_->sort(-1);
    bomProxy_->sort(-1);
    // Selecting the first row also makes it current, so the designer button has a rail to open at
    // once.
    if (railsProxy_->rowCount() > 0) railsView_->selectRow(0);
    fitColumns();
    updateSummary();
    updateActions();
}

void BoardWindow::fitColumns() {
    for (QTableView* view : {railsView_, bomView_}) {
        view->resizeColumnsToContents();
        QHeaderView* header = view->horizontalHeader();
        // Room for the sort indicator beside each title.
        // The stretched last section takes what is left, and no more.
        const int sized = header->stretchLastSection() ? header->count() - 1 : header->count();
        // With five sections and a stretched last one, sections 0 to 3 are widened; one fitted to
        // 80 pixels ends at 92.
        for (int c = 0; c < sized; ++c) header->resizeSection(c, header->sectionSize(c) + 12);
    }
}

// The plain wording, without the word joiners and non-breaking spaces that the label's text
// carries.
QString BoardWindow::summaryText() const { return summary_; }

// isHidden asks for the box's own state, so the text is found even while the window itself is not
// on screen, when isVisible would be false.
QString BoardWindow::missingText() const {
    return missingBox_->isHidden() ? QString() : missingLabel_->text();
}

// Tells three states apart: a first board under way, no board at all, and a board in the tables.
// While a new board is designed over a shown one, the old summary stays, matching the greyed
// tables.
void BoardWindow::updateSummary() {
    const QString shownFile = QFileInfo(shownPath_).fileName();
    setWindowTitle(shownFile.isEmpty() ? tr("Board") : tr("%1 — Board").arg(shownFile));
    // The shown board's path comes first, then that of a run still going. A first run that failed
    // therefore leaves no path, and the label says that no board is open.
    const QString file = !shownPath_.isEmpty() ? shownPath_ : running() ? runPath_ : QString();
    fileLabel_->setText(file.isEmpty() ? tr("No board open") : file);
    fileLabel_->setToolTip(file);
    if (!result_ && running()) {
        summary_ = statusLabel_->text();
        summaryLabel_->setText(summary_);
        missingBox_->hide();
        return;
    }
    if (!result_) {
        summary_ =
            tr("Open a board file (File, Open Board…) to design its rails together: one pair per "
               "rail, with the fewest distinct values on the board.");
        summaryLabel_->setText(summary_);
        missingBox_->hide();
        return;
    }
    const QStringList parts = BoardSummary::Parts(request_, *result_, seconds_);
    summaryLabel_->setText(BoardSummary::KeptTogether(parts));
    summary_ = BoardSummary::Joined(parts);
    const QStringList missing = BoardSummary::MissingRails(railsModel_->lines());
    missingLabel_->setText(missing.join(QLatin1Char('\n')));
    missingBox_->setVisible(!missing.isEmpty());
}

void BoardWindow::updateActions() {
    reloadAction_->setEnabled(!filePath_.isEmpty());
    // Opening a rail needs an idle runner, a current row and the stored case texts, so this has to
    // be worked out again whenever one of them changes.
    const bool rail = !running() && railsView_->currentIndex().isValid() && !railCases_.empty();
    openRailAction_->setEnabled(rail);
    openRailButton_->setEnabled(rail);
}

void BoardWindow::openCurrentRail() {
    const QModelIndex current = railsView_->currentIndex();
    // Activating a row gets here without passing through the action, so its conditions are tested
    // again.
    if (!current.isValid() || running()) return;
    // The view counts rows as sorted, while the stored cases follow the request. If the request's
    // third rail is sorted to the top, the current row is 0 and the mapped row is 2.
    openInDesigner(railsProxy_->mapToSource(current).row());
}

// Expects a source row, not a row of the view. Returns null for a row without case texts, or after
// a warning when its texts are refused. The window returned deletes itself on closing, so the
// pointer must not be used after that.
DesignerWindow* BoardWindow::openInDesigner(int railRow) {
    if (railRow < 0 || static_cast<std::size_t>(railRow) >= railCases_.size()) return nullptr;
    DesignerInputs inputs;
    try {
        // Converted before the window is created, so a refused rail leaves no empty window behind.
        inputs = FromCaseTexts(railCases_[static_cast<std::size_t>(railRow)]);
    } catch (const std::exception& e) {
        warn(tr("Rail %1 cannot be opened in the designer.\n\n%2")
                 .arg(QString::fromStdString(request_.rails[railRow].name),
                      QString::fromStdString(e.what())));
        return nullptr;
    }
    // A window of its own: the user may close the board and keep working on the rail.
    auto* window = new DesignerWindow();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    const std::optional<rd::DesignRow>& pair = railsModel_->line(railRow).row;
    if (pair) {
        // The board's pair (or closest miss) stands selected among the rows once they are in:
        // a listing of yields comes in later, the others before startFrom returns.
        auto selected = std::make_shared<QMetaObject::Connection>();
        *selected = connect(window, &DesignerWindow::resultsChanged, window,
                            [window, selected, row = *pair] {
                                // Runs once, so that later results leave the user's own selection
                                // alone. The handle is shared because the lambda is made before
                                // connect returns it. The row is captured by copy and the designer
                                // is the receiver, so the board may change or close before the
                                // results arrive.
                                QObject::disconnect(*selected);
                                window->selectPair(row);
                            });
    }
    // Has to follow the connection above, or results that come in before it returns would be
    // missed.
    window->startFrom(inputs);
    window->raise();
    window->activateWindow();
    return window;
}

// Gives the selected rows, or the whole table when none is selected, as tab-separated lines under
// a line of column titles. Hidden columns are left out of titles and cells alike, and the text
// ends with a line break.
QString BoardWindow::rowsText(const QTableView& view) {
    const QAbstractItemModel* model = view.model();
    if (model == nullptr) return {};
    std::vector<int> rows;
    for (const QModelIndex& index : view.selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    if (rows.empty()) {
        for (int row = 0; row < model->rowCount(); ++row) rows.push_back(row);
    }
    // The selection comes in no promised order. These are rows of the view's own model, so sorting
    // restores the order on screen: 4, 1, 3 is copied as 1, 3, 4.
    std::sort(rows.begin(), rows.end());
    QStringList lines;
    QStringList header;
    std::vector<int> columns;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view.isColumnHidden(c)) continue;
        columns.push_back(c);
        header << Field(model->headerData(c, Qt::Horizontal).toString());
    }
    lines << header.join(QLatin1Char('\t'));
    for (int row : rows) {
        QStringList cells;
        for (int c : columns) cells << Field(model->index(row, c).data().toString());
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void BoardWindow::copyRows(const QTableView& view) {
    // An empty table leaves the clipboard as it was, rather than replacing its content with a lone
    // line of titles.
    if (view.model()->rowCount() == 0) return;
    QGuiApplication::clipboard()->setText(rowsText(view));
    statusLabel_->setText(view.selectionModel()->hasSelection() ? tr("Rows copied.")
                                                                : tr("Every row copied."));
}

void BoardWindow::chooseFile() {
    // The dialog opens in the folder of the last board read, or in its default place before there
    // is one.
    QString folder = filePath_.isEmpty() ? QString() : QFileInfo(filePath_).absolutePath();
    const QString path = QFileDialog::getOpenFileName(this, tr("Open Board"), folder,
                                                      tr("Rezmora board (*.toml);;All files (*)"));
    if (!path.isEmpty()) openFile(path);
}

QStringList BoardWindow::recentBoards() const { return RecentFiles(RecentKey).paths(); }

void BoardWindow::remember(const QString& path) { RecentFiles(RecentKey).remember(path); }

void BoardWindow::fillRecentMenu() {
    RecentFiles(RecentKey).fillMenu(recentMenu_, this, tr("No recent boards"), tr("Clear the list"),
                                    [this](const QString& path) {
                                        // A board that is gone is named by openFile's warning.
                                        if (!QFileInfo::exists(path))
                                            RecentFiles(RecentKey).forget(path);
                                        openFile(path);
                                    });
}

void BoardWindow::warn(const QString& message) {
    // Stored before the dialog opens, because the call below blocks until the user dismisses it.
    lastWarning_ = message;
    QMessageBox::warning(this, tr("Board"), message);
}

void BoardWindow::loadGeometry() {
    const DesignerSettings settings;
    // restoreGeometry returns false for an empty or unusable value, so a first start gets the
    // default size.
    if (!restoreGeometry(settings.value(GeometryKey).toByteArray())) {
        // Room for every column of the rails at the usual sizes, within a small or scaled screen.
        const QRect available = screen()->availableGeometry();
        // An available area of 1920 by 1040 gives 1100 by 680; one of 1024 by 700 gives 921 by
        // 630.
        resize(std::min(1100, available.width() * 9 / 10),
               std::min(680, available.height() * 9 / 10));
    }
    splitter_->restoreState(settings.value(SplitterKey).toByteArray());
}

void BoardWindow::saveSettings() const {
    DesignerSettings settings;
    settings.setValue(GeometryKey, saveGeometry());
    settings.setValue(SplitterKey, splitter_->saveState());
}

void BoardWindow::closeEvent(QCloseEvent* event) {
    // A board still being designed is asked to stop when the runner goes with the window.
    saveSettings();
    QMainWindow::closeEvent(event);
}

}  // namespace rezmora::board
