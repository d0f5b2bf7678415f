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

#include "app/designer/DetailsPictures.h"
#include "app/designer/EngineeringText.h"
#include "app/designer/InputTable.h"
#include "app/designer/PairDetailsRunner.h"
#include "design/DesignOptions.h"
#include "design/Text.h"
#include "forms/Colors.h"

namespace designer {

namespace rd = rezmora::design;

namespace {

const QString Ohm = QStringLiteral("Ω");
const QString Bad = QStringLiteral("#b02020");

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
    const std::pair<double, const char*> prefixes[] = {{1e9, "G"}, {1e6, "M"}, {1e3, "k"}};
    for (const auto& [scale, prefix] : prefixes) {
        if (ohms < scale) continue;
        const std::string text = rd::ToChars(ohms / scale) + prefix;
        if (rd::ParseSiNumber(text) == ohms) return QString::fromStdString(text);
        break;
    }
    return QString::fromStdString(rd::ToChars(ohms));
}

QString Percent(double pct) { return QString::number(pct, 'g', 4) + QStringLiteral(" %"); }

QString SignedVolts(double v) {
    return (v < 0 ? QStringLiteral("−") : QStringLiteral("+")) + Volts(std::fabs(v));
}

QString Red(const QString& text) {
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(Bad, text);
}

QString Target(double v) { return QString::number(v, 'g', 6) + QStringLiteral(" V"); }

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
    buildLayout();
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

QLabel* PairDetailsView::addFigure(const char* name, const char* caption) {
    auto* grid = static_cast<QGridLayout*>(content_->layout());
    const int row = grid->rowCount();
    auto* label = new QLabel(content_);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    captions_.emplace_back(label, caption);
    auto* value = new QLabel(content_);
    value->setObjectName(QLatin1String(name));
    value->setWordWrap(true);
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
    legLabel_ = new QLabel(this);
    legLabel_->setObjectName(QStringLiteral("legLabel"));
    legLabel_->setWordWrap(true);
    legLabel_->setTextFormat(Qt::RichText);
    legLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    legLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    legLabel_->hide();
    outer->addWidget(legLabel_);
    outer->addWidget(createFigures(), 1);
    emptySpace_ = new QWidget(this);
    outer->addWidget(emptySpace_, 1);
    setDetailsVisible(false);
}

QLayout* PairDetailsView::createCheckRow() {
    auto* check = new QHBoxLayout();
    checkLabel_ = new QLabel(this);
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
    addFigure("formulaLabel", QT_TR_NOOP("Output"));
    addFigure("toleranceLabel", QT_TR_NOOP("Tolerances"));
    addFigure("nominalLabel", QT_TR_NOOP("Nominal"));
    addFigure("lowestLabel", QT_TR_NOOP("Lowest"));
    addFigure("highestLabel", QT_TR_NOOP("Highest"));
    addFigure("rssLabel", QT_TR_NOOP("RSS band"));
    shares_ = new ShareChart(content_);
    shares_->setObjectName(QStringLiteral("shareChart"));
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
    grid->setRowStretch(grid->rowCount(), 1);
    area_->setWidget(content_);
    return area_;
}

void PairDetailsView::setTextsSource(TextsSource source) { source_ = std::move(source); }

PairTexts PairDetailsView::pair() const {
    return {r1Edit_->text(), r2Edit_->text(), tol1Edit_->text(), tol2Edit_->text()};
}

void PairDetailsView::checkPair(const PairTexts& pair) {
    filling_ = true;
    r1Edit_->setText(pair.r1);
    r2Edit_->setText(pair.r2);
    tol1Edit_->setText(pair.tol1);
    tol2Edit_->setText(pair.tol2);
    filling_ = false;
    rowPair_.reset();
    refresh();
}

void PairDetailsView::showRow(double r1, double r2) {
    checkPair({ExactOhms(r1), ExactOhms(r2), QString(), QString()});
    rowPair_ = std::make_pair(r1, r2);
}

void PairDetailsView::edited() {
    if (filling_) return;
    rowPair_.reset();
    debounce_.start();
}

bool PairDetailsView::computing() const { return debounce_.isActive() || runner_->running(); }

void PairDetailsView::refresh() {
    debounce_.stop();
    clearMarks();
    // A row of legs answers the inputs it was listed under; the window shows it again once
    // the listing is renewed.
    hideLegRow();
    const PairTexts typed = pair();
    if (typed.r1.trimmed().isEmpty() || typed.r2.trimmed().isEmpty() || !source_) {
        runner_->cancel();
        hint_ = EmptyHint;
        showMessage(tr(hint_), {}, false);
        return;
    }
    try {
        rd::AnalyzeRequest request = rd::ParseAnalyzeOptions(source_(typed));
        // The details of the pair before stay in view until the new ones replace them.
        runner_->start(std::move(request));
        // Details on display stay until the new ones replace them, without a hint between.
        if (details_) {
            hint_ = nullptr;
            showMessage(QString(), {}, false);
        } else {
            hint_ = WorkingHint;
            showMessage(tr(hint_), {}, false);
        }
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
        if (field != nullptr && field->text().trimmed().isEmpty()) field = nullptr;
        QString message = DescribeOptionMessage(e.what());
        if (field != nullptr) {
            const std::string what = e.what();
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
        runner_->cancel();
        hint_ = nullptr;
        showMessage(QString::fromStdString(e.what()), {}, true);
    }
}

void PairDetailsView::showOutcome(const PairDetailsOutcome& outcome) {
    hint_ = nullptr;
    hideLegRow();
    if (outcome.error) {
        try {
            std::rethrow_exception(outcome.error);
        } catch (const std::bad_alloc&) {
            showMessage(tr("Not enough memory for so many samples: draw fewer"), {}, true);
        } catch (const std::exception& e) {
            showMessage(QString::fromStdString(e.what()), {}, true);
        }
        return;
    }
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
        details_.reset();
        setDetailsVisible(false);
    }
    emit shown();
}

void PairDetailsView::clearMarks() {
    for (QWidget* field : marked_) field->setPalette(QPalette());
    marked_.clear();
    setTips();
}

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
    return label != nullptr ? label->text() : QString();
}

void PairDetailsView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        if (details_) render();
        if (legRow_) renderLegRow();
    }
    QWidget::changeEvent(event);
}

void PairDetailsView::retranslate() {
    checkLabel_->setText(tr("Check a pair:"));
    for (auto& [label, caption] : captions_) label->setText(tr(caption));
    setTips();
    if (hint_ != nullptr) {
        message_ = tr(hint_);
        messageLabel_->setText(message_);
    }
}

void PairDetailsView::setFigure(const char* name, const QString& html) const {
    if (auto* label = content_->findChild<QLabel*>(QLatin1String(name))) label->setText(html);
}

void PairDetailsView::render() {
    renderCircuit();
    renderWorstCase();
    renderSpread();
    renderDivider();
    // The tolerance fields show what an empty one stands for.
    tol1Edit_->setPlaceholderText(QString::number(details_->tol1.ownPct, 'g', 4));
    tol2Edit_->setPlaceholderText(QString::number(details_->tol2.ownPct, 'g', 4));
}

// The pair, its circuit and formula, its tolerances and its nominal output.
void PairDetailsView::renderCircuit() {
    const rd::PairDetails& d = *details_;
    const rd::AnalysisResult& a = d.analysis;
    const bool fb = a.topology == rd::Topology::Fb;
    const bool pin = HasPinCurrent(request_.model.ipin);
    setFigure("pairLabel", tr("R1 %1, R2 %2")
                               .arg(Engineering(a.r1Ohm, Ohm, 6), Engineering(a.r2Ohm, Ohm, 6))
                               .toHtmlEscaped());
    schematic_->setCircuit(a.topology, pin);
    QString formula = fb ? QStringLiteral("Vout = Vs · (1 + R1 / R2)")
                         : QStringLiteral("Vout = Vs · (1 + R2 / R1)");
    if (pin) formula += fb ? QStringLiteral(" + Ipin · R1") : QStringLiteral(" + Ipin · R2");
    const QString where = fb ? tr("feedback pin: Vs from FB to ground, Ipin into FB")
                             : tr("adjustable: Vs from ADJ to OUT, Ipin out of ADJ");
    setFigure("formulaLabel",
              QStringLiteral("<b>%1</b><br>%2").arg(formula, where.toHtmlEscaped()));

    const auto tolerance = [](const rd::ToleranceParts& t) {
        if (t.driftPct == 0) return Percent(t.totalPct);
        return tr("%1 + %2 drift").arg(Percent(t.ownPct), Percent(t.driftPct));
    };
    setFigure("toleranceLabel",
              tr("R1 %1, R2 %2").arg(tolerance(d.tol1), tolerance(d.tol2)).toHtmlEscaped());
    const std::optional<double>& target = request_.vout;
    setFigure("nominalLabel",
              (d.errorPct && target
                   ? tr("%1, %2 from the target %3")
                         .arg(Volts(a.vnomV), SignedPercent(*d.errorPct), Target(*target))
                   : Volts(a.vnomV))
                  .toHtmlEscaped());
}

QString PairDetailsView::cornerText(const rd::Corner& c) {
    QStringList parts;
    const auto side = [](rd::CornerSide s, const QString& low, const QString& high) {
        return s == rd::CornerSide::Low ? low : high;
    };
    if (c.r1 != rd::CornerSide::None) {
        parts << side(c.r1, tr("R1 low"), tr("R1 high")) + QLatin1Char(' ') +
                     Engineering(c.r1Ohm, Ohm, 5);
    }
    if (c.r2 != rd::CornerSide::None) {
        parts << side(c.r2, tr("R2 low"), tr("R2 high")) + QLatin1Char(' ') +
                     Engineering(c.r2Ohm, Ohm, 5);
    }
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
    const auto end = [](double v, const rd::Corner& c, std::optional<double> margin,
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
    if (a.acceptRss) {
        rss += tr(", ").toHtmlEscaped() + (*a.acceptRss
                                               ? tr("inside the window").toHtmlEscaped()
                                               : Red(tr("leaves the window").toHtmlEscaped()));
    }
    rss += QStringLiteral("<br>") + tr("each source's share of the band:").toHtmlEscaped();
    setFigure("rssLabel", rss);
    shares_->setSides(d.rssMinus, d.rssPlus);

    const QString distribution =
        a.dist == rd::Distribution::Uniform ? tr("uniform") : tr("normal, σ = t/3");
    setFigure("monteCarloLabel",
              tr("%1, %2 samples, seed %3")
                  .arg(distribution, QString::number(a.samples), QString::number(a.seed))
                  .toHtmlEscaped());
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
    setFigure("dissipationLabel", tr("R1 %1, R2 %2 at the highest output")
                                      .arg(Engineering(d.p1W, QStringLiteral("W")),
                                           Engineering(d.p2W, QStringLiteral("W")))
                                      .toHtmlEscaped());
    const auto code = [](const std::string& c) {
        return c.empty() ? tr("none") : QString::fromStdString(c);
    };
    setFigure("markingLabel", tr("R1 %1, R2 %2").arg(code(d.code1), code(d.code2)).toHtmlEscaped());
}

}  // namespace designer

namespace designer {

void PairDetailsView::showLegRow(const rd::DesignRow& row, const ListedWindow& window) {
    debounce_.stop();
    runner_->cancel();
    clearMarks();
    filling_ = true;
    for (QLineEdit* edit : {r1Edit_, tol1Edit_, r2Edit_, tol2Edit_}) edit->clear();
    filling_ = false;
    rowPair_.reset();
    hint_ = nullptr;
    message_.clear();
    messageIsError_ = false;
    messageLabel_->clear();
    messageLabel_->hide();
    // Details of an earlier pair would pass for this one's.
    details_.reset();
    setDetailsVisible(false);
    legRow_ = row;
    legWindow_ = window;
    renderLegRow();
    legLabel_->show();
    emit shown();
}

void PairDetailsView::hideLegRow() {
    legRow_.reset();
    legLabel_->clear();
    legLabel_->hide();
}

// What the legs are made of and the listing's own figures for them, which count every resistor
// at its own tolerance; nothing the listing did not work out.
void PairDetailsView::renderLegRow() {
    const rd::DesignRow& r = *legRow_;
    const auto leg = [&](int place) {
        const double ohms = place == 1 ? r.r1_ohm : r.r2_ohm;
        const rd::LegParts& parts = place == 1 ? r.parts->r1 : r.parts->r2;
        const QString text = QString::fromStdString(rd::LegText(parts));
        if (parts.form == rd::LegForm::Single) return Engineering(ohms, Ohm, 6);
        return tr("%1 (%2)").arg(text, Engineering(ohms, Ohm, 6));
    };
    const auto line = [](const QString& caption, const QString& html) {
        return QStringLiteral("<tr><td style=\"padding-right:10px\"><b>%1</b></td><td>%2</td></tr>")
            .arg(caption.toHtmlEscaped(), html);
    };
    QString html = QStringLiteral("<p style=\"font-size:large\"><b>%1</b></p>")
                       .arg(tr("R1 %1, R2 %2").arg(leg(1), leg(2)).toHtmlEscaped());
    html += QStringLiteral("<table cellspacing=\"3\">");
    const std::optional<double>& target = legWindow_.target;
    html += line(tr("Nominal"),
                 (target ? tr("%1, %2 from the target %3")
                               .arg(Volts(r.vnom_v), SignedPercent(r.error_pct), Target(*target))
                         : Volts(r.vnom_v))
                     .toHtmlEscaped());
    const auto end = [](double v, std::optional<double> margin, const QString& marginText) {
        QString text = Volts(v).toHtmlEscaped();
        if (margin) {
            const QString m = marginText.toHtmlEscaped();
            text += QStringLiteral("<br>") + (*margin < 0 ? Red(m) : m);
        }
        return text;
    };
    std::optional<double> low;
    std::optional<double> high;
    if (legWindow_.lo) low = r.vmin_v - *legWindow_.lo;
    if (legWindow_.hi) high = *legWindow_.hi - r.vmax_v;
    html += line(tr("Lowest"), end(r.vmin_v, low,
                                   low ? tr("margin %1 to the lower edge %2")
                                             .arg(SignedVolts(*low), Target(*legWindow_.lo))
                                       : QString()));
    html += line(tr("Highest"), end(r.vmax_v, high,
                                    high ? tr("margin %1 to the upper edge %2")
                                               .arg(SignedVolts(*high), Target(*legWindow_.hi))
                                         : QString()));
    html += line(tr("Parts"), tr("%1 resistors, %2 values new to the board")
                                  .arg(r.parts->parts)
                                  .arg(r.parts->new_values)
                                  .toHtmlEscaped());
    html += line(tr("Divider current"),
                 tr("%1 nominal").arg(Engineering(r.idiv_a, QStringLiteral("A"))).toHtmlEscaped());
    const auto code = [](const std::string& c) {
        return c.empty() ? tr("none") : QString::fromStdString(c);
    };
    html +=
        line(tr("Marking"), tr("R1 %1, R2 %2").arg(code(r.code1), code(r.code2)).toHtmlEscaped());
    html += QStringLiteral("</table>");
    html += QStringLiteral("<p>%1</p>")
                .arg(tr("The lowest and highest outputs are the listing's worst case, every "
                        "resistor at its own tolerance. The details resistor by resistor (the "
                        "corners, the RSS band and the Monte Carlo run) are not yet worked out "
                        "for legs of two; the check fields above take single values.")
                         .toHtmlEscaped());
    legLabel_->setText(html);
}

}  // namespace designer
