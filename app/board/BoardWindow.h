#pragma once
// The board window: a board file's rails designed together, as `rezmora-calc board` does, with
// the pair chosen for each rail, the rails no pair fits, and the bill of materials. Each rail
// opens in the designer on its own case, to look at the pairs the board chose among.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "app/designer/RecentFiles.h"
#include "design/Board.h"
#include "design/CaseFile.h"

class QAction;
class QFont;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTableView;
class QVBoxLayout;

namespace rezmora::designer {
class DesignSortProxy;
class DesignerWindow;
}  // namespace rezmora::designer

namespace rezmora::board {

class BoardBomModel;
class BoardRailsModel;
class BoardRunner;
struct BoardOutcome;

// Opens the board file in a board window of its own, which goes when it is closed; a file that
// cannot be opened is named in a warning and leaves no window behind. The program hands this to
// the designer as its way to open a board.
void OpenBoardWindow(const QString& path);

class BoardWindow : public QMainWindow {
    Q_OBJECT

public:
    // Boards the Open Recent menu keeps.
    static constexpr int MaxRecentBoards = designer::RecentFiles::Most;

    explicit BoardWindow(QWidget* parent = nullptr);
    ~BoardWindow() override;

    // Reads the board file and designs it on a worker thread. A file that cannot be read or is
    // refused is named in a warning, with its line, rail and key, and the board shown stays:
    // false then.
    bool openFile(const QString& path);
    // The file last opened, read again (after an edit in another program).
    bool reload();
    // A board already read: designed on a worker thread; its rails' cases open the rails in the
    // designer, and `path` names it.
    void designBoard(rezmora::design::BoardRequest request,
                     std::vector<rezmora::design::CaseTexts> railCases, const QString& path);

    // A board is being designed.
    bool running() const;
    // The board shown: none before the first one is designed.
    const std::optional<rezmora::design::BoardResult>& result() const { return result_; }
    const BoardRailsModel* railsModel() const { return railsModel_; }
    const BoardBomModel* bomModel() const { return bomModel_; }
    QTableView* railsView() const { return railsView_; }
    QTableView* bomView() const { return bomView_; }
    // The file opened last, which Reload reads.
    QString filePath() const { return filePath_; }
    // The line above the tables: rails, values, resistors, margin, proof and time.
    QString summaryText() const;
    // The rails no pair fits, with their closest misses; empty when every rail has its pair.
    QString missingText() const;
    // The text of the last warning shown.
    QString lastWarning() const { return lastWarning_; }
    QStringList recentBoards() const;

    // The rail of the rails model's source row in a designer of its own, listing the rail's
    // pairs at once with the board's pair selected where the table lists it (a listing of legs
    // of two may hold more pairs than the table shows). The designer is a window of its own that
    // stays open when this one closes and goes when it is closed. Nothing (after a warning)
    // where the rail's case cannot be opened.
    designer::DesignerWindow* openInDesigner(int railRow);
    // The selected rows of one of the tables (every row when none is selected) as text with a
    // tab between the cells and a header line, as spreadsheets take them.
    static QString rowsText(const QTableView& view);

signals:
    // A run has ended: a new board is shown, or its error was reported.
    void boardShown();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildLayout();
    void createHead(QWidget* central, QVBoxLayout* layout, const QFont& bold);
    QWidget* createMissingBox(QWidget* central);
    QSplitter* createTables(QWidget* central, const QFont& bold);
    void createStatusBar();
    void connectTables();
    void buildMenus();
    void retranslate();
    QTableView* createTable(QWidget* parent);
    void chooseFile();
    void fillRecentMenu();
    void remember(const QString& path);
    void showOutcome(const BoardOutcome& outcome);
    void showBoard();
    void updateSummary();
    void updateActions();
    void setRunning(bool running);
    void fitColumns();
    void openCurrentRail();
    void copyRows(const QTableView& view);
    void warn(const QString& message);
    void loadGeometry();
    void saveSettings() const;

    BoardRailsModel* railsModel_ = nullptr;
    BoardBomModel* bomModel_ = nullptr;
    designer::DesignSortProxy* railsProxy_ = nullptr;
    designer::DesignSortProxy* bomProxy_ = nullptr;
    BoardRunner* runner_ = nullptr;

    QMenu* fileMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* reloadAction_ = nullptr;
    QAction* closeAction_ = nullptr;
    QAction* openRailAction_ = nullptr;
    QAction* copyRailsAction_ = nullptr;
    QAction* copyBomAction_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    QLabel* summaryLabel_ = nullptr;
    QString summary_;  // the summary line as plain text
    QWidget* missingBox_ = nullptr;
    QLabel* missingLabel_ = nullptr;
    QLabel* railsTitle_ = nullptr;
    QLabel* bomTitle_ = nullptr;
    QPushButton* openRailButton_ = nullptr;
    QTableView* railsView_ = nullptr;
    QTableView* bomView_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QLabel* statusLabel_ = nullptr;

    // The file last read, and the board on the worker thread.
    QString filePath_;
    QString runPath_;
    rezmora::design::BoardRequest runRequest_;
    std::vector<rezmora::design::CaseTexts> runCases_;
    // The board shown.
    QString shownPath_;
    rezmora::design::BoardRequest request_;
    std::vector<rezmora::design::CaseTexts> railCases_;
    std::optional<rezmora::design::BoardResult> result_;
    double seconds_ = 0;
    QString lastWarning_;
};

}  // namespace rezmora::board
