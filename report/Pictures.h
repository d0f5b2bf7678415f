#pragma once
// The designer's pictures as painter functions over Qt Gui alone, so that the window's widgets,
// its exported PNG and SVG, the printed report and the command line's PDF all draw the same
// thing: the divider's schematic, each source's share of the RSS band, the Monte Carlo histogram
// and the band picture. Every length is a multiple of the font's line on the device painted on,
// so the pictures keep their proportions at any resolution.

#include <QCoreApplication>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "design/Design.h"
#include "design/Histogram.h"
#include "design/Model.h"
#include "design/PairDetails.h"

class QPainter;

namespace rezmora::report {

// The pictures' texts share one translation context.
class Pictures {
    Q_DECLARE_TR_FUNCTIONS(rezmora::report::Pictures)
};

// ---- Schematic: the regulator with its output and sense pins, R1 from the output to the pin,
// R2 from the pin to ground, the reference where it is held and the pin current's arrow where
// one flows.

// The schematic's size for a font line of `line` units.
QSizeF SchematicSize(double line);
// Paints the schematic with its top left at `origin`.
void PaintSchematic(QPainter& painter, const QFont& font, QPointF origin,
                    rezmora::design::Topology topology, bool pinCurrent);

// ---- Shares: one bar per source (R1, R2, Vs, pin current) with its share of the band's
// variance; two bars per source, below and above the nominal output, when the sides differ.

bool SharesTwoSided(const rezmora::design::RssSide& below, const rezmora::design::RssSide& above);
// The chart's height for a font line of `line` units and its rows: R1, R2, Vs and the pin
// current, with legs of two R1a and R1b (R2a and R2b) in place of R1 (R2).
double SharesHeight(double line, bool twoSided, int rows = 4);
int ShareRows(const rezmora::design::RssSide& below, const rezmora::design::RssSide& above);
void PaintShares(QPainter& painter, const QFont& font, const QRectF& area,
                 const rezmora::design::RssSide& below, const rezmora::design::RssSide& above);

// ---- Histogram: the bins, those inside the window in one colour and the others in another,
// with the window's edges, the target, the mean and the 0.135 % and 99.865 % points as lines.

struct HistogramMarks {
    std::optional<rezmora::design::OutputWindow> window;
    std::optional<double> target;
    double mean = 0;
    double low = 0;   // 0.135 %
    double high = 0;  // 99.865 %
};

void PaintHistogram(QPainter& painter, const QFont& font, const QRectF& area,
                    const rezmora::design::OutputHistogram& histogram, const HistogramMarks& marks);

// ---- Bands: for the first pairs of the table's order, each pair's worst-case output band as a
// horizontal bar, the RSS band inside it where one was computed, the nominal output as a tick,
// and the output window as two vertical lines around the target.

struct Band {
    QString label;  // "33 kΩ / 10 kΩ"
    double vmin = 0;
    double vmax = 0;
    double vnom = 0;
    std::optional<double> rssLo;  // the RSS band, where computed
    std::optional<double> rssHi;
    bool fits = true;  // the worst case stays inside the window
    int row = -1;      // the table row it stands for
};

struct BandScene {
    std::vector<Band> bands;  // in the table's order
    std::optional<double> windowLo;
    std::optional<double> windowHi;
    std::optional<double> target;
    int selected = -1;  // index into bands, or none
    int total = 0;      // rows in the table
    // The pairs that fit when the table lists only the first of them; 0 otherwise.
    std::size_t found = 0;
    // The rows belong to earlier inputs (a stopped listing, or inputs that cannot run): the
    // picture says so and draws them faded, as the table greys them.
    bool stale = false;
};

// Where each band was drawn, with the table row it stands for.
using BandAreas = std::vector<std::pair<QRectF, int>>;

// Paints the scene into the area; `areas`, when given, receives where each band was drawn.
void PaintBands(QPainter& painter, const QFont& font, const QRectF& area, const BandScene& scene,
                BandAreas* areas = nullptr);

// The line above the bands: which rows of the table's order they draw (the row numbers the
// table shows) out of how many.
QString BandHeaderText(const BandScene& scene, const std::vector<int>& shown);

}  // namespace rezmora::report
