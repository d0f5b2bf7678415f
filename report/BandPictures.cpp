#include "report/Pictures.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "report/AxisSteps.h"

// The band picture: the worst-case and RSS bands of the first pairs under the output window.

namespace rezmora::report {

namespace {

// Fixed colours rather than the palette's: the exported picture looks the same on any desktop.
const QColor Ground(0xFF, 0xFF, 0xFF);
const QColor Ink(0x20, 0x20, 0x20);
const QColor Faint(0x80, 0x80, 0x80);
const QColor Grid(0xE4, 0xE4, 0xE4);
const QColor InsideWindow(0xF0, 0xF7, 0xEE);
const QColor WindowEdge(0xB0, 0x30, 0x30);
const QColor TargetLine(0x30, 0x60, 0xB0);
const QColor FitBand(0x9C, 0xBC, 0xDD);
const QColor FitBandEdge(0x4A, 0x78, 0xB0);
const QColor MissBand(0xEE, 0xAA, 0xAA);
const QColor MissBandEdge(0xB0, 0x40, 0x40);
const QColor RssBand(0x2F, 0x5F, 0x9F);
const QColor SelectedRow(0xFF, 0xE8, 0xA0);
// Rows of earlier inputs are drawn at this opacity, as the table greys them.
constexpr qreal StaleOpacity = 0.4;

struct Scale {
    double lo = 0;
    double hi = 1;
    double left = 0;
    double width = 1;
    double x(double v) const { return left + (v - lo) / (hi - lo) * width; }
};

// The font's measures on the device drawn on, and the area with its margin.
struct Measures {
    Measures(const QFontMetricsF& metrics, const QRectF& drawn)
        : fm(metrics), line(metrics.height()), area(drawn) {}
    QFontMetricsF fm;
    double line;
    QRectF area;
    double pad = 8;
};

// The legend names only what the bands show; it wraps onto more lines on a narrow picture.
struct LegendEntry {
    bool swatch;  // a filled box, else a line
    QColor color;
    QColor edge;
    Qt::PenStyle style;
    QString text;
    double width;
};

std::vector<LegendEntry> LegendOf(const BandScene& s, const Measures& m) {
    std::vector<LegendEntry> legend;
    const double line = m.line;
    auto addSwatch = [&](const QColor& fill, const QColor& edge, const QString& text) {
        legend.push_back({true, fill, edge, Qt::SolidLine, text,
                          line * 1.4 + 4 + m.fm.horizontalAdvance(text) + line});
    };
    auto addMark = [&](const QColor& color, Qt::PenStyle style, const QString& text) {
        legend.push_back(
            {false, color, color, style, text, line * 0.8 + m.fm.horizontalAdvance(text) + line});
    };
    if (std::any_of(s.bands.begin(), s.bands.end(), [](const Band& b) { return b.fits; })) {
        addSwatch(FitBand, FitBandEdge, Pictures::tr("worst case"));
    }
    if (!std::all_of(s.bands.begin(), s.bands.end(), [](const Band& b) { return b.fits; })) {
        addSwatch(MissBand, MissBandEdge, Pictures::tr("worst case, leaves the window"));
    }
    if (std::any_of(s.bands.begin(), s.bands.end(),
                    [](const Band& b) { return b.rssLo && b.rssHi; })) {
        addSwatch(RssBand, RssBand, Pictures::tr("RSS"));
    }
    addMark(Ink, Qt::SolidLine, Pictures::tr("nominal"));
    addMark(WindowEdge, Qt::SolidLine, Pictures::tr("window"));
    addMark(TargetLine, Qt::DashLine, Pictures::tr("target"));
    return legend;
}

// Where each entry starts.
std::vector<QPointF> PlaceLegend(const std::vector<LegendEntry>& legend, const Measures& m) {
    std::vector<QPointF> at;
    double x = m.area.left() + m.pad;
    double y = m.area.top() + m.pad + m.line + 2;
    for (const LegendEntry& e : legend) {
        if (x > m.area.left() + m.pad && x + e.width - m.line > m.area.right() - m.pad) {
            x = m.area.left() + m.pad;
            y += m.line;
        }
        at.emplace_back(x, y);
        x += e.width;
    }
    return at;
}

void PaintLegend(QPainter& painter, const std::vector<LegendEntry>& legend,
                 const std::vector<QPointF>& at, const Measures& m) {
    const double line = m.line;
    for (std::size_t k = 0; k < legend.size(); ++k) {
        const LegendEntry& e = legend[k];
        const double x = at[k].x();
        const double y = at[k].y();
        if (e.swatch) {
            const QRectF box(x, y + line * 0.2, line * 1.4, line * 0.6);
            painter.fillRect(box, e.color);
            painter.setPen(e.edge);
            painter.drawRect(box);
            painter.setPen(Ink);
            painter.drawText(QPointF(box.right() + 4, y + m.fm.ascent()), e.text);
        } else {
            painter.setPen(QPen(e.color, 2, e.style));
            painter.drawLine(QPointF(x + line * 0.3, y + 1), QPointF(x + line * 0.3, y + line - 1));
            painter.setPen(Ink);
            painter.drawText(QPointF(x + line * 0.8, y + m.fm.ascent()), e.text);
        }
    }
}

// The bands drawn, their rows' height, the width of their labels and the voltage scale.
struct Plot {
    std::vector<int> shown;  // indices into the scene's bands, top to bottom
    double rowHeight = 0;
    double labelWidth = 0;
    Scale scale;
    QRectF rect;
};

Plot LayOutPlot(const BandScene& s, const Measures& m, double legendBottom) {
    // Which bands fit: the first ones of the table's order, and the selected one in the last
    // place when it lies further down.
    const double plotTop = legendBottom + m.line + 10;
    const double plotBottom = m.area.bottom() - m.pad - m.line - 4;
    const double minRow = m.line + 2;
    const int fit = std::max(1, static_cast<int>(std::floor((plotBottom - plotTop) / minRow)));
    Plot p;
    for (int i = 0; i < static_cast<int>(s.bands.size()) && static_cast<int>(p.shown.size()) < fit;
         ++i) {
        p.shown.push_back(i);
    }
    if (s.selected >= 0 && s.selected < static_cast<int>(s.bands.size()) &&
        std::find(p.shown.begin(), p.shown.end(), s.selected) == p.shown.end()) {
        p.shown.back() = s.selected;
    }
    p.rowHeight =
        std::min(m.line * 1.6, (plotBottom - plotTop) / static_cast<double>(p.shown.size()));

    // The voltage scale spans the window and every band shown, with a little room around.
    double lo = *s.windowLo;
    double hi = *s.windowHi;
    for (int i : p.shown) {
        lo = std::min(lo, s.bands[static_cast<std::size_t>(i)].vmin);
        hi = std::max(hi, s.bands[static_cast<std::size_t>(i)].vmax);
    }
    const double span = hi > lo ? hi - lo : std::max(std::fabs(hi), 1e-3) * 0.02;
    lo -= span * 0.06;
    hi += span * 0.06;

    for (int i : p.shown) {
        p.labelWidth = std::max(p.labelWidth,
                                m.fm.horizontalAdvance(s.bands[static_cast<std::size_t>(i)].label));
    }
    p.scale.lo = lo;
    p.scale.hi = hi;
    p.scale.left = m.area.left() + m.pad + p.labelWidth + m.pad;
    p.scale.width = std::max(10.0, m.area.right() - m.pad - p.scale.left);
    const double plotHeight = p.rowHeight * static_cast<double>(p.shown.size());
    p.rect = QRectF(p.scale.left, plotTop, p.scale.width, plotHeight);
    return p;
}

// The window's inside, the grid and the axis.
void PaintGrid(QPainter& painter, const BandScene& s, const Plot& p, const Measures& m) {
    const Scale& scale = p.scale;
    const QRectF& plot = p.rect;
    const QFontMetricsF& fm = m.fm;
    painter.fillRect(QRectF(QPointF(scale.x(*s.windowLo), plot.top()),
                            QPointF(scale.x(*s.windowHi), plot.bottom())),
                     InsideWindow);
    const double step =
        NiceStep((scale.hi - scale.lo) /
                 std::max(2.0, scale.width / (fm.horizontalAdvance("0.0000") + m.line)));
    const int decimals = DecimalsFor(step);
    // Ticks by count, so that rounding does not pile up along the axis.
    std::vector<double> ticks;
    for (long long k = std::llround(std::ceil(scale.lo / step));
         static_cast<double>(k) * step <= scale.hi; ++k) {
        ticks.push_back(static_cast<double>(k) * step);
    }
    // The unit follows the last label that fits ("3.40 V"), clear of every other label.
    const double baseline = plot.bottom() + 4 + fm.ascent();
    const QString unit = QStringLiteral(" V");
    bool unitShown = false;
    for (std::size_t k = ticks.size(); k-- > 0;) {
        const double gx = scale.x(ticks[k]);
        painter.setPen(Grid);
        painter.drawLine(QPointF(gx, plot.top()), QPointF(gx, plot.bottom()));
        painter.setPen(Faint);
        painter.drawLine(QPointF(gx, plot.bottom()), QPointF(gx, plot.bottom() + 4));
        const QString number = QString::number(ticks[k], 'f', decimals);
        const double w = fm.horizontalAdvance(number);
        // A label that would run off the picture's right edge is left out; its tick stays.
        const double withUnit = unitShown ? w : w + fm.horizontalAdvance(unit);
        if (gx - w / 2 + withUnit > m.area.right()) continue;
        painter.drawText(QPointF(gx - w / 2, baseline), unitShown ? number : number + unit);
        unitShown = true;
    }
}

// One row: highlight, label, bar, RSS band and nominal tick.
void PaintBand(QPainter& painter, const Band& b, bool selected, const QRectF& rowArea,
               const Plot& p, const Measures& m) {
    const double top = rowArea.top();
    const double rowHeight = p.rowHeight;
    if (selected) painter.fillRect(rowArea, SelectedRow);

    painter.setPen(Ink);
    const double textX = m.area.left() + m.pad + p.labelWidth - m.fm.horizontalAdvance(b.label);
    painter.drawText(QPointF(textX, top + (rowHeight - m.line) / 2 + m.fm.ascent()), b.label);

    const double barHeight = std::max(3.0, rowHeight * 0.55);
    const double barTop = top + (rowHeight - barHeight) / 2;
    const QRectF bar(QPointF(p.scale.x(b.vmin), barTop),
                     QPointF(p.scale.x(b.vmax), barTop + barHeight));
    painter.fillRect(bar, b.fits ? FitBand : MissBand);
    painter.setPen(QPen(selected ? Ink : (b.fits ? FitBandEdge : MissBandEdge), selected ? 2 : 1));
    painter.drawRect(bar);
    if (b.rssLo && b.rssHi) {
        const double h = barHeight * 0.45;
        painter.fillRect(QRectF(QPointF(p.scale.x(*b.rssLo), barTop + (barHeight - h) / 2),
                                QPointF(p.scale.x(*b.rssHi), barTop + (barHeight + h) / 2)),
                         RssBand);
    }
    painter.setPen(QPen(Ink, 2));
    const double nx = p.scale.x(b.vnom);
    painter.drawLine(QPointF(nx, top + rowHeight * 0.1), QPointF(nx, top + rowHeight * 0.9));
}

// The window and the target over everything, labelled above the plot; a label that would
// leave the picture moves in, and one that would cover another is left out.
void PaintEdges(QPainter& painter, const BandScene& s, const Plot& p, const Measures& m) {
    const QRectF& plot = p.rect;
    std::vector<QRectF> labels;
    auto edge = [&](double v, const QColor& color, Qt::PenStyle style, Qt::Alignment side) {
        const double ex = p.scale.x(v);
        painter.setPen(QPen(color, 2, style));
        painter.drawLine(QPointF(ex, plot.top() - 3), QPointF(ex, plot.bottom()));
        const QString text = QString::number(v, 'g', 6);
        const double w = m.fm.horizontalAdvance(text);
        double tx = side == Qt::AlignLeft    ? ex - w - 3
                    : side == Qt::AlignRight ? ex + 3
                                             : ex - w / 2;
        tx = std::clamp(tx, m.area.left() + m.pad,
                        std::max(m.area.left() + m.pad, m.area.right() - m.pad - w));
        const QRectF box(tx - 2, plot.top() - 5 - m.line, w + 4, m.line);
        if (std::any_of(labels.begin(), labels.end(),
                        [&](const QRectF& other) { return other.intersects(box); })) {
            return;
        }
        labels.push_back(box);
        painter.setPen(color);
        painter.drawText(QPointF(tx, plot.top() - 5 - m.fm.descent()), text);
    };
    edge(*s.windowLo, WindowEdge, Qt::SolidLine, Qt::AlignLeft);
    edge(*s.windowHi, WindowEdge, Qt::SolidLine, Qt::AlignRight);
    if (s.target) edge(*s.target, TargetLine, Qt::DashLine, Qt::AlignHCenter);
}

}  // namespace

void PaintBands(QPainter& painter, const QFont& font, const QRectF& area, const BandScene& scene,
                BandAreas* areas) {
    if (areas) areas->clear();
    painter.save();
    painter.fillRect(area, Ground);
    painter.setFont(font);
    // Measured on the device drawn on, so that an SVG lays its text out as it draws it.
    const Measures m{QFontMetricsF(font, painter.device()), area};

    const BandScene& s = scene;
    if (s.bands.empty() || !s.windowLo || !s.windowHi) {
        painter.setPen(Faint);
        painter.drawText(area, Qt::AlignCenter, Pictures::tr("No pairs to show"));
        painter.restore();
        return;
    }

    const std::vector<LegendEntry> legend = LegendOf(s, m);
    const std::vector<QPointF> legendAt = PlaceLegend(legend, m);
    const double legendBottom =
        legendAt.empty() ? area.top() + m.pad + m.line : legendAt.back().y() + m.line;
    const Plot plot = LayOutPlot(s, m, legendBottom);

    // Header: which pairs of how many, then the legend.
    painter.setPen(Ink);
    const QString header = BandHeaderText(s, plot.shown);
    painter.drawText(QPointF(area.left() + m.pad, area.top() + m.pad + m.fm.ascent()), header);
    PaintLegend(painter, legend, legendAt, m);

    PaintGrid(painter, s, plot, m);
    if (s.stale) painter.setOpacity(StaleOpacity);
    for (std::size_t k = 0; k < plot.shown.size(); ++k) {
        const int index = plot.shown[k];
        const Band& b = s.bands[static_cast<std::size_t>(index)];
        const double top = plot.rect.top() + plot.rowHeight * static_cast<double>(k);
        const QRectF rowArea(area.left(), top, area.width(), plot.rowHeight);
        if (areas) areas->emplace_back(rowArea, b.row);
        PaintBand(painter, b, index == s.selected, rowArea, plot, m);
    }
    PaintEdges(painter, s, plot, m);
    painter.setOpacity(1);

    painter.setPen(Faint);
    painter.drawRect(plot.rect);
    painter.restore();
}

QString BandHeaderText(const BandScene& s, const std::vector<int>& shown) {
    // Counts are written as the status bar writes them. The first rows run on from 1; a selected
    // row further down stands alone after them.
    int first = 0;
    std::optional<int> far;
    for (int index : shown) {
        const int number = s.bands[static_cast<std::size_t>(index)].row + 1;
        if (number == first + 1) {
            first = number;
        } else {
            far = number;
        }
    }
    const QString rows = far ? Pictures::tr("Pairs 1–%1 and %2").arg(first).arg(*far)
                             : Pictures::tr("Pairs 1–%1").arg(first);
    const QString of =
        s.found > static_cast<std::size_t>(s.total)
            ? Pictures::tr("of the first %1 of %2 that fit, in the table's order")
                  .arg(QString::number(s.total), QString::number(s.found))
            : Pictures::tr("of %1, in the table's order").arg(QString::number(s.total));
    const QString header = rows + QLatin1Char(' ') + of;
    return s.stale ? Pictures::tr("%1 (earlier inputs)").arg(header) : header;
}

}  // namespace rezmora::report
