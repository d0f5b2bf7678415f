/*
 * Paints three pictures of a chosen pair's results through a QPainter that the caller supplies:
 * the regulator with its divider, the bars of each source's share in the tolerance band, and the
 * bar chart of simulated outputs. Lengths are mostly multiples of the font's line height as
 * measured on the painter's device, so screen and print keep the same proportions. A caller first
 * asks the size functions how much room the schematic or the shares need, then passes an origin or
 * an area to the painting function. Those size functions and the painting code hold matching
 * layout numbers and must change together. Each of the three painting functions moves the origin
 * to its own corner and restores the painter's state before returning.
 */
#include "report/Pictures.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

#include "report/AxisSteps.h"
#include "report/EngineeringText.h"

// The schematic, the RSS shares and the histogram of a pair's details.

namespace rezmora::report {

namespace rd = rezmora::design;

namespace {

// The band picture's colours, so that the details read like it.
const QColor Ground(0xFF, 0xFF, 0xFF);
const QColor Ink(0x20, 0x20, 0x20);
const QColor Faint(0x80, 0x80, 0x80);
const QColor Grid(0xE4, 0xE4, 0xE4);
const QColor Body(0xE8, 0xE8, 0xE8);
const QColor WindowEdge(0xB0, 0x30, 0x30);
const QColor TargetLine(0x30, 0x60, 0xB0);
// Also fills the single bar of a share row when both sides of the band agree and no legend is
// drawn.
const QColor Inside(0x9C, 0xBC, 0xDD);
const QColor InsideEdge(0x4A, 0x78, 0xB0);
const QColor Outside(0xEE, 0xAA, 0xAA);
const QColor OutsideEdge(0xB0, 0x40, 0x40);
const QColor Reference(0x20, 0x80, 0x40);
const QColor Current(0xC0, 0x60, 0x00);
const QColor BelowBar(0x4A, 0x78, 0xB0);
const QColor AboveBar(0xD0, 0x80, 0x30);

// An arrow from one point to another, its head at the second.
void Arrow(QPainter& painter, QPointF from, QPointF to, double head) {
    painter.drawLine(from, to);
    // The head is a filled triangle whose two sides run back from the tip at 0.45 radians, about
    // 26 degrees, either side of the shaft. Both sides are head long, so a head of 10 reaches
    // about 9 back along the shaft.
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    QPainterPath tip;
    tip.moveTo(to);
    tip.lineTo(to.x() - head * std::cos(angle - 0.45), to.y() - head * std::sin(angle - 0.45));
    tip.lineTo(to.x() - head * std::cos(angle + 0.45), to.y() - head * std::sin(angle + 0.45));
    tip.closeSubpath();
    // The fill takes its colour from the current pen, so the caller sets the pen before the call
    // and the brush plays no part.
    painter.fillPath(tip, painter.pen().color());
}

void GroundSymbol(QPainter& painter, QPointF at, double u) {
    // Three bars shrink downwards: half widths of 0.6, 0.4 and 0.2 lines at 0, 0.22 and 0.44 lines
    // below the point. They use whatever pen the caller has set.
    for (int k = 0; k < 3; ++k) {
        const double half = u * (0.6 - 0.2 * k);
        const double y = at.y() + u * 0.22 * k;
        painter.drawLine(QPointF(at.x() - half, y), QPointF(at.x() + half, y));
    }
}

// A flowing row of legend entries: a swatch or a line, then its text.
struct LegendEntry {
    QColor color;
    Qt::PenStyle line;  // Qt::NoPen: a filled swatch
    QString text;
};

// Draws the entries from the top left, wrapping at the right edge; returns the bottom.
double PaintLegend(QPainter& painter, const std::vector<LegendEntry>& entries, const QRectF& area,
                   const QFontMetricsF& fm) {
    const double u = fm.height();
    double x = area.left();
    double y = area.top();
    for (const LegendEntry& e : entries) {
        // The text starts 1.2 lines in, after the swatch, and 0.8 lines of gap follow it before
        // the next entry.
        const double width = u * 1.2 + fm.horizontalAdvance(e.text) + u * 0.8;
        // The trailing gap is left out of the fit test, since nothing follows the last entry of a
        // row. An entry at the left edge does not wrap even when it is too wide, as a new row
        // would give it no more room.
        if (x > area.left() && x + width - u * 0.8 > area.right()) {
            x = area.left();
            y += u;
        }
        if (e.line == Qt::NoPen) {
            painter.fillRect(QRectF(x, y + u * 0.25, u * 0.9, u * 0.5), e.color);
        } else {
            painter.setPen(QPen(e.color, 2, e.line));
            painter.drawLine(QPointF(x + u * 0.45, y + 1), QPointF(x + u * 0.45, y + u - 1));
        }
        painter.setPen(Ink);
        painter.drawText(QPointF(x + u * 1.2, y + fm.ascent()), e.text);
        x += width;
    }
    // y is the top of the last row, so one more line gives the bottom. An empty list still takes
    // up one line.
    return y + u;
}

}  // namespace

// ---- Schematic ---------------------------------------------------------------------------------

namespace {

// The schematic's places in lines of the font: the output's height, the sense pin's, the box's
// bottom, the ground's and the divider's column.
constexpr double OutY = 2.3;
constexpr double SenseY = 5.0;
constexpr double BoxBottom = 8.0;
// Lies 0.8 lines below the box, which leaves room for the lead from the GND pin. The symbol's
// lowest bar ends at 9.24, inside the ten lines that SchematicSize allows.
constexpr double GroundY = 8.8;
constexpr double NodeX = 11;

// A painter that places in lines of the font.
struct Sketch {
    // Held by reference, so a pen or font set by one drawing step stays in force for the next
    // until it is changed.
    QPainter& painter;
    double u;
    QPointF at(double x, double y) const { return {x * u, y * u}; }
};

// The regulator: its name above, its pins named inside, and the reference it holds, from ground
// to the feedback pin or from the adjust pin to the output.
void PaintRegulator(const Sketch& s, bool fb) {
    QPainter& painter = s.painter;
    painter.setPen(Ink);
    painter.drawText(QRectF(s.at(0.4, 0), s.at(9, 1.1)), Qt::AlignLeft | Qt::AlignVCenter,
                     Pictures::tr("regulator"));
    const QRectF box(s.at(0.5, 1.2), s.at(6.5, BoxBottom));
    painter.fillRect(box, Body);
    painter.setPen(QPen(Ink, 1.5));
    painter.drawRect(box);
    painter.setPen(Ink);
    painter.drawText(QRectF(s.at(3.5, OutY - 0.5), s.at(6.3, OutY + 0.5)),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("OUT"));
    painter.drawText(QRectF(s.at(3.5, SenseY - 0.5), s.at(6.3, SenseY + 0.5)),
                     Qt::AlignRight | Qt::AlignVCenter,
                     fb ? QStringLiteral("FB") : QStringLiteral("ADJ"));
    painter.drawText(QRectF(s.at(2.5, BoxBottom - 1), s.at(4.5, BoxBottom)),
                     Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("GND"));

    painter.setPen(QPen(Reference, 1.5));
    // The arrow points upwards in both forms. With a feedback pin it runs from 6.8 to 5.0, inside
    // the box from near ground to the pin's height; with an adjust pin from 5.0 to 2.3, from the
    // pin's height to the output's. The short bar drawn after it marks the tail.
    const double x = 2.4;
    const double from = fb ? BoxBottom - 1.2 : SenseY;
    const double to = fb ? SenseY : OutY;
    Arrow(painter, s.at(x, from), s.at(x, to), s.u * 0.45);
    painter.drawLine(s.at(x - 0.5, from), s.at(x + 0.5, from));
    painter.drawText(
        QRectF(s.at(0.6, (from + to) / 2 - 0.5), s.at(x - 0.15, (from + to) / 2 + 0.5)),
        Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Vs"));
}

// The wires, R1 and R2 with their names, the grounds and the output terminal.
void PaintDivider(const Sketch& s, const QFont& font) {
    QPainter& painter = s.painter;
    painter.setPen(QPen(Ink, 1.5));
    painter.drawLine(s.at(6.5, OutY), s.at(14.2, OutY));
    // The terminal's circle has a radius of 0.25 around 14.45, so its left edge meets the wire's
    // end at 14.2. It stays hollow as long as no brush is set.
    painter.drawEllipse(s.at(14.45, OutY), s.u * 0.25, s.u * 0.25);
    painter.drawLine(s.at(6.5, SenseY), s.at(NodeX, SenseY));
    painter.drawLine(s.at(3.5, BoxBottom), s.at(3.5, GroundY));
    GroundSymbol(painter, s.at(3.5, GroundY), s.u);
    // With the current constants R1 spans 2.9 to 4.4 and R2 5.8 to 8.0, which leaves wire visible
    // above and below each body and at the sense node between them.
    const QRectF r1(s.at(NodeX - 0.4, OutY + 0.6), s.at(NodeX + 0.4, SenseY - 0.6));
    const QRectF r2(s.at(NodeX - 0.4, SenseY + 0.8), s.at(NodeX + 0.4, GroundY - 0.8));
    // One wire runs the whole column first; the bodies are then filled with the background colour,
    // which hides the wire inside them. Drawn the other way round, the wire would cross the
    // resistors.
    painter.drawLine(s.at(NodeX, OutY), s.at(NodeX, GroundY));
    GroundSymbol(painter, s.at(NodeX, GroundY), s.u);
    for (const QRectF& r : {r1, r2}) {
        painter.fillRect(r, Ground);
        painter.drawRect(r);
    }
    // The brush is set for the solid junction dots only and cleared again, or later shapes would
    // come out filled.
    painter.setBrush(Ink);
    painter.drawEllipse(s.at(NodeX, OutY), s.u * 0.14, s.u * 0.14);
    painter.drawEllipse(s.at(NodeX, SenseY), s.u * 0.14, s.u * 0.14);
    painter.setBrush(Qt::NoBrush);

    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    const QFontMetricsF fm(bold, painter.device());
    const double x = s.at(NodeX + 0.7, 0).x();
    painter.drawText(QPointF(x, r1.center().y() + fm.ascent() / 2 - 1), QStringLiteral("R1"));
    painter.drawText(QPointF(x, r2.center().y() + fm.ascent() / 2 - 1), QStringLiteral("R2"));
    painter.drawText(QRectF(s.at(12.6, OutY - 1.4), s.at(16, OutY - 0.3)),
                     Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Vout"));
    // The plain font is put back because the pin current's name is drawn after this with the same
    // painter.
    painter.setFont(font);
}

// The pin current into the feedback pin, or out of the adjust pin into R2: its head on the wire
// to the pin, its name below.
void PaintPinCurrent(const Sketch& s, bool fb) {
    s.painter.setPen(QPen(Current, 1.5));
    // Both points lie on the sense wire, which runs from the box at 6.5 to the divider at 11; only
    // the direction changes with the topology.
    const QPointF head = s.at(fb ? 8.2 : 9.2, SenseY);
    const QPointF tail = s.at(fb ? 9.2 : 8.2, SenseY);
    Arrow(s.painter, tail, head, s.u * 0.55);
    s.painter.drawText(QRectF(s.at(6.8, SenseY + 0.2), s.at(10.4, SenseY + 1.2)),
                       Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Ipin"));
}

}  // namespace

// The line must be the font's height on the same device that PaintSchematic draws on, or the
// reserved room and the picture differ. A line of 15 gives 240 by 150.
QSizeF SchematicSize(double line) { return {line * 16, line * 10}; }

void PaintSchematic(QPainter& painter, const QFont& font, QPointF origin, rd::Topology topology,
                    bool pinCurrent) {
    painter.save();
    painter.translate(origin);
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing);
    const double u = QFontMetricsF(font, painter.device()).height();
    painter.fillRect(QRectF(QPointF(0, 0), SchematicSize(u)), Ground);
    const Sketch sketch{painter, u};
    // Any topology other than Fb is drawn as a regulator with an adjust pin.
    const bool fb = topology == rd::Topology::Fb;
    PaintRegulator(sketch, fb);
    PaintDivider(sketch, font);
    if (pinCurrent) PaintPinCurrent(sketch, fb);
    painter.restore();
}

// ---- Shares ------------------------------------------------------------------------------------

bool SharesTwoSided(const rd::RssSide& below, const rd::RssSide& above) {
    // The comparison is exact, sign included: a difference in the last digit of either value is
    // enough to give the picture two bars per row.
    const auto same = [](const rd::RssShare& a, const rd::RssShare& b) {
        return a.contributionV == b.contributionV && a.sharePct == b.sharePct;
    };
    return !(same(below.r1, above.r1) && same(below.r2, above.r2) && same(below.r1b, above.r1b) &&
             same(below.r2b, above.r2b) && same(below.vs, above.vs) &&
             same(below.ipin, above.ipin));
}

namespace {

// A leg's second resistor is a source of the band of its own.
bool HasSecond(const rd::RssShare& below, const rd::RssShare& above) {
    // With all four values at zero the second resistor gets no row, and the first keeps its plain
    // name without the letter a.
    return below.contributionV != 0 || above.contributionV != 0 || below.sharePct != 0 ||
           above.sharePct != 0;
}

struct ShareRow {
    QString name;
    // Points into the caller's RssSide, as does above, so rows must not outlive the two sides they
    // were built from.
    const rd::RssShare* below;
    const rd::RssShare* above;
};

std::vector<ShareRow> ShareRowsOf(const rd::RssSide& below, const rd::RssSide& above) {
    std::vector<ShareRow> rows;
    const bool r1b = HasSecond(below.r1b, above.r1b);
    const bool r2b = HasSecond(below.r2b, above.r2b);
    // The letter a appears only together with a row for b. The list therefore has four rows
    // without second resistors, five with one and six with two.
    rows.push_back({r1b ? QStringLiteral("R1a") : QStringLiteral("R1"), &below.r1, &above.r1});
    if (r1b) rows.push_back({QStringLiteral("R1b"), &below.r1b, &above.r1b});
    rows.push_back({r2b ? QStringLiteral("R2a") : QStringLiteral("R2"), &below.r2, &above.r2});
    if (r2b) rows.push_back({QStringLiteral("R2b"), &below.r2b, &above.r2b});
    rows.push_back({QStringLiteral("Vs"), &below.vs, &above.vs});
    rows.push_back({Pictures::tr("pin current"), &below.ipin, &above.ipin});
    return rows;
}

}  // namespace

int ShareRows(const rd::RssSide& below, const rd::RssSide& above) {
    // Counts the very list that PaintShares draws, so a row added there enters the height as well.
    return static_cast<int>(ShareRowsOf(below, above).size());
}

double SharesHeight(double line, bool twoSided, int rows) {
    // The two-sided 2.6 lines are a legend that has wrapped to two rows plus 0.3 of padding above
    // and below it. Four rows take 11 lines two-sided and 6 lines one-sided. The factors 2.1 and
    // 1.3 are the row heights that PaintShares uses.
    return twoSided ? line * (2.6 + 2.1 * rows) : line * (0.8 + 1.3 * rows);
}

void PaintShares(QPainter& painter, const QFont& font, const QRectF& area,
                 const rd::RssSide& belowSide, const rd::RssSide& aboveSide) {
    painter.save();
    painter.translate(area.topLeft());
    painter.setFont(font);
    const double width = area.width();
    const double height = area.height();
    const bool twoSided = SharesTwoSided(belowSide, aboveSide);
    painter.fillRect(QRectF(0, 0, width, height), Ground);
    const QFontMetricsF fm(font, painter.device());
    const double u = fm.height();
    const double pad = u * 0.3;
    double top = pad;
    if (twoSided) {
        top = PaintLegend(painter,
                          {{BelowBar, Qt::NoPen, Pictures::tr("below the nominal output")},
                           {AboveBar, Qt::NoPen, Pictures::tr("above the nominal output")}},
                          QRectF(pad, pad, width - 2 * pad, height), fm) +
              pad;
    }
    const std::vector<ShareRow> rows = ShareRowsOf(belowSide, aboveSide);
    double labelWidth = 0;
    for (const ShareRow& row : rows) {
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(row.name));
    }
    // The value is written just behind its bar's end, so the span keeps room for a long text after
    // a full bar. In a narrow area the span still does not drop below three lines.
    const QString widest = QStringLiteral("100.0 %  (999 mV)");
    const double barLeft = pad + labelWidth + u * 0.6;
    const double barSpan = std::max(u * 3, width - barLeft - fm.horizontalAdvance(widest) - pad);
    const double bars = twoSided ? 2 : 1;
    const double rowHeight = u * (twoSided ? 2.1 : 1.3);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const double y = top + rowHeight * static_cast<double>(k);
        painter.setPen(Ink);
        painter.drawText(QRectF(pad, y, labelWidth, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                         rows[k].name);
        painter.setPen(Grid);
        painter.drawLine(QPointF(barLeft, y + 1), QPointF(barLeft, y + rowHeight - 1));
        // With a single bar per row only the below side is read, which is enough because the two
        // sides are then equal.
        for (int side = 0; side < bars; ++side) {
            const rd::RssShare& share = side == 0 ? *rows[k].below : *rows[k].above;
            // Two bars get 0.9 lines each, a single one gets 1.0; the fill covers the middle 76 %
            // of that height, which separates neighbouring bars.
            const double h = (rowHeight - u * 0.3) / bars;
            const double barTop = y + u * 0.15 + h * side;
            // A share of 25 % fills a quarter of the span. The limits keep a bar within the span
            // for a value outside 0 to 100, while the text still prints the value as it is.
            const double w = barSpan * std::clamp(share.sharePct, 0.0, 100.0) / 100;
            const QColor color = !twoSided ? Inside : (side == 0 ? BelowBar : AboveBar);
            painter.fillRect(QRectF(barLeft, barTop + h * 0.12, w, h * 0.76), color);
            painter.setPen(Ink);
            // Both values go into one arg call, which replaces the two places in a single pass.
            // The contribution is shown as a magnitude, since the bar's colour already tells the
            // side.
            const QString text =
                QStringLiteral("%1 %  (%2)")
                    .arg(QString::number(share.sharePct, 'f', 1),
                         Engineering(std::fabs(share.contributionV), QStringLiteral("V"), 3));
            painter.drawText(QRectF(barLeft + w + u * 0.3, barTop, width, h),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }
    painter.restore();
}

// ---- Histogram ---------------------------------------------------------------------------------

namespace {

std::vector<LegendEntry> HistogramLegend(const rd::OutputHistogram& histogram,
                                         const HistogramMarks& marks) {
    std::vector<LegendEntry> legend;
    legend.push_back({Inside, Qt::NoPen,
                      marks.window ? Pictures::tr("inside the window") : Pictures::tr("samples")});
    // Without a window the bins' flags are ignored, here as in the bars' colours. With one, a
    // single bin flagged as outside brings the entry in, even if it holds no samples.
    if (marks.window && std::any_of(histogram.bins.begin(), histogram.bins.end(),
                                    [](const rd::HistogramBin& b) { return !b.inWindow; })) {
        legend.push_back({Outside, Qt::NoPen, Pictures::tr("outside")});
    }
    legend.push_back({Ink, Qt::SolidLine, Pictures::tr("mean")});
    legend.push_back({Ink, Qt::DotLine, Pictures::tr("0.135 % and 99.865 %")});
    if (marks.window) legend.push_back({WindowEdge, Qt::SolidLine, Pictures::tr("window")});
    if (marks.target) legend.push_back({TargetLine, Qt::DashLine, Pictures::tr("target")});
    return legend;
}

// The voltage scale over the plot: the samples and the window, with a little room around.
struct Axis {
    double lo = 0;
    double hi = 1;
    QRectF plot;
    // Divides by the width of the scale, so hi must be above lo; AxisOf sees to that by widening a
    // scale of no width.
    double x(double v) const { return plot.left() + (v - lo) / (hi - lo) * plot.width(); }
};

Axis AxisOf(const rd::OutputHistogram& histogram, const HistogramMarks& marks, const QRectF& plot) {
    Axis axis;
    // Needs at least one bin, and bins in rising order, because only the first and the last are
    // read.
    axis.lo = histogram.bins.front().lo;
    axis.hi = histogram.bins.back().hi;
    if (marks.window) {
        axis.lo = std::min(axis.lo, marks.window->lo);
        axis.hi = std::max(axis.hi, marks.window->hi);
    }
    // Bins from 4.96 to 5.04 V with a window of 4.90 to 5.10 V give a span of 0.20 and a scale
    // from 4.892 to 5.108. If everything sits at 5 V without a window, the span becomes 2 % of
    // that, 0.1, and the scale runs from 4.996 to 5.004. The floor of 1e-3 covers an output of
    // zero.
    const double span =
        axis.hi > axis.lo ? axis.hi - axis.lo : std::max(std::fabs(axis.hi), 1e-3) * 0.02;
    axis.lo -= span * 0.04;
    axis.hi += span * 0.04;
    axis.plot = plot;
    return axis;
}

// Grid lines and labels at round voltages, counted rather than added up so that rounding does
// not pile up; the unit follows the last label that fits.
void PaintTicks(QPainter& painter, const Axis& axis, const QFontMetricsF& fm, double right) {
    const double u = fm.height();
    const QRectF& plot = axis.plot;
    // The target spacing comes from how many labels fit side by side with a line's height between
    // them, and at least two intervals are asked for.
    const double step = NiceStep(
        (axis.hi - axis.lo) / std::max(2.0, plot.width() / (fm.horizontalAdvance("0.0000") + u)));
    const int decimals = DecimalsFor(step);
    std::vector<double> ticks;
    // Starts at the first multiple of the step inside the scale. For 4.892 to 5.108 and a step of
    // 0.05, k runs from 98 to 102, giving 4.90 to 5.10.
    for (long long k = std::llround(std::ceil(axis.lo / step));
         static_cast<double>(k) * step <= axis.hi; ++k) {
        ticks.push_back(static_cast<double>(k) * step);
    }
    bool unitShown = false;
    const double baseline = plot.bottom() + 3 + fm.ascent();
    // Runs from right to left so that the first label that fits is the rightmost, the one to carry
    // the unit. The test before the decrement lets the unsigned index stop at zero.
    for (std::size_t k = ticks.size(); k-- > 0;) {
        const double gx = axis.x(ticks[k]);
        painter.setPen(Grid);
        painter.drawLine(QPointF(gx, plot.top()), QPointF(gx, plot.bottom()));
        painter.setPen(Faint);
        const QString number = QString::number(ticks[k], 'f', decimals);
        const QString text = unitShown ? number : number + QStringLiteral(" V");
        const double w = fm.horizontalAdvance(number);
        // The number alone is centred on its line and the unit hangs to its right, so the fit test
        // uses the full text. A label that does not fit is dropped, but its grid line is already
        // drawn, and the unit passes to the next label on the left.
        if (gx - w / 2 + fm.horizontalAdvance(text) > right) continue;
        painter.drawText(QPointF(gx - w / 2, baseline), text);
        unitShown = true;
    }
}

}  // namespace

void PaintHistogram(QPainter& painter, const QFont& font, const QRectF& area,
                    const rd::OutputHistogram& histogram, const HistogramMarks& marks) {
    painter.save();
    painter.translate(area.topLeft());
    painter.setFont(font);
    const double width = area.width();
    const double height = area.height();
    const QRectF rect(0, 0, width, height);
    painter.fillRect(rect, Ground);
    const QFontMetricsF fm(font, painter.device());
    const double u = fm.height();
    const double pad = u * 0.4;
    const std::vector<rd::HistogramBin>& bins = histogram.bins;
    // Must come before AxisOf, which reads the first and last bins. This early way out needs its
    // own restore to balance the save.
    if (bins.empty()) {
        painter.setPen(Faint);
        painter.drawText(rect, Qt::AlignCenter, Pictures::tr("No samples"));
        painter.restore();
        return;
    }
    const double legendBottom = PaintLegend(painter, HistogramLegend(histogram, marks),
                                            QRectF(pad, pad, width - 2 * pad, height), fm);
    // The plot lies between the legend, whose height depends on how it wrapped, and 1.2 lines kept
    // at the bottom for the tick labels.
    const Axis axis = AxisOf(
        histogram, marks,
        QRectF(QPointF(pad, legendBottom + u * 0.4), QPointF(width - pad, height - pad - u * 1.2)));
    const QRectF& plot = axis.plot;
    // The grid goes down before the bars so that they cover it.
    PaintTicks(painter, axis, fm, width);

    // Starts at one so that bins that are all empty do not lead to a division by zero.
    std::size_t most = 1;
    for (const rd::HistogramBin& b : bins) most = std::max(most, b.count);
    for (const rd::HistogramBin& b : bins) {
        const bool out = marks.window && !b.inWindow;
        // The fullest bin reaches 95 % of the plot's height. With 200 samples in it, a bin of 50
        // reaches 23.75 %.
        const double top = plot.bottom() - static_cast<double>(b.count) /
                                               static_cast<double>(most) * plot.height() * 0.95;
        const QRectF bar(QPointF(axis.x(b.lo), top), QPointF(axis.x(b.hi), plot.bottom()));
        painter.fillRect(bar, out ? Outside : Inside);
        painter.setPen(out ? OutsideEdge : InsideEdge);
        // An empty bin gets no top edge, which would otherwise show as a coloured stroke along the
        // base line.
        if (b.count > 0) painter.drawLine(bar.topLeft(), bar.topRight());
    }

    // Smoothing is switched on after the bars, because neighbouring fills that meet between pixels
    // can show pale seams under it.
    painter.setRenderHint(QPainter::Antialiasing);
    const auto mark = [&](double v, const QColor& color, Qt::PenStyle style) {
        painter.setPen(QPen(color, 2, style));
        painter.drawLine(QPointF(axis.x(v), plot.top()), QPointF(axis.x(v), plot.bottom()));
    };
    // Later marks cover earlier ones where they coincide: the mean lies over the percentiles, the
    // target over the mean, and the window's limits over them all.
    mark(marks.low, Ink, Qt::DotLine);
    mark(marks.high, Ink, Qt::DotLine);
    mark(marks.mean, Ink, Qt::SolidLine);
    if (marks.target) mark(*marks.target, TargetLine, Qt::DashLine);
    if (marks.window) {
        mark(marks.window->lo, WindowEdge, Qt::SolidLine);
        mark(marks.window->hi, WindowEdge, Qt::SolidLine);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Faint);
    // Drawn last, so the base line stays unbroken over the feet of the bars and the marks.
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.restore();
}

}  // namespace rezmora::report
