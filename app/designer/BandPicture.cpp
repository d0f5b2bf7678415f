#include "app/designer/BandPicture.h"

#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <utility>

namespace designer {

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

// A step of 1, 2 or 5 times a power of ten, near the raw step.
double NiceStep(double raw) {
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    const double fraction = raw / power;
    if (fraction <= 1) return power;
    if (fraction <= 2) return 2 * power;
    if (fraction <= 5) return 5 * power;
    return 10 * power;
}

int DecimalsFor(double step) {
    return std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
}

struct Scale {
    double lo = 0;
    double hi = 1;
    double left = 0;
    double width = 1;
    double x(double v) const { return left + (v - lo) / (hi - lo) * width; }
};

}  // namespace

BandPicture::BandPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void BandPicture::setScene(BandScene scene) {
    scene_ = std::move(scene);
    update();
}

QSize BandPicture::sizeHint() const {
    const int line = fontMetrics().height();
    return {line * 28, line * 24};
}

QSize BandPicture::minimumSizeHint() const {
    const int line = fontMetrics().height();
    return {line * 16, line * 10};
}

int BandPicture::rowAt(const QPoint& point) const {
    for (const auto& [area, row] : rowAreas_) {
        if (area.contains(point)) return row;
    }
    return -1;
}

void BandPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintScene(painter, rect());
}

void BandPicture::mousePressEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && row >= 0) emit rowClicked(row);
    QWidget::mousePressEvent(event);
}

void BandPicture::paintScene(QPainter& painter, const QRectF& area) const {
    rowAreas_.clear();
    painter.save();
    painter.fillRect(area, Ground);
    painter.setFont(font());
    // Measured on the device drawn on, so that an SVG lays its text out as it draws it.
    const QFontMetricsF fm(font(), painter.device());
    const double line = fm.height();
    const double pad = 8;

    const BandScene& s = scene_;
    if (s.bands.empty() || !s.windowLo || !s.windowHi) {
        painter.setPen(Faint);
        painter.drawText(area, Qt::AlignCenter, tr("No pairs to show"));
        painter.restore();
        return;
    }

    // The legend names only what the bands show; it wraps onto more lines on a narrow picture.
    struct LegendEntry {
        bool swatch;  // a filled box, else a line
        QColor color;
        QColor edge;
        Qt::PenStyle style;
        QString text;
        double width;
    };
    std::vector<LegendEntry> legend;
    auto addSwatch = [&](const QColor& fill, const QColor& edge, const QString& text) {
        legend.push_back({true, fill, edge, Qt::SolidLine, text,
                          line * 1.4 + 4 + fm.horizontalAdvance(text) + line});
    };
    auto addMark = [&](const QColor& color, Qt::PenStyle style, const QString& text) {
        legend.push_back(
            {false, color, color, style, text, line * 0.8 + fm.horizontalAdvance(text) + line});
    };
    if (std::any_of(s.bands.begin(), s.bands.end(), [](const Band& b) { return b.fits; })) {
        addSwatch(FitBand, FitBandEdge, tr("worst case"));
    }
    if (!std::all_of(s.bands.begin(), s.bands.end(), [](const Band& b) { return b.fits; })) {
        addSwatch(MissBand, MissBandEdge, tr("worst case, leaves the window"));
    }
    if (std::any_of(s.bands.begin(), s.bands.end(),
                    [](const Band& b) { return b.rssLo && b.rssHi; })) {
        addSwatch(RssBand, RssBand, tr("RSS"));
    }
    addMark(Ink, Qt::SolidLine, tr("nominal"));
    addMark(WindowEdge, Qt::SolidLine, tr("window"));
    addMark(TargetLine, Qt::DashLine, tr("target"));
    std::vector<QPointF> legendAt;  // where each entry starts
    {
        double x = area.left() + pad;
        double y = area.top() + pad + line + 2;
        for (const LegendEntry& e : legend) {
            if (x > area.left() + pad && x + e.width - line > area.right() - pad) {
                x = area.left() + pad;
                y += line;
            }
            legendAt.emplace_back(x, y);
            x += e.width;
        }
    }
    const double legendBottom =
        legendAt.empty() ? area.top() + pad + line : legendAt.back().y() + line;

    // Which bands fit: the first ones of the table's order, and the selected one in the last
    // place when it lies further down.
    const double plotTop = legendBottom + line + 10;
    const double plotBottom = area.bottom() - pad - line - 4;
    const double minRow = line + 2;
    const int fit = std::max(1, static_cast<int>(std::floor((plotBottom - plotTop) / minRow)));
    std::vector<int> shown;
    for (int i = 0; i < static_cast<int>(s.bands.size()) && static_cast<int>(shown.size()) < fit;
         ++i) {
        shown.push_back(i);
    }
    if (s.selected >= 0 && s.selected < static_cast<int>(s.bands.size()) &&
        std::find(shown.begin(), shown.end(), s.selected) == shown.end()) {
        shown.back() = s.selected;
    }
    const double rowHeight =
        std::min(line * 1.6, (plotBottom - plotTop) / static_cast<double>(shown.size()));

    // The voltage scale spans the window and every band shown, with a little room around.
    double lo = *s.windowLo;
    double hi = *s.windowHi;
    for (int i : shown) {
        lo = std::min(lo, s.bands[static_cast<std::size_t>(i)].vmin);
        hi = std::max(hi, s.bands[static_cast<std::size_t>(i)].vmax);
    }
    const double span = hi > lo ? hi - lo : std::max(std::fabs(hi), 1e-3) * 0.02;
    lo -= span * 0.06;
    hi += span * 0.06;

    double labelWidth = 0;
    for (int i : shown) {
        labelWidth =
            std::max(labelWidth, fm.horizontalAdvance(s.bands[static_cast<std::size_t>(i)].label));
    }
    Scale scale;
    scale.lo = lo;
    scale.hi = hi;
    scale.left = area.left() + pad + labelWidth + pad;
    scale.width = std::max(10.0, area.right() - pad - scale.left);
    const double plotHeight = rowHeight * static_cast<double>(shown.size());
    const QRectF plot(scale.left, plotTop, scale.width, plotHeight);

    // Header: how many pairs of how many, then the legend.
    painter.setPen(Ink);
    const QString header =
        tr("Pairs 1–%1 of %2, in the table's order").arg(shown.size()).arg(s.total);
    painter.drawText(QPointF(area.left() + pad, area.top() + pad + fm.ascent()), header);

    for (std::size_t k = 0; k < legend.size(); ++k) {
        const LegendEntry& e = legend[k];
        const double x = legendAt[k].x();
        const double y = legendAt[k].y();
        if (e.swatch) {
            const QRectF box(x, y + line * 0.2, line * 1.4, line * 0.6);
            painter.fillRect(box, e.color);
            painter.setPen(e.edge);
            painter.drawRect(box);
            painter.setPen(Ink);
            painter.drawText(QPointF(box.right() + 4, y + fm.ascent()), e.text);
        } else {
            painter.setPen(QPen(e.color, 2, e.style));
            painter.drawLine(QPointF(x + line * 0.3, y + 1), QPointF(x + line * 0.3, y + line - 1));
            painter.setPen(Ink);
            painter.drawText(QPointF(x + line * 0.8, y + fm.ascent()), e.text);
        }
    }

    // The window's inside, the grid and the axis.
    painter.fillRect(QRectF(QPointF(scale.x(*s.windowLo), plot.top()),
                            QPointF(scale.x(*s.windowHi), plot.bottom())),
                     InsideWindow);
    const double step =
        NiceStep((hi - lo) / std::max(2.0, scale.width / (fm.horizontalAdvance("0.0000") + line)));
    const int decimals = DecimalsFor(step);
    painter.setPen(Faint);
    // Ticks by count, so that rounding does not pile up along the axis.
    for (long long k = std::llround(std::ceil(lo / step)); static_cast<double>(k) * step <= hi;
         ++k) {
        const double v = static_cast<double>(k) * step;
        const double gx = scale.x(v);
        painter.setPen(Grid);
        painter.drawLine(QPointF(gx, plot.top()), QPointF(gx, plot.bottom()));
        painter.setPen(Faint);
        painter.drawLine(QPointF(gx, plot.bottom()), QPointF(gx, plot.bottom() + 4));
        const QString text = QString::number(v, 'f', decimals);
        const double w = fm.horizontalAdvance(text);
        // A label that would run off the picture's right edge is left out; its tick stays.
        if (gx + w / 2 > area.right()) continue;
        painter.drawText(QPointF(gx - w / 2, plot.bottom() + 4 + fm.ascent()), text);
    }
    painter.setPen(Faint);
    painter.drawText(
        QPointF(plot.left() - fm.horizontalAdvance("V") - pad, plot.bottom() + 4 + fm.ascent()),
        QStringLiteral("V"));

    // The rows: highlight, bar, RSS band, nominal tick.
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const int index = shown[k];
        const Band& b = s.bands[static_cast<std::size_t>(index)];
        const double top = plot.top() + rowHeight * static_cast<double>(k);
        const QRectF rowArea(area.left(), top, area.width(), rowHeight);
        rowAreas_.emplace_back(rowArea, b.row);
        const bool selected = index == s.selected;
        if (selected) painter.fillRect(rowArea, SelectedRow);

        painter.setPen(Ink);
        const double textX = area.left() + pad + labelWidth - fm.horizontalAdvance(b.label);
        painter.drawText(QPointF(textX, top + (rowHeight - line) / 2 + fm.ascent()), b.label);

        const double barHeight = std::max(3.0, rowHeight * 0.55);
        const double barTop = top + (rowHeight - barHeight) / 2;
        const QRectF bar(QPointF(scale.x(b.vmin), barTop),
                         QPointF(scale.x(b.vmax), barTop + barHeight));
        painter.fillRect(bar, b.fits ? FitBand : MissBand);
        painter.setPen(
            QPen(selected ? Ink : (b.fits ? FitBandEdge : MissBandEdge), selected ? 2 : 1));
        painter.drawRect(bar);
        if (b.rssLo && b.rssHi) {
            const double h = barHeight * 0.45;
            painter.fillRect(QRectF(QPointF(scale.x(*b.rssLo), barTop + (barHeight - h) / 2),
                                    QPointF(scale.x(*b.rssHi), barTop + (barHeight + h) / 2)),
                             RssBand);
        }
        painter.setPen(QPen(Ink, 2));
        const double nx = scale.x(b.vnom);
        painter.drawLine(QPointF(nx, top + rowHeight * 0.1), QPointF(nx, top + rowHeight * 0.9));
    }

    // The window and the target over everything, labelled above the plot; a label that would
    // leave the picture moves in, and one that would cover another is left out.
    std::vector<QRectF> labels;
    auto edge = [&](double v, const QColor& color, Qt::PenStyle style, Qt::Alignment side) {
        const double ex = scale.x(v);
        painter.setPen(QPen(color, 2, style));
        painter.drawLine(QPointF(ex, plot.top() - 3), QPointF(ex, plot.bottom()));
        const QString text = QString::number(v, 'g', 6);
        const double w = fm.horizontalAdvance(text);
        double tx = side == Qt::AlignLeft    ? ex - w - 3
                    : side == Qt::AlignRight ? ex + 3
                                             : ex - w / 2;
        tx = std::clamp(tx, area.left() + pad, std::max(area.left() + pad, area.right() - pad - w));
        const QRectF box(tx - 2, plot.top() - 5 - line, w + 4, line);
        if (std::any_of(labels.begin(), labels.end(),
                        [&](const QRectF& other) { return other.intersects(box); })) {
            return;
        }
        labels.push_back(box);
        painter.setPen(color);
        painter.drawText(QPointF(tx, plot.top() - 5 - fm.descent()), text);
    };
    edge(*s.windowLo, WindowEdge, Qt::SolidLine, Qt::AlignLeft);
    edge(*s.windowHi, WindowEdge, Qt::SolidLine, Qt::AlignRight);
    if (s.target) edge(*s.target, TargetLine, Qt::DashLine, Qt::AlignHCenter);

    painter.setPen(Faint);
    painter.drawRect(plot);
    painter.restore();
}

bool BandPicture::savePng(const QString& path, QString* error) const {
    constexpr qreal Ratio = 2;
    QImage image(size() * Ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(Ratio);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        paintScene(painter, QRectF(QPointF(0, 0), QSizeF(size())));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

bool BandPicture::saveSvg(const QString& path, QString* error) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size());
        svg.setViewBox(QRect(QPoint(0, 0), size()));
        // Points become as many pixels as on the screen, so the text keeps its size.
        svg.setResolution(logicalDpiX());
        svg.setTitle(tr("Output bands of the divider pairs"));
        QPainter painter(&svg);
        paintScene(painter, QRectF(QPointF(0, 0), QSizeF(size())));
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace designer
