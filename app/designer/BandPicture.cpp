#include "app/designer/BandPicture.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <utility>

namespace rezmora::designer {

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
    report::PaintBands(painter, font(), area, scene_, &rowAreas_);
}

QString BandPicture::HeaderText(const BandScene& scene, const std::vector<int>& shown) {
    return report::BandHeaderText(scene, shown);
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

}  // namespace rezmora::designer
