#pragma once
// The designer window's controls, named for the inputs they hold. The window owns them; tests
// and the benchmark read them through DesignerWindow::widgets().

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;

namespace rezmora::designer {

class BandPicture;
class PairDetailsView;
class RegulatorPicker;

struct DesignerWidgets {
    QLineEdit* voutEdit = nullptr;
    QComboBox* windowModeCombo = nullptr;
    QLineEdit* windowPercentEdit = nullptr;
    QLineEdit* windowLoEdit = nullptr;
    QLineEdit* windowHiEdit = nullptr;
    QComboBox* topologyCombo = nullptr;
    RegulatorPicker* regulatorPicker = nullptr;  // the library's parts, with type-ahead search
    QLineEdit* vsEdit = nullptr;
    QLineEdit* vsMinEdit = nullptr;
    QLineEdit* vsMaxEdit = nullptr;
    QLineEdit* ipinEdit = nullptr;
    QLineEdit* ipinMinEdit = nullptr;
    QLineEdit* ipinMaxEdit = nullptr;
    QComboBox* seriesCombo = nullptr;
    QLineEdit* valuesEdit = nullptr;
    QToolButton* valuesButton = nullptr;
    QLineEdit* rangeLoEdit = nullptr;
    QLineEdit* rangeHiEdit = nullptr;
    QLineEdit* excludeEdit = nullptr;
    QLineEdit* tol1Edit = nullptr;
    QLineEdit* tol2Edit = nullptr;
    QComboBox* legsCombo = nullptr;
    QPlainTextEdit* boardEdit = nullptr;  // the values on the board, one a line
    QLineEdit* maxNewEdit = nullptr;
    QLineEdit* idivMinEdit = nullptr;
    QLineEdit* idivMaxEdit = nullptr;
    QLineEdit* rtotMinEdit = nullptr;
    QLineEdit* rtotMaxEdit = nullptr;
    QLineEdit* biasRatioEdit = nullptr;
    QComboBox* sortCombo = nullptr;
    QLineEdit* targetCurrentEdit = nullptr;
    QLineEdit* topEdit = nullptr;
    QComboBox* acceptCombo = nullptr;
    QLineEdit* minYieldEdit = nullptr;
    QLineEdit* samplesEdit = nullptr;
    QLineEdit* seedEdit = nullptr;
    QComboBox* distCombo = nullptr;
    QLineEdit* tcr1Edit = nullptr;
    QLineEdit* tcr2Edit = nullptr;
    QLineEdit* tempLoEdit = nullptr;
    QLineEdit* tempHiEdit = nullptr;
    QCheckBox* findClassCheck = nullptr;
    QCheckBox* distinctRatiosCheck = nullptr;
    // Shown with the window's percentage or with its two voltages.
    QLabel* windowPercentUnit = nullptr;
    QLabel* windowDash = nullptr;
    QLabel* windowVoltsUnit = nullptr;

    QTableView* table = nullptr;
    // Beside the table, one at a time: the band picture and the chosen pair's details.
    QTabWidget* sideTabs = nullptr;
    BandPicture* picture = nullptr;
    PairDetailsView* details = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* saveRowsButton = nullptr;
    QPushButton* savePictureButton = nullptr;
    QPushButton* saveReportButton = nullptr;
    QPushButton* printButton = nullptr;
    QPushButton* resetButton = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* countLabel = nullptr;
    QProgressBar* progressBar = nullptr;  // shown while yields are worked out
    QPushButton* stopButton = nullptr;
};

}  // namespace rezmora::designer
