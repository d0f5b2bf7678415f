/*
 * Turns a pair of resistors, typed into the check fields or taken from a table row, into text
 * figures and charts. Typing starts a timer, and refresh() has the window's option texts parsed
 * into a request that goes to the runner; showOutcome() then stores the request with its details
 * and has them rendered into labels found by object name. A row of legs skips the fields and goes
 * through runLegRow() to the same runner. Hints and errors pass through showMessage(), which asks
 * the runner whether older details may stay, so the runner is started or cancelled before it.
 */
#include "app/designer/PairDetailsView.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <exception>
#include <new>
#include <utility>

#include "app/designer/DetailsPictureWidgets.h"
#include "app/designer/InputTable.h"
#include "app/designer/PairDetailsRunner.h"
#include "design/DesignOptions.h"
#include "design/TextFormat.h"
#include "forms/Colors.h"
#include "report/Colors.h"
#include "report/EngineeringText.h"

namespace rezmora::designer {

namespace rd = rezmora::design;
using report::Engineering;
using report::SignedPercent;
using report::Volts;
using report::YieldText;

namespace {

const QString Ohm = QStringLiteral("Ω");
const QString Bad = report::MissRed.name();

// The width follows the font: chars = 7 gives between 7 and 10 zeros' width, plus 12 pixels in
// both cases.
QLineEdit* CheckEdit(QWidget* parent, const char* name, int chars) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    const QFontMetrics fm(edit->font());
    edit->setMinimumWidth(fm.horizontalAdvance(QString(chars, QLatin1Char('0'))) + 12);
    edit->setMaximumWidth(fm.horizontalAdvance(QString(chars + 3, QLatin1Char('0'))) + 12);
    return edit;
}

// A value as text that the parser reads back as the very same double: with its SI prefix where
// that is exact ("33.2k"), else in its shortest exact digits.
QString ExactOhms(double ohms) {
    // Largest first, so that the first scale not above the value is the one tried: 33200 passes
    // over G and M, becomes "33.2k" and is kept if that parses back to 33200. If it does not, no
    // smaller prefix is tried and the plain digits stand, as they do below 1000.
    const std::pair<double, const char*> prefixes[] = {{1e9, "G"}, {1e6, "M"}, {1e3, "k"}};
    for (const auto& [scale, prefix] : prefixes) {
        if (ohms < scale) continue;
        const std::string text = rd::ToChars(ohms / scale) + prefix;
        if (rd::ParseSiNumber(text) == ohms) return QString::fromStdString(text);
        break;
    }
    return QString::fromStdString(rd::ToChars(ohms));
}

// Four significant digits, trailing zeros dropped: 1.23456 gives "1.235 %", 1 gives "1 %".
QString Percent(double pct) { return QString::number(pct, 'g', 4) + QStringLiteral(" %"); }

// The sign is written apart from the magnitude to get a true minus sign instead of a hyphen, and a
// plus on what is not negative, zero included.
QString SignedVolts(double v) {
    return (v < 0 ? QStringLiteral("−") : QStringLiteral("+")) + Volts(std::fabs(v));
}

// The text goes in as HTML, unescaped, so that plain text with < or & in it has to be escaped
// before. The two-argument arg() fills both places in one pass, so a %1 inside the text stays as
// it is.
QString Red(const QString& text) {
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(Bad, text);
}

// Six significant digits, for voltages given as inputs: the target, the window's edges and Vs at a
// corner.
QString Target(double v) { return QString::number(v, 'g', 6) + QStringLiteral(" V"); }

// A typical value of zero is not enough to leave the pin current out: a nonzero minimum or maximum
// still makes it part of the circuit.
bool HasPinCurrent(const rd::Spread& ipin) {
    return ipin.typ != 0 || ipin.min != 0 || ipin.max != 0;
}

}  // namespace

const char* const PairDetailsView::EmptyHint =
    QT_TR_NOOP("Select a row of the table, or type a pair to check.");
const char* const PairDetailsView::WorkingHint = QT_TR_NOOP("Working the details out…");

PairDetailsView::PairDetailsView(QWidget* parent) : QWidget(parent) {
    runner_ = new PairDetailsRunner(this);
    connect(runner_, &PairDetailsRunner::finished, this,
            [this](const PairDetailsOutcome& outcome) { showOutcome(outcome); });
    // Creates the edits connected below and the captions that retranslate() fills, so it has to
    // run before both.
    buildLayout();
    // Single shot, and started again by each edit: keystrokes at 0, 150 and 300 ms lead to one
    // refresh() at about 500 ms.
    debounce_.setSingleShot(true);
    debounce_.setInterval(DebounceMs);
    connect(&debounce_, &QTimer::timeout, this, [this] { refresh(); });
    for (QLineEdit* edit : {r1Edit_, tol1Edit_, r2Edit_, tol2Edit_}) {
        connect(edit, &QLineEdit::textChanged, this, [this] { edited(); });
        // Enter works the pair out at once.
        connect(edit, &QLineEdit::returnPressed, this, [this] { refresh(); });
    }
    retranslate();
}

PairDetailsView::~PairDetailsView() = default;

// Appends a row of caption and value to the figures' grid. content_ must already have its
// QGridLayout, which the cast takes for granted. The name becomes the value label's object name,
// the key by which setFigure() and figureText() find it again.
QLabel* PairDetailsView::addFigure(const char* name, const char* caption) {
    auto* grid = static_cast<QGridLayout*>(content_->layout());
    // One past the last row in use: with the pair in row 0 and the schematic in row 1, the first
    // figure gets row 2.
    const int row = grid->rowCount();
    auto* label = new QLabel(content_);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Kept untranslated and by pointer, so that retranslate() can translate it anew; the text has
    // to live as long as the view, as a string literal does.
    captions_.emplace_back(label, caption);
    auto* value = new QLabel(content_);
    value->setObjectName(QLatin1String(name));
    value->setWordWrap(true);
    // Set to HTML outright instead of letting the label guess, since figures carry line breaks and
    // colored spans. Plain text has to be escaped before it gets here.
    value->setTextFormat(Qt::RichText);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
    return value;
}

void PairDetailsView::buildLayout() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 0, 0);
    // The check fields stay in view above the scrolling details.
    outer->addLayout(createCheckRow());
    messageLabel_ = new QLabel(this);
    messageLabel_->setObjectName(QStringLiteral("detailsMessage"));
    messageLabel_->setWordWrap(true);
    messageLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    outer->addWidget(messageLabel_);
    // The figures and the empty space below have the same stretch, and setDetailsVisible() shows
    // one of them at a time, so whichever is visible takes the spare height.
    outer->addWidget(createFigures(), 1);
    emptySpace_ = new QWidget(this);
    outer->addWidget(emptySpace_, 1);
    setDetailsVisible(false);
}

QLayout* PairDetailsView::createCheckRow() {
    auto* check = new QHBoxLayout();
    checkLabel_ = new QLabel(this);
    // Created in the order they stand in the row, which is also the order in which Tab walks
    // through them by default.
    r1Edit_ = CheckEdit(this, "checkR1Edit", 7);
    tol1Edit_ = CheckEdit(this, "checkTol1Edit", 4);
    r2Edit_ = CheckEdit(this, "checkR2Edit", 7);
    tol2Edit_ = CheckEdit(this, "checkTol2Edit", 4);
    check->addWidget(checkLabel_);
    for (auto [name, value, tolerance] :
         {std::tuple{"R1", r1Edit_, tol1Edit_}, std::tuple{"R2", r2Edit_, tol2Edit_}}) {
        check->addSpacing(6);
        check->addWidget(new QLabel(QLatin1String(name), this));
        check->addWidget(value);
        check->addWidget(new QLabel(QStringLiteral("±"), this));
        check->addWidget(tolerance);
        check->addWidget(new QLabel(QStringLiteral("%"), this));
    }
    check->addStretch();
    return check;
}

// The figures in a grid of captions and values, the pictures across both columns.
QWidget* PairDetailsView::createFigures() {
    area_ = new QScrollArea(this);
    // The content takes the area's width, so that long values wrap and the view scrolls vertically
    // alone.
    area_->setWidgetResizable(true);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget(area_);
    auto* grid = new QGridLayout(content_);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);

    // The pair, its schematic and formula first.
    auto* pairLabel = new QLabel(content_);
    pairLabel->setObjectName(QStringLiteral("pairLabel"));
    QFont larger = pairLabel->font();
    larger.setBold(true);
    larger.setPointSizeF(larger.pointSizeF() * 1.15);
    pairLabel->setFont(larger);
    pairLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(pairLabel, 0, 0, 1, 2);
    schematic_ = new SchematicPicture(content_);
    schematic_->setObjectName(QStringLiteral("schematic"));
    grid->addWidget(schematic_, 1, 0, 1, 2, Qt::AlignLeft);
    // The order of these calls is the order on screen. A name changed here must change in its
    // setFigure() call too, because a name that is not found is passed over silently.
    addFigure("formulaLabel", QT_TR_NOOP("Output"));
    addFigure("toleranceLabel", QT_TR_NOOP("Tolerances"));
    addFigure("nominalLabel", QT_TR_NOOP("Nominal"));
    addFigure("lowestLabel", QT_TR_NOOP("Lowest"));
    addFigure("highestLabel", QT_TR_NOOP("Highest"));
    addFigure("rssLabel", QT_TR_NOOP("RSS band"));
    shares_ = new ShareChart(content_);
    shares_->setObjectName(QStringLiteral("shareChart"));
    // Placed by the row count at this moment, which puts the chart directly under the RSS band
    // whose sources it shows; the histogram below follows the Monte Carlo figure in the same way.
    grid->addWidget(shares_, grid->rowCount(), 0, 1, 2);
    addFigure("monteCarloLabel", QT_TR_NOOP("Monte Carlo"));
    histogram_ = new HistogramChart(content_);
    histogram_->setObjectName(QStringLiteral("histogramChart"));
    grid->addWidget(histogram_, grid->rowCount(), 0, 1, 2);
    addFigure("statisticsLabel", QT_TR_NOOP("Spread"));
    addFigure("yieldLabel", QT_TR_NOOP("Yield"));
    addFigure("currentLabel", QT_TR_NOOP("Divider current"));
    addFigure("dissipationLabel", QT_TR_NOOP("Dissipation"));
    addFigure("markingLabel", QT_TR_NOOP("Marking"));
    // An empty row past the last one takes the surplus height, so that the figures stay together
    // at the top.
    grid->setRowStretch(grid->rowCount(), 1);
    area_->setWidget(content_);
    return area_;
}

// Starts no run by itself: a new source counts from the next refresh() or showLegRow(). Until one
// is set, refresh() shows the empty hint whatever the fields hold.
void PairDetailsView::setTextsSource(TextsSource source) { source_ = std::move(source); }

PairTexts PairDetailsView::pair() const {
    // Both values first, then both tolerances, unlike the order of the fields on screen.
    return {r1Edit_->text(), r2Edit_->text(), tol1Edit_->text(), tol2Edit_->text()};
}

void PairDetailsView::checkPair(const PairTexts& pair) {
    // setText() emits textChanged, which edited() would take for typing; the flag holds it off
    // while the four fields are filled, and a single refresh() follows for the whole pair.
    filling_ = true;
    r1Edit_->setText(pair.r1);
    r2Edit_->setText(pair.r2);
    tol1Edit_->setText(pair.tol1);
    tol2Edit_->setText(pair.tol2);
    filling_ = false;
    rowPair_.reset();
    refresh();
}

// The row's values pass through the fields and the parser like a typed pair, so they are written
// as text that gives back the same doubles. The empty tolerances stand for the one the pairs are
// listed with.
void PairDetailsView::showRow(double r1, double r2) {
    checkPair({ExactOhms(r1), ExactOhms(r2), QString(), QString()});
    // Set after checkPair(), which drops the row's values.
    rowPair_ = std::make_pair(r1, r2);
}

void PairDetailsView::edited() {
    if (filling_) return;
    rowPair_.reset();
    // Starting a running timer begins its interval anew, so the details wait until typing pauses.
    debounce_.start();
}

// The wait after a keystroke counts as work too; without it the view would look finished between
// the edit and the start of its run.
bool PairDetailsView::computing() const { return debounce_.isActive() || runner_->running(); }

void PairDetailsView::refresh() {
    // Enter or a filled-in pair gets here ahead of the timer, which would otherwise start a second
    // run for the same texts.
    debounce_.stop();
    clearMarks();
    // A row of legs answers the inputs it was listed under; the window shows it again once
    // the listing is renewed.
    hideLegRow();
    const PairTexts typed = pair();
    // Both values are needed, but the tolerances may be empty.
    if (typed.r1.trimmed().isEmpty() || typed.r2.trimmed().isEmpty() || !source_) {
        // Keeps the outcome of an earlier run from replacing the hint. It has to come before
        // showMessage(), which would keep the old details on display while a run is going.
        runner_->cancel();
        hint_ = EmptyHint;
        showMessage(tr(hint_), {}, false);
        return;
    }
    try {
        rd::AnalyzeRequest request = rd::ParseAnalyzeOptions(source_(typed));
        // The details of the pair before stay in view until the new ones replace them.
        runner_->start(std::move(request));
        // Called once the run is started, so that showMessage() finds the runner busy and leaves
        // the earlier details in place.
        showWorking();
    } catch (const rd::DesignOptionError& e) {
        runner_->cancel();
        hint_ = nullptr;
        // A check field at fault is named by its own label and marked; any other option is
        // the window's, which marks its field itself.
        const std::string& option = e.option();
        QLineEdit* field = option == "R1"                            ? r1Edit_
                           : option == "R2"                          ? r2Edit_
                           : option == "--tol1" || option == "--tol" ? tol1Edit_
                           : option == "--tol2"                      ? tol2Edit_
                                                                     : nullptr;
        // An empty tolerance field stands for the listed tolerance, so an error in that option
        // concerns the window's value and not this field. It is then shown like an error of the
        // window's other options, without a mark here.
        if (field != nullptr && field->text().trimmed().isEmpty()) field = nullptr;
        QString message = DescribeOptionMessage(e.what());
        if (field != nullptr) {
            const std::string what = e.what();
            // The message may begin with the option's name; as the field is named in words
            // instead, what follows the first ": " is enough. "R1: not a number" would give "not a
            // number", and a message without a colon is taken whole.
            const std::size_t colon = what.find(": ");
            const QString problem =
                QString::fromStdString(colon == std::string::npos ? what : what.substr(colon + 2));
            const QString name = field == r1Edit_ || field == tol1Edit_ ? QStringLiteral("R1")
                                                                        : QStringLiteral("R2");
            message = field == r1Edit_ || field == r2Edit_
                          ? tr("Check %1: %2").arg(name, problem)
                          : tr("Check %1's tolerance: %2").arg(name, problem);
        }
        showMessage(message, field ? std::vector<QWidget*>{field} : std::vector<QWidget*>{}, true);
    } catch (const std::exception& e) {
        // Errors that name no option, such as a failed allocation, are shown without marking a
        // field; the earlier run is dropped here too, so that it cannot replace the message.
        runner_->cancel();
        hint_ = nullptr;
        showMessage(QString::fromStdString(e.what()), {}, true);
    }
}

void PairDetailsView::showOutcome(const PairDetailsOutcome& outcome) {
    // From here on no hint is on display, so a language change must not bring one back.
    hint_ = nullptr;
    if (outcome.error) {
        try {
            // An exception_ptr shows its type only when thrown again. bad_alloc is caught first
            // because it derives from std::exception, whose handler would otherwise take it with a
            // less helpful text.
            std::rethrow_exception(outcome.error);
        } catch (const std::bad_alloc&) {
            showMessage(tr("Not enough memory for so many samples: draw fewer"), {}, true);
        } catch (const std::exception& e) {
            showMessage(QString::fromStdString(e.what()), {}, true);
        }
        return;
    }
    // Stored together with the details because the figures are drawn from both: the window, the
    // target and the pin current must be those the run was given, not what the inputs hold by now.
    request_ = outcome.request;
    details_ = outcome.details;
    message_.clear();
    messageIsError_ = false;
    messageLabel_->clear();
    messageLabel_->hide();
    render();
    setDetailsVisible(true);
    emit shown();
}

// Shows a hint, an error, or with an empty text nothing at all, which hides the label. Fields
// passed in turn pink and carry the message as their tooltip until clearMarks().
void PairDetailsView::showMessage(const QString& message, const std::vector<QWidget*>& fields,
                                  bool error) {
    message_ = message;
    messageIsError_ = error;
    messageLabel_->setText(message);
    messageLabel_->setStyleSheet(error ? QStringLiteral("color: %1;").arg(Bad) : QString());
    messageLabel_->setVisible(!message.isEmpty());
    for (QWidget* field : fields) {
        forms::SetColor(field, forms::FieldPink);
        field->setToolTip(message);
        marked_.push_back(field);
    }
    // Details of an earlier pair would pass for this one's.
    if (error || !runner_->running()) {
        // Kept only while a run is going and no error is shown; then the figures on display will
        // be replaced by that run's outcome.
        details_.reset();
        setDetailsVisible(false);
    }
    // Also emitted for the empty message that accompanies a run while earlier details stay in
    // view.
    emit shown();
}

void PairDetailsView::clearMarks() {
    for (QWidget* field : marked_) field->setPalette(QPalette());
    // Emptied before setTips(), which passes over marked fields and would leave the old error as
    // their tooltip.
    marked_.clear();
    setTips();
}

// Marked fields are left alone, so that a language change does not replace the error in their
// tooltip.
void PairDetailsView::setTips() {
    const QString valueTip = tr("Any value, standard or not: 33.2k, 4k7, 1M");
    const QString toleranceTip =
        tr("Tolerance in percent; empty: the one the pairs are listed with");
    for (QLineEdit* edit : {r1Edit_, r2Edit_}) {
        if (!isMarked(edit)) edit->setToolTip(valueTip);
    }
    for (QLineEdit* edit : {tol1Edit_, tol2Edit_}) {
        if (!isMarked(edit)) edit->setToolTip(toleranceTip);
    }
}

bool PairDetailsView::isMarked(const QWidget* field) const {
    return std::find(marked_.begin(), marked_.end(), field) != marked_.end();
}

QString PairDetailsView::message() const { return message_; }

void PairDetailsView::setDetailsVisible(bool visible) {
    area_->setVisible(visible);
    // The fields and the hint stay at the top while no details show.
    emptySpace_->setVisible(!visible);
}

QString PairDetailsView::figureText(const char* name) const {
    const auto* label = content_->findChild<QLabel*>(QLatin1String(name));
    // The text is the HTML as setFigure() received it, tags and escapes included; an unknown name
    // gives an empty string.
    return label != nullptr ? label->text() : QString();
}

void PairDetailsView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        // The figures are finished strings with translated words in them, so they have to be built
        // again from details_. With no details there is nothing to build, and render() must not be
        // called.
        if (details_) render();
    }
    QWidget::changeEvent(event);
}

void PairDetailsView::retranslate() {
    checkLabel_->setText(tr("Check a pair:"));
    for (auto& [label, caption] : captions_) label->setText(tr(caption));
    setTips();
    // Hints are kept untranslated and can follow the language. An error is kept as finished text
    // and stays in the language it was made in.
    if (hint_ != nullptr) {
        message_ = tr(hint_);
        messageLabel_->setText(message_);
    }
}

void PairDetailsView::setFigure(const char* name, const QString& html) const {
    if (auto* label = content_->findChild<QLabel*>(QLatin1String(name))) label->setText(html);
}

// details_ must hold a value: the parts dereference it without a check. They also read request_,
// which belongs to the same outcome.
void PairDetailsView::render() {
    renderCircuit();
    renderWorstCase();
    renderSpread();
    renderDivider();
    // The tolerance fields show what an empty one stands for; a pair of legs is not theirs.
    tol1Edit_->setPlaceholderText(details_->legs ? QString()
                                                 : QString::number(details_->tol1.ownPct, 'g', 4));
    tol2Edit_->setPlaceholderText(details_->legs ? QString()
                                                 : QString::number(details_->tol2.ownPct, 'g', 4));
}

// The pair, its circuit and formula, its tolerances and its nominal output.
void PairDetailsView::renderCircuit() {
    const rd::PairDetails& d = *details_;
    const rd::AnalysisResult& a = d.analysis;
    const bool fb = a.topology == rd::Topology::Fb;
    const bool pin = HasPinCurrent(request_.model.ipin);
    // A leg of two by its parts and its value: "R1 2.2k + 10k (12.2 kΩ)".
    const auto legText = [&](int place) {
        const double ohms = place == 1 ? a.r1Ohm : a.r2Ohm;
        if (!d.legs) return Engineering(ohms, Ohm, 6);
        const rd::ResistorLeg& leg = place == 1 ? d.legs->r1 : d.legs->r2;
        if (leg.form == rd::LegForm::Single) return Engineering(ohms, Ohm, 6);
        rd::LegParts parts{leg.a, leg.b, leg.form};
        return tr("%1 (%2)").arg(QString::fromStdString(rd::LegText(parts)),
                                 Engineering(ohms, Ohm, 6));
    };
    setFigure("pairLabel", tr("R1 %1, R2 %2").arg(legText(1), legText(2)).toHtmlEscaped());
    schematic_->setCircuit(a.topology, pin);
    // R1 and R2 trade places between the two topologies. With Vs = 0.8 V, R1 = 30 kΩ and R2 = 10
    // kΩ, the feedback form gives 0.8 · (1 + 3) = 3.2 V. The pin current flows through the
    // resistor in the numerator, so 100 nA across R1 would add 3 mV there.
    QString formula = fb ? QStringLiteral("Vout = Vs · (1 + R1 / R2)")
                         : QStringLiteral("Vout = Vs · (1 + R2 / R1)");
    if (pin) formula += fb ? QStringLiteral(" + Ipin · R1") : QStringLiteral(" + Ipin · R2");
    const QString where = fb ? tr("feedback pin: Vs from FB to ground, Ipin into FB")
                             : tr("adjustable: Vs from ADJ to OUT, Ipin out of ADJ");
    setFigure("formulaLabel",
              QStringLiteral("<b>%1</b><br>%2").arg(formula, where.toHtmlEscaped()));

    const auto tolerance = [](const rd::ToleranceParts& t) {
        // Without drift the total says everything; with it the two parts are shown apart, as in "1
        // % + 0.5 % drift".
        if (t.driftPct == 0) return Percent(t.totalPct);
        return tr("%1 + %2 drift").arg(Percent(t.ownPct), Percent(t.driftPct));
    };
    // True for a plain pair and also for legs that are both single resistors, since resistorName()
    // adds a letter only in a leg of two.
    if (resistorName(1, false) == QLatin1String("R1") &&
        resistorName(2, false) == QLatin1String("R2")) {
        setFigure("toleranceLabel",
                  tr("R1 %1, R2 %2").arg(tolerance(d.tol1), tolerance(d.tol2)).toHtmlEscaped());
    } else {
        // Every resistor of the legs at its own tolerance.
        QStringList each;
        for (const int place : {1, 2}) {
            each << resistorName(place, false) + QLatin1Char(' ') +
                        tolerance(place == 1 ? d.tol1 : d.tol2);
            // In a single leg both names are the same, and the resistor is listed once: a leg of
            // two for R1 with a single R2 gives R1a, R1b and R2.
            if (resistorName(place, true) != resistorName(place, false)) {
                each << resistorName(place, true) + QLatin1Char(' ') +
                            tolerance(place == 1 ? d.tol1b : d.tol2b);
            }
        }
        setFigure("toleranceLabel", each.join(tr(", ")).toHtmlEscaped());
    }
    const std::optional<double>& target = request_.vout;
    setFigure("nominalLabel",
              (d.errorPct && target
                   ? tr("%1, %2 from the target %3")
                         .arg(Volts(a.vnomV), SignedPercent(*d.errorPct), Target(*target))
                   : Volts(a.vnomV))
                  .toHtmlEscaped());
}

// Lists the inputs that have a side at this corner, in the order R1, R2, Vs, pin current; one
// whose side is None is left out.
QString PairDetailsView::cornerText(const rd::Corner& c) const {
    QStringList parts;
    const auto side = [](rd::CornerSide s, const QString& low, const QString& high) {
        // Whatever is not Low reads as high, so None has to be ruled out before the call.
        return s == rd::CornerSide::Low ? low : high;
    };
    const bool legs = details_ && details_->legs;
    // With legs, every resistor of a leg of two at its side ("R1a low 2.178 kΩ").
    const auto resistor = [&](int place, bool second, rd::CornerSide s, double ohms) {
        const QString name = resistorName(place, second);
        // Two characters mean a plain R1 or R2, for which whole phrases are there to translate. A
        // name such as "R1a" is put into the general phrase instead.
        if (name.size() == 2) {
            return (place == 1 ? side(s, tr("R1 low"), tr("R1 high"))
                               : side(s, tr("R2 low"), tr("R2 high"))) +
                   QLatin1Char(' ') + Engineering(ohms, Ohm, 5);
        }
        return side(s, tr("%1 low"), tr("%1 high")).arg(name) + QLatin1Char(' ') +
               Engineering(ohms, Ohm, 5);
    };
    // With legs, this side belongs to the leg's first resistor, so that resistor's own value
    // stands here and not the whole leg's. The second one has its own side and value below.
    if (c.r1 != rd::CornerSide::None) parts << resistor(1, false, c.r1, legs ? c.r1aOhm : c.r1Ohm);
    if (legs && c.r1b != rd::CornerSide::None) parts << resistor(1, true, c.r1b, c.r1bOhm);
    if (c.r2 != rd::CornerSide::None) parts << resistor(2, false, c.r2, legs ? c.r2aOhm : c.r2Ohm);
    if (legs && c.r2b != rd::CornerSide::None) parts << resistor(2, true, c.r2b, c.r2bOhm);
    if (c.vs != rd::CornerSide::None) {
        parts << side(c.vs, tr("Vs min"), tr("Vs max")) + QLatin1Char(' ') + Target(c.vsV);
    }
    if (c.ipin != rd::CornerSide::None) {
        parts << side(c.ipin, tr("pin current min"), tr("pin current max")) + QLatin1Char(' ') +
                     Engineering(c.ipinA, QStringLiteral("A"), 4);
    }
    // The list's separator is the language's own (a Chinese comma).
    return parts.join(tr(", "));
}

// Each end of the worst case with the corner that gives it and its margin to the window's edge,
// in red where it leaves the window.
void PairDetailsView::renderWorstCase() {
    const rd::PairDetails& d = *details_;
    const rd::AnalysisResult& a = d.analysis;
    const std::optional<rd::OutputWindow>& w = request_.window;
    // Writes one end of the worst case. A margin below zero turns its line red; a margin of
    // exactly zero, an output right on the edge, does not. Without a margin the line is left out.
    const auto end = [this](double v, const rd::Corner& c, std::optional<double> margin,
                            const QString& marginText) {
        QString html = tr("%1 at %2").arg(Volts(v), cornerText(c)).toHtmlEscaped();
        if (margin) {
            const QString line = marginText.toHtmlEscaped();
            html += QStringLiteral("<br>") + (*margin < 0 ? Red(line) : line);
        }
        return html;
    };
    setFigure(
        "lowestLabel",
        end(a.vminV, d.corners.lowest, d.marginLowV,
            w ? tr("margin %1 to the lower edge %2").arg(SignedVolts(*d.marginLowV), Target(w->lo))
              : QString()));
    setFigure(
        "highestLabel",
        end(a.vmaxV, d.corners.highest, d.marginHighV,
            w ? tr("margin %1 to the upper edge %2").arg(SignedVolts(*d.marginHighV), Target(w->hi))
              : QString()));
}

// The RSS band and its sources, the Monte Carlo run's histogram, figures and yield.
void PairDetailsView::renderSpread() {
    const rd::PairDetails& d = *details_;
    const rd::AnalysisResult& a = d.analysis;
    QString rss =
        tr("%1 to %2 (−%3, +%4)")
            .arg(Volts(a.rssLoV), Volts(a.rssHiV), Engineering(a.rssMinusV, QStringLiteral("V")),
                 Engineering(a.rssPlusV, QStringLiteral("V")))
            .toHtmlEscaped();
    // The outer test asks whether there is a verdict at all, the inner one what it is; without a
    // verdict the band stands alone.
    if (a.acceptRss) {
        rss += tr(", ").toHtmlEscaped() + (*a.acceptRss
                                               ? tr("inside the window").toHtmlEscaped()
                                               : Red(tr("leaves the window").toHtmlEscaped()));
    }
    // Ends the figure with a heading for the share chart, which sits in the grid row right below.
    rss += QStringLiteral("<br>") + tr("each source's share of the band:").toHtmlEscaped();
    setFigure("rssLabel", rss);
    shares_->setSides(d.rssMinus, d.rssPlus);

    const QString distribution =
        a.dist == rd::Distribution::Uniform ? tr("uniform") : tr("normal, σ = t/3");
    setFigure("monteCarloLabel",
              tr("%1, %2 samples, seed %3")
                  .arg(distribution, QString::number(a.samples), QString::number(a.seed))
                  .toHtmlEscaped());
    // The window and the target come from the request and may be absent; the rest is measured from
    // the samples. In a normal distribution the 0.135 % and 99.865 % points lie three σ below and
    // above the mean.
    HistogramMarks marks;
    marks.window = request_.window;
    marks.target = request_.vout;
    marks.mean = a.meanV;
    marks.low = a.p0135V;
    marks.high = a.p99865V;
    histogram_->setHistogram(d.histogram, marks);
    setFigure("statisticsLabel",
              tr("mean %1, σ %2; 0.135 %: %3, 99.865 %: %4")
                  .arg(Volts(a.meanV), Engineering(a.stddevV, QStringLiteral("V")), Volts(a.p0135V),
                       Volts(a.p99865V))
                  .toHtmlEscaped());
    QString yield = tr("no window, no yield").toHtmlEscaped();
    if (a.yieldPct && a.inWindow) {
        yield = tr("%1 (%2 of %3 samples inside the window)")
                    .arg(YieldText(*a.yieldPct), QString::number(*a.inWindow),
                         QString::number(a.samples))
                    .toHtmlEscaped();
        // The red line needs a verdict, a limit to name and the verdict to be no. A yield without
        // a required least value is shown without judgement.
        if (a.acceptYield && a.minYieldPct && !*a.acceptYield) {
            yield += QStringLiteral("<br>") +
                     Red(tr("below the least yield of %1").arg(Percent(*a.minYieldPct)));
        }
    }
    setFigure("yieldLabel", yield);
}

// The divider's current, its resistors' dissipation and their marking codes.
void PairDetailsView::renderDivider() {
    const rd::PairDetails& d = *details_;
    setFigure("currentLabel", tr("%1 nominal, %2 lowest")
                                  .arg(Engineering(d.idivNominalA, QStringLiteral("A")),
                                       Engineering(d.idivLowestA, QStringLiteral("A")))
                                  .toHtmlEscaped());
    const auto code = [](const std::string& c) {
        return c.empty() ? tr("none") : QString::fromStdString(c);
    };
    // A plain pair needs one figure per place. With legs the power is listed resistor by resistor,
    // while the markings stay grouped by leg.
    if (!d.legs) {
        setFigure("dissipationLabel", tr("R1 %1, R2 %2 at the highest output")
                                          .arg(Engineering(d.p1W, QStringLiteral("W")),
                                               Engineering(d.p2W, QStringLiteral("W")))
                                          .toHtmlEscaped());
        setFigure("markingLabel",
                  tr("R1 %1, R2 %2").arg(code(d.code1), code(d.code2)).toHtmlEscaped());
        return;
    }
    // Each resistor of the legs: its share of its leg's dissipation, and its code.
    QStringList power;
    QStringList codes;
    for (const int place : {1, 2}) {
        const rd::ResistorLeg& leg = place == 1 ? d.legs->r1 : d.legs->r2;
        const bool two = leg.form != rd::LegForm::Single;
        // A single leg writes only this figure, under its plain name, so the first resistor's
        // power has to be the whole leg's there.
        power << resistorName(place, false) + QLatin1Char(' ') +
                     Engineering(place == 1 ? d.p1aW : d.p2aW, QStringLiteral("W"));
        if (two) {
            power << resistorName(place, true) + QLatin1Char(' ') +
                         Engineering(place == 1 ? d.p1bW : d.p2bW, QStringLiteral("W"));
        }
        QString text = code(place == 1 ? d.code1 : d.code2);
        if (two) {
            // The sign tells how the two are joined: a series leg with codes X and Y reads "R1 X +
            // Y", a parallel one has ∥ between them. A resistor without a code appears as "none"
            // in its place.
            text += (leg.form == rd::LegForm::Series ? QStringLiteral(" + ")
                                                     : QStringLiteral(" \u2225 ")) +
                    code(place == 1 ? d.code1b : d.code2b);
        }
        codes << (place == 1 ? QStringLiteral("R1 ") : QStringLiteral("R2 ")) + text;
    }
    setFigure("dissipationLabel",
              tr("%1 at the highest output").arg(power.join(tr(", "))).toHtmlEscaped());
    setFigure("markingLabel", codes.join(tr(", ")).toHtmlEscaped());
}

}  // namespace rezmora::designer

namespace rezmora::designer {

void PairDetailsView::showLegRow(const rd::DesignRow& row, const rd::PairLegs& legs) {
    // A typed pair still waiting on the timer would end in refresh(), which forgets the row of
    // legs and reads the emptied fields.
    debounce_.stop();
    clearMarks();
    // Emptying the fields must not count as typing: edited() would start the timer again, and its
    // refresh() would replace this row with the empty hint.
    filling_ = true;
    for (QLineEdit* edit : {r1Edit_, tol1Edit_, r2Edit_, tol2Edit_}) edit->clear();
    filling_ = false;
    rowPair_.reset();
    // Row and legs are both set before runLegRow(), which dereferences the row and passes the legs
    // to the runner.
    legRow_ = row;
    legs_ = legs;
    runLegRow();
}

// Details on display stay until the new ones replace them, without a hint between.
void PairDetailsView::showWorking() {
    if (details_) {
        hint_ = nullptr;
        // The empty text hides the message label, and the run just started keeps showMessage()
        // from dropping the details.
        showMessage(QString(), {}, false);
    } else {
        hint_ = WorkingHint;
        showMessage(tr(hint_), {}, false);
    }
}

void PairDetailsView::runLegRow() {
    try {
        // The legs' values stand for the pair; their resistors take its place.
        rd::AnalyzeRequest request = rd::ParseAnalyzeOptions(
            source_({ExactOhms(legRow_->r1_ohm), ExactOhms(legRow_->r2_ohm), {}, {}}));
        runner_->start(std::move(request), legs_);
        showWorking();
    } catch (const std::exception& e) {
        // Drops an earlier run, whose outcome would replace the error. No field is marked, since
        // the check fields are empty for a row of legs. The row itself stays set, so legRow()
        // still returns it.
        runner_->cancel();
        hint_ = nullptr;
        showMessage(DescribeOptionMessage(e.what()), {}, true);
    }
}

// Forgets the row without touching the display: its details stay in view until a message or a new
// outcome replaces them.
void PairDetailsView::hideLegRow() {
    legRow_.reset();
    legs_.reset();
}

QString PairDetailsView::resistorName(int place, bool second) const {
    const QString name = place == 1 ? QStringLiteral("R1") : QStringLiteral("R2");
    // Goes by the details on display and not by legs_, which may already belong to the next run,
    // so that the names match the figures they stand beside.
    if (!details_ || !details_->legs) return name;
    const rd::ResistorLeg& leg = place == 1 ? details_->legs->r1 : details_->legs->r2;
    // A single leg ignores which resistor is asked for and gives the plain name both times;
    // renderCircuit() relies on this to list it once.
    if (leg.form == rd::LegForm::Single) return name;
    return name + (second ? QStringLiteral("b") : QStringLiteral("a"));
}

}  // namespace rezmora::designer
