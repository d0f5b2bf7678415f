#pragma once
// The main window, TForm1: the schematic, the voltage and resistor fields, the result list, the
// command row and the reference table.
//
// The controls keep the names the window was designed with; each is a field of TForm1 (from
// Unit1.ui). What each holds:
//
//   Edit3       Vout: the nominal output. A result in the forward mode, an input in the reverse
//   Edit5       Vout min: the lowest output (result / lowest allowed)
//   Edit8       Vout max: the highest output (result / highest allowed)
//   Edit4       Vsense: the nominal sense-pin voltage; every key release copies it to Edit6, Edit7
//   Edit6       Vsense min: the lowest sense voltage
//   Edit7       Vsense max: the highest sense voltage
//   Panel1      the forward mode's resistors, hidden in the reverse mode:
//     Edit1     R1, output to sense pin: ohms, or kilo-ohms with a final K
//     Edit2     R2, sense pin to ground
//     ComboBox1 R1's tolerance, 5% or 1%; Label18 asks for it when none is chosen
//     ComboBox2 R2's tolerance; Label19 asks for it
//   Memo1       the reverse mode's result list; a double-click enlarges it over the window
//   Panel2      the command row:
//     Button2   "关于": the About window (Unit3)
//     Button1   "计算" Calculate; reads "停止" Stop while a listing runs
//     GroupBox1 the mode: RadioButton2 forward (resistors to Vout), RadioButton1 reverse
//     GroupBox2 the reverse mode's class: RadioButton3 5% (E24), RadioButton4 1% (E96 and E24)
//   Memo2       the reference table of standard values, from PopupMenu1's item N1 (offered on
//               Label7, Label8, Edit1, Edit2 and Memo1); a double-click leaves it
//   Panel3      "双击返回" (double-click to go back), over the table or the enlarged list
//   Image10     the schematic; the other labels are captions and units
//
// How a press flows. Button1Click empties the result list (which also stops a running listing),
// reads the fields of the mode and marks each that is empty or out of range, recording the
// outcome in the check word. The forward mode then calls the core's ForwardCalc and writes the
// three voltages at once. The reverse mode calls ReverseChecks and ReverseSearch, which fill
// PairResults (app/CalculationState.h), and starts a ThreadM. The worker never touches a
// control: it hands each step to the UI thread (forms::Synchronize) as a call of this window's
// ListingView methods (the caption turns to Stop, one call per result line into Memo1, the
// caption turns back, the controls come back), waiting for each.

#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "app/InputRules.h"
#include "app/ThreadM.h"
#include "ui_Unit1.h"

class QAction;
class QMenu;

class TForm1 : public QWidget, public Ui::TForm1, public ListingView {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;

    // The check word of the last Calculate: a bit per check, set when it passed and cleared
    // when it failed. FieldBits says which fields were filled in; CheckBits which range and
    // tolerance checks passed (its two top bits belong to no check and stay set). A mode
    // evaluates only its own checks.
    enum FieldBit : std::uint8_t {
        R1Given = 0x01,
        R2Given = 0x02,
        VsenseGiven = 0x04,
        VsMinGiven = 0x08,
        VsMaxGiven = 0x10,
        VoutGiven = 0x20,
        VoutMinGiven = 0x40,
        VoutMaxGiven = 0x80,
    };
    enum CheckBit : std::uint8_t {
        VsMinInRange = 0x01,
        VsMaxInRange = 0x02,
        R1ToleranceChosen = 0x04,
        R2ToleranceChosen = 0x08,
        VoutMinInRange = 0x10,
        VoutMaxInRange = 0x20,
    };
    static constexpr std::uint8_t AllBitsSet = 0xFF;

    std::uint8_t FieldBits = AllBitsSet;
    std::uint8_t CheckBits = AllBitsSet;

    void FormCreate();
    void FormResize();
    void Button1Click();
    void Button2Click();
    void Edit1KeyPress(QChar& key);
    void Edit2KeyPress(QChar& key);
    void Edit3KeyPress(QChar& key);
    void Edit4KeyPress(QChar& key);
    void Edit5KeyPress(QChar& key);
    void Edit6KeyPress(QChar& key);
    void Edit7KeyPress(QChar& key);
    void Edit8KeyPress(QChar& key);
    void Edit4KeyUp();
    void ComboBox1Change();
    void ComboBox2Change();
    void RadioButton1Click();
    void RadioButton2Click();
    void N1Click();
    void N2Click();
    void Memo1DblClick();
    void Memo2DblClick();

    // What the output worker asks of the window, each on the UI thread.
    void ShowListingRuns() override;
    void AppendResultLine(const QString& line) override;
    void ShowListingEnded() override;
    void EnableListingControls(bool includingResultList) override;

    // Puts the lines appended since the last repaint into the memo.
    void FlushResultLines();

    ThreadM* CurrentWorker() const { return worker_.get(); }
    bool IsMemo1Enlarged() const { return memo1Enlarged_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ConnectHandlers();
    void CalculateForward();
    void CalculateReverse();
    void MarkNotEmpty(QLineEdit* field, FieldBit bit);
    void MarkCheck(QWidget* field, CheckBit bit, bool ok);
    void SetClientHeight(int height);
    void UpdateSizeConstraints();
    void StopWorker();
    std::array<QWidget*, 10> ListingControls() const;

    QuitSequence quit3_, quit5_, quit8_;
    std::unique_ptr<ThreadM> worker_;
    bool memo1Enlarged_ = false;
    QRect memo1Saved_;
    bool closeRequestedDuringWait_ = false;
    QStringList pendingLines_;
    QTimer flushTimer_;
};

extern TForm1* Form1;
