#pragma once
// The designer window: every input of the design engine, the pairs it finds as a sortable
// table with the band picture beside it, export of rows and picture, and its inputs and
// geometry kept between runs. Its texts follow the system language (Chinese or English).

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/designer/BandPicture.h"
#include "app/designer/DesignerExport.h"
#include "app/designer/DesignerInputs.h"
#include "app/designer/DesignerStatus.h"
#include "app/designer/DesignerWidgets.h"
#include "app/designer/FieldMarks.h"
#include "app/designer/ListedRequest.h"
#include "app/designer/ListingRunner.h"
#include "app/designer/RecentFiles.h"
#include "design/Design.h"

class QAction;
class QPrinter;
class QGridLayout;
class QGroupBox;
class QLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QSplitter;

namespace rezmora::designer {

class DesignSortProxy;
class DesignTableModel;
class ExportButtons;
class GroupFlowLayout;
class ListingTable;
class PairDetailsView;

class DesignerWindow : public QMainWindow {
    Q_OBJECT

public:
    // Rows shown when the top field is empty; the count found is always the full one.
    static constexpr std::size_t DisplayLimit = 100'000;
    // Input settles this long before the engine runs.
    static constexpr int DebounceMs = 200;
    // The table's rows that stay in view however many rows the inputs take.
    static constexpr int MinTableRows = 10;

    // A designer inside another window (the main window) closes with it and does not keep the
    // program running on its own.
    explicit DesignerWindow(QWidget* parent = nullptr);
    ~DesignerWindow() override;

    // Opened alone: the inputs of the last use.
    void restoreLastUse();
    // Opened for a case (the main window's): these inputs, and the results at once.
    void startFrom(const DesignerInputs& inputs);

    DesignerInputs inputs() const;
    void setInputs(const DesignerInputs& inputs);
    void resetInputs();

    // Runs the engine on the current inputs now instead of after the debounce. Yields are
    // worked out on a worker thread; the other methods finish before this returns.
    void runNow();
    bool runPending() const { return debounce_.isActive(); }
    // A listing of yields is being worked out.
    bool running() const { return runner_->running(); }
    // Stops that listing; the last complete results stay.
    void stopRun();
    // Stopped listings whose worker threads are still ending.
    std::size_t workersEnding() const { return runner_->ending(); }

    // The rows shown, in the engine's order, and the count of pairs that fit.
    const DesignTableModel* model() const { return model_; }
    const DesignSortProxy* proxy() const { return proxy_; }
    std::size_t feasibleCount() const { return status_.feasibleCount(); }
    QString statusText() const;
    QString countText() const;

    // Export. The rows go out in the table's current order.
    void copySelectedRows();
    bool saveRows(const QString& path, rezmora::design::RowFormat format);
    bool savePicture(const QString& path);
    // The report of the pair on the details tab as a PDF.
    bool saveReport(const QString& path);
    // The same pages onto a printer already set up, as Print… does after its dialog.
    bool printReport(QPrinter& printer);

    // The controls, named for the inputs they hold.
    const DesignerWidgets& widgets() const { return w_; }

    // Cases in files, as the File menu opens and saves them (DesignerFile.cpp). Opening asks
    // first what becomes of unsaved changes to the open case; a file that cannot be read leaves
    // the inputs as they are, with a message naming its line and key. False where nothing was
    // opened or saved.
    bool openCase(const QString& path);
    // To the open case's file, else to one the user chooses.
    bool saveCase();
    bool saveCaseAs(const QString& path);
    // The open case's file; empty before one was opened or saved.
    const QString& caseFile() const { return caseFile_; }
    // The inputs differ from the open case's file.
    bool caseModified() const;
    // The cases last opened or saved, the latest first.
    // How the program opens a board file in a window of its own: the designer knows no board
    // window, and its File menu offers none unless the program set this before the window was
    // made.
    using BoardOpener = std::function<void(const QString& path)>;
    static void SetBoardOpener(BoardOpener opener);

    static QStringList recentCases();
    static constexpr int MaxRecentCases = RecentFiles::Most;

    // Selects the pair among the rows listed, where it is one of them: the same values and the
    // same parts, a row that names no parts standing for single resistors.
    void selectPair(const rezmora::design::DesignRow& pair);

    // The details of a pair beside the table, as the check fields would show them: these
    // values (any, standard or not) with their tolerances, or the listed ones where empty.
    void checkPair(const PairTexts& pair);
    const PairDetailsView* detailsView() const { return w_.details; }
    // The tolerance the listing gives a value in a place (1: R1, 2: R2), without the drift;
    // nothing before the inputs were first read.
    std::optional<double> listedTolerance(double ohms, int place) const;

    // The fields an input error marks, by the option the engine names.
    std::vector<QWidget*> fieldsOf(const std::string& option) const;
    bool isMarked(const QWidget* field) const;

signals:
    // New rows are in the table (or an error left the last ones there).
    void resultsChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The controls, one function per part of the window (DesignerLayout.cpp).
    void buildLayout();
    QWidget* createInputs(QWidget* parent);
    void createOutputGroup(GroupFlowLayout* row);
    void createRegulatorGroup(GroupFlowLayout* row);
    void createResistorsGroup(GroupFlowLayout* row);
    void createLimitsGroup(GroupFlowLayout* row);
    void createStatisticsGroup(GroupFlowLayout* row);
    QWidget* createTable(QWidget* parent);
    QLayout* createButtons(QWidget* parent);
    void createStatusBar();
    // One input group: its box in the flowing row and the grid of its labelled fields.
    struct InputGroup {
        QGroupBox* box;
        QGridLayout* grid;
    };
    InputGroup addGroup(GroupFlowLayout* row, const char* title);
    // A label whose text follows the window's language.
    QLabel* addLabel(QWidget* parent, const char* text);
    void addBoundsRow(const InputGroup& group, int row, const char* text, QLineEdit* lo,
                      QLineEdit* hi, const QString& unit);
    void connectControls();
    void connectInputs();
    // The File menu and its actions (DesignerFile.cpp).
    void createMenuBar();
    void retranslateMenuBar();
    void chooseCaseToOpen();
    bool chooseCaseToSave();
    // A board file in a board window of its own, which outlives this window.
    void chooseBoardToOpen();
    void openRecentCase(const QString& path);
    void fillRecentMenu();
    // Reads a case into the inputs; false (after saying why) where it cannot.
    bool readCase(const QString& path);
    void caseSaved(const QString& path);
    static void rememberCase(const QString& path);
    // Unsaved changes to the open case are saved or dropped as the user says; false: cancelled.
    bool settleUnsavedCase();
    void updateCaseTitle();
    QString caseFolder() const;
    void showFileProblem(const QString& text, const QString& detail);
    // The regulator library's parts in the part list, and the fields filled from one.
    void loadRegulatorLibrary();
    void fillPart(int index);
    void updatePartMark();
    // The inputs take the height their rows need at the window's width, scrolling beyond a
    // share of the window (DesignerGeometry.cpp, with the window's size kept between runs).
    void fitInputsHeight();
    // The height the table's first rows, the buttons and the status bar take.
    int heightBesideInputs() const;
    // Room left for a title bar where the window takes a screen's whole height.
    static constexpr int TitleBarAllowance = 30;
    void loadGeometry();
    void saveSettings() const;
    // The texts in the window's language (DesignerTexts.cpp).
    void retranslate();
    void retranslateChoices();
    void updateRangePlaceholders();
    void scheduleRun();
    // Stops the listing on the worker thread, if one runs, and takes its progress off the
    // status bar; the last complete results stay. True when one was running.
    bool cancelRun();
    // limitedHere: the window, not the user, bounded the rows to DisplayLimit.
    void showOutcome(DesignOutcome outcome, const rezmora::design::StatisticsRequest& request,
                     bool limitedHere);
    void showResult(rezmora::design::AcceptanceResult result,
                    const rezmora::design::DesignRequest& request, bool limitedHere);
    void showFailure(std::exception_ptr error);
    // A selected row whose legs are two resistors: its details resistor by resistor beside the
    // table. False for a pair of single values, whose details go by the check fields.
    bool showLegDetails();
    void showProgress(const ListingRunner::Progress& progress);
    void setRunning(bool running);
    void updateStatisticsFields();
    void showError(const QString& message, const std::vector<QWidget*>& fields);
    void setNotice(const QString& notice);
    void updateStatusBar();
    void convertWindow();
    void updateExportButtons();
    // The rows shown no longer answer the inputs: a stopped listing, an input error.
    void markStale();
    void updateWindowMode();
    void stockListChanged();
    void updatePicture();
    // The details follow a row the user selects.
    void showSelectedDetails();
    void showDetailsTab();
    void chooseValuesFile();
    // Shows what an export did; true when it was done.
    bool report(const DesignerExport::Outcome& outcome);

    DesignerWidgets w_;
    DesignTableModel* model_ = nullptr;
    DesignSortProxy* proxy_ = nullptr;
    QScrollArea* inputsArea_ = nullptr;
    QSplitter* splitter_ = nullptr;
    std::vector<std::pair<QGroupBox*, const char*>> groups_;
    std::vector<std::pair<QLabel*, const char*>> labels_;
    QTimer debounce_;
    QAction* stopAction_ = nullptr;
    ListingRunner* runner_ = nullptr;
    std::unique_ptr<DesignerExport> export_;
    std::unique_ptr<ExportButtons> exportButtons_;
    std::unique_ptr<ListingTable> table_;
    // The request of the run on the worker thread, for showing its outcome and the details.
    ListedRequest listed_;
    bool runLimitedHere_ = false;
    // The window selects a row again among new rows: the details keep their pair.
    bool restoringSelection_ = false;
    DesignerStatus status_;
    FieldMarks marks_{w_};
    bool shownBefore_ = false;
    // The window's mode as last shown, and whether setInputs is filling the controls (which
    // converts nothing).
    WindowMode windowMode_ = WindowMode::Percent;
    bool fillingInputs_ = false;
    bool stockList_ = false;  // the values come from a stock list
    // The part list is filling the fields: their edits do not mark it as edited meanwhile.
    bool fillingPart_ = false;
    // The open case's file and the inputs it holds as last opened or saved.
    QString caseFile_;
    DesignerInputs savedCase_;
    struct FileActions {
        QMenu* menu = nullptr;
        QAction* open = nullptr;
        QAction* save = nullptr;
        QAction* saveAs = nullptr;
        QAction* openBoard = nullptr;
        QMenu* recent = nullptr;
        QAction* close = nullptr;
    } file_;
};

}  // namespace rezmora::designer
