#pragma once
// The band picture beside the designer's table: for the first pairs of the table's order, each
// pair's worst-case output band as a horizontal bar, the RSS band inside it where one was
// computed, the nominal output as a tick, and the output window as two vertical lines around
// the target. Drawn the same on the screen, into a PNG and into an SVG.

#include <QString>
#include <QWidget>
#include <cstddef>
#include <optional>
#include <vector>

#include "report/Pictures.h"

class QPainter;

namespace rezmora::designer {

using Band = report::Band;
using BandScene = report::BandScene;

class BandPicture : public QWidget {
    Q_OBJECT

public:
    // How many of the table's first rows the picture shows.
    static constexpr int MaxBands = 30;

    explicit BandPicture(QWidget* parent = nullptr);

    void setScene(BandScene scene);
    const BandScene& scene() const { return scene_; }

    // The table row of the band drawn at the point, or -1.
    int rowAt(const QPoint& point) const;

    // The line above the picture: which rows of the table's order it draws (the row numbers the
    // table shows) out of how many, given the bands the picture has room for.
    static QString HeaderText(const BandScene& scene, const std::vector<int>& shown);

    // Draws the scene into the area; the screen, the PNG and the SVG all come from here.
    void paintScene(QPainter& painter, const QRectF& area) const;

    // Writes the picture at the widget's size (the PNG at twice its pixels, so that it stays
    // sharp when enlarged). False with the reason in *error when the file cannot be written.
    bool savePng(const QString& path, QString* error = nullptr) const;
    bool saveSvg(const QString& path, QString* error = nullptr) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void rowClicked(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    BandScene scene_;
    mutable report::BandAreas rowAreas_;  // where each band was last drawn
};

}  // namespace rezmora::designer
