#pragma once
// The widgets of the details tab that show a pair's pictures: the divider's schematic for its
// topology, each source's share of the RSS band as bars, and the Monte Carlo outputs as a
// histogram under the window. They hold what to draw and their size; the drawing itself is the
// report's painter functions (report/DetailPictures.cpp), so that the window and the report draw
// the same pictures.

#include <QWidget>
#include <optional>

#include "design/Design.h"
#include "design/Histogram.h"
#include "design/Model.h"
#include "design/PairDetails.h"
#include "report/Pictures.h"

namespace rezmora::designer {

// The regulator with its output and sense pins, R1 from the output to the pin, R2 from the pin
// to ground, the reference where it is held (from the feedback pin to ground, or across R1 under
// an adjustable regulator) and the pin current's arrow where one flows.
class SchematicPicture : public QWidget {
    Q_OBJECT

public:
    explicit SchematicPicture(QWidget* parent = nullptr);
    void setCircuit(rezmora::design::Topology topology, bool pinCurrent);
    rezmora::design::Topology topology() const { return topology_; }
    bool pinCurrent() const { return pinCurrent_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    rezmora::design::Topology topology_ = rezmora::design::Topology::Fb;
    bool pinCurrent_ = false;
};

// One bar per source (R1, R2, Vs, pin current) with its share of the band's variance; two bars
// per source, below and above the nominal output, when the band's sides differ.
class ShareChart : public QWidget {
    Q_OBJECT

public:
    explicit ShareChart(QWidget* parent = nullptr);
    void setSides(const rezmora::design::RssSide& below, const rezmora::design::RssSide& above);
    // The two sides differ in some share: both are drawn.
    bool twoSided() const { return twoSided_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    rezmora::design::RssSide below_;
    rezmora::design::RssSide above_;
    bool twoSided_ = false;
    int rows_ = 4;  // the sources charted
};

// The histogram's bins, those inside the window in one colour and the others in another, with
// the window's edges, the target, the mean and the 0.135 % and 99.865 % points as lines.
using HistogramMarks = report::HistogramMarks;

class HistogramChart : public QWidget {
    Q_OBJECT

public:
    explicit HistogramChart(QWidget* parent = nullptr);
    void setHistogram(rezmora::design::OutputHistogram histogram, const HistogramMarks& marks);
    const rezmora::design::OutputHistogram& histogram() const { return histogram_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    rezmora::design::OutputHistogram histogram_;
    HistogramMarks marks_;
};

}  // namespace rezmora::designer
