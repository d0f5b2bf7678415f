#pragma once
// The main window: the schematic, the voltage and resistor fields, the result list, the command
// row, and the reference table.

#include <QRect>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "app/InputRules.h"
#include "ui_Unit1.h"

class QAction;
class QMenu;
class ThreadM;

class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    QMenu* PopupMenu1 = nullptr;
    QAction* N1 = nullptr;
    QAction* N2 = nullptr;

    // The check word of the last Calculate: a bit per check, cleared when the check failed.
    std::uint8_t FieldBits = 0xFF;
    std::uint8_t CheckBits = 0xFF;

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

    // Called on the UI thread by the output worker.
    void AppendResultLine(const QString& line);
    // Puts the lines appended since the last repaint into the memo.
    void FlushResultLines();
    void EnableListingControls(bool includingMemo1);

    ThreadM* CurrentWorker() const { return worker_.get(); }
    bool IsMemo1Enlarged() const { return memo1Enlarged_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ConnectHandlers();
    void CalculateForward();
    void CalculateReverse();
    void MarkNotEmpty(QLineEdit* field, std::uint8_t bit);
    void MarkCheck(QWidget* field, std::uint8_t bit, bool ok);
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
