#include "app/Unit1.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMetaObject>
#include <QResizeEvent>
#include <optional>
#include <string>

#include "app/CalculationState.h"
#include "app/DesignerLauncher.h"
#include "app/ThreadM.h"
#include "app/Unit3.h"
#include "core/ForwardCalc.h"
#include "core/NumberConversion.h"
#include "core/ReferenceTable.h"
#include "core/ValueText.h"
#include "forms/Application.h"
#include "forms/ClassicStyle.h"
#include "forms/Colors.h"
#include "forms/EditMenu.h"
#include "forms/Fonts.h"
#include "forms/KeyHooks.h"
#include "forms/WindowPlacement.h"
#include "forms/WorkerSupport.h"

TForm1* Form1 = nullptr;

namespace {

// The size rule: the client width never changes; the forward mode has one height, the reverse
// mode at least one, above which the result list and the command row follow the bottom edge.
constexpr int ClientWidth = 622;
constexpr int ForwardClientHeight = 266;
constexpr int ReverseMinClientHeight = 296;
// In the reverse mode the result list starts 88 pixels down and leaves 88 for the command row
// below it, so its height is the client height less both.
constexpr int ResultListHeightAllowance = 176;
// The command row's top, this far above the bottom edge in the reverse mode.
constexpr int CommandRowBottomOffset = 80;
// The command row's top in each mode at the mode's first height (296 - 80 in the reverse mode).
constexpr int ForwardCommandRowTop = 184;
constexpr int ReverseCommandRowTop = 216;

// Where FormCreate puts the window, the result list, the command row and the schematic.
constexpr QPoint WindowTopLeft(238, 140);
constexpr QRect ResultListPlace(280, 88, 330, 120);
constexpr int CommandRowLeft = 256;
constexpr QPoint SchematicTopLeft(8, 8);

// How long result lines gather before they go into the memo together: about a screen refresh.
constexpr int ResultLineBatchMs = 15;

const QString CalculateCaption = QStringLiteral("计算");
const QString StopCaption = QStringLiteral("停止");

// The result list's font, given at start-up and again before every listing.
void SetResultListFont(QWidget* memo) { forms::SetFont(memo, QStringLiteral("PMingLiU"), 8); }

// The rules only care about ASCII: every other character stands in as a byte no rule admits,
// so that positions still count characters.
std::string RuleText(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) out += c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '\x01';
    return out;
}

std::size_t SelStart(const QLineEdit* edit) {
    return static_cast<std::size_t>(edit->hasSelectedText() ? edit->selectionStart()
                                                            : edit->cursorPosition());
}

std::string FieldValue(const QLineEdit* edit) { return edit->text().toStdString(); }

double FieldFloat(const QLineEdit* edit) { return rezmora::StrToFloat(FieldValue(edit)); }

std::optional<rezmora::ToleranceClass> ComboTolerance(const QComboBox* combo) {
    switch (combo->currentIndex()) {
        case 0: return rezmora::ToleranceClass::Percent5;
        case 1: return rezmora::ToleranceClass::Percent1;
        default: return std::nullopt;
    }
}

void ApplyRule(QChar& key, char32_t result) {
    key = result == 0 ? QChar() : QChar(static_cast<char16_t>(result));
}

// The resistor and voltage fields: the field's rule decides from its own text and caret alone.
void ApplyFieldRule(QChar& key, const QLineEdit* edit,
                    char32_t (*rule)(char32_t, std::string_view, std::size_t)) {
    ApplyRule(key, rule(key.unicode(), RuleText(edit->text()), SelStart(edit)));
}

}  // namespace

// The pictures live in a resource file compiled into a static library, whose initialiser the
// linker would otherwise drop.
static void InitResources() { Q_INIT_RESOURCE(rezmora); }

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    InitResources();
    forms::InitWorkerSupport();
    setupUi(this);
    forms::UseClassicStyle(this);
    forms::UseEditMenus(this);
    PopupMenu1 = new QMenu(this);
    N1 = PopupMenu1->addAction(QStringLiteral("显示标准电阻值表"));
    N2 = PopupMenu1->addAction(QStringLiteral("电阻组合设计…"));
    ComboBox1->setCurrentIndex(-1);
    ComboBox2->setCurrentIndex(-1);
    Memo2->setPlainText(QString::fromStdString(ReferenceTableText()));
    flushTimer_.setSingleShot(true);
    flushTimer_.setInterval(ResultLineBatchMs);
    connect(&flushTimer_, &QTimer::timeout, this, [this] { FlushResultLines(); });
    ConnectHandlers();
    rezmora::designer::AddDesignerShortcut(this);
    FormCreate();
}

TForm1::~TForm1() { StopWorker(); }

void TForm1::ConnectHandlers() {
    using forms::Guarded;
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, Guarded([this] { Button2Click(); }));
    connect(ComboBox1, &QComboBox::activated, this, Guarded([this] { ComboBox1Change(); }));
    connect(ComboBox2, &QComboBox::activated, this, Guarded([this] { ComboBox2Change(); }));
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) forms::Dispatch([this] { RadioButton1Click(); });
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked) forms::Dispatch([this] { RadioButton2Click(); });
    });
    connect(N1, &QAction::triggered, this, Guarded([this] { N1Click(); }));
    connect(N2, &QAction::triggered, this, Guarded([this] { N2Click(); }));

    forms::InstallKeyPressHook(Edit1, [this](QChar& k) { Edit1KeyPress(k); });
    forms::InstallKeyPressHook(Edit2, [this](QChar& k) { Edit2KeyPress(k); });
    forms::InstallKeyPressHook(Edit3, [this](QChar& k) { Edit3KeyPress(k); });
    forms::InstallKeyPressHook(Edit4, [this](QChar& k) { Edit4KeyPress(k); });
    forms::InstallKeyPressHook(Edit5, [this](QChar& k) { Edit5KeyPress(k); });
    forms::InstallKeyPressHook(Edit6, [this](QChar& k) { Edit6KeyPress(k); });
    forms::InstallKeyPressHook(Edit7, [this](QChar& k) { Edit7KeyPress(k); });
    forms::InstallKeyPressHook(Edit8, [this](QChar& k) { Edit8KeyPress(k); });
    forms::InstallKeyUpHook(Edit4, [this] { Edit4KeyUp(); });
    // A disabled control takes no mouse input, and the hook sees events before the control
    // does: the result list cannot be enlarged during a listing or while it shows a hint.
    forms::InstallDoubleClickHook(Memo1, [this] {
        if (Memo1->isEnabled()) Memo1DblClick();
    });
    forms::InstallDoubleClickHook(Memo2, [this] { Memo2DblClick(); });

    // The standard-value table is offered on the resistor labels and fields and on the result
    // list, in place of their usual context menus.
    for (QWidget* w : {static_cast<QWidget*>(Label7), static_cast<QWidget*>(Label8),
                       static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2),
                       static_cast<QWidget*>(Memo1)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        QWidget* origin = w == Memo1 ? Memo1->viewport() : w;
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, origin](const QPoint& pos) { PopupMenu1->popup(origin->mapToGlobal(pos)); });
    }
}

void TForm1::FormCreate() {
    for (QWidget* w :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2),
          static_cast<QWidget*>(GroupBox1), static_cast<QWidget*>(GroupBox2)}) {
        forms::SetColor(w, forms::WindowBackground);
    }
    for (QWidget* w :
         {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Edit3),
          static_cast<QWidget*>(Edit4), static_cast<QWidget*>(Edit5), static_cast<QWidget*>(Edit6),
          static_cast<QWidget*>(Edit7), static_cast<QWidget*>(Edit8),
          static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(ComboBox2),
          static_cast<QWidget*>(Memo1)}) {
        forms::SetColor(w, forms::FieldWhite);
    }
    setWindowTitle(QStringLiteral("Rezmora v1.4"));
    Label18->hide();
    Label19->hide();
    Memo1->hide();
    Memo2->hide();
    RadioButton1->setChecked(false);
    RadioButton2->setChecked(true);
    Memo2->setGeometry(rect());
    Memo2->setReadOnly(true);
    SetClientHeight(ForwardClientHeight);
    resize(ClientWidth, height());
    forms::PlaceWindow(this, WindowTopLeft);
    Memo1->setGeometry(ResultListPlace);
    Panel2->move(CommandRowLeft, ForwardCommandRowTop);
    Image10->move(SchematicTopLeft);

    const QString song = QStringLiteral("宋体");
    forms::SetFont(Button1, song, 10);
    forms::SetFont(Button2, song, 10);
    for (QWidget* w : {static_cast<QWidget*>(RadioButton1), static_cast<QWidget*>(RadioButton2),
                       static_cast<QWidget*>(GroupBox2)}) {
        forms::SetFont(w, song, 9);
    }
    forms::SetFont(RadioButton3, QStringLiteral("Times New Roman"), 9);
    forms::SetFont(RadioButton4, QStringLiteral("Times New Roman"), 9);
    for (QWidget* w : {Label5, Label9, Label7, Label8})
        forms::SetFont(w, QStringLiteral("MS Serif"), 10);
    forms::SetFont(Label10, QStringLiteral("Times New Roman"), 16);
    forms::SetFont(Label11, QStringLiteral("Times New Roman"), 16);
    forms::SetFont(Label12, QStringLiteral("Palatino Linotype"), 14);
    forms::SetFont(Label13, QStringLiteral("Palatino Linotype"), 14);
    for (QWidget* w : {Label15, Label16, Label17, Label20, Label18, Label19})
        forms::SetFont(w, song, 10);
    SetResultListFont(Memo1);
    forms::SetFont(Memo2, song, 10);
    // Labels size themselves to their text.
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label != Image10 && label != Panel3) label->adjustSize();
    }

    forms::SetColor(Panel3, forms::PanelTeal);
    Panel3->hide();
}

void TForm1::SetClientHeight(int height) {
    UpdateSizeConstraints();
    resize(width(), height);
}

// Size constraints tell the window manager what the rule allows, so it does not fight it.
void TForm1::UpdateSizeConstraints() {
    if (Memo2->isVisible()) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else if (RadioButton2->isChecked()) {
        setMinimumSize(ClientWidth, ForwardClientHeight);
        setMaximumSize(ClientWidth, ForwardClientHeight);
    } else {
        setMinimumSize(ClientWidth, ReverseMinClientHeight);
        setMaximumSize(ClientWidth, QWIDGETSIZE_MAX);
    }
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    forms::Dispatch([this] { FormResize(); });
}

void TForm1::FormResize() {
    // The table and the enlarged result list fill whatever the client area is.
    Memo2->setGeometry(rect());
    if (memo1Enlarged_) Memo1->setGeometry(rect());
    if (Memo2->isVisible()) return;

    if (width() != ClientWidth) resize(ClientWidth, height());
    if (RadioButton2->isChecked()) {
        if (height() != ForwardClientHeight) resize(width(), ForwardClientHeight);
        return;
    }
    if (height() < ReverseMinClientHeight) resize(width(), ReverseMinClientHeight);
    if (!memo1Enlarged_) Memo1->resize(Memo1->width(), height() - ResultListHeightAllowance);
    Panel2->move(Panel2->x(), height() - CommandRowBottomOffset);
}

void TForm1::RadioButton2Click() {
    if (!RadioButton2->isChecked()) return;
    Memo1->hide();
    Panel1->show();
    RadioButton3->setEnabled(false);
    RadioButton4->setEnabled(false);
    Panel2->move(Panel2->x(), ForwardCommandRowTop);
    SetClientHeight(ForwardClientHeight);
    forms::SetColor(Edit3, forms::FieldWhite);
    forms::SetColor(Edit5, forms::FieldWhite);
    forms::SetColor(Edit8, forms::FieldWhite);
}

void TForm1::RadioButton1Click() {
    if (!RadioButton1->isChecked()) return;
    Panel1->hide();
    Memo1->show();
    Memo1->setReadOnly(true);
    RadioButton3->setEnabled(true);
    RadioButton4->setEnabled(true);
    RadioButton3->setChecked(true);
    forms::SetColor(Edit5, forms::FieldWhite);
    forms::SetColor(Edit8, forms::FieldWhite);
    Panel2->move(Panel2->x(), ReverseCommandRowTop);
    SetClientHeight(ReverseMinClientHeight);
}

void TForm1::Button2Click() {
    if (Form3 != nullptr) Form3->exec();
}

void TForm1::MarkNotEmpty(QLineEdit* field, FieldBit bit) {
    const bool ok = !field->text().isEmpty();
    forms::SetColor(field, ok ? forms::FieldWhite : forms::FieldPink);
    FieldBits = ok ? (FieldBits | bit) : (FieldBits & ~bit);
}

void TForm1::MarkCheck(QWidget* field, CheckBit bit, bool ok) {
    forms::SetColor(field, ok ? forms::FieldWhite : forms::FieldPink);
    CheckBits = ok ? (CheckBits | bit) : (CheckBits & ~bit);
}

void TForm1::Button1Click() {
    // Every press, Stop included, empties the list: a running listing ends at its next line.
    PairResults.clear();
    FlushResultLines();
    if (RadioButton2->isChecked()) {
        CalculateForward();
    } else {
        CalculateReverse();
    }
}

void TForm1::CalculateForward() {
    FieldBits = CheckBits = AllBitsSet;
    MarkNotEmpty(Edit1, R1Given);
    MarkNotEmpty(Edit2, R2Given);
    MarkNotEmpty(Edit4, VsenseGiven);
    MarkNotEmpty(Edit6, VsMinGiven);
    MarkNotEmpty(Edit7, VsMaxGiven);
    if (FieldBits != AllBitsSet) return;

    Calc.R1 = rezmora::ParseOhms(FieldValue(Edit1));
    Calc.R2 = rezmora::ParseOhms(FieldValue(Edit2));
    Calc.Vsense = FieldFloat(Edit4);
    Calc.VsMin = FieldFloat(Edit6);
    Calc.VsMax = FieldFloat(Edit7);

    const auto checks =
        rezmora::ForwardCalc(Calc, ComboTolerance(ComboBox1), ComboTolerance(ComboBox2));
    Edit3->setText(QString::fromStdString(rezmora::FormatFixed4(Calc.Vout)));
    MarkCheck(Edit6, VsMinInRange, checks.vsMinOk);
    MarkCheck(Edit7, VsMaxInRange, checks.vsMaxOk);
    // A combo box with a tolerance keeps its colour: only a missing one is marked.
    if (!checks.tol1Chosen) {
        forms::SetColor(ComboBox1, forms::FieldPink);
        Label18->show();
        CheckBits &= ~R1ToleranceChosen;
    }
    if (!checks.tol2Chosen) {
        forms::SetColor(ComboBox2, forms::FieldPink);
        Label19->show();
        CheckBits &= ~R2ToleranceChosen;
    }

    if (FieldBits == AllBitsSet && CheckBits == AllBitsSet) {
        forms::SetColor(Edit5, forms::FieldWhite);
        forms::SetColor(Edit8, forms::FieldWhite);
        Edit5->setText(QString::fromStdString(rezmora::FormatFixed4(Calc.VoutMin)));
        Edit8->setText(QString::fromStdString(rezmora::FormatFixed4(Calc.VoutMax)));
    } else {
        Edit5->clear();
        Edit8->clear();
        forms::SetColor(Edit5, forms::FieldSilver);
        forms::SetColor(Edit8, forms::FieldSilver);
    }
}

// The mode and tolerance buttons and the six voltage fields: locked while a listing runs.
std::array<QWidget*, 10> TForm1::ListingControls() const {
    return {RadioButton1, RadioButton2, RadioButton3, RadioButton4, Edit4,
            Edit6,        Edit7,        Edit3,        Edit5,        Edit8};
}

void TForm1::ShowListingRuns() { Button1->setText(StopCaption); }

void TForm1::ShowListingEnded() { Button1->setText(CalculateCaption); }

void TForm1::EnableListingControls(bool includingResultList) {
    FlushResultLines();
    for (QWidget* w : ListingControls()) w->setEnabled(true);
    if (includingResultList) Memo1->setEnabled(true);
}

void TForm1::CalculateReverse() {
    if (Button1->text() == StopCaption) {
        // Stop: the emptied count ends the worker; the result list is enabled again by its
        // closing steps, so there is nothing to wait for here.
        ShowListingEnded();
        EnableListingControls(false);
        return;
    }

    FieldBits = CheckBits = AllBitsSet;
    MarkNotEmpty(Edit3, VoutGiven);
    MarkNotEmpty(Edit4, VsenseGiven);
    MarkNotEmpty(Edit5, VoutMinGiven);
    MarkNotEmpty(Edit6, VsMinGiven);
    MarkNotEmpty(Edit7, VsMaxGiven);
    MarkNotEmpty(Edit8, VoutMaxGiven);
    if (FieldBits != AllBitsSet) return;

    Calc.Vout = FieldFloat(Edit3);
    Calc.Vsense = FieldFloat(Edit4);
    Calc.VoutMin = FieldFloat(Edit5);
    Calc.VoutMax = FieldFloat(Edit8);
    Calc.VsMin = FieldFloat(Edit6);
    Calc.VsMax = FieldFloat(Edit7);

    const auto checks = rezmora::ReverseChecks(Calc.Vout, Calc.VoutMin, Calc.VoutMax, Calc.Vsense,
                                               Calc.VsMin, Calc.VsMax);
    MarkCheck(Edit5, VoutMinInRange, checks.voutMinOk);
    MarkCheck(Edit8, VoutMaxInRange, checks.voutMaxOk);
    MarkCheck(Edit6, VsMinInRange, checks.vsMinOk);
    MarkCheck(Edit7, VsMaxInRange, checks.vsMaxOk);
    if (CheckBits != AllBitsSet) return;

    // An earlier worker may still be finishing (after a Stop): let it, carrying out its calls,
    // before its records are overwritten.
    StopWorker();
    if (closeRequestedDuringWait_) {
        closeRequestedDuringWait_ = false;
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }

    const auto tolerance = RadioButton3->isChecked() ? rezmora::ToleranceClass::Percent5
                                                     : rezmora::ToleranceClass::Percent1;
    rezmora::ReverseSearch(tolerance, Calc, PairResults);

    Memo1->setEnabled(false);
    SetResultListFont(Memo1);
    if (PairResults.count.load() > 0) {
        Memo1->clear();
        for (QWidget* w : ListingControls()) w->setEnabled(false);
        worker_ = std::make_unique<ThreadM>(*this, PairResults);
        worker_->start();
    } else {
        Memo1->setPlainText(QString::fromUtf8(rezmora::NoPairHint(tolerance)));
    }
}

void TForm1::StopWorker() {
    if (!worker_) return;
    forms::WaitForWorker(worker_.get());
    worker_.reset();
}

void TForm1::AppendResultLine(const QString& line) {
    // Lines reach the memo in batches: relaying out and repainting it after every one of 4561
    // lines would cost more than the listing itself, and the screen cannot show them faster
    // than it refreshes anyway.
    pendingLines_.append(line);
    if (!flushTimer_.isActive()) flushTimer_.start();
}

void TForm1::FlushResultLines() {
    flushTimer_.stop();
    if (pendingLines_.isEmpty()) return;
    Memo1->appendPlainText(pendingLines_.join(QLatin1Char('\n')));
    pendingLines_.clear();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing ends the program. A running listing is told to stop and allowed to finish its
    // call in progress, so that no control is touched once the window is gone.
    PairResults.clear();
    if (forms::IsWaitingForWorker()) {
        closeRequestedDuringWait_ = true;
        event->ignore();
        return;
    }
    StopWorker();
    event->accept();
}

void TForm1::ComboBox1Change() {
    if (ComboBox1->currentIndex() < 0) return;
    Label18->hide();
    forms::SetColor(ComboBox1, forms::FieldWhite);
}

void TForm1::ComboBox2Change() {
    if (ComboBox2->currentIndex() < 0) return;
    Label19->hide();
    forms::SetColor(ComboBox2, forms::FieldWhite);
}

void TForm1::Edit1KeyPress(QChar& key) { ApplyFieldRule(key, Edit1, ResistorKeyRule); }
void TForm1::Edit2KeyPress(QChar& key) { ApplyFieldRule(key, Edit2, ResistorKeyRule); }
void TForm1::Edit4KeyPress(QChar& key) { ApplyFieldRule(key, Edit4, VoltageKeyRule); }
void TForm1::Edit6KeyPress(QChar& key) { ApplyFieldRule(key, Edit6, VoltageKeyRule); }
void TForm1::Edit7KeyPress(QChar& key) { ApplyFieldRule(key, Edit7, VoltageKeyRule); }

namespace {

void VoutKeyPress(TForm1* form, QLineEdit* edit, QuitSequence& sequence, QChar& key) {
    const VoutKeyResult result = VoutKeyRule(key.unicode(), RuleText(edit->text()), SelStart(edit),
                                             form->RadioButton1->isChecked(), sequence);
    ApplyRule(key, result.key);
    if (result.quit) QMetaObject::invokeMethod(form, &QWidget::close, Qt::QueuedConnection);
}

}  // namespace

void TForm1::Edit3KeyPress(QChar& key) { VoutKeyPress(this, Edit3, quit3_, key); }
void TForm1::Edit5KeyPress(QChar& key) { VoutKeyPress(this, Edit5, quit5_, key); }
void TForm1::Edit8KeyPress(QChar& key) { VoutKeyPress(this, Edit8, quit8_, key); }

void TForm1::Edit4KeyUp() {
    Edit6->setText(Edit4->text());
    Edit7->setText(Edit4->text());
}

void TForm1::N1Click() {
    Memo2->show();
    Panel3->show();
    UpdateSizeConstraints();
    Memo2->setGeometry(rect());
}

void TForm1::N2Click() { rezmora::designer::OpenDesignerFor(this); }

void TForm1::Memo2DblClick() {
    if (!memo1Enlarged_) Panel3->hide();
    Memo2->hide();
    // The size rule takes over again and brings the window back to its mode's size.
    UpdateSizeConstraints();
    FormResize();
}

void TForm1::Memo1DblClick() {
    if (!memo1Enlarged_) {
        Panel2->hide();
        memo1Saved_ = Memo1->geometry();
        memo1Enlarged_ = true;
        Memo1->setGeometry(rect());
        Panel3->show();
        return;
    }
    Panel3->hide();
    memo1Enlarged_ = false;
    Memo1->setGeometry(memo1Saved_);
    Panel2->show();
    // A height change made while enlarged carries over to the restored layout.
    FormResize();
}
