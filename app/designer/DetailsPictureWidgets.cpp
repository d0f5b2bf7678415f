/*
 * Keeps the data for three pictures and hands it to the report's painter functions whenever Qt
 * asks for a repaint. Each setter stores its values and queues the repaint with update(), so
 * nothing is drawn inside the setter itself. Sizes are multiples of the font's line height, which
 * lets the pictures grow with the font. Only the share chart's size depends on its data, so its
 * setter also tells the layout about the change.
 */
#include "app/designer/DetailsPictureWidgets.h"

#include <QPainter>
#include <utility>

namespace rezmora::designer {

namespace rd = rezmora::design;

// ---- Schematic ---------------------------------------------------------------------------------

SchematicPicture::SchematicPicture(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SchematicPicture::setCircuit(rd::Topology topology, bool pinCurrent) {
    topology_ = topology;
    pinCurrent_ = pinCurrent;
    update();
}

QSize SchematicPicture::sizeHint() const {
    const int u = fontMetrics().height();
    return {u * 16, u * 10};
}

QSize SchematicPicture::minimumSizeHint() const { return sizeHint(); }

void SchematicPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    report::PaintSchematic(painter, font(), QPointF(0, 0), topology_, pinCurrent_);
}

// ---- Shares ------------------------------------------------------------------------------------

ShareChart::ShareChart(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ShareChart::setSides(const rd::RssSide& below, const rd::RssSide& above) {
    below_ = below;
    above_ = above;
    // Both values must be set before updateGeometry(), because sizeHint() works out the height
    // from them.
    twoSided_ = report::SharesTwoSided(below, above);
    rows_ = report::ShareRows(below, above);
    updateGeometry();
    update();
}

QSize ShareChart::sizeHint() const {
    const int u = fontMetrics().height();
    return {u * 22, static_cast<int>(report::SharesHeight(u, twoSided_, rows_))};
}

QSize ShareChart::minimumSizeHint() const {
    const QSize hint = sizeHint();
    // Only the width may shrink below the hint. The height stays the same, as it is what the rows
    // need.
    return {fontMetrics().height() * 14, hint.height()};
}

void ShareChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    report::PaintShares(painter, font(), rect(), below_, above_);
}

// ---- Histogram ---------------------------------------------------------------------------------

HistogramChart::HistogramChart(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HistogramChart::setHistogram(rd::OutputHistogram histogram, const HistogramMarks& marks) {
    // The histogram arrives by value and is moved in, so a caller that passes a temporary pays for
    // no copy of the bins.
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
    report::PaintHistogram(painter, font(), rect(), histogram_, marks_);
}

}  // namespace rezmora::designer
