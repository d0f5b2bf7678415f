/*
 * Draws a divider's schematic, the shares of its RSS band as bars and a histogram of output
 * samples, all directly with QPainter in three widgets. A setter stores the data and queues a
 * repaint; paintEvent then works out the whole layout afresh from the stored data, the font and
 * the widget's current size. Lengths are multiples of the font's line height u, so text and shapes
 * keep their proportions when the font changes. The two charts share the legend painter, which
 * returns where it ended so that the chart can start below it. Later strokes cover earlier ones,
 * so the order of drawing matters throughout.
 */
#include "app/designer/DetailsPictures.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/designer/EngineeringText.h"

namespace designer {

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
// Each fill has a darker edge colour for the top line of a histogram bar. Inside also fills the
// share bars when both sides of the band are equal.
const QColor Inside(0x9C, 0xBC, 0xDD);
const QColor InsideEdge(0x4A, 0x78, 0xB0);
const QColor Outside(0xEE, 0xAA, 0xAA);
const QColor OutsideEdge(0xB0, 0x40, 0x40);
const QColor Reference(0x20, 0x80, 0x40);
const QColor Current(0xC0, 0x60, 0x00);
const QColor BelowBar(0x4A, 0x78, 0xB0);
const QColor AboveBar(0xD0, 0x80, 0x30);

// A step of 1, 2 or 5 times a power of ten, near the raw step.
double NiceStep(double raw) {
    // The raw step must be above zero for the logarithm. The result is the next nice step at or
    // above it, never below, so ticks do not come closer than asked: 0.024 gives power 0.01 and
    // fraction 2.4, hence 0.05.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double fraction = raw / power;
    if (fraction <= 1) return power;
    if (fraction <= 2) return 2 * power;
    if (fraction <= 5) return 5 * power;
    return 10 * power;
}

int DecimalsFor(double step) {
    // Decimals needed to write a multiple of the step: 0.05 has a logarithm of about -1.3, whose
    // floor -2 gives 2 decimals, and steps of 1 or more give 0. The 1e-9 keeps a logarithm that
    // lands a hair under a whole number, as for 0.01, from costing an extra decimal.
    return std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
}

// An arrow from one point to another, its head at the second.
void Arrow(QPainter& painter, QPointF from, QPointF to, double head) {
    painter.drawLine(from, to);
    // The two barbs lie 0.45 rad (about 26 degrees) either side of the shaft, each with length
    // head. The tip is filled in the pen's colour, so the caller sets the pen before the call.
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    QPainterPath tip;
    tip.moveTo(to);
    tip.lineTo(to.x() - head * std::cos(angle - 0.45), to.y() - head * std::sin(angle - 0.45));
    tip.lineTo(to.x() - head * std::cos(angle + 0.45), to.y() - head * std::sin(angle + 0.45));
    tip.closeSubpath();
    painter.fillPath(tip, painter.pen().color());
}

void GroundSymbol(QPainter& painter, QPointF at, double u) {
    // Three lines that narrow downwards, with half widths of 0.6, 0.4 and 0.2 u. The point given
    // is the middle of the top line, where the wire ends.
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
        // An entry takes 1.2 u for its swatch, then its text, then a gap of 0.8 u before the next
        // one.
        const double width = u * 1.2 + fm.horizontalAdvance(e.text) + u * 0.8;
        // The trailing gap does not count towards the overflow. The first entry of a row is never
        // wrapped, so a text wider than the area leaves no empty row above it. The area's height
        // is not checked.
        if (x > area.left() && x + width - u * 0.8 > area.right()) {
            x = area.left();
            y += u;
        }
        if (e.line == Qt::NoPen) {
            painter.fillRect(QRectF(x, y + u * 0.25, u * 0.9, u * 0.5), e.color);
        } else {
            // The sample is a short upright line in the entry's own style, since the marks it
            // explains are upright lines in the plot.
            painter.setPen(QPen(e.color, 2, e.line));
            painter.drawLine(QPointF(x + u * 0.45, y + 1), QPointF(x + u * 0.45, y + u - 1));
        }
        painter.setPen(Ink);
        painter.drawText(QPointF(x + u * 1.2, y + fm.ascent()), e.text);
        x += width;
    }
    return y + u;
}

}  // namespace

// ---- Schematic ---------------------------------------------------------------------------------

SchematicPicture::SchematicPicture(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SchematicPicture::setCircuit(rd::Topology topology, bool pinCurrent) {
    topology_ = topology;
    pinCurrent_ = pinCurrent;
    // The size hint depends on the font alone, so a new circuit needs a repaint but no new layout.
    update();
}

QSize SchematicPicture::sizeHint() const {
    const int u = fontMetrics().height();
    // The schematic's coordinates run up to 16 u across and a little over 9 u down. With the fixed
    // size policy the widget gets just this size, so paintEvent need not scale to the rectangle.
    return {u * 16, u * 10};
}

QSize SchematicPicture::minimumSizeHint() const { return sizeHint(); }

void SchematicPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Ground);
    const QFontMetricsF fm(font(), this);
    const double u = fm.height();
    // Turns coordinates counted in line heights into pixels. The positions below are in these
    // units, apart from a few sizes and offsets that multiply by u themselves.
    const auto at = [u](double x, double y) { return QPointF(x * u, y * u); };
    const bool fb = topology_ == rd::Topology::Fb;
    // Heights in lines: the output, the sense pin, the box's bottom and the ground.
    const double outY = 2.3;
    const double senseY = 5.0;
    const double boxBottom = 8.0;
    const double groundY = 8.8;
    const double nodeX = 11;

    // The regulator: its name above, its pins named inside.
    painter.setPen(Ink);
    painter.drawText(QRectF(at(0.4, 0), at(9, 1.1)), Qt::AlignLeft | Qt::AlignVCenter,
                     tr("regulator"));
    const QRectF box(at(0.5, 1.2), at(6.5, boxBottom));
    painter.fillRect(box, Body);
    painter.setPen(QPen(Ink, 1.5));
    painter.drawRect(box);
    painter.setPen(Ink);
    const QString sense = fb ? QStringLiteral("FB") : QStringLiteral("ADJ");
    painter.drawText(QRectF(at(3.5, outY - 0.5), at(6.3, outY + 0.5)),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("OUT"));
    painter.drawText(QRectF(at(3.5, senseY - 0.5), at(6.3, senseY + 0.5)),
                     Qt::AlignRight | Qt::AlignVCenter, sense);
    painter.drawText(QRectF(at(2.5, boxBottom - 1), at(4.5, boxBottom)),
                     Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("GND"));

    // The reference: from ground to the feedback pin, or from the adjust pin to the output.
    painter.setPen(QPen(Reference, 1.5));
    const double refX = 2.4;
    // The arrow points upwards in both circuits: from 6.8 to 5.0 under a feedback pin, from 5.0 to
    // 2.3 under an adjust pin. The short bar drawn after it marks the tail.
    const double fromY = fb ? boxBottom - 1.2 : senseY;
    const double toY = fb ? senseY : outY;
    Arrow(painter, at(refX, fromY), at(refX, toY), u * 0.45);
    painter.drawLine(at(refX - 0.5, fromY), at(refX + 0.5, fromY));
    painter.drawText(
        QRectF(at(0.6, (fromY + toY) / 2 - 0.5), at(refX - 0.15, (fromY + toY) / 2 + 0.5)),
        Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Vs"));

    // The wires, the resistors and the output terminal.
    painter.setPen(QPen(Ink, 1.5));
    painter.drawLine(at(6.5, outY), at(14.2, outY));
    painter.drawEllipse(at(14.45, outY), u * 0.25, u * 0.25);
    painter.drawLine(at(6.5, senseY), at(nodeX, senseY));
    painter.drawLine(at(3.5, boxBottom), at(3.5, groundY));
    GroundSymbol(painter, at(3.5, groundY), u);
    const QRectF r1(at(nodeX - 0.4, outY + 0.6), at(nodeX + 0.4, senseY - 0.6));
    const QRectF r2(at(nodeX - 0.4, senseY + 0.8), at(nodeX + 0.4, groundY - 0.8));
    // One wire runs from the output straight down to the ground. The resistor boxes are filled
    // with the background colour afterwards to hide the wire inside them, so they must come after
    // it.
    painter.drawLine(at(nodeX, outY), at(nodeX, groundY));
    GroundSymbol(painter, at(nodeX, groundY), u);
    painter.fillRect(r1, Ground);
    painter.drawRect(r1);
    painter.fillRect(r2, Ground);
    painter.drawRect(r2);
    // The brush is filled only for the two junction dots and cleared again, as later shapes would
    // otherwise be filled too.
    painter.setBrush(Ink);
    painter.drawEllipse(at(nodeX, outY), u * 0.14, u * 0.14);
    painter.drawEllipse(at(nodeX, senseY), u * 0.14, u * 0.14);
    painter.setBrush(Qt::NoBrush);

    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    // The baseline sits about half the ascent below the box's centre, which puts the capital
    // letters level with the resistor's middle.
    painter.drawText(QPointF(at(nodeX + 0.7, 0).x(), r1.center().y() + fm.ascent() / 2 - 1),
                     QStringLiteral("R1"));
    painter.drawText(QPointF(at(nodeX + 0.7, 0).x(), r2.center().y() + fm.ascent() / 2 - 1),
                     QStringLiteral("R2"));
    painter.drawText(QRectF(at(12.6, outY - 1.4), at(16, outY - 0.3)),
                     Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Vout"));
    painter.setFont(font());

    // The pin current: into the feedback pin, out of the adjust pin into R2.
    if (pinCurrent_) {
        // Its head on the wire to the pin, its name below.
        painter.setPen(QPen(Current, 1.5));
        // Head and tail swap places between the circuits: with a feedback pin the arrow points
        // left into the regulator, with an adjust pin right towards the node between R1 and R2.
        const QPointF head = at(fb ? 8.2 : 9.2, senseY);
        const QPointF tail = at(fb ? 9.2 : 8.2, senseY);
        Arrow(painter, tail, head, u * 0.55);
        painter.drawText(QRectF(at(6.8, senseY + 0.2), at(10.4, senseY + 1.2)),
                         Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Ipin"));
    }
}

// ---- Shares ------------------------------------------------------------------------------------

ShareChart::ShareChart(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ShareChart::setSides(const rd::RssSide& below, const rd::RssSide& above) {
    below_ = below;
    above_ = above;
    const auto same = [](const rd::RssShare& a, const rd::RssShare& b) {
        return a.contributionV == b.contributionV && a.sharePct == b.sharePct;
    };
    // The comparison is exact on purpose of layout: any difference in a contribution or a share of
    // one source is enough to draw two bars for all four sources.
    twoSided_ = !(same(below.r1, above.r1) && same(below.r2, above.r2) &&
                  same(below.vs, above.vs) && same(below.ipin, above.ipin));
    // The height hint depends on twoSided_, so the layout has to ask for it again before the
    // repaint fits.
    updateGeometry();
    update();
}

QSize ShareChart::sizeHint() const {
    const int u = fontMetrics().height();
    // One-sided, four rows of 1.3 u and the padding take 5.5 u. Two-sided, four rows of 2.1 u, a
    // legend row and two paddings take 10 u, which leaves room for the legend to wrap once at 11
    // u.
    return {u * 22, twoSided_ ? u * 11 : u * 6};
}

QSize ShareChart::minimumSizeHint() const {
    const QSize hint = sizeHint();
    return {fontMetrics().height() * 14, hint.height()};
}

void ShareChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Ground);
    const QFontMetricsF fm(font(), this);
    const double u = fm.height();
    const double pad = u * 0.3;
    double top = pad;
    if (twoSided_) {
        top = PaintLegend(painter,
                          {{BelowBar, Qt::NoPen, tr("below the nominal output")},
                           {AboveBar, Qt::NoPen, tr("above the nominal output")}},
                          QRectF(pad, pad, width() - 2 * pad, height()), fm) +
              pad;
    }
    const QString names[] = {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("Vs"),
                             tr("pin current")};
    // These arrays and names run in the same order, because the loop below picks a source's label
    // and its two sides by one index.
    const rd::RssShare* below[] = {&below_.r1, &below_.r2, &below_.vs, &below_.ipin};
    const rd::RssShare* above[] = {&above_.r1, &above_.r2, &above_.vs, &above_.ipin};
    double labelWidth = 0;
    for (const QString& name : names) labelWidth = std::max(labelWidth, fm.horizontalAdvance(name));
    const QString widest = QStringLiteral("100.0 %  (999 mV)");
    const double barLeft = pad + labelWidth + u * 0.6;
    // Room for the longest expected text is kept right of a full bar, so that a share of 100 %
    // still has its label inside the widget. In a narrow widget the bar keeps at least 3 u and the
    // text may be cut.
    const double barSpan = std::max(u * 3, width() - barLeft - fm.horizontalAdvance(widest) - pad);
    const double bars = twoSided_ ? 2 : 1;
    const double rowHeight = u * (twoSided_ ? 2.1 : 1.3);
    for (int k = 0; k < 4; ++k) {
        const double y = top + rowHeight * k;
        painter.setPen(Ink);
        painter.drawText(QRectF(pad, y, labelWidth, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                         names[k]);
        painter.setPen(Grid);
        painter.drawLine(QPointF(barLeft, y + 1), QPointF(barLeft, y + rowHeight - 1));
        for (int side = 0; side < bars; ++side) {
            const rd::RssShare& share = side == 0 ? *below[k] : *above[k];
            // The row less 0.3 u of spacing is split between its bars: 1 u for a single bar, 0.9 u
            // each for two.
            const double h = (rowHeight - u * 0.3) / bars;
            const double barTop = y + u * 0.15 + h * side;
            // Only the bar's length is clamped; the text beside it prints the share as it is. The
            // contribution loses its sign there, because the chart shows how large it is.
            const double w = barSpan * std::clamp(share.sharePct, 0.0, 100.0) / 100;
            const QColor color = !twoSided_ ? Inside : (side == 0 ? BelowBar : AboveBar);
            painter.fillRect(QRectF(barLeft, barTop + h * 0.12, w, h * 0.76), color);
            painter.setPen(Ink);
            const QString text =
                QStringLiteral("%1 %  (%2)")
                    .arg(QString::number(share.sharePct, 'f', 1),
                         Engineering(std::fabs(share.contributionV), QStringLiteral("V"), 3));
            painter.drawText(QRectF(barLeft + w + u * 0.3, barTop, width(), h),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }
}

// ---- Histogram ---------------------------------------------------------------------------------

HistogramChart::HistogramChart(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HistogramChart::setHistogram(rd::OutputHistogram histogram, const HistogramMarks& marks) {
    // The bins are moved out of the by-value argument. The widget's size does not depend on them,
    // so a repaint is enough.
    histogram_ = std::move(histogram);
    marks_ = marks;
    update();
}

QSize HistogramChart::sizeHint() const {
    const int u = fontMetrics().height();
    return {u * 24, u * 13};
}

QSize HistogramChart::minimumSizeHint() const {
    const int u = fontMetrics().height();
    return {u * 14, u * 13};
}

void HistogramChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Ground);
    const QFontMetricsF fm(font(), this);
    const double u = fm.height();
    const double pad = u * 0.4;
    const std::vector<rd::HistogramBin>& bins = histogram_.bins;
    // Must come before the scale is worked out, since front() and back() on an empty vector are
    // undefined.
    if (bins.empty()) {
        painter.setPen(Faint);
        painter.drawText(rect(), Qt::AlignCenter, tr("No samples"));
        return;
    }

    std::vector<LegendEntry> legend;
    legend.push_back({Inside, Qt::NoPen, marks_.window ? tr("inside the window") : tr("samples")});
    // The entry for outside bins appears only when a window is set and some bin lies beyond it.
    // Without a window all bars take the inside colour, and their entry reads as plain samples.
    if (std::any_of(bins.begin(), bins.end(),
                    [&](const rd::HistogramBin& b) { return marks_.window && !b.inWindow; })) {
        legend.push_back({Outside, Qt::NoPen, tr("outside")});
    }
    legend.push_back({Ink, Qt::SolidLine, tr("mean")});
    legend.push_back({Ink, Qt::DotLine, tr("0.135 % and 99.865 %")});
    if (marks_.window) legend.push_back({WindowEdge, Qt::SolidLine, tr("window")});
    if (marks_.target) legend.push_back({TargetLine, Qt::DashLine, tr("target")});
    const double legendBottom =
        PaintLegend(painter, legend, QRectF(pad, pad, width() - 2 * pad, height()), fm);

    // The scale spans the samples and the window, with a little room around.
    double lo = bins.front().lo;
    double hi = bins.back().hi;
    if (marks_.window) {
        lo = std::min(lo, marks_.window->lo);
        hi = std::max(hi, marks_.window->hi);
    }
    // When all samples share one value and no window widens the scale, the span would be zero and
    // x() would divide by it. Then 2 % of the value is taken, at least of 1 mV: 3.3 V gives 0.066
    // V, so each side gets 0.00264 V of room.
    const double span = hi > lo ? hi - lo : std::max(std::fabs(hi), 1e-3) * 0.02;
    lo -= span * 0.04;
    hi += span * 0.04;
    // Starting from 1 keeps the division in y() defined even when all counts are zero.
    std::size_t most = 1;
    for (const rd::HistogramBin& b : bins) most = std::max(most, b.count);
    // The 1.2 u below the plot hold the tick numbers.
    const QRectF plot(QPointF(pad, legendBottom + u * 0.4),
                      QPointF(width() - pad, height() - pad - u * 1.2));
    const auto x = [&](double v) { return plot.left() + (v - lo) / (hi - lo) * plot.width(); };
    // The fullest bin reaches 95 % of the plot's height, which leaves a strip above it; a bin with
    // half its count reaches 47.5 %.
    const auto y = [&](std::size_t count) {
        return plot.bottom() -
               static_cast<double>(count) / static_cast<double>(most) * plot.height() * 0.95;
    };

    // Ticks by count, so that rounding does not pile up along the axis.
    const double step =
        NiceStep((hi - lo) / std::max(2.0, plot.width() / (fm.horizontalAdvance("0.0000") + u)));
    const int decimals = DecimalsFor(step);
    bool unitShown = false;
    const double baseline = plot.bottom() + 3 + fm.ascent();
    std::vector<double> ticks;
    // The first tick is the first multiple of the step at or above the left end: from 3.21 with a
    // step of 0.05, k starts at 65, which is 3.25.
    for (long long k = std::llround(std::ceil(lo / step)); static_cast<double>(k) * step <= hi; ++k)
        ticks.push_back(static_cast<double>(k) * step);
    // Runs from right to left so that the unit goes to the rightmost label that has room for it.
    // The index is unsigned, hence the test before the decrement.
    for (std::size_t k = ticks.size(); k-- > 0;) {
        const double gx = x(ticks[k]);
        painter.setPen(Grid);
        painter.drawLine(QPointF(gx, plot.top()), QPointF(gx, plot.bottom()));
        painter.setPen(Faint);
        const QString number = QString::number(ticks[k], 'f', decimals);
        const QString text = unitShown ? number : number + QStringLiteral(" V");
        const double w = fm.horizontalAdvance(number);
        // The number alone is centred on its tick and the unit hangs to the right. A label that
        // would pass the widget's edge is left out while its grid line stays, and the unit is then
        // tried on the next tick to the left.
        if (gx - w / 2 + fm.horizontalAdvance(text) > width()) continue;
        painter.drawText(QPointF(gx - w / 2, baseline), text);
        unitShown = true;
    }

    // The bars cover the grid lines, and the marks drawn after them stay visible on top.
    for (const rd::HistogramBin& b : bins) {
        const bool out = marks_.window && !b.inWindow;
        const QRectF bar(QPointF(x(b.lo), y(b.count)), QPointF(x(b.hi), plot.bottom()));
        painter.fillRect(bar, out ? Outside : Inside);
        painter.setPen(out ? OutsideEdge : InsideEdge);
        // An empty bin gets no edge line, which would otherwise lie along the axis as if it held
        // samples.
        if (b.count > 0) painter.drawLine(bar.topLeft(), bar.topRight());
    }

    painter.setRenderHint(QPainter::Antialiasing);
    const auto mark = [&](double v, const QColor& color, Qt::PenStyle style) {
        painter.setPen(QPen(color, 2, style));
        painter.drawLine(QPointF(x(v), plot.top()), QPointF(x(v), plot.bottom()));
    };
    // The window's edges are drawn last, so they stay on top where a mark falls on the same place.
    mark(marks_.low, Ink, Qt::DotLine);
    mark(marks_.high, Ink, Qt::DotLine);
    mark(marks_.mean, Ink, Qt::SolidLine);
    if (marks_.target) mark(*marks_.target, TargetLine, Qt::DashLine);
    if (marks_.window) {
        mark(marks_.window->lo, WindowEdge, Qt::SolidLine);
        mark(marks_.window->hi, WindowEdge, Qt::SolidLine);
    }
    // Antialiasing served the marks only. The axis comes last, over the feet of the bars and the
    // marks.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Faint);
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
}

}  // namespace designer
